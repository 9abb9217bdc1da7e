/*
 * Connects the component's user interface to Qt: while an object of this class lives it is the
 * backend and the message handler, and its destructor puts the previous ones back. Modal runs may
 * nest; m_dialogs holds their windows, and the innermost one is the parent of the next dialog or
 * message. The busy flag and the count of user turns together decide the wait cursor in
 * ApplyCursor.
 */
#include "intake/QtUi.h"

#include "intake/ui/FormWindow.h"
#include "intake/ui/Modal.h"
#include "platform/ui/qt/QtFormView.h"
#include "platform/ui/qt/QtModalDialog.h"
#include "platform/ui/qt/QtText.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

namespace intake::ui {

CQtUi::CQtUi() : m_previousBackend(SetBackend(this)), m_previousHandler(SetMessageHandler(this)) {}

CQtUi::~CQtUi() {
    if (m_overridden) {
        QApplication::restoreOverrideCursor();
    }
    // Each object puts back what it found, so nested ones must be destroyed in reverse order of
    // creation.
    SetMessageHandler(m_previousHandler);
    SetBackend(m_previousBackend);
}

QDialog* CQtUi::ActiveDialog() const {
    return m_dialogs.empty() ? nullptr : m_dialogs.back();
}

QWidget* CQtUi::WidgetOf(const CControl& control) {
    if (!control.IsWindow() || control.GetParent() == nullptr) {
        return nullptr;
    }
    auto* view = dynamic_cast<CQtFormView*>(control.GetParent()->View());
    return view != nullptr ? view->WidgetOf(control) : nullptr;
}

int CQtUi::RunModal(CModal& modal) {
    QWidget* parent = m_dialogs.empty() ? QApplication::activeWindow() : m_dialogs.back();
    CQtModalDialog dialog(modal, parent);
    m_dialogs.push_back(&dialog);
    modal.BeginRun(&dialog);
    dialog.EmbedDialogForm();
    // The run may already have ended while it began, and then the event loop must not start.
    if (!modal.IsEnded()) {
        const CUserTurn turn;
        dialog.exec();
    }
    if (!modal.IsEnded()) {
        modal.EndDialog(IDCANCEL); // the window went without the form's consent
    }
    modal.EndRun();
    // Removed only after EndRun, so a message shown from there still has this dialog as its
    // parent.
    m_dialogs.pop_back();
    return modal.Result();
}

std::unique_ptr<IFormView> CQtUi::CreateFormView(CFormWindow& form) {
    return std::make_unique<CQtFormView>(form);
}

void CQtUi::ShowBusyCursor(bool busy) {
    m_busy = busy;
    ApplyCursor();
}

void CQtUi::OnUserTurn(bool begins) {
    m_userTurns += begins ? 1 : -1;
    ApplyCursor();
}

// While the user has the turn no override shows, so each widget shows its own cursor.
void CQtUi::ApplyCursor() {
    // Busy with one user turn open gives no override; when the count returns to 0 the wait cursor
    // comes back.
    const bool wanted = m_busy && m_userTurns <= 0;
    // Qt stacks override cursors, so each set needs exactly one restore; repeated calls with the
    // same outcome stop here.
    if (wanted == m_overridden) {
        return;
    }
    m_overridden = wanted;
    if (wanted) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

MessageAnswer CQtUi::OnMessage(const std::wstring& text, MessageStyle style) {
    QMessageBox box(ActiveDialog() != nullptr ? ActiveDialog() : QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(ToQString(text));
    switch (style) {
    case MessageStyle::Plain:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    const int answer = box.exec();
    if (style != MessageStyle::Question) {
        return MessageAnswer::Ok;
    }
    // Any answer to a question other than Yes counts as No.
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace intake::ui
