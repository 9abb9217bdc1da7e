#pragma once

#include "intake/ui/Backend.h"
#include "intake/ui/MessageBox.h"

#include <memory>
#include <vector>

class QDialog;
class QWidget;

// The Qt Widgets form backend (library intake_ui_qt): every modal run is a real QDialog built
// from the form's template, a sheet is a QTabWidget with a QDialogButtonBox (OK, Cancel),
// message boxes are QMessageBoxes with the matching icon, and the busy cursor is the
// application's override cursor, lifted while a form or message box waits for the user. A
// QApplication must exist while it is installed.
//
// Each control's widget is named "ctl" followed by its id (for example "ctl1047"), so that
// automation and tests can find it with QObject::findChild.

namespace intake::ui {

class CControl;

class CQtUi final : public IBackend, public IMessageHandler {
public:
    // Installs itself as the backend and the message handler; the destructor restores both.
    CQtUi();
    ~CQtUi() override;
    CQtUi(const CQtUi&) = delete;
    CQtUi& operator=(const CQtUi&) = delete;

    // The dialog of the innermost modal run, or null.
    QDialog* ActiveDialog() const;
    // The widget that shows the control, or null when its window is not built.
    static QWidget* WidgetOf(const CControl& control);

    int RunModal(CModal& modal) override;
    std::unique_ptr<IFormView> CreateFormView(CFormWindow& form) override;
    void ShowBusyCursor(bool busy) override;
    // A small modal QDialog (object name "waitNote") shows the note while a helper thread runs
    // `wait` and a local event loop keeps the windows painted.
    void WaitShowingNote(const std::wstring& note, const std::function<void()>& wait) override;
    void OnUserTurn(bool begins) override;
    MessageAnswer OnMessage(const std::wstring& text, MessageStyle style) override;

private:
    void ApplyCursor();

    std::vector<QDialog*> m_dialogs;
    bool m_busy = false;
    int m_userTurns = 0;
    bool m_overridden = false;
    IBackend* m_previousBackend;
    IMessageHandler* m_previousHandler;
};

} // namespace intake::ui
