/*
 * Checks the order in which a property sheet builds, activates, leaves and accepts its pages.
 * Three pages write each call into one shared log, a script plays the user, and the tests compare
 * the log with the expected sequence. A page can be told to refuse its leave or accept check,
 * which must keep the sheet open with the right page in front. OK first asks the active page to
 * let go, then asks the pages shown so far to accept, from first to last, and stops at the first
 * refusal.
 */
#include "intake/ScriptedUi.h"
#include "intake/ui/Edit.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/DataExchange.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// A page that writes what the sheet asks of it into a shared log, and refuses on demand.
class CLoggingPage : public CPropertyPage {
public:
    // The page keeps a reference to the log, so the log must outlive it.
    CLoggingPage(std::wstring caption, std::vector<std::wstring>& log)
        : CPropertyPage({0, std::move(caption), {{100, ControlKind::Edit, L"Name :", 10}}}),
          m_log(log) {
        OnClicked(100, [] {});
    }

    bool refuseLeave = false;
    bool refuseAccept = false;
    std::wstring name;

    void OnSetActive() override { m_log.push_back(Caption() + L" active"); }
    // The entry is written before the refusal is decided, so a refused check appears in the log
    // too. A forced refusal skips the base class check.
    bool OnKillActive() override {
        m_log.push_back(Caption() + L" leave");
        return !refuseLeave && CPropertyPage::OnKillActive();
    }
    bool OnAccept() override {
        m_log.push_back(Caption() + L" accept");
        return !refuseAccept;
    }
    void OnHelp() override { m_log.push_back(Caption() + L" help"); }

protected:
    bool OnInitDialog() override {
        m_log.push_back(Caption() + L" built");
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, 100, name); }

private:
    std::vector<std::wstring>& m_log;
};

class SheetTest : public ::testing::Test {
protected:
    SheetTest() : first(L"Required", log), second(L"Optional", log), third(L"Comments", log) {
        sheet.AddPage(first);
        sheet.AddPage(second);
        sheet.AddPage(third);
    }

    CScriptedUi ui;
    // Members are built in this order: the log has to exist before the pages that refer to it, and
    // the pages before the constructor body adds them to the sheet.
    std::vector<std::wstring> log;
    CLoggingPage first, second, third;
    CPropertySheet sheet{L"Add a Step/Version"};
};

using Log = std::vector<std::wstring>;

} // namespace

TEST_F(SheetTest, PagesAreBuiltOnceAndActivatedEveryTime) {
    // A page is named by caption or by index. Going back to Required activates it without a second
    // "built", and Cancel closes the sheet without a leave check, so the log ends with "Optional
    // active".
    ui.SwitchPage(L"Optional").SwitchPage(0).SwitchPage(1).Cancel();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(log, (Log{L"Required built", L"Required active", L"Required leave", L"Optional built",
                        L"Optional active", L"Optional leave", L"Required active",
                        L"Required leave", L"Optional active"}));
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(SheetTest, OkChecksTheActivePageThenEveryShownPageInOrder) {
    ui.SwitchPage(1).Ok();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The third page was never shown, so it has nothing to accept.
    EXPECT_EQ(log,
              (Log{L"Required built", L"Required active", L"Required leave", L"Optional built",
                   L"Optional active", L"Optional leave", L"Required accept", L"Optional accept"}));
}

TEST_F(SheetTest, ARefusingPageIsBroughtForwardAndTheSheetStaysOpen) {
    first.refuseAccept = true;
    ui.SwitchPage(2).Ok().Then([&](CScriptedUi& scripted) {
        EXPECT_EQ(sheet.GetActivePage(), &first);
        EXPECT_EQ(scripted.Current().title, L"Required");
        // Marks the moment after the refusal, so the log shows that the script went on with the
        // sheet open.
        log.push_back(L"still open");
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL); // the script then ran out
    const Log expected{L"Required built",  L"Required active", L"Required leave",
                       L"Comments built",  L"Comments active", L"Comments leave",
                       L"Required accept", L"Required active", L"still open"};
    // Compares the log up to the marker only; whatever the cancelled end of the script adds does
    // not matter here.
    EXPECT_EQ(Log(log.begin(), log.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_TRUE(ui.LastRun().scriptEnded);
    EXPECT_EQ(ui.LastRun().activePage, 0);
}

TEST_F(SheetTest, ALaterRefusalStopsTheConfirmation) {
    second.refuseAccept = true;
    // Visiting both other pages makes all three take part in the confirmation. Required accepts,
    // Optional refuses and comes forward, and Comments is not asked.
    ui.SwitchPage(1).SwitchPage(2).Ok().Cancel();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Comments accept"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), L"Optional accept"), log.end());
    EXPECT_EQ(ui.LastRun().activePage, 1);
    EXPECT_FALSE(ui.LastRun().scriptEnded);
}

TEST_F(SheetTest, ARefusedLeaveCheckKeepsThePageAndSkipsTheAcceptChecks) {
    first.refuseLeave = true;
    // The refusal counts twice: the switch fails, so Optional is not even built, and OK stops at
    // the same leave check before any accept check.
    ui.SwitchPage(1).Ok().Cancel();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Optional built"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Required accept"), 0);
}

TEST_F(SheetTest, HelpGoesToTheActivePage) {
    // Help is asked for once as a sheet command and once as F1 in a control; each must reach the
    // page in front at that time.
    ui.Help().SwitchPage(1).PressKey(100, Key::F1).Cancel();
    sheet.DoModal();
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Required help"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Optional help"), 1);
}

TEST_F(SheetTest, TheExchangeRefusesATextLongerThanTheLimit) {
    // Text put there by the program can be longer than the user could type.
    ui.Then([&](CScriptedUi&) { first.GetEdit(100)->SetWindowText(L"abcdefghijkl"); }).Ok();
    ui.Type(L"Name :", L"abcdefghijkl").Ok(); // typing stops at the limit
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, L"Please enter no more than 10 characters.");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(first.name, L"abcdefghij");
}
