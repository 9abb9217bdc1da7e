#include "EditorCalls.h"

#include "HostFixture.h"
#include "ProjectTree.h"
#include "intake/Files.h"
#include "intake/ScriptedUi.h"
#include "intake/StepStorage.h"

using namespace intake::host;
using intake::ui::CScriptedUi;

namespace {

// Gathers messages and script problems for a failure text, since a refused editor otherwise shows
// up only as an unexpected result number.
std::string Shown(const CScriptedUi& ui) {
    std::string text;
    for (const std::wstring& line : ui.MessageTexts()) {
        text += "\nmessage: " + intake::ToUtf8(line);
    }
    for (const std::wstring& line : ui.Problems()) {
        text += "\nproblem: " + intake::ToUtf8(line);
    }
    return text;
}

class EditorCallsTest : public HostFixture {
protected:
    CProjectTree Tree() {
        return LoadProjectTree(session->ProjectDB(), session->ProjectID(),
                               [&](int32_t id) { return session->StepDB(id); });
    }
    CProcessRef NewProcessNamed(CScriptedUi& ui, const std::wstring& name) {
        ui.Type(L"Process Name :", name).Ok();
        const CCallOutcome outcome = NewProcess(*entry, work);
        EXPECT_EQ(outcome.Result, 1) << intake::ToUtf8(outcome.Describe()) << Shown(ui);
        return {outcome.ID, outcome.Name, outcome.Version};
    }
    CCallOutcome AddStep(CScriptedUi& ui, const CProcessRef& process, const std::wstring& name,
                         StepPosition position, int32_t reference) {
        ui.Type(L"Step Name:", name).Ok();
        return NewStep(*entry, process, position, reference, work);
    }
};

} // namespace

TEST_F(EditorCallsTest, AProcessAStepAndAUnitProcedureThroughTheHostsCalls) {
    CScriptedUi ui;
    const CProcessRef process = NewProcessNamed(ui, L"Dryer");
    EXPECT_EQ(process.Name, L"Dryer");
    EXPECT_EQ(process.Version, L"1.0");

    const CCallOutcome step = AddStep(ui, process, L"Charge tank", StepPosition::Last, -1);
    ASSERT_EQ(step.Result, 2) << intake::ToUtf8(step.Describe()) << Shown(ui);
    // The step's database is where the project's step storage says, as the host finds it.
    const std::wstring address =
        intake::StepStorageFor(host.ProjectDirectory)->StepAddress(step.ID);
    EXPECT_EQ(address, folder + L"/STEP_" + std::to_wstring(step.ID) + L".WC");
    EXPECT_TRUE(intake::FileExists(address));
    EXPECT_NE(session->OpenedStepDB(step.ID), nullptr); // registered by the component

    ui.Type(L"Name :", L"Heat up").ChooseIndex(L"Primary Equipment Unit :", 0).Ok();
    const CCallOutcome procedure = NewUnitProcedure(*entry, step.ID);
    ASSERT_EQ(procedure.Result, 1) << intake::ToUtf8(procedure.Describe()) << Shown(ui);
    EXPECT_EQ(procedure.Name, L"Heat up");

    const CProjectTree tree = Tree();
    ASSERT_EQ(tree.Processes.size(), 1u);
    const std::vector<CStepNode>& steps = tree.Processes[0].Steps;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Name, L"START");
    EXPECT_EQ(steps[1].Name, L"Charge tank");
    EXPECT_EQ(steps[1].Order, 1);
    ASSERT_EQ(steps[1].UnitProcedures.size(), 2u);
    EXPECT_EQ(steps[1].UnitProcedures[1].UnitProcedureID, procedure.ID);
    EXPECT_EQ(steps[1].UnitProcedures[1].Name, L"Heat up");
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_EQ(ui.PendingActions(), 0u);
}

TEST_F(EditorCallsTest, NewStepsGoWhereTheHostAsks) {
    CScriptedUi ui;
    const CProcessRef process = NewProcessNamed(ui, L"Order");
    const int32_t a = AddStep(ui, process, L"A", StepPosition::Last, -1).ID;
    // First means the first place after START, not before it.
    const int32_t b = AddStep(ui, process, L"B", StepPosition::First, -1).ID;
    AddStep(ui, process, L"C", StepPosition::After, b);
    AddStep(ui, process, L"D", StepPosition::Before, a);

    const CProjectTree tree = Tree();
    ASSERT_EQ(tree.Processes.size(), 1u);
    std::vector<std::wstring> order;
    for (const CStepNode& step : tree.Processes[0].Steps) {
        order.push_back(step.Name);
    }
    // The order grows from START, A to START, B, A, then to START, B, C, A, and D goes in just
    // before A.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"START", L"B", L"C", L"D", L"A"}));
}

