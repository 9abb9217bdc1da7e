#pragma once

#include "intake/ui/FormWindow.h"
#include "intake/ui/Modal.h"

// A modal dialog built from its template. The template gets the buttons "OK" (IDOK, default)
// and "Cancel" (IDCANCEL) at its end unless it has controls with those ids.

namespace intake::ui {

class CDialog : public CFormWindow, public CModal {
public:
    explicit CDialog(CDialogTemplate form);

    std::wstring Title() const override { return GetWindowText(); }
    CFormWindow* ActiveForm() override { return this; }
    void UserOk() override;
    void UserCancel() override;

    bool OnCommand(int32_t id, Notification code) override;

protected:
    // OK: takes the values from the controls and ends with IDOK when that succeeds.
    virtual void OnOK();
    // Cancel (also Escape, and a script that ends): ends with IDCANCEL.
    virtual void OnCancel();

    // The title reaches the window at any time, also from OnInitDialog.
    void OnTitleChanged() override;
    void CreateModalWindow() override;
    void DestroyModalWindow() override;
};

} // namespace intake::ui
