#pragma once

#include "intake/OleDateTime.h"

#include <cstdint>
#include <string>

// Data exchange between a form's members and its controls. DoDataExchange calls the DDX_
// functions; in the saving direction a value that does not fit is refused with the framework's
// own message (an error box), the focus goes to the control and the exchange stops.

namespace intake::ui {

class CControl;
class CFormWindow;

// Thrown by Fail to stop an exchange; UpdateData catches it, so it never leaves the form layer.
struct CDataExchangeFailure {};

class CDataExchange {
public:
    CDataExchange(CFormWindow& form, bool saveAndValidate)
        : m_form(form), m_bSaveAndValidate(saveAndValidate) {}

    CFormWindow& Form() const { return m_form; }
    // The control with the id; an exchange with a missing control is a programming error and
    // stops the exchange quietly (answers null, and Fail has been called with no message).
    CControl* PrepareCtrl(int32_t id);
    // Shows the message (when not empty), puts the focus on the last prepared control and stops
    // the exchange.
    [[noreturn]] void Fail(const std::wstring& message);

    CFormWindow& m_form;
    const bool m_bSaveAndValidate;

private:
    CControl* m_last = nullptr;
};

// The framework's messages.
std::wstring TooLongMessage(int32_t limit); // "Please enter no more than 50 characters."
// "Please enter a date and/or time, for example 12/31/2026 10:00:00 or 2026-12-31 10:00."
std::wstring NotADateTimeMessage();

// Text of an edit box, label or rich-text view. The edit box's template limit (when set) is
// applied to the box and checked on saving.
void DDX_Text(CDataExchange& dx, int32_t id, std::wstring& value);
// A date and time shown and read in the user's locale (see LocaleDateTime.h).
void DDX_Text(CDataExchange& dx, int32_t id, COleDateTime& value);
// Check box or radio button: 0 or 1.
void DDX_Check(CDataExchange& dx, int32_t id, int& value);
void DDX_Check(CDataExchange& dx, int32_t id, bool& value);
// Drop-down list: the selected entry's index, -1 for none.
void DDX_CBIndex(CDataExchange& dx, int32_t id, int& index);
// Drop-down list: the selected entry's item value, -1 for none; loading selects the first entry
// with the value, or none.
void DDX_CBValue(CDataExchange& dx, int32_t id, int32_t& value);
// Drop-down list: the selected entry's text; loading selects by text.
void DDX_CBString(CDataExchange& dx, int32_t id, std::wstring& text);

} // namespace intake::ui
