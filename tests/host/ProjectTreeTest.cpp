#include "ProjectTree.h"

#include "ProjectSession.h"
#include "SampleProject.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/IntakeContext.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace intake::host;

namespace {

// A sample project with three processes of its own and one of another project, the steps of
// one of them in a shuffled order, and step databases with unit procedures.
class ProjectTreeTest : public ::testing::Test {
protected:
    ProjectTreeTest() : folder(intake::FromUtf8(dir.Path())) {}

    void SetUp() override {
        intake::CreateSampleProject(folder, L"", false);
        intake::CDatabase project;
        project.OpenFile(folder + L"/Project.db", L"");
        project.Execute(LR"(
            INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES
                (1, 'beta', '2.0'), (2, 'Alpha', '1.0'), (3, 'alpha', '0.9'), (4, 'Other', '1.0');
            INSERT INTO "Process-To-Project" (ProjectID, ProcessID, ProcessName, ProcessVersionName)
                VALUES (1, 1, 'beta', '2.0'), (1, 2, 'Alpha', '1.0'), (1, 3, 'alpha', '0.9'),
                       (2, 4, 'Other', '1.0');
            INSERT INTO ProjectStep (StepID, StepName) VALUES (2, 'Mix'), (3, 'Dry'), (4, 'Lost');
            INSERT INTO "Step-To-Process" (ProcessID, StepID, StepName, StepVersionName, StepOrder)
                VALUES (2, 4, 'Lost', '1.0', NULL), (2, 3, 'Dry', '1.0', 2), (2, 1, 'START', NULL, 0),
                       (2, 2, 'Mix', '1.1', 1), (1, 1, 'START', NULL, 0), (1, 2, 'Mix', '1.1', 1),
                       (4, 2, 'Mix', '1.1', 1);
        )");
        for (int step : {2, 3}) {
            std::wstring error;
            ASSERT_TRUE(intake::CopyFileOver(folder + L"/StepTemplate.WC",
                                             folder + L"/STEP_" + std::to_wstring(step) + L".WC",
                                             error));
        }
        intake::CDatabase mix;
        mix.OpenFile(folder + L"/STEP_2.WC", L"");
        mix.Execute(LR"(
            INSERT INTO UnitProcedure (UnitProcedureID, UnitProcedureName) VALUES (2, 'Charge');
            INSERT INTO "UnitProcedure-To-Step" (StepID, UnitProcedureID) VALUES (2, 2), (2, 1);
        )");
    }

    // Values unlike any default, so a test can tell that they came from the options.
    CSessionOptions Options() const {
        CSessionOptions options;
        options.HelpFolder = L"/help";
        options.WorkFolder = L"/work/";
        options.AtmosphericPressure = 95000;
        return options;
    }

    // Declared before folder, which the constructor derives from its path.
    CTempDir dir;
    std::wstring folder;
    CHostApplication host;
};

} // namespace

