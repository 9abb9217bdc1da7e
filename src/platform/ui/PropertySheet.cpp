#include "intake/ui/PropertySheet.h"

#include "intake/ui/Backend.h"
#include "intake/ui/DialogTemplate.h"
#include "intake/ui/PropertyPage.h"

namespace intake::ui {

CPropertySheet::CPropertySheet(std::wstring title) : m_title(std::move(title)) {}

void CPropertySheet::AddPage(CPropertyPage& page) {
    page.m_sheet = this;
    m_pages.push_back(&page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) {
        return nullptr;
    }
    return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage& page) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<size_t>(i)] == &page) {
            return i;
        }
    }
    return -1;
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) {
        return false;
    }
    if (!m_window) {
        // Before the window exists the choice is just noted; CreateModalWindow uses it as the
        // first page.
        m_start = index;
        return true;
    }
    Activate(index);
    return true;
}

bool CPropertySheet::SetActivePage(CPropertyPage& page) {
    // A page of another sheet has index -1 and is refused.
    return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::SetTitle(const std::wstring& title) {
    m_title = title;
    if (ModalView() != nullptr) {
        ModalView()->OnTitleChanged();
    }
}

void CPropertySheet::Activate(int index) {
    CPropertyPage* page = GetPage(index);
    if (page == nullptr) {
        return;
    }
    m_active = index;
    if (!page->IsWindow()) {
        page->CreateFromTemplate(NamedBackend(), NamedMessageHandler());
    }
    if (ModalView() != nullptr) {
        ModalView()->OnActivePageChanged(index);
    }
    page->OnSetActive();
}

bool CPropertySheet::UserSelectPage(int index) {
    if (index < 0 || index >= GetPageCount()) {
        return false;
    }
    if (index == m_active) {
        return true;
    }
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && !active->OnKillActive()) {
        if (ModalView() != nullptr) {
            // The view may already show the page the user picked; this sends it back to the one
            // that refused to be left.
            ModalView()->OnActivePageChanged(m_active);
        }
        return false;
    }
    Activate(index);
    return true;
}

// The active page is asked first whether it can be left, then the pages with a window are asked in
// order to accept. The first refusal ends the check.
bool CPropertySheet::ConfirmPages() {
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && !active->OnKillActive()) {
        return false;
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = m_pages[static_cast<size_t>(i)];
        if (!page->IsWindow()) {
            continue;
        }
        // Cleared before the call, so a value found afterwards was set during this OnAccept.
        page->m_keepActivePage = false;
        if (!page->OnAccept()) {
            // A refusing page is brought to the front so the user sees it, unless it is active
            // already or asked to leave the active page alone.
            if (i != m_active && !page->m_keepActivePage) {
                Activate(i);
            }
            return false;
        }
    }
    return true;
}

CFormWindow* CPropertySheet::ActiveForm() {
    return GetActivePage();
}

void CPropertySheet::UserOk() {
    // When OnOK returns false the sheet stays open.
    if (OnOK()) {
        EndDialog(IDOK);
    }
}

void CPropertySheet::UserCancel() {
    OnCancel();
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* page : m_pages) {
        if (page->IsWindow()) {
            page->OnCancel();
        }
    }
    EndDialog(IDCANCEL);
}

void CPropertySheet::CreateModalWindow() {
    m_window = true;
    m_active = -1;
    // A start index out of range falls back to the first page. With no pages at all Activate does
    // nothing and m_active stays -1.
    const int start = m_start >= 0 && m_start < GetPageCount() ? m_start : 0;
    Activate(start);
    OnInitDialog();
}

void CPropertySheet::DestroyModalWindow() {
    for (CPropertyPage* page : m_pages) {
        page->DestroyWindow();
    }
    m_active = -1;
    m_window = false;
}

} // namespace intake::ui
