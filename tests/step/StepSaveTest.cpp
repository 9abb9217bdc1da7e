#include "step/StepSave.h"

#include "StepEditorFixture.h"
#include "intake/Files.h"
#include "intake/Text.h"
#include "records/SaveUnit.h"

#include <filesystem>
#include <fstream>
#include <limits>

using Placed = std::vector<std::pair<std::wstring, int64_t>>;

namespace {

constexpr int32_t kStartStep = 1;
const std::wstring kMax = std::to_wstring(std::numeric_limits<int32_t>::max());

// Steps A and B in the process, on the engine of `Base`.
template <class Base> class CStepSaveTest : public Base {
protected:
    using Base::AddStep;
    using Base::Number;
    using Base::process;
    using Base::project;
    using Base::ui;

    CStepSaveTest() {
        a = AddStep(process, L"A");
        b = AddStep(process, L"B");
        ui.ClearMessages();
    }
    void SetOrder(int32_t step, const std::wstring& order) {
        project.ProjectDB().Execute(LR"(UPDATE "Step-To-Process" SET "StepOrder" = )" + order +
                                    LR"( WHERE "StepID" = )" + std::to_wstring(step));
    }
    int64_t Count(intake::CDatabase& db, const std::wstring& table) {
        return Number(db, L"SELECT COUNT(*) FROM \"" + table + L"\"");
    }

    int32_t a = -1;
    int32_t b = -1;
};

// What only files meet: their engine's sequence, their names in the folder, their locks.
using StepSaveTest = CStepSaveTest<CStepEditorTest>;
using StepSaveOnBothTest = CStepSaveTest<StepEditorTest>;

// The orders of A and B are SQL text for SetOrder. Position 2 appends, 3 places before and 4 after
// the reference step; referenceB passes B as that step, otherwise -1 is passed for none.
struct CStrayOrderCase {
    const char* title;
    const wchar_t* orderOfA;
    const wchar_t* orderOfB;
    int32_t position;
    bool referenceB;
    int64_t orderOfN;
};

// A sound file places as the order table says; stray orders never pull a placement down.
const CStrayOrderCase kStrayOrders[] = {
    {"EndAfterNull", L"1", L"NULL", 2, false, 2},
    {"EndAfterDuplicates", L"1", L"1", 2, false, 2},
    {"EndAfterNegative", L"-4", L"1", 2, false, 2},
    {"EndAfterAllNegative", L"-4", L"-2", 2, false, 1},
    {"EndAfterOutOfRange", L"1", L"2000000000", 2, false, 2000000001},
    {"AfterAReferenceWithoutOrder", L"1", L"NULL", 4, true, 2},
    {"BeforeAReferenceWithoutOrder", L"1", L"NULL", 3, true, 2},
};

using StrayOrderTest = CStepSaveTest<CStepEditorCaseTest<CStrayOrderCase>>;

} // namespace

TEST_P(StrayOrderTest, AStrayOrderNeverCorruptsALaterPlacement) {
    const CStrayOrderCase& c = TestCase();
    SetOrder(a, c.orderOfA);
    SetOrder(b, c.orderOfB);
    const int32_t n = AddStep(process, L"N", c.position, c.referenceB ? b : -1);
    EXPECT_EQ(Number(project.ProjectDB(),
                     LR"(SELECT "StepOrder" FROM "Step-To-Process" WHERE "StepID" = )" +
                         std::to_wstring(n)),
              c.orderOfN);
    EXPECT_EQ(Number(project.ProjectDB(),
                     LR"(SELECT "StepOrder" FROM "Step-To-Process" WHERE "StepID" = 1 AND )"
                     LR"("ProcessID" = )" +
                         std::to_wstring(process)),
              0);
}

INTAKE_CASES_ON_BOTH_ENGINES(StrayOrderTest, kStrayOrders);

