#include "platform/ui/DataExchange.h"

#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/MessageBox.h"
#include "platform/ui/LocaleDateTime.h"

namespace intake::ui {

CControl* CDataExchange::PrepareCtrl(int32_t id) {
    m_last = m_form.GetDlgItem(id);
    // Callers never get null: a missing control throws here, with no message and no move of the
    // focus.
    if (m_last == nullptr) {
        throw CDataExchangeFailure{};
    }
    return m_last;
}

void CDataExchange::Fail(const std::wstring& message) {
    if (!message.empty()) {
        ShowMessage(m_form.FormMessageHandler(), m_form.FormBackend(), message,
                    MessageStyle::Error);
    }
    m_form.GotoDlgCtrl(m_last);
    throw CDataExchangeFailure{};
}

std::wstring TooLongMessage(int32_t limit) {
    return L"Please enter no more than " + std::to_wstring(limit) + L" characters.";
}

std::wstring NotADateTimeMessage() {
    return L"Please enter a date and/or time, for example " + DateTimeExamples() + L".";
}

void DDX_Text(CDataExchange& dx, int32_t id, std::wstring& value) {
    CControl* control = dx.PrepareCtrl(id);
    // Null for other kinds of control, such as a label; the limit is then neither set nor checked.
    // A limit of 0 means none.
    auto* edit = dynamic_cast<CEdit*>(control);
    const int32_t limit = control->Template().limit;
    if (!dx.m_bSaveAndValidate) {
        if (edit != nullptr && limit > 0) {
            edit->SetLimitText(limit);
        }
        control->SetWindowText(value);
        return;
    }
    // Held apart until it passes the check, so a refused text leaves the member unchanged. With a
    // limit of 50, 50 characters pass and 51 are refused.
    std::wstring text = control->GetWindowText();
    if (edit != nullptr && limit > 0 && text.size() > static_cast<size_t>(limit)) {
        dx.Fail(TooLongMessage(limit));
    }
    value = std::move(text);
}

void DDX_Text(CDataExchange& dx, int32_t id, COleDateTime& value) {
    CControl* control = dx.PrepareCtrl(id);
    if (!dx.m_bSaveAndValidate) {
        control->SetWindowText(FormatDateTime(value));
        return;
    }
    if (!ParseDateTime(control->GetWindowText(), value)) {
        dx.Fail(NotADateTimeMessage());
    }
}

void DDX_Check(CDataExchange& dx, int32_t id, int& value) {
    auto* button = dynamic_cast<CButton*>(dx.PrepareCtrl(id));
    // A control of another kind ends the exchange here. Fail does not return, so button is valid
    // below.
    if (button == nullptr) {
        dx.Fail({});
    }
    if (dx.m_bSaveAndValidate) {
        value = button->GetCheck();
    } else {
        button->SetCheck(value != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_Check(CDataExchange& dx, int32_t id, bool& value) {
    int check = value ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(dx, id, check);
    // When loading, check is unchanged and value keeps its meaning; when saving, any state other
    // than BST_CHECKED becomes false.
    value = check == BST_CHECKED;
}

namespace {

CComboBox& PrepareList(CDataExchange& dx, int32_t id) {
    auto* list = dynamic_cast<CComboBox*>(dx.PrepareCtrl(id));
    if (list == nullptr) {
        dx.Fail({});
    }
    return *list;
}

} // namespace

void DDX_CBIndex(CDataExchange& dx, int32_t id, int& index) {
    CComboBox& list = PrepareList(dx, id);
    if (dx.m_bSaveAndValidate) {
        index = list.GetCurSel();
    } else {
        // An index outside the list clears the selection.
        list.SetCurSel(index);
    }
}

void DDX_CBValue(CDataExchange& dx, int32_t id, int32_t& value) {
    CComboBox& list = PrepareList(dx, id);
    if (dx.m_bSaveAndValidate) {
        value = list.GetSelectedValue();
    } else if (list.SelectValue(value) == CB_ERR) {
        list.SetCurSel(-1);
    }
}

void DDX_CBString(CDataExchange& dx, int32_t id, std::wstring& text) {
    CComboBox& list = PrepareList(dx, id);
    if (dx.m_bSaveAndValidate) {
        text = list.GetWindowText();
    } else {
        list.SelectString(-1, text);
    }
}

} // namespace intake::ui
