#include "ProjectEdits.h"

#include "ProjectTree.h"
#include "SampleProject.h"
#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/FileProbe.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace intake::host;

namespace {

// The demo project (START, Charge Reactor 2, Esterification 3, Distillation 4 in process 1),
// with a second process "Wash" that links Esterification too.
class ProjectEditsTest : public ::testing::Test {
protected:
    ProjectEditsTest() : folder(intake::FromUtf8(dir.Path())) {
        intake::CreateDemoProject(folder, L"", false);
        intake::CDatabase project;
        project.OpenFile(folder + L"/Project.db", L"");
        project.Execute(LR"(
            INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES (2, 'Wash', '1.0');
            INSERT INTO "Process-To-Project" VALUES (1, 2, 'Wash', '1.0');
            INSERT INTO "Step-To-Process" VALUES (2, 'Wash', '1.0', 1, 'START', NULL, 0),
                                                 (2, 'Wash', '1.0', 3, 'Esterification', '1.0', 1);
        )");
        session = std::make_unique<CProjectSession>(host, folder, CSessionOptions{});
    }

    // The process's steps by order, "name order".
    std::vector<std::wstring> Steps(int32_t processID) {
        std::vector<std::wstring> steps;
        const CProjectTree tree = LoadProjectTree(session->ProjectDB(), 1, {});
        if (const CProcessNode* process = tree.FindProcess(processID)) {
            for (const CStepNode& step : process->Steps) {
                steps.push_back(step.Name + L" " + std::to_wstring(step.Order));
            }
        }
        return steps;
    }
    int64_t Count(const std::string& sql) {
        intake::CStatement count(session->ProjectDB().Handle(), sql);
        return count.Step() ? count.ColumnInt(0) : -1;
    }
    std::string StepFile(int32_t step) { return dir.File("STEP_" + std::to_string(step) + ".WC"); }

    CTempDir dir;
    std::wstring folder;
    HostApp host;
    std::unique_ptr<CProjectSession> session;
    const std::vector<std::wstring> demo{L"START 0", L"Charge Reactor 1", L"Esterification 2",
                                         L"Distillation 3"};
};

} // namespace

TEST_F(ProjectEditsTest, AStepNoOtherProcessLinksGoesWithItsFileAndComesBack) {
    const CDeletePlan plan = PlanDeleteStepLink(*session, 1, 2);
    ASSERT_TRUE(plan.Allowed);
    EXPECT_EQ(plan.Question, L"Remove the step \"Charge Reactor\" from the process \"Ethyl "
                             L"Acetate\" (1.0)?\n\nNo other process links it, so the step goes "
                             L"with its database file STEP_2.WC.");
    const std::string content = ReadFileText(StepFile(2));
    ASSERT_NE(session->StepDB(2), nullptr); // open in the host: it is let go first

    const CProjectChange change = DeleteStepLink(*session, 1, 2);
    EXPECT_EQ(change.Name, L"Delete Step \"Charge Reactor\"");
    EXPECT_EQ(Steps(1), (std::vector<std::wstring>{L"START 0", L"Esterification 1",
                                                   L"Distillation 2"})); // orders kept dense
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ProjectStep WHERE StepID = 2"), 0);
    EXPECT_FALSE(intake::FileExists(intake::FromUtf8(StepFile(2))));
    EXPECT_EQ(host.StepRegistry.Find(2), -1);

    UndoChange(*session, change);
    EXPECT_EQ(Steps(1), demo);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ProjectStep WHERE StepID = 2"), 1);
    EXPECT_EQ(ReadFileText(StepFile(2)), content);
    ASSERT_NE(session->StepDB(2), nullptr);
    EXPECT_EQ(LoadUnitProcedures(*session->StepDB(2), 2).size(), 4u);

    DeleteStepLink(*session, 1, 2); // a redo does it again
    EXPECT_EQ(Steps(1).size(), 3u);
}

TEST_F(ProjectEditsTest, ALinkedStepLosesOnlyItsLink) {
    const CDeletePlan plan = PlanDeleteStepLink(*session, 1, 3);
    EXPECT_NE(plan.Question.find(L"The step and its database file stay: it is also in \"Wash\" "
                                 L"(1.0)."),
              std::wstring::npos)
        << intake::ToUtf8(plan.Question);
    const CProjectChange change = DeleteStepLink(*session, 1, 3);
    EXPECT_EQ(Steps(1),
              (std::vector<std::wstring>{L"START 0", L"Charge Reactor 1", L"Distillation 2"}));
    EXPECT_EQ(Steps(2), (std::vector<std::wstring>{L"START 0", L"Esterification 1"}));
    EXPECT_TRUE(intake::FileExists(intake::FromUtf8(StepFile(3))));
    EXPECT_TRUE(change.Files.empty());
    UndoChange(*session, change);
    EXPECT_EQ(Steps(1), demo);
}

TEST_F(ProjectEditsTest, AProcessGoesWithTheStepsOnlyItHas) {
    const CDeletePlan plan = PlanDeleteProcess(*session, 1);
    EXPECT_NE(plan.Question.find(L"Its 4 step links go with it, and its comments. No other "
                                 L"process links these steps, so they go with their database "
                                 L"files: \"Charge Reactor\" (STEP_2.WC), \"Distillation\" "
                                 L"(STEP_4.WC)."),
              std::wstring::npos)
        << intake::ToUtf8(plan.Question);
    const CProjectChange change = DeleteProcess(*session, 1);
    EXPECT_TRUE(Steps(1).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Process WHERE ProcessID = 1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TblProcessCommentData"), 0);
    for (const auto& [step, stays] :
         std::vector<std::pair<int32_t, bool>>{{1, true}, {2, false}, {3, true}, {4, false}}) {
        EXPECT_EQ(intake::FileExists(intake::FromUtf8(StepFile(step))), stays) << step;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ProjectStep WHERE StepID = " + std::to_string(step)),
                  stays ? 1 : 0)
            << step;
    }
    UndoChange(*session, change);
    EXPECT_EQ(Steps(1), demo);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TblProcessCommentData"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ProjectStep"), 4);
}

