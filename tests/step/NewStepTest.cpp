#include "StepEditorFixture.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/HelpPortal.h"
#include "intake/OleDateTime.h"
#include "intake/Statement.h"
#include "step/StepOptional.h"

#include <cmath>
#include <functional>
#include <map>

using intake::ui::MessageStyle;
using Placed = std::vector<std::pair<std::wstring, int64_t>>;

namespace {

// One placement and the complete order it must give, so a neighbour that moved wrongly fails the
// case as well as a misplaced N.
struct COrderCase {
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits or underscores.
    const char* title;
    // 1 puts the step first, 2 last, 3 before the reference step and 4 after it.
    int32_t position;
    const wchar_t* reference; // name of the reference step, or null
    Placed expected;
};

// A process holding START 0, A 1, B 2, C 3, then a new step N.
const COrderCase kOrderCases[] = {
    {"First", 1, nullptr, {{L"START", 0}, {L"N", 1}, {L"A", 2}, {L"B", 3}, {L"C", 4}}},
    {"Last", 2, nullptr, {{L"START", 0}, {L"A", 1}, {L"B", 2}, {L"C", 3}, {L"N", 4}}},
    {"BeforeA", 3, L"A", {{L"START", 0}, {L"N", 1}, {L"A", 2}, {L"B", 3}, {L"C", 4}}},
    {"BeforeB", 3, L"B", {{L"START", 0}, {L"A", 1}, {L"N", 2}, {L"B", 3}, {L"C", 4}}},
    {"AfterA", 4, L"A", {{L"START", 0}, {L"A", 1}, {L"N", 2}, {L"B", 3}, {L"C", 4}}},
    {"AfterLast", 4, L"C", {{L"START", 0}, {L"A", 1}, {L"B", 2}, {L"C", 3}, {L"N", 4}}},
    // Where the position says nothing that can be done, the step goes to the end.
    {"UnknownPosition", 7, L"A", {{L"START", 0}, {L"A", 1}, {L"B", 2}, {L"C", 3}, {L"N", 4}}},
    {"ReferenceNotInProcess",
     3,
     L"START-of-nothing",
     {{L"START", 0}, {L"A", 1}, {L"B", 2}, {L"C", 3}, {L"N", 4}}},
};

using StepOrderTest = CStepEditorCaseTest<COrderCase>;

} // namespace

TEST_P(StepOrderTest, NewStepTakesItsPlaceAndTheStepsBehindMoveDown) {
    const COrderCase& c = TestCase();
    std::map<std::wstring, int32_t> ids;
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        ids[name] = AddStep(process, name);
    }
    const int32_t reference = c.reference && ids.count(c.reference) ? ids[c.reference] : 999;
    AddStep(process, L"N", c.position, reference);
    EXPECT_EQ(Order(process), c.expected);
    EXPECT_TRUE(ui.Problems().empty());
}

INTAKE_CASES_ON_BOTH_ENGINES(StepOrderTest, kOrderCases);

TEST_P(StepEditorTest, TwoStepsAtTheFrontEndUpSecondAddedFirst) {
    AddStep(process, L"A");
    AddStep(process, L"First added", 1);
    AddStep(process, L"Second added", 1);
    EXPECT_EQ(Order(process),
              (Placed{{L"START", 0}, {L"Second added", 1}, {L"First added", 2}, {L"A", 3}}));
}

TEST_P(StepEditorTest, OnlyStepOfAProcessAtTheEndGetsOrderOne) {
    AddStep(process, L"A");
    EXPECT_EQ(Order(process), (Placed{{L"START", 0}, {L"A", 1}}));
}

