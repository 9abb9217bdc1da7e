#include "StepEditorFixture.h"
#include "intake/Files.h"

#include <filesystem>

using Placed = std::vector<std::pair<std::wstring, int64_t>>;
using Rows = std::vector<std::vector<intake::CDbValue>>;

namespace {

// Step A in the first process; a second process to copy or link it into, holding B.
template <class Base> class CCopyLinkTest : public Base {
protected:
    using Base::AddProcess;
    using Base::AddStep;
    using Base::Number;
    using Base::process;
    using Base::project;
    using Base::ui;

    CCopyLinkTest() {
        a = AddStep(process, L"A");
        other = AddProcess(L"Drying");
        b = AddStep(other, L"B");
        ui.ClearMessages();
    }
    int64_t ProjectSteps() {
        return Number(project.ProjectDB(), L"SELECT COUNT(*) FROM \"ProjectStep\"");
    }

    int32_t a = -1;
    int32_t b = -1;
    int32_t other = -1;
};

using CopyLinkTest = CCopyLinkTest<StepEditorTest>;
// What only a copy through a file in the work folder can meet.
using CopyLinkOnFileTest = CCopyLinkTest<CStepEditorTest>;

} // namespace

TEST_P(CopyLinkTest, ListsOfferProjectStepsForCopyAndOnlyOthersForLink) {
    ui.Then([](intake::ui::CScriptedUi& u) {
          const auto page = u.Current();
          EXPECT_EQ(page.Control(1011).entries,
                    (std::vector<std::wstring>{L"A (1.0)", L"B (1.0)", L"START ()"}));
          // B is in this process, START too.
          EXPECT_EQ(page.Control(1013).entries, (std::vector<std::wstring>{L"A (1.0)"}));
          EXPECT_FALSE(page.Control(1011).enabled);
          EXPECT_FALSE(page.Control(1013).enabled);
      }).Cancel();
    EXPECT_EQ(NewStep(other).code, 0);
}

TEST_P(CopyLinkTest, CopyIsANewStepWithItsOwnDatabase) {
    const int64_t counter = Number(project.ProjectDB(), L"SELECT \"StepCounter\" FROM \"Project\"");
    ui.Click(L"Copy an Existing Step")
        .Then([](intake::ui::CScriptedUi& u) {
            EXPECT_FALSE(u.Current().Control(L"Step Name:").enabled);
            EXPECT_FALSE(u.Current().Control(L"Facility:").enabled);
            EXPECT_TRUE(u.Current().Control(1011).enabled);
        })
        .Choose(1011, L"A (1.0)")
        .Ok();
    const CResult result = NewStep(other, 1);
    ASSERT_EQ(result.code, 3) << testing::PrintToString(ui.MessageTexts());
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_NE(result.stepID, a);
    // A name of its own, so that neither the copy nor the original is refused as a duplicate.
    EXPECT_EQ(result.name, L"A (copy)");
    EXPECT_EQ(result.version, L"1.0");
    EXPECT_EQ(ProjectSteps(), 4);
    EXPECT_TRUE(StepDatabaseExists(result.stepID));
    EXPECT_EQ(intake::FileExists(project.WFile("COPY_S.TMP")), !OnServer());
    EXPECT_EQ(Number(StepDB(result.stepID), L"SELECT \"StepID\" FROM \"Step\""), result.stepID);
    EXPECT_EQ(Number(StepDB(result.stepID), L"SELECT \"StepID\" FROM \"UnitProcedure-To-Step\""),
              result.stepID);
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"StepID\" FROM \"Step\""), a);
    EXPECT_EQ(Order(other), (Placed{{L"START", 0}, {L"A (copy)", 1}, {L"B", 2}}));
    EXPECT_EQ(Order(process), (Placed{{L"START", 0}, {L"A", 1}}));
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT \"StepCounter\" FROM \"Project\""), counter);
}

TEST_P(CopyLinkTest, CopyOrLinkWithoutAChoiceIsRefused) {
    for (const wchar_t* choice : {L"Copy an Existing Step", L"Link an Existing Step"}) {
        ui.ClearMessages();
        ui.Click(choice).Ok().Cancel();
        EXPECT_EQ(NewStep(other).code, 0);
        EXPECT_EQ(ui.MessageTexts(),
                  (std::vector<std::wstring>{L"Please select an existing step."}));
        EXPECT_EQ(ui.Messages()[0].style, intake::ui::MessageStyle::Plain);
    }
    EXPECT_EQ(ProjectSteps(), 3);
}

TEST_F(CopyLinkOnFileTest, CopyFailsWhenTheWorkFolderIsMissing) {
    project.Host().WorkFolder = project.WFile("missing/");
    ui.Click(L"Copy an Existing Step").Choose(1011, L"A (1.0)").Ok().Cancel();
    EXPECT_EQ(NewStep(other).code, 0);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::wstring>{
                                     L"Failed to copy the existing step as a temperary file!"}));
    EXPECT_EQ(ProjectSteps(), 3);
}

