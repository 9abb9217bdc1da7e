#include "StepEditorFixture.h"
#include "step/StepRequired.h"

#include <algorithm>
using intake::ui::MessageAnswer;
using intake::ui::MessageStyle;
using Rows = std::vector<std::vector<intake::CDbValue>>;
using Texts = std::vector<std::wstring>;
namespace ids = StepRequiredIds;

namespace {

class EditStepTest : public StepEditorTest {
protected:
    EditStepTest() {
        a = AddStep(process, L"A");
        b = AddStep(process, L"B");
        // The message checks below compare the complete list, so whatever the two setup runs
        // reported must not be counted.
        ui.ClearMessages();
    }
    int32_t a = -1;
    int32_t b = -1;
};

} // namespace

TEST_P(EditStepTest, LoadsTheStepAndKeepsItsOwnNameWithoutComplaint) {
    StepDB(a).Execute(L"UPDATE \"Step\" SET \"PlantID\" = 3, \"KeyInputIntermediateID\" = 5, "
                      L"\"InputUOMSetID\" = 3");
    ui.Then([](intake::ui::CScriptedUi& u) {
          const auto page = u.Current();
          EXPECT_EQ(page.Control(L"Step Name :").text, L"A");
          EXPECT_EQ(page.Control(L"Version :").text, L"1.0");
          EXPECT_EQ(page.Control(L"Facility :").text, L"Production Plant North");
          EXPECT_EQ(page.Control(L"Key Input Intermediate :").text, L"WATER");
          EXPECT_EQ(page.Control(L"Key Output Intermediate :").text, L"NITROGEN");
          EXPECT_EQ(page.Control(L"Input Unit of Measure Set :").text, L"English");
      }).Ok();
    const CResult result = EditStep(process, a);
    EXPECT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_EQ(result.name, L"A");
    EXPECT_EQ(ui.LastRun().title, L"Edit a Step/Version");
    // The plant did not change, so the step stays where it was.
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"PlantID\" FROM \"Step\""), 3);
}

TEST_P(EditStepTest, NameAndVersionOfAnotherStepAreRefusedInAnyCase) {
    ui.Type(L"Step Name :", L"b").Ok().Cancel();
    EXPECT_EQ(EditStep(process, a).code, 0);
    EXPECT_EQ(ui.MessageTexts(),
              (Texts{L"The current step name and version already exists in the database. Please "
                     L"enter a unique step name and version!\nIn use: \"B\" 1.0"}));
    EXPECT_EQ(Text(StepDB(a), L"SELECT \"StepName\" FROM \"Step\""), L"A");
}

TEST_P(EditStepTest, RenamingRenamesTheStepInEveryProcess) {
    for (const wchar_t* name : {L"Drying", L"Packing"}) {
        const int32_t other = AddProcess(name);
        ui.Click(L"Link an Existing Step").Choose(1013, L"A (1.0)").Ok();
        ASSERT_EQ(NewStep(other).code, 4);
    }
    ui.Type(L"Step Name :", L"Reactor").Type(L"Version :", L"2.0").Ok();
    const CResult result = EditStep(process, a);
    ASSERT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(result.name, L"Reactor");
    EXPECT_EQ(result.version, L"2.0");
    EXPECT_EQ(project.Rows(
                  project.ProjectDB(),
                  L"SELECT \"ProcessName\", \"StepName\", \"StepVersionName\", \"StepOrder\" FROM "
                  L"\"Step-To-Process\" WHERE \"StepID\" = " +
                      std::to_wstring(a) + L" ORDER BY \"ProcessID\""),
              (Rows{{L"Reaction", L"Reactor", L"2.0", int64_t{1}},
                    {L"Drying", L"Reactor", L"2.0", int64_t{1}},
                    {L"Packing", L"Reactor", L"2.0", int64_t{1}}}));
    EXPECT_EQ(project.Rows(StepDB(a), L"SELECT \"StepName\", \"StepVersionName\" FROM \"Step\""),
              (Rows{{L"Reactor", L"2.0"}}));
}

TEST_P(EditStepTest, ChangedFacilityMovesTheStep) {
    ui.Choose(L"Facility :", L"Pilot Plant").Ok();
    ASSERT_EQ(EditStep(process, a).code, 2);
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"PlantID\" FROM \"Step\""), 2);
    EXPECT_EQ(project.Host().StepDataChanged, 1);
}

