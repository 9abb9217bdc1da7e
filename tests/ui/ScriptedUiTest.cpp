#include "intake/ScriptedUi.h"

#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// The lists have no text of their own: each is reached through the label before it, so "Cell1"
// leads to list 11.
CDialogTemplate CellTemplate() {
    return {129,
            L"Cell Types",
            {
                {10, ControlKind::Label, L"Cell1"},
                {11, ControlKind::DropList, L"", 0, {}, Beside},
                {12, ControlKind::Button, L"...", 0, {}, Beside},
                {20, ControlKind::Label, L"Cell2"},
                {21, ControlKind::DropList, L"", 0, {}, Beside},
                {22, ControlKind::Button, L"...", 0, {}, Beside},
            }};
}

// A dialog that asks before it closes.
class CCellDialog : public CDialog {
public:
    CCellDialog() : CDialog(CellTemplate()) {}
    std::wstring chosen;

protected:
    bool OnInitDialog() override {
        for (CComboBox* list : {GetComboBox(11), GetComboBox(21)}) {
            list->AddEntry(L"Reactor cell", 1);
            list->AddEntry(L"Dryer cell", 2);
        }
        return CDialog::OnInitDialog();
    }
    // Returning without EndDialog is what keeps the dialog open after a No. The chosen text is
    // read before the dialog ends, while the list still exists.
    void OnOK() override {
        if (ShowMessage(L"Replace it?", MessageStyle::Question) != MessageAnswer::Yes) {
            return;
        }
        chosen = GetComboBox(11)->GetWindowText();
        EndDialog(IDOK);
    }
};

// A page whose button opens the dialog, as "Cells..." does.
class COptionalPage : public CPropertyPage {
public:
    COptionalPage()
        : CPropertyPage({245,
                         L"Optional",
                         {{1, ControlKind::CheckBox, L"Cleaning Step", 0, L" Cleaning "},
                          {2, ControlKind::Button, L"Cells..."},
                          {3, ControlKind::Button, L"Emissions...", 0, {}, Disabled},
                          {4, ControlKind::CheckBox, L"Exclude Vapor Phase"},
                          {5, ControlKind::CheckBox, L"Exclude Vapor Phase"}}}) {
        // DoModal returns only when the nested dialog has closed, so the click handler lasts as
        // long as that dialog.
        OnClicked(2, [this] { dialogResult = cells.DoModal(); });
    }
    CCellDialog cells;
    int dialogResult = 0;
};

class CSheet : public CPropertySheet {
public:
    // The body runs after the member page has been constructed, so AddPage receives a finished
    // page.
    CSheet() : CPropertySheet(L"Edit a Step/Version") { AddPage(page); }
    COptionalPage page;
};

} // namespace

TEST(ScriptedUi, ARunWhoseScriptEndsIsCancelledAndReported) {
    CScriptedUi ui;
    CCellDialog dialog;
    ui.Choose(11, L"Dryer cell");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Problems().size(), 1u);
    EXPECT_EQ(ui.Problems()[0],
              L"The script ended while \"Cell Types\" was open; it was cancelled.");
    EXPECT_TRUE(ui.LastRun().scriptEnded);
    // The run keeps the state of the controls, so the choice can still be read although the dialog
    // no longer has a window.
    EXPECT_EQ(ui.LastRun().Form().Control(11).text, L"Dryer cell");
    EXPECT_FALSE(dialog.IsWindow());
}

TEST(ScriptedUi, WithoutABackendARunEndsAtOnce) {
    // No CScriptedUi exists here, so nothing could press a button; the run must end as cancelled
    // instead of waiting.
    CCellDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(ScriptedUi, ANestedDialogTakesTheActionsThatFollowTheClickThatOpensIt) {
    CScriptedUi ui;
    CSheet sheet;
    // The entry is matched without regard to case: "dryer cell" selects "Dryer cell", and the
    // dialog stores the entry's own spelling.
    ui.Click(L"Cells...").Choose(L"Cell1", L"dryer cell");
    ui.Ok(); // the dialog asks; No keeps it open
    ui.Ok(); // asked again; Yes closes it
    ui.Ok(); // the sheet's OK
    ui.Answer(MessageAnswer::No).Answer(MessageAnswer::Yes);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.page.dialogResult, IDOK);
    EXPECT_EQ(sheet.page.cells.chosen, L"Dryer cell");
    ASSERT_EQ(ui.Runs().size(), 2u);
    // Runs are listed in the order in which they end, so the nested dialog comes before the sheet
    // that opened it.
    EXPECT_EQ(ui.Runs()[0].title, L"Cell Types");
    EXPECT_EQ(ui.Runs()[1].title, L"Edit a Step/Version");
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Question);
    EXPECT_EQ(ui.Messages()[0].form, L"Cell Types");
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_EQ(ui.PendingActions(), 0u);
}

