/*
 * Runs a small dialog under a scripted user to check how member values reach the controls and come
 * back, then checks the conversion between date-times and text directly. In the dialog tests the
 * script is queued first and played while DoModal runs, so its callbacks see the open form and the
 * checks after DoModal see the final members. A refused value keeps the dialog open, which lets
 * the same script correct it and confirm again.
 */
#include "platform/ui/DataExchange.h"

#include "intake/ScriptedUi.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/LocaleDateTime.h"

#include <gtest/gtest.h>

using namespace intake;
using namespace intake::ui;

namespace {

// The unit procedure form in small: a limited name, a list and a date-time.
class CExchangeDialog : public CDialog {
public:
    CExchangeDialog()
        : CDialog({187,
                   L"Add a Unit Procedure",
                   {{1047, ControlKind::Edit, L"Name :", 50},
                    {1052, ControlKind::Edit, L"Start Date Time :"},
                    {1024, ControlKind::DropList, L"Primary Equipment Unit :"},
                    {1030, ControlKind::CheckBox, L"Cleaning Step"}}}) {}

    std::wstring name;
    COleDateTime start{COleDateTime(2024, 3, 5, 14, 30, 0)};
    int32_t equipment = 8;
    bool cleaning = true;

protected:
    bool OnInitDialog() override {
        // The entries go in before the base call because the 8 in equipment can be shown only once
        // an entry carries that value; the first test expects Reactor on opening.
        GetComboBox(1024)->AddEntry(L"Dryer", 7);
        GetComboBox(1024)->AddEntry(L"Reactor", 8);
        return CDialog::OnInitDialog();
    }
    // One list of exchanges serves both directions: it fills the controls from the members and, on
    // OK, the members from the controls. Each id must match a control of the template.
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, 1047, name);
        DDX_Text(dx, 1052, start);
        DDX_CBValue(dx, 1024, equipment);
        DDX_Check(dx, 1030, cleaning);
    }
};

} // namespace

TEST(DataExchange, LoadsTheControlsAndReadsThemBack) {
    CScriptedUi ui;
    CExchangeDialog dialog;
    ui.Then([](CScriptedUi& scripted) {
          const CFormState form = scripted.Current();
          EXPECT_EQ(form.Control(1024).text, L"Reactor");
          EXPECT_EQ(form.Control(1030).check, 1);
          EXPECT_EQ(form.Control(1047).limit, 50);
          EXPECT_EQ(form.Control(1052).text, FormatDateTime(COleDateTime(2024, 3, 5, 14, 30, 0)));
      })
        .Type(L"Name :", std::wstring(60, L'x'))
        .Choose(1024, L"Dryer")
        .Check(1030, false)
        .Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Sixty letters were typed, but the template limits the box to 50, so the last ten are
    // dropped.
    EXPECT_EQ(dialog.name, std::wstring(50, L'x'));
    EXPECT_EQ(dialog.equipment, 7);
    EXPECT_FALSE(dialog.cleaning);
}

TEST(DataExchange, ATextThatIsNoDateTimeIsRefusedAndTheBoxGetsTheFocus) {
    CScriptedUi ui;
    CExchangeDialog dialog;
    // The first OK is refused, so the callback still finds the form open, with the four letters of
    // "soon" selected from 0 to 4.
    ui.Type(1052, L"soon").Ok().Then([](CScriptedUi& scripted) {
        const CFormState form = scripted.Current();
        const CControlState& box = form.Control(1052);
        EXPECT_TRUE(box.focused);
        EXPECT_EQ(box.selStart, 0);
        EXPECT_EQ(box.selEnd, 4);
    });
    ui.Type(1052, L"10:15").Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The example date goes through FormatDateTime here too, so the expected message follows the
    // locale in use.
    EXPECT_EQ(ui.Messages()[0].text, L"Please enter a date and/or time, for example " +
                                         FormatDateTime(COleDateTime(2026, 12, 31, 10, 0, 0)) +
                                         L" or 2026-12-31 10:00.");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    // A time without a date is a value below one day.
    EXPECT_LT(dialog.start.m_dt, 1.0);
    EXPECT_EQ(dialog.start.GetHour(), 10);
    EXPECT_EQ(dialog.start.GetMinute(), 15);
}

TEST(LocaleDateTime, ReadsWhatItWritesAndTheShorterForms) {
    const COleDateTime value(2031, 12, 24, 23, 59, 58);
    COleDateTime read;
    ASSERT_TRUE(ParseDateTime(FormatDateTime(value), read));
    EXPECT_EQ(read, value);

    const std::wstring dateOnly = FormatDateTime(COleDateTime(2031, 12, 24, 0, 0, 0));
    // Cutting at the first space drops the time part; a date alone must read as midnight.
    ASSERT_TRUE(ParseDateTime(dateOnly.substr(0, dateOnly.find(L' ')), read));
    EXPECT_EQ(read, COleDateTime(2031, 12, 24, 0, 0, 0));

    for (const wchar_t* text : {L"", L"  ", L"25:00", L"13/45/2020 10:00:00", L"tomorrow"}) {
        // The value 5.5 marks the output, so a failed parse that wrote to it would show.
        COleDateTime untouched(5.5);
        EXPECT_FALSE(ParseDateTime(text, untouched)) << text;
        EXPECT_EQ(untouched.m_dt, 5.5);
    }
    EXPECT_EQ(FormatDateTime(COleDateTime::Null()), L"");
}

TEST(LocaleDateTime, IsoDatesAreReadInEveryLocale) {
    struct Case {
        const wchar_t* text;
        COleDateTime expected;
    };
    const Case cases[] = {
        {L"2026-12-31 10:00", COleDateTime(2026, 12, 31, 10, 0, 0)},
        {L"2026-12-31T10:00", COleDateTime(2026, 12, 31, 10, 0, 0)},
        {L"2026-12-31T10:00:30", COleDateTime(2026, 12, 31, 10, 0, 30)},
        {L" 2026-12-31 ", COleDateTime(2026, 12, 31, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        COleDateTime read;
        EXPECT_TRUE(ParseDateTime(c.text, read)) << c.text;
        EXPECT_EQ(read, c.expected) << c.text;
    }
    // Month 13 and 30 February have the ISO shape but name no real day; the other texts misplace
    // or replace the separator, or put the time first.
    for (const wchar_t* text : {L"2026-13-01", L"2026-02-30 10:00", L"2026-12-31 T10:00",
                                L"2026-12-31X10:00", L"10:00T2026-12-31"}) {
        COleDateTime untouched(5.5);
        EXPECT_FALSE(ParseDateTime(text, untouched)) << text;
        EXPECT_EQ(untouched.m_dt, 5.5) << text;
    }
}
