#include "process/ProcessSave.h"

#include "ProcessFixture.h"
#include "SampleProject.h"
#include "intake/Text.h"
#include "records/SaveUnit.h"

#include <gtest/gtest.h>
#include <limits>

using intake::ui::CScriptedUi;
using intake::ui::IDCANCEL;
using intake::ui::MessageStyle;

namespace {

class ProcessSaveTest : public ProcessEditorTest {
protected:
    // A second host on the same project: its own connection to the project's database.
    intake::CDatabase& OtherHost() {
        if (!other.IsOpen()) {
            project.OpenProjectAgain(other);
        }
        return other;
    }

    intake::CDatabase other;
};

TEST_P(ProcessSaveTest, ARenameReachesEveryCopyOfTheName) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    // A second project link of the same process, and a step link.
    Execute(L"INSERT INTO \"Process-To-Project\" (\"ProjectID\", \"ProcessID\", \"ProcessName\", "
            L"\"ProcessVersionName\") VALUES (1, " +
            std::to_wstring(dryer) + L", 'Dryer', '1.0')");
    ui.Type(1047, L"Kiln").Type(1001, L"2.0").Ok();
    EXPECT_EQ(Run(dryer), 1);
    for (const wchar_t* table : {L"Process", L"Process-To-Project", L"Step-To-Process"}) {
        SCOPED_TRACE(intake::ToUtf8(table));
        EXPECT_EQ(Int(std::wstring(L"SELECT COUNT(*) FROM \"") + table +
                      LR"(" WHERE "ProcessName" = 'Kiln' AND "ProcessVersionName" = '2.0')"),
                  Count(table));
    }
    // The old name is free again for a new process.
    ui.Type(1047, L"Dryer").Type(1001, L"1.0").Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
}

TEST_P(ProcessSaveTest, AChangeByAnotherHostIsKeptAndNamed) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    const std::wstring id = std::to_wstring(dryer);
    struct Case {
        const wchar_t* what;
        std::wstring otherChange;
        std::wstring named; // part of the message
    };
    const Case cases[] = {
        {L"renamed", L"UPDATE \"Process\" SET \"ProcessName\" = 'Kiln' WHERE \"ProcessID\" = " + id,
         L"its name and version are now \"Kiln\" \"1.0\""},
        {L"new product",
         L"UPDATE \"Process\" SET \"FinalProductMaterialID\" = 7 WHERE \"ProcessID\" = " + id,
         L"its final product"},
        {L"deleted", L"DELETE FROM \"Process\" WHERE \"ProcessID\" = " + id,
         L"deleted by someone else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.what));
        ui.ClearMessages();
        Execute(L"DELETE FROM \"Process\"");
        Execute(L"INSERT INTO \"Process\" (\"ProcessID\", \"ProcessName\", \"ProcessVersionName\", "
                L"\"KeyRawMaterialID\", \"FinalProductMaterialID\") VALUES (" +
                id + L", 'Dryer', '1.0', 1, 5)");
        Execute(L"UPDATE \"Step-To-Process\" SET \"ProcessName\" = 'Dryer'");
        const std::wstring change = c.otherChange;
        ui.Type(1047, L"Dryer B")
            .Then([&](CScriptedUi&) { OtherHost().Execute(change); })
            .Ok()
            .Cancel();
        EXPECT_EQ(Run(dryer), 0);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
        EXPECT_NE(ui.Messages()[0].text.find(c.named), std::wstring::npos)
            << intake::ToUtf8(ui.Messages()[0].text);
        // The form stayed open after OK; the user left it with Cancel.
        EXPECT_EQ(ui.LastRun().result, IDCANCEL);
        EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"Process\" WHERE \"ProcessName\" = 'Dryer B'"), 0);
        EXPECT_EQ(
            Int(L"SELECT COUNT(*) FROM \"Step-To-Process\" WHERE \"ProcessName\" = 'Dryer B'"), 0);
    }
    // The other host's rename stays as it made it.
    Execute(L"DELETE FROM \"Process\"");
    Execute(L"INSERT INTO \"Process\" (\"ProcessID\", \"ProcessName\", \"ProcessVersionName\") "
            L"VALUES (" +
            id + L", 'Dryer', '1.0')");
    ui.Type(1047, L"Dryer B")
        .Then([&](CScriptedUi&) {
            OtherHost().Execute(
                L"UPDATE \"Process\" SET \"ProcessName\" = 'Kiln' WHERE \"ProcessID\" = " + id);
        })
        .Ok()
        .Cancel();
    Run(dryer);
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" FROM \"Process\""), L"Kiln");
}