TEST_P(StepEditorTest, NewStepWritesItsRowsFileAndLinks) {
    ui.Type(L"Step Name:", L"Reactor")
        .Type(L"Version:", L"2.0")
        .Choose(L"Facility:", L"Pilot Plant")
        .Choose(L"Key Input Intermediate:", L"WATER")
        .Choose(L"Key Output Intermediate:", L"ETHANOL")
        .Choose(L"Input Unit of Measure Set:", L"English")
        .Ok();
    const CResult result = NewStep(process);
    ASSERT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_EQ(result.name, L"Reactor");
    EXPECT_EQ(result.version, L"2.0");
    const int32_t id = result.stepID;
    const std::wstring where = L" WHERE \"StepID\" = " + std::to_wstring(id);

    EXPECT_EQ(Text(project.ProjectDB(), L"SELECT \"StepName\" FROM \"ProjectStep\"" + where),
              L"Reactor");
    EXPECT_TRUE(StepDatabaseExists(id));
    intake::CDatabase& step = StepDB(id);
    EXPECT_EQ(
        project.Rows(step, L"SELECT \"StepID\", \"StepName\", \"StepVersionName\", \"PlantID\", "
                           L"\"KeyInputIntermediateID\", \"KeyOutputIntermediateID\", "
                           L"\"InputUOMSetID\", \"OutputUOMSetID\", \"CleaningFlag\", "
                           L"\"BatchSizeBase\", \"ExcludeGasPhase\", "
                           L"\"ScaleFactor\" FROM \"Step\""),
        (std::vector<std::vector<intake::CDbValue>>{{int64_t{id}, L"Reactor", L"2.0", int64_t{2},
                                                     int64_t{5}, int64_t{7}, int64_t{3}, int64_t{1},
                                                     int64_t{0}, L"PureComp", int64_t{0}, 1.0}}));
    EXPECT_TRUE(IsNull(step, L"SELECT \"ActivityCoefficientModel\" FROM \"Step\""));
    EXPECT_TRUE(IsNull(step, L"SELECT \"OutputIntermediate2ID\" FROM \"Step\""));
    EXPECT_EQ(project.Rows(
                  step, L"SELECT \"StepID\", \"UnitProcedureID\" FROM \"UnitProcedure-To-Step\""),
              (std::vector<std::vector<intake::CDbValue>>{{int64_t{id}, int64_t{1}}}));
    EXPECT_EQ(project.Rows(
                  project.ProjectDB(),
                  L"SELECT \"ProcessID\", \"ProcessName\", \"ProcessVersionName\", \"StepName\", "
                  L"\"StepVersionName\", \"StepOrder\" FROM \"Step-To-Process\"" +
                      where),
              (std::vector<std::vector<intake::CDbValue>>{
                  {int64_t{process}, processName, L"1.0", L"Reactor", L"2.0", int64_t{1}}}));
    EXPECT_EQ(ui.LastRun().title, L"Add a Step/Version");
    EXPECT_FALSE(ui.BusyCursorShown());
}

namespace {

// `counterAfter` is Project.StepCounter after a save that started from 7.
struct CCounterCase {
    const char* title;
    const wchar_t* name; // null: the proposed name
    int64_t counterAfter;
};

// The proposal for counter 7 is "Step7". "STEP7" matches it when case is ignored, so both move the
// counter to 8; "Mixer" uses up no number and leaves 7.
const CCounterCase kCounterCases[] = {
    {"ProposedName", nullptr, 8},
    {"ProposedNameInCapitals", L"STEP7", 8},
    {"OtherName", L"Mixer", 7},
};

using StepCounterTest = CStepEditorCaseTest<CCounterCase>;

} // namespace

TEST_P(StepCounterTest, CounterMovesOnOnlyForTheProposedName) {
    project.ProjectDB().Execute(L"UPDATE \"Project\" SET \"StepCounter\" = 7");
    ui.Then([](intake::ui::CScriptedUi& u) {
        EXPECT_EQ(u.Current().Control(L"Step Name:").text, L"Step7");
        EXPECT_EQ(u.Current().Control(L"Version:").text, L"1.0");
    });
    if (TestCase().name) {
        ui.Type(L"Step Name:", TestCase().name);
    }
    ui.Ok();
    ASSERT_EQ(NewStep(process).code, 2);
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT \"StepCounter\" FROM \"Project\""),
              TestCase().counterAfter);
}

INTAKE_CASES_ON_BOTH_ENGINES(StepCounterTest, kCounterCases);