TEST_P(EditStepTest, RefusedMoveKeepsTheOldPlantSilently) {
    intake::CDatabase equipment;
    equipment.OpenFile(project.Host().EquipDBFile, L"");
    // The plant is gone from the equipment database by the time the page accepts.
    ui.Choose(L"Facility :", L"Pilot Plant")
        .Then([&](intake::ui::CScriptedUi&) {
            equipment.Execute(L"DELETE FROM \"Plant-To-Project\" WHERE \"PlantID\" = 2");
        })
        .Ok();
    ASSERT_EQ(EditStep(process, a).code, 2);
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"PlantID\" FROM \"Step\""), 1);
    EXPECT_EQ(project.Host().StepDataChanged, 0);
}

TEST_P(EditStepTest, EmptyOrForbiddenNamesAreRefusedBeforeThePages) {
    ui.Type(L"Step Name :", L"   ").Ok().Type(L"Step Name :", L"a/b").Ok().Ok().Cancel();
    EXPECT_EQ(EditStep(process, a).code, 0);
    ASSERT_EQ(ui.Messages().size(), 3u);
    EXPECT_EQ(ui.Messages()[0].text, L"Please enter the Step Name!");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    // The sheet's own check does not put the cleaned name back, so it refuses again.
    EXPECT_EQ(ui.Messages()[1].text, ui.Messages()[2].text);
    EXPECT_EQ(ui.LastRun().Page(0).Control(L"Step Name :").text, L"a/b");
    EXPECT_TRUE(ui.LastRun().Page(0).Control(L"Step Name :").focused);
}

namespace {

// Step A with a second output whose mixture "A (1.0) - Output 2" is in the materials database.
class OutputMixtureTest : public EditStepTest {
protected:
    OutputMixtureTest() {
        materials.OpenFile(project.Host().MaterialsDBFile, L"");
        materials.Execute(
            L"INSERT INTO \"KZMaterial\" (\"MaterialID\", \"MaterialName\", \"MaterialTypeID\") "
            L"VALUES (40, 'A (1.0) - Output 2', 2)");
        materials.Execute(
            L"INSERT INTO \"ActualMaterialProperty\" (\"MaterialID\", \"MaterialPropertyID\", "
            L"\"DoubleValue\") VALUES (40, 466, 20.5)");
        materials.Execute(L"INSERT INTO \"MixtureComponent\" (\"MaterialID\", \"ComponentID\", "
                          L"\"Phase\", \"Amount\", "
                          L"\"AmountUOM\") VALUES (40, 5, 'Liquid', 70, 'percent'), "
                          L"(40, 7, 'Liquid', 30, 'percent')");
        StepDB(a).Execute(L"UPDATE \"Step\" SET \"OutputIntermediate2ID\" = 40");
    }
    // The user clears the second output on the Optional page.
    void RemoveSecondOutput() { ui.SwitchPage(L"Optional").PressDelete(L"Second Output :"); }
    int64_t MixtureRows(const wchar_t* table) {
        return Number(materials, std::wstring(L"SELECT COUNT(*) FROM \"") + table +
                                     L"\" WHERE \"MaterialID\" = 40");
    }

    intake::CDatabase materials;
};

} // namespace

TEST_P(OutputMixtureTest, MixtureInUseKeepsTheOutput) {
    StepDB(a).Execute(L"INSERT INTO \"TblFieldData\" (\"OperationID\", \"GroupID\", "
                      L"\"FieldTypeID\", \"LongValue\") "
                      L"VALUES (1, 1, 2, 40)");
    RemoveSecondOutput();
    ui.Ok();
    ASSERT_EQ(EditStep(process, a).code, 2);
    EXPECT_EQ(ui.MessageTexts(), (Texts{L"This Step Output Mixture A (1.0) - Output 2 is used in "
                                        L"current Step!.\nThe Output Intermediate cannot be "
                                        L"deleted!"}));
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"OutputIntermediate2ID\" FROM \"Step\""), 40);
    EXPECT_EQ(MixtureRows(L"KZMaterial"), 1);
}

