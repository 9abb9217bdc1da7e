// A save's unit of work on a project on the server: the schemas a save writes are views of one
// connection, and the project's writers save one after the other, each seeing the commits made
// before it held the write lock.

#include "forms/ValueQuery.h"
#include "intake/Recordset.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "support/SampleProjectFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <thread>

using intake::CDatabase;
using intake::CDbError;
using intake::CDbValue;

namespace {

// The [UnitProcedure] rows of a step, through whichever connection it is given.
class CProcedureSet : public intake::CRecordset {
public:
    using intake::CRecordset::CRecordset;
    int32_t m_UnitProcedureID = 0;
    std::wstring m_UnitProcedureName;

protected:
    std::wstring GetDefaultSQL() override { return L"[UnitProcedure]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[UnitProcedureID]", m_UnitProcedureID);
        fx.Text(L"[UnitProcedureName]", m_UnitProcedureName);
    }
};

class ServerSaveUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CSampleProject::Available(CEngine::Server)) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        project = std::make_unique<CSampleProject>(CEngine::Server);
    }

    std::wstring ProjectName(CDatabase& db) {
        return TextValue(project->Value(db, LR"(SELECT "ProjectName" FROM "Project")"));
    }
    static void Rename(CDatabase& db, const std::wstring& name) {
        db.Execute(LR"(UPDATE "Project" SET "ProjectName" = :n)", {{L"n", name}});
    }

    std::unique_ptr<CSampleProject> project;
};

TEST_F(ServerSaveUnitTest, AStepOfTheSameDatabaseIsAViewOnTheSaveConnectionAndOthersAreRefused) {
    CDatabase& db = project->ProjectDB();
    {
        CSaveUnit unit(db);
        CDatabase& step = unit.Attach(project->StepAddress(1), "step");
        const auto serverProcess = [&](CDatabase& on) {
            return project->Value(on, L"SELECT pg_backend_pid()");
        };
        EXPECT_EQ(serverProcess(step), serverProcess(db));
        EXPECT_EQ(step.GetName(), project->StepAddress(1));
        ASSERT_TRUE(unit.Begin());
        step.Execute(intake::FromUtf8("UPDATE " + step.SchemaPrefix() +
                                      R"("Operation" SET "VantrelLabel" = 'saved')"));
        CProcedureSet procedures(&step); // a record set on the view writes the step's table
        procedures.Open();
        procedures.AddNew();
        procedures.m_UnitProcedureName = L"through the view";
        procedures.Update();
        procedures.Close();
        Rename(db, L"saved too");
        ASSERT_TRUE(unit.Commit());
    }
    EXPECT_EQ(project->Value(*project->StepDB(1),
                             LR"(SELECT count(*) FROM "Operation" WHERE "VantrelLabel" = 'saved')"),
              project->Value(*project->StepDB(1), LR"(SELECT count(*) FROM "Operation")"));
    EXPECT_EQ(ProjectName(db), L"saved too");
    EXPECT_EQ(project->Value(*project->StepDB(1),
                             LR"(SELECT count(*) FROM "UnitProcedure" )"
                             LR"(WHERE "UnitProcedureName" = 'through the view')"),
              CDbValue{int64_t{1}});

    for (const std::wstring& elsewhere :
         {intake::CConnectString::WithSchema(L"postgresql://elsewhere.example/other", L"step_1"),
          std::wstring(L"/home/a/STEP_1.WC")}) {
        CSaveUnit unit(db);
        try {
            unit.Attach(elsewhere, "step");
            ADD_FAILURE() << "attached " << intake::ToUtf8(elsewhere);
        } catch (const CDbError& error) {
            EXPECT_THAT(intake::ToUtf8(error.Text()),
                        ::testing::HasSubstr("is not a schema of this project's server database"));
        }
    }
}