TEST_P(StepEditorTest, CleaningStepIsSavedWithoutIntermediates) {
    ui.Type(L"Step Name:", L"Wash")
        .SwitchPage(L"Optional")
        .Click(L"Cleaning Step")
        .SwitchPage(L"Required")
        .Then([](intake::ui::CScriptedUi& u) {
            EXPECT_FALSE(u.Current().Control(L"Key Input Intermediate:").enabled);
            EXPECT_FALSE(u.Current().Control(L"Key Output Intermediate:").enabled);
            EXPECT_TRUE(u.Current().Control(L"Input Unit of Measure Set:").enabled);
        })
        .PressDelete(L"Input Unit of Measure Set:")
        .Ok()
        .Choose(L"Input Unit of Measure Set:", L"SI")
        .Ok();
    const CResult result = NewStep(process);
    ASSERT_EQ(result.code, 2);
    // The key lists are not checked, the unit-of-measure sets still are.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, L"Please select Input Unit of Measure Set!");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    intake::CDatabase& step = StepDB(result.stepID);
    EXPECT_EQ(Number(step, L"SELECT \"CleaningFlag\" FROM \"Step\""), 1);
    for (const wchar_t* column :
         {L"KeyInputIntermediateID", L"KeyOutputIntermediateID", L"InputIntermediate2ID",
          L"InputIntermediate3ID", L"OutputIntermediate2ID", L"OutputIntermediate3ID"}) {
        EXPECT_TRUE(IsNull(step, std::wstring(L"SELECT \"") + column + L"\" FROM \"Step\""))
            << column;
    }
    EXPECT_EQ(Text(step, L"SELECT \"BatchSizeBase\" FROM \"Step\""), L"PureComp");
    EXPECT_EQ(Number(step, L"SELECT \"ExcludeGasPhase\" FROM \"Step\""), 0);
    EXPECT_EQ(Number(step, L"SELECT \"ExcludeGasPhaseFromKeyOutput\" FROM \"Step\""), 0);
}

TEST_F(CStepEditorTest, FailedTemplateCopyLeavesNoProjectStep) {
    project.Host().ProjectDirectory = project.WFile("missing/");
    ui.Type(L"Step Name:", L"Lost").Ok();
    const CResult result = NewStep(process);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::wstring>{L"Failed to create the new step file \"" +
                                         project.WFile("missing/STEP_2.WC") +
                                         L"\" ! Check if there is enough disk space."}));
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT COUNT(*) FROM \"ProjectStep\""), 1);
    EXPECT_EQ(Order(process), (Placed{{L"START", 0}}));
}

TEST_P(StepEditorTest, TemplateWithoutStartUnitProcedureWritesNothing) {
    Other(project.Host().StepTemplateFile)
        .Execute(LR"(UPDATE "UnitProcedure" SET "UnitProcedureName" = 'Start')");
    ui.Type(L"Step Name:", L"Step1").Ok();
    EXPECT_EQ(NewStep(process).code, 0);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::wstring>{
                                     L"Can't find START Unit Procedure in Unit Procedure table!"}));
    // The save is all or nothing: no project step, step database, link or counter change.
    ExpectNoNewStep(2);
    EXPECT_FALSE(intake::FileExists(StepFile(2) + L".part"));
}

TEST_P(StepEditorTest, StartTimeWithoutDateGetsTodaysDate) {
    ui.Type(L"Step Name:", L"Timed")
        .SwitchPage(L"Optional")
        .Type(CStepOptional::IDC_START_TIME, L"12:00:00")
        .Ok();
    const CResult result = NewStep(process);
    ASSERT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    const double today = std::floor(intake::COleDateTime::GetCurrentTime().m_dt);
    const intake::CDbValue stored =
        project.Value(StepDB(result.stepID), L"SELECT \"StartDateTime\" FROM \"Step\"");
    ASSERT_TRUE(std::holds_alternative<double>(stored));
    EXPECT_NEAR(std::get<double>(stored), today + 0.5, 1e-6);
}