TEST(ScriptedUi, WhatTheUserCannotDoIsReportedAndCancelsTheRun) {
    struct Case {
        CControlRef control;
        std::wstring problem;
    };
    // The three ways to miss a control: it is disabled, its label belongs to two controls, or its
    // id does not exist. Ids appear in the message without quotes, labels with them.
    const Case cases[] = {
        {L"Emissions...",
         L"The user cannot reach the disabled control \"Emissions...\" of \"Optional\""},
        {L"Exclude Vapor Phase",
         L"There is no control \"Exclude Vapor Phase\" of \"Optional\", or more than one"},
        {99, L"There is no control 99 of \"Optional\""},
    };
    for (const Case& c : cases) {
        // A fresh script and sheet for each case keep the problem list at one entry.
        CScriptedUi ui;
        CSheet sheet;
        // The Ok after the click must not take effect: the failed click cancels the run first, so
        // the result is IDCANCEL.
        ui.Click(c.control).Ok();
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        ASSERT_EQ(ui.Problems().size(), 1u);
        EXPECT_EQ(ui.Problems()[0], c.problem + L"; it was cancelled.");
    }
}

TEST(ScriptedUi, ControlsAreFoundByIdOrLabelAndReadBack) {
    CScriptedUi ui;
    CSheet sheet;
    // Check sets a state and does not toggle it. The third call finds Cleaning Step already
    // checked, so the box stays checked and the focus stays on control 4.
    ui.Check(L"Cleaning Step").Check(4).Check(L"Cleaning Step").Then([](CScriptedUi& scripted) {
        const CFormState page = scripted.Current();
        EXPECT_EQ(page.Control(L"Cleaning Step").check, BST_CHECKED);
        EXPECT_TRUE(page.Control(4).focused);
        EXPECT_FALSE(page.Control(L"Emissions...").enabled);
        EXPECT_FALSE(page.Control(L"Exclude Vapor Phase").found); // two have that label
    });
    ui.Ok();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const CFormState& page = ui.LastRun().Page(0);
    EXPECT_EQ(page.Control(1).check, BST_CHECKED);
    EXPECT_EQ(page.Control(4).check, BST_CHECKED);
    EXPECT_EQ(page.Control(5).check, BST_UNCHECKED);
}

TEST(ScriptedUi, AMessageOutsideAnyFormIsRecordedToo) {
    CScriptedUi ui;
    ui.Answer(MessageAnswer::Yes);
    EXPECT_EQ(ShowMessage(L"Delete it?", MessageStyle::Question), MessageAnswer::Yes);
    // The one queued answer is used up, so this question gets No. A box without a question is
    // answered Ok.
    EXPECT_EQ(ShowMessage(L"Again?", MessageStyle::Question), MessageAnswer::No);
    EXPECT_EQ(ShowMessage(L"Done.", MessageStyle::Error), MessageAnswer::Ok);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::wstring>{L"Delete it?", L"Again?", L"Done."}));
    EXPECT_EQ(ui.Messages()[2].style, MessageStyle::Error);
}

namespace {

// The host's busy cursor counter shows its cursor through the form backend.
class CCursorHost : public HostApp {
protected:
    void OnBusyCursor(bool busy) override { ShowBusyCursor(busy); }
};

} // namespace