TEST_P(CopyLinkTest, LinkSharesTheStepWithoutNewFileRowOrCounter) {
    const int64_t counter = Number(project.ProjectDB(), L"SELECT \"StepCounter\" FROM \"Project\"");
    const auto filesBefore =
        project.Rows(project.ProjectDB(), L"SELECT COUNT(*) FROM \"ProjectStep\"");
    ui.Click(L"Link an Existing Step").Choose(1013, L"A (1.0)").Ok();
    const CResult result = NewStep(other, 3, b);
    ASSERT_EQ(result.code, 4) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(result.stepID, a);
    EXPECT_EQ(result.name, L"A");
    EXPECT_EQ(ProjectSteps(), 3);
    EXPECT_FALSE(StepDatabaseExists(4));
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT \"StepCounter\" FROM \"Project\""), counter);
    EXPECT_EQ(Order(other), (Placed{{L"START", 0}, {L"A", 1}, {L"B", 2}}));
    EXPECT_EQ(
        project.Rows(project.ProjectDB(),
                     L"SELECT \"ProcessName\", \"ProcessVersionName\", \"StepVersionName\" FROM "
                     L"\"Step-To-Process\" WHERE \"StepID\" = " +
                         std::to_wstring(a) + L" ORDER BY \"ProcessID\""),
        (Rows{{L"Reaction", L"1.0", L"1.0"}, {L"Drying", L"1.0", L"1.0"}}));
    // The shared step keeps its own unit-procedure link only.
    EXPECT_EQ(Number(StepDB(a), L"SELECT COUNT(*) FROM \"UnitProcedure-To-Step\""), 1);
}

TEST_P(CopyLinkTest, LinkWritesNothingOfTheOtherPagesIntoTheSharedStep) {
    intake::CDatabase& shared = StepDB(a);
    shared.Execute(L"UPDATE \"CellType\" SET \"CellID\" = 12 WHERE \"ID\" = 1");
    shared.Execute(
        L"INSERT INTO \"TblCommentData\" (\"CommentTypeID\", \"CommentRTF\", \"CommentText\") "
        L"VALUES (1, '{\\rtf1 Keep me}', 'Keep me')");
    ui.Click(L"Link an Existing Step")
        .Choose(1013, L"A (1.0)")
        .SwitchPage(L"Optional")
        .SwitchPage(L"Comments")
        .Ok();
    ASSERT_EQ(NewStep(other).code, 4) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(Number(shared, L"SELECT \"CellID\" FROM \"CellType\" WHERE \"ID\" = 1"), 12);
    EXPECT_EQ(
        Text(shared, L"SELECT \"CommentText\" FROM \"TblCommentData\" WHERE \"CommentTypeID\" = 1"),
        L"Keep me");
}

TEST_F(CopyLinkOnFileTest, WhatStandsWhereTheCopyGoesIsPassedOverAndLeftAsItWas) {
    const int32_t next = static_cast<int32_t>(ProjectSteps()) + 1;
    const std::string place = project.Folder() + "/STEP_" + std::to_string(next) + ".WC";
    // Something that is no file stands where the copy goes by the time it goes there.
    ui.Click(L"Copy an Existing Step")
        .Choose(1011, L"A (1.0)")
        .Then([&](intake::ui::CScriptedUi&) { std::filesystem::create_directory(place); })
        .Ok();
    const CResult copy = NewStep(other);
    EXPECT_EQ(copy.code, 3) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(copy.stepID, next + 1);
    EXPECT_TRUE(std::filesystem::is_directory(place));
    EXPECT_EQ(Order(other), (Placed{{L"START", 0}, {L"B", 1}, {L"A (copy)", 2}}));

    // The next new step is neither blocked nor confused by what stands there.
    const int32_t c = AddStep(other, L"C");
    EXPECT_EQ(c, next + 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(Order(other), (Placed{{L"START", 0}, {L"B", 1}, {L"A (copy)", 2}, {L"C", 3}}));
}

TEST_P(CopyLinkTest, ACopyHasANameOfItsOwnAndCarriesTheCoefficientModel) {
    StepDB(a).Execute(
        L"CREATE TABLE \"TblActivityModel\" (\"StepID\" INTEGER PRIMARY KEY, \"UseModel\" "
        L"INTEGER, \"ModelID\" INTEGER)");
    StepDB(a).Execute(L"INSERT INTO \"TblActivityModel\" VALUES (" + std::to_wstring(a) +
                      L", 1, 4)");
    std::vector<CResult> copies;
    for (int i = 0; i < 2; ++i) {
        ui.Click(L"Copy an Existing Step").Choose(1011, L"A (1.0)").Ok();
        copies.push_back(NewStep(other));
        ASSERT_EQ(copies.back().code, 3) << testing::PrintToString(ui.MessageTexts());
    }
    EXPECT_EQ(copies[0].name, L"A (copy)");
    EXPECT_EQ(copies[1].name, L"A (copy 2)");
    for (const CResult& copy : copies) {
        intake::CDatabase& db = StepDB(copy.stepID);
        EXPECT_EQ(Text(db, L"SELECT \"StepName\" FROM \"Step\""), copy.name);
        EXPECT_EQ(
            project.Rows(db,
                         L"SELECT \"StepID\", \"UseModel\", \"ModelID\" FROM \"TblActivityModel\""),
            (Rows{{int64_t{copy.stepID}, int64_t{1}, int64_t{4}}}));
    }
    // The original and the copy can each be saved as they are.
    ui.ClearMessages();
    ui.Ok();
    EXPECT_EQ(EditStep(process, a).code, 2);
    ui.Ok();
    EXPECT_EQ(EditStep(other, copies[0].stepID).code, 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    // The user renames the copy as any step.
    ui.Type(L"Step Name :", L"A2").Ok();
    EXPECT_EQ(EditStep(other, copies[0].stepID).name, L"A2");
}

INTAKE_ON_BOTH_ENGINES(CopyLinkTest);