TEST_P(StepEditorTest, StartTimeOfANeverShownPageIsTheSheetsCreation) {
    const double before = intake::COleDateTime::GetCurrentTime().m_dt;
    ui.Type(L"Step Name:", L"Untimed").Ok();
    const CResult result = NewStep(process);
    ASSERT_EQ(result.code, 2);
    const intake::CDbValue stored =
        project.Value(StepDB(result.stepID), L"SELECT \"StartDateTime\" FROM \"Step\"");
    ASSERT_TRUE(std::holds_alternative<double>(stored));
    EXPECT_NEAR(std::get<double>(stored), before, 2.0 / 86400);
}

TEST_P(StepEditorTest, CancelWritesNothing) {
    ui.Type(L"Step Name:", L"Never").Cancel();
    EXPECT_EQ(NewStep(process).code, 0);
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT COUNT(*) FROM \"ProjectStep\""), 1);
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_P(StepEditorTest, MissingPlantIsAFieldErrorOnTheFacilityList) {
    ui.SwitchPage(L"Optional")
        .SwitchPage(L"Required")
        .PressDelete(L"Facility:")
        .SwitchPage(L"Optional")
        .Ok()
        .Cancel();
    EXPECT_EQ(NewStep(process).code, 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, L"Please select a Plant!");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(ui.LastRun().activePage, 0);
    EXPECT_TRUE(ui.LastRun().Page(0).Control(L"Facility:").focused);
}

TEST_P(StepEditorTest, SecondInputEqualToTheKeyInputIsRefusedPlainly) {
    ui.SwitchPage(L"Optional").Choose(L"Second Input :", L"NITROGEN").Ok().Cancel();
    EXPECT_EQ(NewStep(process).code, 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text,
              L"The second input should not be the same as the Key Input Intermediate!");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Plain);
}

TEST_P(StepEditorTest, HelpOfTheRequiredPages) {
    std::vector<int32_t> topics;
    std::wstring file;
    HelpPortal::Viewer previous = HelpPortal::SetViewer([&](const std::wstring& f, int32_t t) {
        file = f;
        topics.push_back(t);
    });
    const int32_t a = AddStep(process, L"A");
    ui.Help().Cancel();
    NewStep(process);
    ui.Help().Cancel();
    EditStep(process, a);
    HelpPortal::SetViewer(previous);
    EXPECT_EQ(topics, (std::vector<int32_t>{637, 20096}));
    EXPECT_EQ(file, project.Host().HelpFolder + L"\\USERMANUAL.CHM");
}

TEST_P(StepEditorTest, StepWithoutItsDatabaseStillShowsTheSheet) {
    ui.Cancel();
    EXPECT_EQ(EditStep(process, 77).code, 0);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::wstring>{L"Can't open Step table for intialization!"}));
    EXPECT_EQ(ui.Runs().size(), 1u);
}

namespace {

// What each column of a new step's [Step] row holds, as the engine's storage class: the columns
// the save sets hold their values, every other column is null.
struct CNewRowCase {
    const char* title;
    std::function<void(intake::ui::CScriptedUi&)> enter;
    std::map<std::wstring, std::wstring> stored; // column: storage class; null otherwise

