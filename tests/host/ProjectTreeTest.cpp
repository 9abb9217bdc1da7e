/*
 * Builds a sample project, adds processes, steps and unit procedures to its databases, and checks
 * how the host reads them back. CProjectSession opens the project and its step databases and fills
 * the host application's values; LoadProjectTree then combines the project database with the step
 * databases the session hands it. The tests also cover what the session leaves in the host when it
 * ends, steps that appear while it is open, and folders with or without a project.
 */
#include "ProjectTree.h"

#include "ProjectSession.h"
#include "SampleProject.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace intake::host;

namespace {

// A sample project with three processes of its own and one of another project, the steps of
// one of them in a shuffled order, and step databases with unit procedures.
class ProjectTreeTest : public ::testing::Test {
protected:
    ProjectTreeTest() : folder(intake::FromUtf8(dir.Path())) {}

    void SetUp() override {
        // Supplies the project, the step START and the step template that the additions below
        // build on.
        intake::CreateSampleProject(folder, L"", false);
        intake::CDatabase project;
        project.OpenFile(folder + L"/Project.db", L"");
        // Names that differ only in case test the sorting, process 4 belongs to project 2 and must
        // not be listed, and the steps are inserted out of order. Lost has no order yet.
        project.Execute(LR"(
            INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES
                (1, 'beta', '2.0'), (2, 'Alpha', '1.0'), (3, 'alpha', '0.9'), (4, 'Other', '1.0');
            INSERT INTO "Process-To-Project" (ProjectID, ProcessID, ProcessName, ProcessVersionName)
                VALUES (1, 1, 'beta', '2.0'), (1, 2, 'Alpha', '1.0'), (1, 3, 'alpha', '0.9'),
                       (2, 4, 'Other', '1.0');
            INSERT INTO ProjectStep (StepID, StepName) VALUES (2, 'Mix'), (3, 'Dry'), (4, 'Lost');
            INSERT INTO "Step-To-Process" (ProcessID, StepID, StepName, StepVersionName, StepOrder)
                VALUES (2, 4, 'Lost', '1.0', NULL), (2, 3, 'Dry', '1.0', 2), (2, 1, 'START', NULL, 0),
                       (2, 2, 'Mix', '1.1', 1);
        )");
        // Step 4 gets no file on purpose, so that the session meets a step it cannot open.
        for (int step : {2, 3}) {
            std::wstring error;
            ASSERT_TRUE(intake::CopyFileOver(folder + L"/StepTemplate.WC",
                                             folder + L"/STEP_" + std::to_wstring(step) + L".WC",
                                             error));
        }
        intake::CDatabase mix;
        mix.OpenFile(folder + L"/STEP_2.WC", L"");
        // Adds only Charge, because the template already has unit procedure 1, START. The two
        // links go in as 2, 1 and are expected back as 1, 2.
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
    // The tree gets the step databases through this function, so it shows just those the session
    // has open.
    const CProjectTree tree = LoadProjectTree(session.ProjectDB(), session.ProjectID(),
                                              [&](int32_t id) { return session.StepDB(id); });

    EXPECT_EQ(tree.ProjectName, L"Sample Project");
    ASSERT_EQ(tree.Processes.size(), 3u);      // process 4 belongs to another project
    // Ignoring case, alpha and Alpha are equal, so version 0.9 (process 3) comes before 1.0
    // (process 2); beta follows.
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
    // The rows above are in the expected order: 0, 1, 2, and then the step without an order, which
    // is reported as -1 but listed last.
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

    const std::wstring text = FormatProjectTree(tree);
    EXPECT_NE(text.find(L"Process \"Alpha\" version 1.0 (2)"), std::wstring::npos) << text;
    // A step without an order is printed with a dash in place of its number.
    EXPECT_NE(text.find(L"-. Step \"Lost\" version 1.0 (4), database not open"), std::wstring::npos)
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
        EXPECT_EQ(host.StepRegistry.StepIDs, (std::vector<int32_t>{1, 2, 3}));
        // Paths runs parallel to StepIDs, so position 1 belongs to step 2 and not to step 1.
        EXPECT_EQ(host.StepRegistry.Paths[1], folder + L"/STEP_2.WC");
        // The missing file of step 4 does not stop the session from opening; it leaves one warning
        // that names the file.
        ASSERT_EQ(session.Warnings().size(), 1u);
        EXPECT_NE(session.Warnings()[0].find(L"STEP_4.WC"), std::wstring::npos);

        // In main-host mode the component's session operations answer from the host.
        CMainHostManager manager;
        HostApp* previousHost = HostApp::Install(&host);
        CSessionHubMngr* previousManager = CSessionHubMngr::Install(&manager);
        EXPECT_EQ(SessionProjectDB(), &session.ProjectDB());
        EXPECT_EQ(SessionStepDB(2), session.StepDB(2));
        EXPECT_EQ(SessionStepDBFile(3), folder + L"/STEP_3.WC");
        EXPECT_EQ(SessionMaterialsDBFile(), folder + L"/Materials.db");
        // Put back before the block ends, as the manager is destroyed there and must not stay
        // installed.
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
    }
    // The session is gone here, and the host, which outlives it, must not keep pointers to its
    // databases.
    EXPECT_EQ(host.ProjectDB, nullptr);
    EXPECT_EQ(host.StepRegistry.Size(), 0u);
    EXPECT_EQ(host.CurrentProjectID, -1);
}

TEST_F(ProjectTreeTest, StepsWithoutARegistryEntryAreOpenedOnce) {
    CProjectSession session(host, folder, Options());
    // A step the component registered itself is not opened again.
    auto own = std::make_shared<intake::CDatabase>();
    own->OpenFile(folder + L"/STEP_3.WC", L"");
    // A second connection adds the steps after the session has opened, so the registry does not
    // know them yet.
    intake::CDatabase project;
    project.OpenFile(folder + L"/Project.db", L"");
    project.Execute(L"INSERT INTO ProjectStep (StepID, StepName) VALUES (5, 'New'), (6, 'Own')");
    std::wstring error;
    ASSERT_TRUE(intake::CopyFileOver(folder + L"/StepTemplate.WC", folder + L"/STEP_5.WC", error));
    ASSERT_TRUE(intake::CopyFileOver(folder + L"/StepTemplate.WC", folder + L"/STEP_6.WC", error));
    host.StepRegistry.Append(6, own.get(), folder + L"/STEP_6.WC");
    // The registry is given a plain pointer; the shared pointer kept here holds the database open
    // for as long as the host lists it.
    host.OwnedStepDatabases.push_back(own);

    // Only step 5 counts: 6 is registered already, and 4 still has no file.
    EXPECT_EQ(session.RegisterUnregisteredSteps(), 1);
    EXPECT_NE(session.StepDB(5), nullptr);
    EXPECT_EQ(session.StepDB(6), own.get());
    // A second call finds nothing new, and step 4 is again not counted.
    EXPECT_EQ(session.RegisterUnregisteredSteps(), 0);
}

TEST_F(ProjectTreeTest, AFolderWithoutAProjectIsRefused) {
    EXPECT_THROW(CProjectSession(host, folder + L"/none", Options()), intake::CDbError);
    // False means that nothing was created; true, below, means that a new sample project was made,
    // along with its folder.
    EXPECT_FALSE(EnsureSampleProject(folder, L"")); // a project is there already
    EXPECT_TRUE(EnsureSampleProject(folder + L"/fresh", L""));
    EXPECT_TRUE(intake::FileExists(folder + L"/fresh/STEP_1.WC"));
}