TEST_P(ProcessSaveTest, AnUntouchedRowSavesAsBefore) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    // Another host changes a different process meanwhile: no conflict.
    const int32_t kiln = AddProcess(L"Kiln", L"1.0");
    ui.Type(1047, L"Dryer B")
        .Then([&](CScriptedUi&) {
            OtherHost().Execute(
                L"UPDATE \"Process\" SET \"ProcessName\" = 'Oven' WHERE \"ProcessID\" = " +
                std::to_wstring(kiln));
        })
        .Ok();
    EXPECT_EQ(Run(dryer), 1);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(name, L"Dryer B");
}

TEST_P(ProcessSaveTest, ACounterAtTheLimitRefusesAndWritesNothing) {
    const auto limit = std::to_wstring(std::numeric_limits<int32_t>::max());
    Execute(L"UPDATE \"Project\" SET \"ProcessCounter\" = " + limit);
    ui.Type(1047, L"Process" + limit).Ok();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{L"The project's process counter is at "
                                                           L"its largest value; the process was "
                                                           L"not saved."});
    EXPECT_EQ(Count(L"Process"), 0);
    EXPECT_EQ(Count(L"Step-To-Process"), 0);
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""),
              std::numeric_limits<int32_t>::max());
}

TEST_P(ProcessSaveTest, TheServiceSavesAValueWithoutASheet) {
    CProcessValue value;
    value.Name = L"Process1";
    value.Version = L"1.0";
    value.KeyRawMaterialID = kNitrogen;
    value.FinalProductID = kWater;
    value.Comments.Entries.push_back({1, L"{\\rtf1 Dry first}", L"Dry first", 1});
    value.Comments.Entries.push_back({2, L"{\\rtf1 Untouched}", L"Untouched", 0});
    CProcessSave save(ctx);
    ASSERT_EQ(save.Save(value), CSaveOutcome::Saved);
    EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"TblProcessCommentData\" WHERE \"CommentTypeID\" = 1 AND "
                  L"\"CommentText\" = 'Dry first' AND \"ProcessID\" = " +
                  std::to_wstring(save.SavedProcessID())),
              1);
    EXPECT_EQ(Count(L"TblProcessCommentData"), 1);
    EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"Step-To-Process\" WHERE \"StepOrder\" = 0 AND "
                  L"\"ProcessID\" = " +
                  std::to_wstring(save.SavedProcessID())),
              1);
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), 2);
}

TEST_P(ProcessSaveTest, AFailedReadOfTheDefaultUnitSetAbortsTheSave) {
    // The preferred sets cannot be read: the engine fails while the save reads them.
    Execute(L"DROP TABLE \"PREFER-UnitsOfMeasureSet\"");
    Execute(LR"(CREATE VIEW "PREFER-UnitsOfMeasureSet" AS SELECT 1 AS "InputUOMSetID", )"
            LR"(abs(-9223372036854775807 - 1) AS "OutputUOMSetID")");
    ui.Type(1047, L"Mixer").Ok();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{OnEngine(L"integer overflow", L"bigint out of range")});
    EXPECT_EQ(Count(L"Process"), 0);
    EXPECT_EQ(Count(L"Step-To-Process"), 0);
}

TEST_P(ProcessSaveTest, ARefusedCommentWriteRollsTheProcessBack) {
    CProcessValue value;
    value.Name = L"Process1";
    value.Version = L"1.0";
    value.Comments.Entries.push_back({1, L"{\\rtf1 Refused}", L"Refused", 1});
    Execute(OnEngine(LR"(CREATE TRIGGER NoComments BEFORE INSERT ON "TblProcessCommentData" )"
                     LR"(BEGIN SELECT RAISE(ABORT, 'comments are refused'); END)",
                     LR"(CREATE FUNCTION "NoComments"() RETURNS trigger LANGUAGE plpgsql AS )"
                     LR"($$BEGIN RAISE EXCEPTION 'comments are refused'; END$$; )"
                     LR"(CREATE TRIGGER "NoComments" BEFORE INSERT ON "TblProcessCommentData" )"
                     LR"(FOR EACH ROW EXECUTE FUNCTION "NoComments"())"));
    CProcessSave save(ctx);
    EXPECT_EQ(save.Save(value), CSaveOutcome::Failed);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{L"comments are refused"});
    EXPECT_EQ(Count(L"Process"), 0);
    EXPECT_EQ(Count(L"Process-To-Project"), 0);
}

TEST_P(ProcessSaveTest, AProjectThatStaysLockedIsAnotherUsersSave) {
    ui.Type(1047, L"Mixer").Then([&](CScriptedUi&) { OtherHost().BeginWrite(); }).Ok().Cancel();
    EXPECT_EQ(Run(), 0);
    OtherHost().Rollback();
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{kProjectBusyText});
    EXPECT_EQ(Count(L"Process"), 0);
}

INTAKE_ON_BOTH_ENGINES(ProcessSaveTest);

} // namespace