    friend void PrintTo(const CNewRowCase& c, std::ostream* out) { *out << c.title; }
};

const std::map<std::wstring, std::wstring> kEnteredRow = {
    {L"StepID", L"integer"},
    {L"StepName", L"text"},
    {L"StepVersionName", L"text"},
    {L"PlantID", L"integer"},
    {L"KeyInputIntermediateID", L"integer"},
    {L"KeyOutputIntermediateID", L"integer"},
    {L"InputUOMSetID", L"integer"},
    {L"OutputUOMSetID", L"integer"},
    {L"CleaningFlag", L"integer"},
    {L"BatchSizeBase", L"text"},
    {L"ExcludeGasPhase", L"integer"},
    {L"ExcludeGasPhaseFromKeyOutput", L"integer"},
    {L"StartDateTime", L"real"},
    {L"ScaleFactor", L"real"},
};

std::map<std::wstring, std::wstring> With(std::map<std::wstring, std::wstring> row,
                                          const std::map<std::wstring, std::wstring>& changes) {
    for (const auto& [column, stored] : changes) {
        if (stored.empty()) {
            row.erase(column);
        } else {
            row[column] = stored;
        }
    }
    return row;
}

const CNewRowCase kNewRowCases[] = {
    {"AsProposed", [](intake::ui::CScriptedUi& ui) { ui.Type(L"Step Name:", L"Row").Ok(); },
     kEnteredRow},
    {"OptionalPageFilledIn",
     [](intake::ui::CScriptedUi& ui) {
         ui.Type(L"Step Name:", L"Row")
             .SwitchPage(L"Optional")
             .Choose(CStepOptional::IDC_SECOND_INPUT, L"WATER")
             .Choose(CStepOptional::IDC_SECOND_OUTPUT, L"ETHANOL")
             .Click(CStepOptional::IDC_TOTAL_STREAM)
             .Click(CStepOptional::IDC_EXCLUDE_GAS_PHASE)
             .Ok();
     },
     With(kEnteredRow,
          {{L"InputIntermediate2ID", L"integer"}, {L"OutputIntermediate2ID", L"integer"}})},
    {"Cleaning",
     [](intake::ui::CScriptedUi& ui) {
         ui.Type(L"Step Name:", L"Row").SwitchPage(L"Optional").Click(L"Cleaning Step").Ok();
     },
     With(kEnteredRow, {{L"KeyInputIntermediateID", L""}, {L"KeyOutputIntermediateID", L""}})},
};

class NewStepRowTest : public CStepEditorTest, public ::testing::WithParamInterface<CNewRowCase> {};

} // namespace

TEST_P(NewStepRowTest, HoldsWhatTheSaveSetsAndNullElsewhere) {
    const CNewRowCase& c = GetParam();
    c.enter(ui);
    const CResult result = NewStep(process);
    ASSERT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    intake::CDatabase& step = StepDB(result.stepID);
    std::map<std::wstring, std::wstring> stored;
    intake::CStatement columns(step.Handle(), "SELECT * FROM Step");
    for (int c = 0; c < columns.ColumnCount(); ++c) {
        const std::wstring name = columns.ColumnName(c);
        const std::wstring type = Text(step, L"SELECT typeof(\"" + name + L"\") FROM Step");
        if (type != L"null") {
            stored[name] = type;
        }
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(Number(step, L"SELECT count(*) FROM Step"), 1);
    EXPECT_EQ(Number(step, L"SELECT StepID FROM Step"), result.stepID);
}

INSTANTIATE_TEST_SUITE_P(Rows, NewStepRowTest, ::testing::ValuesIn(kNewRowCases),
                         [](const auto& info) { return std::string(info.param.title); });

namespace {

// A new step named like a former step whose second output's mixture is still in the materials
// database: the save asks whether the mixture goes, and the new row has no second output either
// way.
struct CLeftoverMixtureCase {
    const char* title;
    intake::ui::MessageAnswer answer;
    int64_t mixturesAfter;

    friend void PrintTo(const CLeftoverMixtureCase& c, std::ostream* out) { *out << c.title; }
};

const CLeftoverMixtureCase kLeftoverMixtureCases[] = {
    {"Yes", intake::ui::MessageAnswer::Yes, 0},
    {"No", intake::ui::MessageAnswer::No, 1},
};

class NewStepLeftoverMixtureTest : public CStepEditorTest,
                                   public ::testing::WithParamInterface<CLeftoverMixtureCase> {};

} // namespace

TEST_P(NewStepLeftoverMixtureTest, IsAskedAboutAndNotWrittenIntoTheRow) {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (40, 'Row (1.0) - Output 2', 2)");
    ui.Type(L"Step Name:", L"Row").Ok();
    ui.Answer(GetParam().answer);
    const CResult result = NewStep(process);
    ASSERT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    ASSERT_NO_FATAL_FAILURE(ExpectAskedToDeleteTheOutputMixture());
    EXPECT_TRUE(IsNull(StepDB(result.stepID), L"SELECT OutputIntermediate2ID FROM Step"));
    EXPECT_EQ(Number(materials, L"SELECT count(*) FROM KZMaterial WHERE MaterialID = 40"),
              GetParam().mixturesAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, NewStepLeftoverMixtureTest,
                         ::testing::ValuesIn(kLeftoverMixtureCases),
                         [](const auto& info) { return std::string(info.param.title); });