TEST(ScriptedUi, TheBusyCursorFollowsTheHostsCounter) {
    CScriptedUi ui;
    CCursorHost host;
    HostApp* previous = HostApp::Install(&host);
    const intake::CIntakeContext ctx(&host, nullptr);
    {
        CHostWaitCursor outer(ctx);
        CHostWaitCursor inner(ctx);
        EXPECT_TRUE(ui.BusyCursorShown());
    }
    EXPECT_FALSE(ui.BusyCursorShown());
    EXPECT_EQ(ui.BusyCursorShows(), 1);
    HostApp::Install(previous);
}

TEST(ScriptedUi, TheUserSeesTheNormalCursorWhileAFormOrBoxWaits) {
    CScriptedUi ui;
    ShowBusyCursor(true);
    EXPECT_TRUE(ui.BusyCursorVisible());
    // Starts as true so that the check below also fails if the callback does not run.
    bool visibleInRun = true;
    ui.Then([&](CScriptedUi& scripted) {
          visibleInRun = scripted.BusyCursorVisible();
          ShowMessage(L"Not yet.");
      }).Cancel();
    CDialog dialog(CellTemplate());
    dialog.DoModal();
    ShowMessage(L"Saved.");

    EXPECT_FALSE(visibleInRun);
    EXPECT_FALSE(ui.LastRun().busyCursorSeen);
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_FALSE(ui.Messages()[0].busyCursorSeen);
    EXPECT_FALSE(ui.Messages()[1].busyCursorSeen); // a box is the user's turn too
    // Shown means that the program asked for the busy cursor; visible means that the user would
    // see it now. The two differ while a form or box waits.
    EXPECT_TRUE(ui.BusyCursorVisible());           // back once the form is gone
    EXPECT_TRUE(ui.BusyCursorShown());
    ShowBusyCursor(false);
    EXPECT_FALSE(ui.BusyCursorVisible());
}

TEST(ScriptedUi, TheBusyCursorIsBackWhileAClickIsHandled) {
    CScriptedUi ui;
    ShowBusyCursor(true);
    struct CWorkingDialog : CDialog {
        CWorkingDialog() : CDialog({1, L"Cells", {{7, ControlKind::Button, L"Fill"}}}) {
            OnClicked(7, [this] {
                // The cast relies on the CScriptedUi of this test being the current backend; the
                // null test comes first so that a missing one gives false.
                busyInHandler = GetBackend() != nullptr &&
                                static_cast<CScriptedUi*>(GetBackend())->BusyCursorVisible();
                ShowMessage(L"Filled.");
            });
        }
        bool busyInHandler = false;
    } dialog;
    ui.Click(7).Cancel();
    dialog.DoModal();
    EXPECT_TRUE(dialog.busyInHandler);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_FALSE(ui.Messages()[0].busyCursorSeen); // the box is the user's turn again
    EXPECT_FALSE(ui.LastRun().busyCursorSeen);
    ShowBusyCursor(false);
}

// Escape (or the window's close button) asks before it discards what the user changed.
TEST(ScriptedUi, EscapeAsksBeforeItDiscardsChanges) {
    const std::wstring question = L"Discard the changes made in \"Edit a Step/Version\"?";
    struct Case {
        const char* what;
        std::function<void(CScriptedUi&)> script;
        std::vector<std::wstring> asked;
        int result;
    };
    const Case cases[] = {
        {"nothing changed: Escape is Cancel", [](CScriptedUi& ui) { ui.Escape(); }, {}, IDCANCEL},
        {"a check box changed, the user discards",
         [](CScriptedUi& ui) { ui.Check(1).Escape().Answer(MessageAnswer::Yes); },
         {question},
         IDCANCEL},
        {"a check box changed, the user stays and confirms",
         [](CScriptedUi& ui) { ui.Check(1).Escape().Answer(MessageAnswer::No).Ok(); },
         {question},
         IDOK},
        {"the Cancel button never asks",
         [](CScriptedUi& ui) { ui.Check(1).Cancel(); },
         {},
         IDCANCEL},
    };
    for (const Case& c : cases) {
        CScriptedUi ui;
        CSheet sheet;
        c.script(ui);
        EXPECT_EQ(sheet.DoModal(), c.result) << c.what;
        EXPECT_EQ(ui.MessageTexts(), c.asked) << c.what;
        EXPECT_TRUE(ui.Problems().empty()) << c.what;
    }
}
