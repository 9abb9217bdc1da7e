#pragma once

#include "intake/Export.h"
#include "intake/ui/FormWindow.h"

// A page of a property sheet. Its window is built the first time the page is shown; from then
// on it counts as shown for the sheet's confirmation.

namespace intake::ui {

class CPropertySheet;

class INTAKE_EXPORT CPropertyPage : public CFormWindow {
public:
    explicit CPropertyPage(CDialogTemplate form);

    CPropertySheet* GetSheet() const { return m_sheet; }
    // The tab caption: the template's title.
    const std::wstring& Caption() const { return Template().title; }

    // Every time the page becomes active, after its window exists.
    virtual void OnSetActive() {}
    // Leave check: the user switches to another page, or presses OK while the page is active.
    // The default takes the values from the controls. False keeps the page active.
    virtual bool OnKillActive() { return UpdateData(true); }
    // Accept check: OK on the sheet, for every page that has been shown, in page order. False
    // keeps the sheet open with this page brought forward (see KeepActivePageOnRefusal).
    virtual bool OnAccept() { return true; }
    // Cancel on the sheet, for every page that has been shown.
    virtual void OnCancel() {}

protected:
    // Called by an accept check before it refuses: the sheet then leaves the active page as it is.
    void KeepActivePageOnRefusal() { m_keepActivePage = true; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    bool m_keepActivePage = false;
};

} // namespace intake::ui
