#include "EditorCalls.h"
#include "ProjectSession.h"
#include "ProjectTree.h"
#include "comments/CommentCodec.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace intake::host;
using intake::ui::CScriptedUi;

// The project a person meets on the first start: a process with steps, unit procedures and
// comments, sound enough for every editor of the component.

namespace {

class DemoProjectTest : public ::testing::Test {
protected:
    DemoProjectTest() : folder(intake::FromUtf8(dir.Path()) + L"/sample") {
        EXPECT_TRUE(EnsureSampleProject(folder, L""));
        previousHost = HostApp::Install(&host);
        previousManager = CSessionHubMngr::Install(&manager);
        CSessionOptions options;
        options.WorkFolder = intake::FromUtf8(dir.Path()) + L"/";
        session = std::make_unique<CProjectSession>(host, folder, options);
        entry = std::make_unique<CIntakeExport>();
    }
    ~DemoProjectTest() override {
        entry.reset();
        session.reset();
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
    }
    CProjectTree Tree() {
        return LoadProjectTree(session->ProjectDB(), session->ProjectID(),
                               [&](int32_t id) { return session->StepDB(id); });
    }

    CTempDir dir;
    std::wstring folder;
    CHostApplication host;
    CMainHostManager manager;
    std::unique_ptr<CProjectSession> session;
    std::unique_ptr<CIntakeExport> entry;
    HostApp* previousHost = nullptr;
    CSessionHubMngr* previousManager = nullptr;
};

} // namespace

TEST_F(DemoProjectTest, TheFirstStartShowsAProcessWithItsStepsAndUnitProcedures) {
    EXPECT_TRUE(session->Warnings().empty());
    const CProjectTree tree = Tree();
    ASSERT_EQ(tree.Processes.size(), 1u);
    EXPECT_EQ(tree.Processes[0].Name, L"Ethyl Acetate");
    // The order starts at 0 with START and is not the step's id: Esterification has order 2 but is
    // step 3 below.
    const struct {
        const wchar_t* name;
        int64_t order;
        size_t procedures;
    } expected[] = {{L"START", 0, 1},
                    {L"Charge Reactor", 1, 4},
                    {L"Esterification", 2, 4},
                    {L"Distillation", 3, 3}};
    const std::vector<CStepNode>& steps = tree.Processes[0].Steps;
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(intake::ToUtf8(expected[i].name));
        EXPECT_EQ(steps[i].Name, expected[i].name);
        EXPECT_EQ(steps[i].Order, expected[i].order);
        EXPECT_TRUE(steps[i].DatabaseOpen);
        EXPECT_EQ(steps[i].UnitProcedures.size(), expected[i].procedures);
    }
    EXPECT_EQ(steps[2].UnitProcedures[1].Name, L"Heat to reflux");

    // The comments are stored as the comment pages store them.
    intake::CStatement query(session->StepDB(3)->Handle(),
                             "SELECT CommentRTF FROM TblCommentData WHERE CommentTypeID = 1");
    ASSERT_TRUE(query.Step());
    // Copied into a string of its own because DecompressComment replaces the text in place.
    std::wstring rtf = std::get<std::wstring>(query.Column(0));
    ASSERT_TRUE(DecompressComment(rtf));
    // In RTF, \'b0 is the hexadecimal escape for the degree sign.
    EXPECT_NE(rtf.find(L"reflux (about 80 \\'b0C)"), std::wstring::npos);
}

TEST_F(DemoProjectTest, TheEditorsWorkOnIt) {
    CScriptedUi ui;
    const CProcessNode process = Tree().Processes[0];
    const CProcessRef ref{process.ProcessID, process.Name, process.Version};

    // Its process names materials of its own materials database: OK saves it unchanged.
    ui.Ok();
    EXPECT_EQ(EditProcess(*entry, ref.ProcessID, folder + L"/").Result, 1);
    EXPECT_EQ(ui.LastRun().Page(0).Control(L"Key Raw Material :").text, L"ACETIC ACID");
    EXPECT_EQ(ui.LastRun().Page(0).Control(L"Final Product :").text, L"ETHYL ACETATE");

    ui.Ok();
    EXPECT_EQ(EditStep(*entry, ref, 3, folder + L"/").Result, 2);
    EXPECT_TRUE(ui.Problems().empty());
    for (const std::wstring& text : ui.MessageTexts()) {
        ADD_FAILURE() << intake::ToUtf8(text);
    }
    EXPECT_EQ(ui.LastRun().Page(0).Control(1001).text, L"Esterification");

    ui.Type(L"Step Name:", L"Drying").Ok();
    const CCallOutcome added = NewStep(*entry, ref, StepPosition::After, 3, folder + L"/");
    ASSERT_EQ(added.Result, 2);
    EXPECT_EQ(added.ID, 5); // after the demo's counter

    std::vector<std::wstring> order;
    const CProjectTree after = Tree();
    for (const CStepNode& step : after.Processes[0].Steps) {
        order.push_back(step.Name);
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"START", L"Charge Reactor", L"Esterification",
                                                L"Drying", L"Distillation"}));
    EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST_F(DemoProjectTest, AnUnreadableStepFileIsSaidWhenAnEditorOpensIt) {
    // A step file spoilt before anyone looked at it: the project opens all the same.
    std::ofstream(intake::ToUtf8(folder) + "/STEP_4.WC", std::ios::binary | std::ios::trunc)
        << std::string(8192, 'x');
    EXPECT_EQ(host.StepRegistry.Size(), 0u);
    const CProcessRef ref{1, L"Ethyl Acetate", L"1.0"};
    EXPECT_EQ(session->StepState(4), StepFileState::NotOpened);

    CScriptedUi ui;
    ui.Cancel();
    EXPECT_EQ(EditStep(*entry, ref, 4, folder + L"/").Result, 0);
    ASSERT_FALSE(ui.MessageTexts().empty());
    EXPECT_EQ(ui.MessageTexts().front(), L"Database file is not opened yet!");
    EXPECT_EQ(session->StepState(4), StepFileState::Unreadable);
    EXPECT_GE(host.StepRegistry.Find(4), 0);
}