TEST_P(StepSaveOnBothTest, LimitsOfCountersAndOrdersRefuseAndWriteNothing) {
    struct Case {
        const char* title;
        std::wstring setUp;
        std::wstring name;
        std::wstring message;
    };
    // The next step's number is past the engine's sequence, or past a step schema's number.
    const std::wstring lastNumber =
        OnServer() ? L"CREATE SCHEMA step_" + kMax
                   : L"UPDATE sqlite_sequence SET seq = " + kMax + L" WHERE name = 'ProjectStep'";
    const Case cases[] = {
        {"step counter", LR"(UPDATE "Project" SET "StepCounter" = )" + kMax, L"Step" + kMax,
         L"The project's step counter is at its largest value; the step was not saved."},
        {"step order",
         LR"(UPDATE "Step-To-Process" SET "StepOrder" = )" + kMax + LR"( WHERE "StepID" = )" +
             std::to_wstring(b),
         L"N",
         L"The step orders of the process are at their largest value; the step was not "
         L"saved."},
        {"step identifier", lastNumber, L"N",
         L"The value of the column [StepID] is out of the range of a long integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        project.ProjectDB().Execute(c.setUp);
        ui.ClearMessages();
        const int64_t steps = Count(project.ProjectDB(), L"ProjectStep");
        const int64_t links = Count(project.ProjectDB(), L"Step-To-Process");
        ui.Type(L"Step Name:", c.name).Ok();
        EXPECT_EQ(NewStep(process).code, 0);
        EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(Count(project.ProjectDB(), L"ProjectStep"), steps);
        EXPECT_EQ(Count(project.ProjectDB(), L"Step-To-Process"), links);
        EXPECT_FALSE(StepDatabaseExists(static_cast<int32_t>(steps) + 1));
        project.ProjectDB().Execute(LR"(UPDATE "Project" SET "StepCounter" = 1)");
        SetOrder(b, L"2");
    }
}

TEST_P(StepSaveOnBothTest, NoStepIsPlacedBeforeStart) {
    // Before START: refused before the sheet opens. Before A (order 1): placed as always.
    const size_t runs = ui.Runs().size();
    EXPECT_EQ(NewStep(process, 3, kStartStep).code, 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{L"A step cannot be placed before START!"});
    EXPECT_EQ(ui.Runs().size(), runs);
    EXPECT_EQ(Order(process), (Placed{{L"START", 0}, {L"A", 1}, {L"B", 2}}));
    // After a reference whose order is negative: refused too.
    SetOrder(a, L"-1");
    ui.ClearMessages();
    EXPECT_EQ(NewStep(process, 4, a).code, 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{L"A step cannot be placed before START!"});
}

TEST_P(StepSaveOnBothTest, AChangeOfTheStepByAnotherHostIsKeptAndNamed) {
    intake::CDatabase& other = Other(StepAddress(a));
    ui.Type(L"Step Name :", L"A renamed")
        .Then([&](intake::ui::CScriptedUi&) {
            other.Execute(LR"(UPDATE "Step" SET "StepName" = 'A by the other host')");
        })
        .Ok()
        .Cancel();
    EXPECT_EQ(EditStep(process, a).code, 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].style, intake::ui::MessageStyle::Error);
    EXPECT_NE(ui.Messages()[0].text.find(L"its name and version are now \"A by the other host\" "
                                         L"\"1.0\""),
              std::wstring::npos);
    EXPECT_EQ(ui.LastRun().result, intake::ui::IDCANCEL);
    EXPECT_EQ(Text(StepDB(a), LR"(SELECT "StepName" FROM "Step")"), L"A by the other host");
    EXPECT_EQ(Number(project.ProjectDB(),
                     LR"(SELECT COUNT(*) FROM "Step-To-Process" WHERE "StepName" = 'A renamed')"),
              0);

    // A change to another step is no conflict; the rename reaches every link.
    ui.ClearMessages();
    ui.Type(L"Step Name :", L"B renamed").Ok();
    EXPECT_EQ(EditStep(process, b).code, 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(
        Text(project.ProjectDB(),
             LR"(SELECT "StepName" FROM "Step-To-Process" WHERE "StepID" = )" + std::to_wstring(b)),
        L"B renamed");
}

// Leaves the traces of three interrupted saves and lets the next NewStep clear them up. The
// project's rows decide about a .part file: without a row it is deleted, with one it gets its
// final name. A .saving file marks an edit whose links may lag behind, and the name in the step
// file wins.
TEST_F(StepSaveTest, WhatADeadSaveLeftIsCompletedOrRemoved) {
    const std::string folder = project.Folder() + "/";
    // A built file whose rows were never committed, and its journal.
    const int32_t orphan = 40;
    std::ofstream(folder + "STEP_40.WC.part") << "half";
    std::ofstream(folder + "STEP_40.WC.part-journal") << "hot";
    // A built file whose rows were committed before the rename.
    const int32_t committed = b + 1;
    std::wstring error;
    ASSERT_TRUE(intake::CopyFileOver(StepFile(a), StepFile(committed) + L".part", error));
    {
        intake::CDatabase file;
        file.OpenFile(StepFile(committed) + L".part", L"");
        file.Execute(L"UPDATE Step SET StepID = " + std::to_wstring(committed) +
                     L", StepName = 'C'");
    }
    // Inserting the identifier explicitly also moves SQLite's AUTOINCREMENT sequence on, which is
    // why D gets committed + 1 further down.
    project.ProjectDB().Execute(L"INSERT INTO ProjectStep (StepID, StepName) VALUES (" +
                                std::to_wstring(committed) + L", 'C')");
    project.ProjectDB().Execute(
        L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, ProcessVersionName, StepID, "
        L"StepName, StepVersionName, StepOrder) VALUES (" +
        std::to_wstring(process) + L", 'Reaction', '1.0', " + std::to_wstring(committed) +
        L", 'C', '1.0', 3)");
    // An edit that died between the step's commit and the links' commit.
    StepDB(a).Execute(L"UPDATE Step SET StepName = 'A2'");
    std::ofstream(folder + "STEP_" + std::to_string(a) + ".WC.saving");

    // The sheet is cancelled, so the changes checked below come from the recovery and not from a
    // save.
    ui.Cancel();
    NewStep(process);
    EXPECT_FALSE(std::filesystem::exists(folder + "STEP_40.WC.part"));
    EXPECT_FALSE(std::filesystem::exists(folder + "STEP_40.WC.part-journal"));
    EXPECT_FALSE(intake::FileExists(StepFile(orphan)));
    EXPECT_TRUE(intake::FileExists(StepFile(committed)));
    EXPECT_EQ(Text(StepDB(committed), L"SELECT StepName FROM Step"), L"C");
    EXPECT_EQ(
        Text(project.ProjectDB(),
             L"SELECT StepName FROM \"Step-To-Process\" WHERE StepID = " + std::to_wstring(a)),
        L"A2");
    EXPECT_FALSE(std::filesystem::exists(folder + "STEP_" + std::to_string(a) + ".WC.saving"));
    // The next step gets the next identifier and its own file.
    ui.ClearMessages();
    const int32_t d = AddStep(process, L"D");
    EXPECT_EQ(d, committed + 1);
    EXPECT_EQ(Order(process), (Placed{{L"START", 0}, {L"A2", 1}, {L"B", 2}, {L"C", 3}, {L"D", 4}}));
}

TEST_F(StepSaveTest, AStepFileThatCannotCommitLeavesBothFilesAsTheyWere) {
    // Another program reads the step's file in a long transaction: its commit cannot happen.
    intake::CDatabase reader;
    reader.OpenFile(StepFile(a), L"");
    reader.Execute(L"BEGIN");
    reader.Execute(L"SELECT count(*) FROM Step");
    ui.Type(L"Step Name :", L"A renamed").Ok();
    EXPECT_EQ(EditStep(process, a).code, 0);
    reader.Execute(L"COMMIT");
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{kProjectBusyText});
    EXPECT_EQ(Text(StepDB(a), L"SELECT StepName FROM Step"), L"A");
    EXPECT_EQ(
        Text(project.ProjectDB(),
             L"SELECT StepName FROM \"Step-To-Process\" WHERE StepID = " + std::to_wstring(a)),
        L"A");
}

