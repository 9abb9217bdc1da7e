// A new step is one unit of work on either engine: its database (a file, or a schema of the
// server database), its rows, the project's rows and its link appear together, or nothing of
// them does.

#include "StepEditorFixture.h"
#include "step/StepSave.h"

using Rows = std::vector<std::vector<intake::CDbValue>>;

namespace {

// The value the sheet hands the save for a new step at the end of `processID`.
CStepValue NewStepValue(int32_t processID, const std::wstring& processName,
                        const std::wstring& name) {
    CStepValue value;
    value.OutcomeCode = 2;
    value.StepName = name;
    value.StepVersionName = L"1.0";
    value.PlantID = 1;
    value.ProcessID = processID;
    value.ProcessName = processName;
    value.ProcessVersionName = L"1.0";
    return value;
}

using NewStepUnitTest = StepEditorTest;

TEST_P(NewStepUnitTest, TheStepsDatabaseRowsAndLinksAppearTogether) {
    CStepSave save(ctx);
    ASSERT_EQ(save.Save(NewStepValue(process, processName, L"N")), CSaveOutcome::Saved)
        << testing::PrintToString(ui.MessageTexts());
    const int32_t id = save.SavedStepID();
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_TRUE(StepDatabaseExists(id));
    EXPECT_EQ(
        Text(project.ProjectDB(), LR"(SELECT "StepName" FROM "ProjectStep" WHERE "StepID" = 2)"),
        L"N");
    EXPECT_EQ(Order(process),
              (std::vector<std::pair<std::wstring, int64_t>>{{L"START", 0}, {L"N", 1}}));
    // The host has the new step's own connection, which reads what the save wrote.
    intake::CDatabase& step = StepDB(id);
    EXPECT_EQ(step.GetName(), OnServer() ? project.StepAddress(id) : StepFile(id));
    EXPECT_EQ(project.Rows(step, LR"(SELECT "StepID", "StepName", "PlantID" FROM "Step")"),
              (Rows{{int64_t{id}, L"N", int64_t{1}}}));
    EXPECT_EQ(
        project.Rows(step, LR"(SELECT "StepID", "UnitProcedureID" FROM "UnitProcedure-To-Step")"),
        (Rows{{int64_t{id}, int64_t{1}}}));
    // A second host sees it whole.
    intake::CDatabase& other = Other(project.StepAddress(id));
    EXPECT_EQ(Text(other, LR"(SELECT "StepName" FROM "Step")"), L"N");
}

TEST_P(NewStepUnitTest, TheNextNewStepTakesTheNextNumber) {
    CStepSave first(ctx);
    ASSERT_EQ(first.Save(NewStepValue(process, processName, L"N")), CSaveOutcome::Saved);
    CStepSave second(ctx);
    ASSERT_EQ(second.Save(NewStepValue(process, processName, L"M")), CSaveOutcome::Saved);
    EXPECT_EQ(second.SavedStepID(), first.SavedStepID() + 1);
    EXPECT_EQ(Text(StepDB(second.SavedStepID()), LR"(SELECT "StepName" FROM "Step")"), L"M");
    EXPECT_EQ(Text(StepDB(first.SavedStepID()), LR"(SELECT "StepName" FROM "Step")"), L"N");
}

struct CRefusalCase {
    const char* title;
    const wchar_t* name; // the step's name: the proposed one moves the counter on
    const wchar_t* onFile;
    const wchar_t* onServer;
};

// Writes the database refuses after the step's database and its [Step] row were made.
const CRefusalCase kRefusals[] = {
    {"ALinkRefused", L"N", LR"(CREATE TRIGGER "NoLinks" BEFORE INSERT ON "Step-To-Process"
         BEGIN SELECT RAISE(ABORT, 'the write is refused'); END)",
     LR"(CREATE FUNCTION "project".refuse() RETURNS trigger LANGUAGE plpgsql
         AS $$ BEGIN RAISE EXCEPTION 'the write is refused'; END $$;
         CREATE TRIGGER "NoLinks" BEFORE INSERT ON "Step-To-Process"
         FOR EACH ROW EXECUTE FUNCTION "project".refuse())"},
    {"TheCounterRefused", L"Step1", LR"(CREATE TRIGGER "NoCounter" BEFORE UPDATE ON "Project"
         BEGIN SELECT RAISE(ABORT, 'the write is refused'); END)",
     LR"(CREATE FUNCTION "project".refuse() RETURNS trigger LANGUAGE plpgsql
         AS $$ BEGIN RAISE EXCEPTION 'the write is refused'; END $$;
         CREATE TRIGGER "NoCounter" BEFORE UPDATE ON "Project"
         FOR EACH ROW EXECUTE FUNCTION "project".refuse())"},
};

using RefusedNewStepTest = CStepEditorCaseTest<CRefusalCase>;

TEST_P(RefusedNewStepTest, ARefusedLaterWriteLeavesNoDatabaseAndNoRow) {
    const CRefusalCase& c = TestCase();
    project.ProjectDB().Execute(OnServer() ? c.onServer : c.onFile);
    CStepSave save(ctx);
    EXPECT_EQ(save.Save(NewStepValue(process, processName, c.name)), CSaveOutcome::Failed);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find(L"the write is refused"), std::wstring::npos)
        << testing::PrintToString(ui.MessageTexts());
    ExpectNoNewStep(2);
}

INTAKE_CASES_ON_BOTH_ENGINES(RefusedNewStepTest, kRefusals);

// The server checks a deferred constraint at the commit: the commit itself is refused, after
// every statement of the save, the schema's making included, went through.
class NewStepOnServerTest : public CStepEditorTest {
protected:
    NewStepOnServerTest() : CStepEditorTest(CEngine::Server) {}
};

TEST_F(NewStepOnServerTest, ARefusedCommitLeavesNoSchemaAndNoRow) {
    project.ProjectDB().Execute(
        LR"(CREATE FUNCTION "project".refuse() RETURNS trigger LANGUAGE plpgsql
            AS $$ BEGIN RAISE EXCEPTION 'the commit is refused'; END $$;
            CREATE CONSTRAINT TRIGGER "NoNewSteps" AFTER INSERT ON "ProjectStep"
            DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "project".refuse())");
    ui.Type(L"Step Name:", L"Step1").Ok().Cancel();
    EXPECT_EQ(NewStep(process).code, 0);
    ASSERT_EQ(ui.MessageTexts().size(), 1u) << testing::PrintToString(ui.MessageTexts());
    EXPECT_NE(ui.MessageTexts()[0].find(L"the commit is refused"), std::wstring::npos)
        << testing::PrintToString(ui.MessageTexts());
    ExpectNoNewStep(2);
}

} // namespace

INTAKE_ON_BOTH_ENGINES(NewStepUnitTest);
