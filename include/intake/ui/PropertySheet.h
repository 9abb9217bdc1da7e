#pragma once

#include "intake/Export.h"
#include "intake/ui/Modal.h"

#include <string>
#include <vector>

// A modal property sheet: pages as tabs and the buttons OK and Cancel (no Apply).
//
// Confirmation, as every editor relies on it: OK runs OnOK, whose default is ConfirmPages():
// the active page's leave check, then the accept check of every page that has been shown, in
// page order. The first refusal stops it; a refusing page is brought forward (unless it asked
// to keep the active page) and the sheet stays open. The sheet closes with IDOK only when all
// accept.

namespace intake::ui {

class CPropertyPage;

class INTAKE_EXPORT CPropertySheet : public CModal {
public:
    explicit CPropertySheet(std::wstring title = {});

    // Pages are not owned; they must live as long as the sheet.
    void AddPage(CPropertyPage& page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage& page) const;

    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Makes a page active without a leave check of the page left (the program decides); the
    // page is built if it has not been shown yet, and its activation hook runs.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage& page);
    // The page shown first when the sheet opens.
    void SetStartPage(int index) { m_start = index; }

    void SetTitle(const std::wstring& title);
    const std::wstring& GetTitle() const { return m_title; }
    bool IsWindow() const { return m_window; }

    // The normal confirmation described above; answers true when every page accepted.
    bool ConfirmPages();

    std::wstring Title() const override { return m_title; }
    CFormWindow* ActiveForm() override;
    CPropertySheet* AsSheet() override { return this; }
    void UserOk() override;
    void UserCancel() override;
    // The user picks a tab: the active page's leave check, then the switch. False when refused.
    bool UserSelectPage(int index);

protected:
    // The sheet's window exists and its first page is shown.
    virtual bool OnInitDialog() { return true; }
    // OK pressed, whichever page is active; true closes the sheet with IDOK.
    virtual bool OnOK() { return ConfirmPages(); }
    // Cancel pressed; the default tells every shown page, then the sheet closes with IDCANCEL.
    virtual void OnCancel();

    void CreateModalWindow() override;
    void DestroyModalWindow() override;

private:
    void Activate(int index);

    std::wstring m_title;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    int m_start = 0;
    bool m_window = false;
};

} // namespace intake::ui