// A stored query of a step, read through the step's view on the project's connection, reads the
// step's own tables, not those of the connection's search path (nor of another step).
TEST_F(ServerSaveUnitTest, AStoredQueryOfAStepsViewReadsThatStep) {
    intake::ui::CScriptedUi ui;
    CDatabase& stepOne = *project->StepDB(1);
    stepOne.Execute(LR"(INSERT INTO "Operation" ("OperationID", "OperationTypeID", "VantrelLabel")
                        VALUES (900, 2, 'only in step 1'))");
    CSaveUnit unit(project->ProjectDB());
    const auto labels = [&](CDatabase& step) {
        std::vector<std::wstring> read;
        EXPECT_TRUE(QueryRows(project->Context(), &step, L"[QryOperationForOperationID]",
                              {{L"OPID", CDbValue{int64_t{-1}}}},
                              [&](const intake::CStatement& row) {
                                  // A row by its label (the text among its columns).
                                  std::wstring label;
                                  for (int c = 0; c < row.ColumnCount(); ++c) {
                                      if (ColumnText(row, c).starts_with(L"only")) {
                                          label = ColumnText(row, c);
                                      }
                                  }
                                  read.push_back(label);
                              }));
        return read;
    };
    const std::vector<std::wstring> one = labels(unit.Attach(project->StepAddress(1), "one"));
    const std::vector<std::wstring> two =
        labels(unit.Attach(project->Host().StepTemplateFile, "template"));
    EXPECT_THAT(one, ::testing::Contains(L"only in step 1"));
    EXPECT_THAT(two, ::testing::Not(::testing::Contains(L"only in step 1")));
    EXPECT_EQ(one.size(), two.size() + 1);
    for (const auto& message : ui.Messages()) {
        ADD_FAILURE() << intake::ToUtf8(message.text);
    }
}

TEST_F(ServerSaveUnitTest, ASecondWriterWaitsForTheFirstAndThenSeesItsCommit) {
    CDatabase& first = project->ProjectDB();
    CSaveUnit firstUnit(first);
    ASSERT_TRUE(firstUnit.Begin());
    Rename(first, L"first");

    std::atomic<bool> began{false};
    auto second = std::async(std::launch::async, [&] {
        CDatabase db;
        project->OpenProjectAgain(db);
        CSaveUnit unit(db);
        const bool locked = unit.Begin();
        began = true;
        const std::wstring seen = locked ? ProjectName(db) : L"(busy)";
        if (locked) {
            Rename(db, seen + L", second");
            unit.Commit();
        }
        return seen;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(began) << "the second writer did not wait for the first";
    ASSERT_TRUE(firstUnit.Commit());
    EXPECT_EQ(second.get(), L"first");
    EXPECT_EQ(ProjectName(first), L"first, second");
}

TEST_F(ServerSaveUnitTest, AWriterThatCannotGetTheLockInTimeIsBusyAndBeginsNothing) {
    CSaveUnit holder(project->ProjectDB());
    ASSERT_TRUE(holder.Begin());
    CDatabase other;
    project->OpenProjectAgain(other);
    {
        CSaveUnit unit(other);
        EXPECT_FALSE(unit.Begin());
        EXPECT_FALSE(other.InEngineTransaction());
    }
    holder.Rollback();
    CSaveUnit unit(other); // the lock went with the first writer's transaction
    EXPECT_TRUE(unit.Begin());
}

// A writer outside the project's saves changes the row a save is about to write after the save's
// snapshot: the server ends the save (a serialization failure), which runs once more and then
// writes over the new row; when it clashes again, the user is told in words.
TEST_F(ServerSaveUnitTest, ASaveTheServerEndsForAClashRunsOnceMoreThenSaysSo) {
    CDatabase& db = project->ProjectDB();
    CDatabase outsider;
    project->OpenProjectAgain(outsider);
    for (const int clashes : {1, 2}) {
        SCOPED_TRACE(clashes);
        int runs = 0;
        const auto attempt = [&] {
            CSaveUnit unit(db);
            EXPECT_TRUE(unit.Begin());
            const std::wstring seen = ProjectName(db); // the snapshot
            if (++runs <= clashes) {
                Rename(outsider, L"outsider " + std::to_wstring(runs));
            }
            Rename(db, L"saved after " + seen);
            return unit.Commit();
        };
        if (clashes == 1) {
            EXPECT_TRUE(RunSave(db, attempt));
            EXPECT_EQ(ProjectName(db), L"saved after outsider 1");
        } else {
            try {
                RunSave(db, attempt);
                ADD_FAILURE() << "saved";
            } catch (const CDbError& error) {
                EXPECT_EQ(error.Text(), kSaveClashText);
                EXPECT_FALSE(IsBusyError(error));
            }
            EXPECT_EQ(ProjectName(db), L"outsider 2");
        }
        EXPECT_EQ(runs, 2);
        EXPECT_FALSE(db.InEngineTransaction());
    }
}

} // namespace
