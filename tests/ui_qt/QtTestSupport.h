#pragma once

#include "platform/ui/DialogTemplate.h"

#include <QApplication>
#include <QTimer>
#include <functional>

// The application object for the whole test binary (the platform comes from QT_QPA_PLATFORM).
QApplication& TestApplication();

// Runs `steps` inside the event loop of the modal run that is about to start.
inline void WhenOpen(std::function<void()> steps) {
    QTimer::singleShot(0, std::move(steps));
}

// Templates shaped like the process sheet's pages.
intake::ui::CDialogTemplate RequiredTemplate();
intake::ui::CDialogTemplate OptionalTemplate();
// Shaped like the new-step page: radio buttons, fields beside them, all in one group.
intake::ui::CDialogTemplate NewStepTemplate();