TEST_F(EditorCallsTest, ACancelledEditorSavesNothing) {
    CScriptedUi ui;
    ui.Cancel();
    const CCallOutcome outcome = NewProcess(*entry, work);
    EXPECT_EQ(outcome.Result, 0);
    EXPECT_EQ(outcome.ID, -1);
    EXPECT_EQ(outcome.Describe(), L"New Process: NewOrEditProcess returned 0; nothing was saved.");
    EXPECT_TRUE(Tree().Processes.empty());
}

TEST(CallOutcomeTest, DescribeSaysWhatTheMethodReturned) {
    // The same number is worded by method: 0 from NewOrEditStep adds "nothing accepted", while 0
    // from NewOrEditProcess, tested above, stands without an explanation.
    const struct {
        CCallOutcome outcome;
        const wchar_t* text;
    } cases[] = {
        {{L"New Process", L"NewOrEditProcess", 1, 7, L"Dryer", L"1.0"},
         L"New Process: NewOrEditProcess returned 1; saved \"Dryer\" version 1.0 (process 7)."},
        {{L"New Step After", L"NewOrEditStep", 4, 3, L"Mix", L"2"},
         L"New Step After: NewOrEditStep returned 4 (an existing step linked); saved \"Mix\" "
         L"version 2 (step 3)."},
        {{L"Edit Step", L"NewOrEditStep", 0, -1, L"", L""},
         L"Edit Step: NewOrEditStep returned 0 (nothing accepted); nothing was saved."},
        {{L"New Unit Procedure", L"NewOrEditUnitProcedure", 1, 5, L"Heat", L""},
         L"New Unit Procedure: NewOrEditUnitProcedure returned 1; saved \"Heat\" (unit "
         L"procedure 5)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.Describe(), c.text);
    }
}

TEST(CallOutcomeTest, TheSummarySaysWhatHappenedInTheUsersWords) {
    // The result picks the verb for a step: 2 is saved, 3 copied and 4 linked. The last field is
    // the position; the linked step is given none, so its sentence leaves the position out.
    const struct {
        CCallOutcome outcome;
        const wchar_t* text;
    } cases[] = {
        {{L"New Process", L"NewOrEditProcess", 1, 7, L"Dryer", L"1.0"},
         L"Saved process \"Dryer\" (1.0)."},
        {{L"New Step", L"NewOrEditStep", 2, 3, L"Reactor", L"1.0", 2},
         L"Saved step \"Reactor\" (1.0) at position 2."},
        {{L"New Step After", L"NewOrEditStep", 3, 4, L"Mix", L"2", 3},
         L"Copied step \"Mix\" (2) at position 3."},
        {{L"New Step After", L"NewOrEditStep", 4, 3, L"Mix", L"2"}, L"Linked step \"Mix\" (2)."},
        {{L"Edit Step", L"NewOrEditStep", 0, -1, L"", L""}, L"Edit Step: nothing was saved."},
        {{L"New Unit Procedure", L"NewOrEditUnitProcedure", 1, 5, L"Heat", L""},
         L"Saved unit procedure \"Heat\"."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.Summary(), c.text);
    }
}

TEST_F(EditorCallsTest, TheUserSeesTheNormalCursorWhileAnEditorWaits) {
    CScriptedUi ui;
    ui.Type(L"Process Name :", L"").Ok().Cancel(); // a refusal's message box, then Cancel
    NewProcess(*entry, work);
    ASSERT_FALSE(ui.Runs().empty());
    EXPECT_GE(ui.BusyCursorShows(), 1); // the call works under the busy cursor
    EXPECT_FALSE(ui.LastRun().busyCursorSeen);
    ASSERT_FALSE(ui.Messages().empty());
    for (const auto& message : ui.Messages()) {
        EXPECT_FALSE(message.busyCursorSeen) << intake::ToUtf8(message.text);
    }
    EXPECT_FALSE(ui.BusyCursorVisible()); // and it is gone after the call
}