TEST_F(StepSaveTest, TheFileOfAnotherHostsLiveSaveIsLeftAlone) {
    // Another host is half-way through a new step: its row is not committed yet.
    intake::CDatabase other;
    other.OpenFile(project.WFile("Project.db"), L"");
    // BEGIN IMMEDIATE takes the write lock at once. To NewStep the .part file below has no visible
    // row, just like STEP_40 in the recovery test; the lock held on Project.db is what sets a
    // running save apart from a dead one.
    other.Execute(L"BEGIN IMMEDIATE");
    other.Execute(L"INSERT INTO ProjectStep (StepName) VALUES ('Theirs')");
    const std::wstring part = StepFile(static_cast<int32_t>(other.LastInsertRowid())) + L".part";
    std::wstring error;
    ASSERT_TRUE(intake::CopyFileOver(project.Host().StepTemplateFile, part, error));
    ui.Cancel();
    NewStep(process);
    EXPECT_TRUE(intake::FileExists(part));
    other.Execute(L"COMMIT");
}

TEST_F(StepSaveTest, TheServiceSavesAValueAndDeletesAMixtureOnlyOnceCommitted) {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (40, 'A (1.0) - Output 2', 2)");
    StepDB(a).Execute(L"UPDATE Step SET OutputIntermediate2ID = 40");
    CStepValue value;
    value.OutcomeCode = 2;
    value.EditedStepID = a;
    value.StepName = L"A";
    value.StepVersionName = L"1.0";
    value.ProcessID = process;
    value.Optional.OutputIntermediate2ID = -1; // the user removed the second output

    struct Case {
        const char* title;
        bool failLate;
        CSaveOutcome outcome;
        int64_t mixturesLeft;
    };
    for (const Case& c : {Case{"failed after the question", true, CSaveOutcome::Failed, 1},
                          Case{"saved", false, CSaveOutcome::Saved, 0}}) {
        SCOPED_TRACE(c.title);
        ui.ClearMessages();
        std::vector<std::wstring> asked;
        // A write after the question is refused in the failing case.
        StepDB(a).Execute(c.failLate ? L"CREATE TRIGGER NoCells BEFORE UPDATE ON CellType BEGIN "
                                       L"SELECT RAISE(ABORT, 'disk I/O error'); END"
                                     : L"DROP TRIGGER IF EXISTS NoCells");
        CStepSave save(ctx, {[&](const std::wstring& question) {
                           asked.push_back(question);
                           return true;
                       }});
        EXPECT_EQ(save.Save(value), c.outcome);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find(L"second step output"), std::wstring::npos);
        EXPECT_EQ(ui.MessageTexts(), c.failLate ? std::vector<std::wstring>{L"disk I/O error"}
                                                : std::vector<std::wstring>{});
        EXPECT_EQ(Number(materials, L"SELECT COUNT(*) FROM KZMaterial WHERE MaterialID = 40"),
                  c.mixturesLeft);
        EXPECT_EQ(IsNull(StepDB(a), L"SELECT OutputIntermediate2ID FROM Step"), !c.failLate);
    }
}

INTAKE_ON_BOTH_ENGINES(StepSaveOnBothTest);