TEST_F(ProjectTreeTest, ProcessesStepsAndUnitProceduresComeFromTheDatabases) {
    CProjectSession session(host, folder, Options());
    const CProjectTree tree = LoadProjectTree(session.ProjectDB(), session.ProjectID(),
                                              [&](int32_t id) { return session.StepDB(id); });

    EXPECT_EQ(tree.ProjectName, L"Sample Project");
    ASSERT_EQ(tree.Processes.size(), 3u);      // process 4 belongs to another project
    EXPECT_EQ(tree.Processes[0].ProcessID, 3); // by name ignoring case, then version
    EXPECT_EQ(tree.Processes[1].ProcessID, 2);
    EXPECT_EQ(tree.Processes[2].ProcessID, 1);
    EXPECT_TRUE(tree.Processes[0].Steps.empty());

    const std::vector<CStepNode>& steps = tree.Processes[1].Steps;
    ASSERT_EQ(steps.size(), 4u);
    const struct {
        int32_t id;
        const wchar_t* name;
        int64_t order;
        bool open;
        size_t procedures;
    } expected[] = {
        {1, L"START", 0, true, 1},
        {2, L"Mix", 1, true, 2},
        {3, L"Dry", 2, true, 0},
        {4, L"Lost", -1, false, 0}, // not placed yet, and its file is missing
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].StepID, expected[i].id);
        EXPECT_EQ(steps[i].Name, expected[i].name);
        EXPECT_EQ(steps[i].Order, expected[i].order);
        EXPECT_EQ(steps[i].DatabaseOpen, expected[i].open);
        EXPECT_EQ(steps[i].UnitProcedures.size(), expected[i].procedures);
    }
    EXPECT_EQ(steps[1].Version, L"1.1");
    EXPECT_EQ(steps[1].UnitProcedures[0].Name, L"START");
    EXPECT_EQ(steps[1].UnitProcedures[1].Name, L"Charge");
    // Mix is linked in beta too (process 4 is another project's); START, in every process,
    // counts as no link.
    EXPECT_EQ(steps[1].AlsoIn, (std::vector<std::wstring>{L"beta (2.0)"}));
    EXPECT_TRUE(steps[0].AlsoIn.empty());
    ASSERT_EQ(tree.Processes[2].Steps.size(), 2u);
    EXPECT_EQ(tree.Processes[2].Steps[1].AlsoIn, (std::vector<std::wstring>{L"Alpha (1.0)"}));

    const std::wstring text = FormatProjectTree(tree);
    EXPECT_NE(text.find(L"Process \"Alpha\" version 1.0 (2)"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"-. Step \"Lost\" version 1.0 (4)\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"1. Step \"Mix\" version 1.1 (2), also in beta (2.0)"), std::wstring::npos)
        << text;
}

TEST_F(ProjectTreeTest, SessionFillsTheHostValuesAndEmptiesThemAtItsEnd) {
    {
        CProjectSession session(host, folder, Options());
        EXPECT_EQ(host.ProjectDB, &session.ProjectDB());
        EXPECT_EQ(host.ProjectDirectory, folder + L"/"); // the component appends file names
        EXPECT_EQ(host.StepTemplateFile, folder + L"/StepTemplate.WC");
        EXPECT_EQ(host.MaterialsDBFile, folder + L"/Materials.db");
        EXPECT_EQ(host.EquipDBFile, folder + L"/Equipment.db");
        EXPECT_EQ(host.CurrentProjectID, 1);
        EXPECT_EQ(host.HelpFolder, L"/help");
        EXPECT_EQ(host.WorkFolder, L"/work/");
        EXPECT_EQ(host.AtmosphericPressure, 95000);
        EXPECT_EQ(session.StepCount(), 4);
        EXPECT_TRUE(session.Warnings().empty()); // no step file was looked at

        // In main-host mode the component's session operations answer from the host, opening
        // a step's database when it first asks for it.
        CMainHostManager manager;
        HostApp* previousHost = HostApp::Install(&host);
        CSessionHubMngr* previousManager = CSessionHubMngr::Install(&manager);
        const intake::CIntakeContext ctx(&host, &manager);
        EXPECT_EQ(SessionProjectDB(ctx), &session.ProjectDB());
        EXPECT_EQ(SessionStepDBFile(ctx, 3), folder + L"/STEP_3.WC");
        intake::CDatabase* mix = SessionStepDB(ctx, 2);
        EXPECT_NE(mix, nullptr);
        EXPECT_EQ(session.OpenedStepDB(2), mix);
        EXPECT_EQ(SessionStepDB(ctx, 4), nullptr); // its file is missing
        EXPECT_EQ(SessionMaterialsDBFile(ctx), folder + L"/Materials.db");
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
        EXPECT_EQ(host.StepRegistry.StepIDs, (std::vector<int32_t>{3, 2}));
    }
    EXPECT_EQ(host.ProjectDB, nullptr);
    EXPECT_EQ(host.StepRegistry.Size(), 0u);
    EXPECT_FALSE(host.StepRegistry.OpenOnDemand);
    EXPECT_EQ(host.CurrentProjectID, -1);
}

