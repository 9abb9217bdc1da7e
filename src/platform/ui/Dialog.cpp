#include "platform/ui/Dialog.h"

#include "intake/ui/Backend.h"

namespace intake::ui {
namespace {

CDialogTemplate WithButtons(CDialogTemplate form) {
    if (form.Find(IDOK) == nullptr) {
        form.controls.push_back({IDOK, ControlKind::Button, L"OK", 0, {}, DefaultButton});
    }
    if (form.Find(IDCANCEL) == nullptr) {
        form.controls.push_back({IDCANCEL, ControlKind::Button, L"Cancel", 0, {}, NoFlags});
    }
    return form;
}

} // namespace

// The buttons go in before the base constructor runs, because that constructor makes the controls
// from the template it is given.
CDialog::CDialog(CDialogTemplate form) : CFormWindow(WithButtons(std::move(form))) {}

void CDialog::UserOk() {
    OnOK();
}

void CDialog::UserCancel() {
    OnCancel();
}

bool CDialog::OnCommand(int32_t id, Notification code) {
    // Taken before the base looks up handlers, so a handler registered for a click on one of these
    // two ids is not run.
    if (code == Notification::Clicked && id == IDOK) {
        OnOK();
        return true;
    }
    if (code == Notification::Clicked && id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return CFormWindow::OnCommand(id, code);
}

void CDialog::OnOK() {
    // A failed exchange leaves the dialog open.
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnTitleChanged() {
    if (ModalView() != nullptr) {
        ModalView()->OnTitleChanged();
    }
}

void CDialog::CreateModalWindow() {
    CreateFromTemplate(NamedBackend(), NamedMessageHandler());
}

void CDialog::DestroyModalWindow() {
    DestroyWindow();
}

} // namespace intake::ui