TEST_P(OutputMixtureTest, NoKeepsTheOutputAndTheMixture) {
    RemoveSecondOutput();
    ui.Ok();
    ui.Answer(MessageAnswer::No);
    ASSERT_EQ(EditStep(process, a).code, 2);
    ASSERT_NO_FATAL_FAILURE(ExpectAskedToDeleteTheOutputMixture());
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"OutputIntermediate2ID\" FROM \"Step\""), 40);
    EXPECT_EQ(MixtureRows(L"KZMaterial"), 1);
    EXPECT_EQ(MixtureRows(L"MixtureComponent"), 2);
}

TEST_P(OutputMixtureTest, YesDeletesTheMixtureWithItsPropertiesAndComponents) {
    RemoveSecondOutput();
    ui.Ok();
    ui.Answer(MessageAnswer::Yes);
    ASSERT_EQ(EditStep(process, a).code, 2);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(IsNull(StepDB(a), L"SELECT \"OutputIntermediate2ID\" FROM \"Step\""));
    EXPECT_EQ(MixtureRows(L"KZMaterial"), 0);
    EXPECT_EQ(MixtureRows(L"ActualMaterialProperty"), 0);
    EXPECT_EQ(MixtureRows(L"MixtureComponent"), 0);
    EXPECT_EQ(Number(materials, L"SELECT COUNT(*) FROM \"MixtureComponent\""), 4);
}

TEST_P(EditStepTest, PickingAKeyIntermediateKeepsBothChoices) {
    std::vector<intptr_t> picked;
    struct CMainWindow : CHostWindow {
        std::vector<intptr_t>* log;
        intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
            if (message == HostPickPureComponent) {
                log->push_back(wParam);
            }
            return 0;
        }
    } window;
    window.log = &picked;
    project.Host().MainWindow = &window;
    ui.Choose(L"Key Input Intermediate :", L"WATER")
        .Choose(L"Key Output Intermediate :", L"ETHANOL")
        .Click(ids::KeyInputPick)
        .Click(ids::KeyOutputPick)
        .Then([](intake::ui::CScriptedUi& u) {
            EXPECT_EQ(u.Current().Control(L"Key Input Intermediate :").text, L"WATER");
            EXPECT_EQ(u.Current().Control(L"Key Output Intermediate :").text, L"ETHANOL");
            EXPECT_EQ(u.Current().Control(L"Key Input Intermediate :").entries.size(), 11u);
        })
        .Ok();
    ASSERT_EQ(EditStep(process, a).code, 2);
    project.Host().MainWindow = nullptr;
    EXPECT_EQ(picked, (std::vector<intptr_t>{5, 7}));
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"KeyInputIntermediateID\" FROM \"Step\""), 5);
    EXPECT_EQ(Number(StepDB(a), L"SELECT \"KeyOutputIntermediateID\" FROM \"Step\""), 7);
}

TEST_P(EditStepTest, StoredIntermediatesAreNamedFromTheMaterialsAndAGoneOneStaysUnnamed) {
    // 5 is WATER; 999 names no material.
    StepDB(a).Execute(L"UPDATE \"Step\" SET \"KeyInputIntermediateID\" = 5, "
                      L"\"KeyOutputIntermediateID\" = 999");
    intake::ui::CFormState page;
    ui.Then([&](intake::ui::CScriptedUi& u) { page = u.Current(); }).Cancel();
    EditStep(process, a);
    EXPECT_TRUE(ui.MessageTexts().empty()) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(page.Control(L"Key Input Intermediate :").text, L"WATER");
    EXPECT_EQ(page.Control(L"Key Output Intermediate :").selection, -1);
}

TEST_P(EditStepTest, UnreadableMaterialsAreReportedAndTheSheetIsStillShown) {
    project.Host().MaterialsDBFile =
        OnServer() ? intake::CConnectString::WithSchema(project.Address(), L"missing")
                   : project.WFile("missing/Materials.db");
    ui.Cancel();
    EXPECT_EQ(EditStep(process, a).code, 0);
    const Texts texts = ui.MessageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        L"Can't open Pure Component table for initialization!"),
              texts.end())
        << testing::PrintToString(texts);
    EXPECT_EQ(ui.LastRun().title, L"Edit a Step/Version");
}

INTAKE_ON_BOTH_ENGINES(EditStepTest);
INTAKE_ON_BOTH_ENGINES(OutputMixtureTest);