TEST_F(ProjectTreeTest, AStepsDatabaseIsOpenedWhenFirstAskedForAndKept) {
    CProjectSession session(host, folder, Options());
    // A step the component registered itself is not opened again.
    auto own = std::make_shared<intake::CDatabase>();
    own->OpenFile(folder + L"/STEP_3.WC", L"");
    host.StepRegistry.Append(3, own.get(), folder + L"/STEP_3.WC");
    host.OwnedStepDatabases.push_back(own);
    // A step file that is no database.
    intake::CDatabase project;
    project.OpenFile(folder + L"/Project.db", L"");
    project.Execute(L"INSERT INTO ProjectStep (StepID, StepName) VALUES (5, 'Broken')");
    std::ofstream(dir.File("STEP_5.WC"), std::ios::binary) << std::string(4096, 'x');

    const struct {
        int32_t step;
        StepFileState before, after;
        bool open;
    } cases[] = {
        {2, StepFileState::NotOpened, StepFileState::Open, true},
        {3, StepFileState::Open, StepFileState::Open, true},
        {4, StepFileState::NotOpened, StepFileState::Missing, false},
        {5, StepFileState::NotOpened, StepFileState::Unreadable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(session.StepState(c.step), c.before);
        intake::CDatabase* db = session.StepDB(c.step);
        EXPECT_EQ(db != nullptr, c.open);
        EXPECT_EQ(session.StepState(c.step), c.after);
        EXPECT_EQ(session.StepDB(c.step), db); // kept, not opened again
    }
    EXPECT_EQ(session.StepDB(3), own.get());
    EXPECT_NE(session.StepError(4).find(L"STEP_4.WC"), std::wstring::npos);
    EXPECT_NE(session.StepError(5).find(L"STEP_5.WC"), std::wstring::npos);
    // The unreadable file has an entry whose connection is not open: the component then says
    // so when it needs the step. The missing one has none.
    const int broken = host.StepRegistry.Find(5);
    ASSERT_GE(broken, 0);
    EXPECT_FALSE(host.StepRegistry.Connections[static_cast<size_t>(broken)]->IsOpen());
    EXPECT_LT(host.StepRegistry.Find(4), 0);

    // A reload tries the failed ones again.
    std::wstring error;
    ASSERT_TRUE(intake::CopyFileOver(folder + L"/StepTemplate.WC", folder + L"/STEP_5.WC", error));
    session.ForgetFailedSteps();
    EXPECT_NE(session.StepDB(5), nullptr);
    EXPECT_EQ(session.StepState(5), StepFileState::Open);
}

TEST_F(ProjectTreeTest, AnotherConnectionsSaveIsSeen) {
    CProjectSession session(host, folder, Options());
    ASSERT_NE(session.StepDB(2), nullptr);
    EXPECT_FALSE(session.ChangedElsewhere()); // the first look takes note
    session.ProjectDB().Execute(L"UPDATE Project SET Description = 'own'");
    EXPECT_FALSE(session.ChangedElsewhere()); // its own connection's writes are not another's

    const struct {
        const wchar_t* file;
        const wchar_t* sql;
    } saves[] = {
        {L"/Project.db", L"UPDATE Project SET Description = 'other'"},
        {L"/STEP_2.WC", L"UPDATE UnitProcedure SET UnitProcedureName = 'Fill' "
                        L"WHERE UnitProcedureID = 2"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(intake::ToUtf8(save.file));
        intake::CDatabase other;
        other.OpenFile(folder + save.file, L"");
        other.Execute(save.sql);
        EXPECT_TRUE(session.ChangedElsewhere());
        EXPECT_FALSE(session.ChangedElsewhere());
    }
}

TEST_F(ProjectTreeTest, AFolderWithoutAProjectIsRefused) {
    EXPECT_THROW(CProjectSession(host, folder + L"/none", Options()), intake::CDbError);
    // False means that nothing was created; true, below, means that a new sample project was made,
    // along with its folder.
    EXPECT_FALSE(EnsureSampleProject(folder, L"")); // a project is there already
    EXPECT_TRUE(EnsureSampleProject(folder + L"/fresh", L""));
    EXPECT_TRUE(intake::FileExists(folder + L"/fresh/STEP_1.WC"));
}
