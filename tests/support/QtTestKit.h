#pragma once

// Helpers of the tests that run forms on the Qt backend. Header-only: only the test folders
// that link Qt include it.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>

// The application object of the test binary (its platform comes from QT_QPA_PLATFORM).
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "intake-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// <build>/test-artifacts/<file>; the test binary lives in <build>/tests.
inline QString ArtifactPath(const QString& file) {
    QDir build = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    build.cdUp();
    build.cdUp();
    build.mkpath(QFileInfo(QStringLiteral("test-artifacts/") + file).path());
    return build.filePath(QStringLiteral("test-artifacts/") + file);
}

// The widget the Qt backend made for the control `id`.
template <class T> T* Widget(QWidget* window, int32_t id) {
    return window->findChild<T*>(QStringLiteral("ctl%1").arg(id));
}

inline QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Runs `steps` inside the event loop of the modal run that is about to start.
inline void WhenOpen(std::function<void()> steps) {
    QTimer::singleShot(0, std::move(steps));
}