TEST_F(ProjectEditsTest, AUnitProcedureGoesWithTheOperationsOnlyItUses) {
    intake::CDatabase& step = *session->StepDB(3);
    step.Execute(LR"(
        INSERT INTO Operation (OperationID, OperationTypeID) VALUES (7, 3);
        INSERT INTO "Operation-To-UnitProcedure" (StepID, UnitProcedureID, OperationID)
            VALUES (3, 3, 7);
        INSERT INTO TblFieldData (OperationID, GroupID, DoubleValue) VALUES (7, 1, 80.0);
    )");
    const auto count = [&](const std::string& sql) {
        intake::CStatement query(step.Handle(), sql);
        return query.Step() ? query.ColumnInt(0) : -1;
    };
    EXPECT_EQ(PlanDeleteUnitProcedure(*session, 3, 3).Question,
              L"Delete the unit procedure \"Hold at reflux\"?\n\nIts operations and their data "
              L"go with it.");
    const CProjectChange change = DeleteUnitProcedure(*session, 3, 3);
    EXPECT_EQ(LoadUnitProcedures(step, 3).size(), 3u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Operation WHERE OperationID = 7"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TblFieldData"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Operation WHERE OperationID = 1"), 1); // START's too
    UndoChange(*session, change);
    EXPECT_EQ(LoadUnitProcedures(step, 3).size(), 4u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Operation-To-UnitProcedure\" WHERE "
                    "UnitProcedureID = 3"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TblFieldData WHERE OperationID = 7"), 1);
}

TEST_F(ProjectEditsTest, StepsMoveWithinTheirProcessAndStartStaysFirst) {
    const struct {
        int32_t step;
        int64_t order;
        std::vector<std::wstring> after;
    } cases[] = {
        {4, 1, {L"START 0", L"Distillation 1", L"Charge Reactor 2", L"Esterification 3"}},
        {2, 2, {L"START 0", L"Esterification 1", L"Charge Reactor 2", L"Distillation 3"}},
        {2, 9, {L"START 0", L"Esterification 1", L"Distillation 2", L"Charge Reactor 3"}},
        {3, 0, {L"START 0", L"Esterification 1", L"Charge Reactor 2", L"Distillation 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const CProjectChange change = MoveStep(*session, 1, c.step, c.order);
        EXPECT_EQ(Steps(1), c.after);
        UndoChange(*session, change);
        EXPECT_EQ(Steps(1), demo);
    }
}

TEST_F(ProjectEditsTest, StartAndItsUnitProcedureStay) {
    EXPECT_FALSE(PlanDeleteStepLink(*session, 1, 1).Allowed);
    EXPECT_EQ(PlanDeleteStepLink(*session, 1, 1).Refusal,
              L"START is the first step of every process; it cannot be removed.");
    EXPECT_THROW(DeleteStepLink(*session, 1, 1), intake::CDbError);
    EXPECT_THROW(MoveStep(*session, 1, 1, 2), intake::CDbError);
    EXPECT_EQ(PlanDeleteUnitProcedure(*session, 2, 1).Refusal,
              L"The unit procedure START of a step cannot be deleted.");
    EXPECT_THROW(DeleteUnitProcedure(*session, 2, 1), intake::CDbError);
    EXPECT_EQ(Steps(1), demo);
}

TEST_F(ProjectEditsTest, AWriteLockOfAnotherHostChangesNothing) {
    intake::CDatabase other;
    other.OpenFile(folder + L"/Project.db", L"");
    other.Execute(L"BEGIN IMMEDIATE");
    EXPECT_THROW(DeleteStepLink(*session, 1, 2), intake::CDbError);
    other.Execute(L"ROLLBACK");
    EXPECT_EQ(Steps(1), demo);
    EXPECT_TRUE(intake::FileExists(intake::FromUtf8(StepFile(2))));
    EXPECT_NE(session->StepDB(2), nullptr);
}

TEST_F(ProjectEditsTest, AStepFileThatIsNoFileStopsTheDeleteBeforeAnythingGoes) {
    session.reset();
    std::filesystem::remove(StepFile(2));
    ASSERT_EQ(::mkfifo(StepFile(2).c_str(), 0600), 0); // reading it would wait forever
    session = std::make_unique<CProjectSession>(host, folder, CSessionOptions{});
    try {
        DeleteStepLink(*session, 1, 2);
        ADD_FAILURE() << "the delete went through";
    } catch (const intake::CDbError& error) {
        EXPECT_NE(error.Text().find(L"STEP_2.WC\": it is not a file."), std::wstring::npos)
            << intake::ToUtf8(error.Text());
    }
    EXPECT_EQ(Steps(1), demo);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ProjectStep WHERE StepID = 2"), 1);
    EXPECT_EQ(session->StepDB(2), nullptr); // and it opens as no database, without waiting
    EXPECT_EQ(session->StepState(2), StepFileState::Unreadable);
}
