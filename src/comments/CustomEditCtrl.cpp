#include "comments/CustomEditCtrl.h"

#include "forms/ErrorMessages.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"

#include <new>

void CCustomEditCtrl::SetRTF(const std::wstring& rtf) {
    m_RTF.clear();
    SetWindowText(std::wstring());
    try {
        m_RTF = rtf;
        SetRtf(intake::WideToAnsi(rtf));
    } catch (const std::bad_alloc&) {
        m_RTF.clear();
        SetWindowText(std::wstring());
        ShowFormMessage(this, L"Comment is too large. Unable to load.",
                        intake::ui::MessageStyle::Plain);
    }
}

void CCustomEditCtrl::Reset() {
    CRichTextView::Reset();
    m_RTF.clear();
}
