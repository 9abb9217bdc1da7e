/*
 * Runs the step, process and unit procedure editors under a scripted user and reads the databases
 * afterwards to see which stored identifiers survived. A test first writes an awkward value
 * straight into a database, then queues the user's actions on ui, and calls the editor last, since
 * that call plays the queue before it returns. Copies of the form taken while it was open show
 * what the user saw; result codes, messages and stored columns show what was saved. The one stored
 * value expected to change belongs to an equipment unit outside the list, and there a message must
 * come with it.
 */
#include "EditorFixture.h"

#include <functional>
#include <vector>

using intake::ui::CFormState;
using intake::ui::CScriptedUi;
using intake::ui::MessageStyle;
using Texts = std::vector<std::wstring>;

namespace {

class StepEditorTest : public CEditorTest {
protected:
    // The base constructor has already run, so the process that receives A exists by now.
    StepEditorTest() { a = AddStep(L"A"); }
    // The column name is pasted into the SQL because a bound parameter can stand for a value but
    // not for a column. The query has no WHERE, so it counts on the step's own database holding a
    // single row in Step.
    int64_t StepColumn(const std::wstring& column) {
        return Number(StepDB(a), L"SELECT " + column + L" FROM Step");
    }
    int32_t a = -1;
};

} // namespace

TEST_F(StepEditorTest, LookingAtTheOptionalPageKeepsTheStepsOwnOutputMixture) {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    // Material 40 has type 2, unlike the pure components of type 1 inserted in later tests, and
    // its name is built from the name and version of step A.
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (40, 'A (1.0) - Output 2', 2)");
    materials.Execute(L"INSERT INTO MixtureComponent (MaterialID, ComponentID, Phase, Amount, "
                      L"AmountUOM) VALUES (40, 5, 'Liquid', 100, 'percent')");
    // A cell material as third input: no pure component either.
    StepDB(a).Execute(L"UPDATE Step SET OutputIntermediate2ID = 40, InputIntermediate3ID = 12");
    CFormState shown;
    // The form is copied while the sheet is still open; after Ok has closed it, this copy is all
    // that is left to check.
    ui.SwitchPage(L"Optional").Then([&](CScriptedUi& u) { shown = u.Current(); }).Ok();
    ui.Answer(intake::ui::MessageAnswer::Yes); // to a deletion question, were one asked
    ASSERT_EQ(EditStep(a), 2);
    EXPECT_TRUE(ui.Messages().empty()) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(shown.Control(L"Second Output :").text, L"A (1.0) - Output 2");
    EXPECT_EQ(shown.Control(L"Third Input :").text, L"CELL-ECOLI");
    EXPECT_EQ(StepColumn(L"OutputIntermediate2ID"), 40);
    EXPECT_EQ(StepColumn(L"InputIntermediate3ID"), 12);
    // The material row must survive as well: if it were deleted, the step would keep pointing to a
    // mixture 40 that no longer exists.
    EXPECT_EQ(Number(materials, L"SELECT COUNT(*) FROM KZMaterial WHERE MaterialID = 40"), 1);
}

TEST_F(StepEditorTest, APlantTheUserDidNotPickNeverMovesACleaningStep) {
    struct Case {
        const char* what;
        int64_t plant;
        std::function<void()> prepare;
        const wchar_t* shown;
    };
    // In the first case the page can still name plant 2 without the materials database. In the
    // second it shows Generic Plant while the step stores 7, so saving the shown entry would
    // replace 7 with another identifier; the PlantID check below catches that.
    const Case cases[] = {
        {"materials database unreadable at load", 2,
         [&] { project.Host().MaterialsDBFile = project.WFile("missing/Materials.db"); },
         L"Pilot Plant"},
        {"plant not among the facilities", 7, [] {}, L"Generic Plant"},
    };
    const std::wstring materialsFile = project.Host().MaterialsDBFile;
    for (const Case& c : cases) {
        StepDB(a).Execute(L"UPDATE Step SET CleaningFlag = 1, PlantID = :p",
                          {{L"p", intake::CDbValue{c.plant}}});
        c.prepare();
        CFormState shown;
        ui.Then([&](CScriptedUi& u) { shown = u.Current(); }).Ok();
        EXPECT_EQ(EditStep(a), 2) << c.what << testing::PrintToString(ui.MessageTexts());
        // The first case has redirected the host to a missing file. The path is put back before
        // the next pass, which needs a readable facility list to test its own condition.
        project.Host().MaterialsDBFile = materialsFile;
        EXPECT_EQ(shown.Control(L"Facility :").text, c.shown) << c.what;
        EXPECT_EQ(StepColumn(L"PlantID"), c.plant) << c.what;
        // EditStep answers 2 for a confirmed sheet even when nothing was altered, so the result
        // code cannot show an unwanted change; this host value can.
        EXPECT_EQ(project.Host().StepDataChanged, 0) << c.what;
    }
}

TEST_F(StepEditorTest, StoredKeyIntermediatesAreSelectedByTheirIdentifier) {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    // A second pure component under the name of WATER (5).
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (30, 'WATER', 1)");
    // Both columns refer to a material called WATER, but to different rows: 30 for the input and 5
    // for the output. An editor that went from the shown name back to an identifier would store
    // the same number twice, and one of the two checks would fail whichever row it found.
    StepDB(a).Execute(L"UPDATE Step SET KeyInputIntermediateID = 30, KeyOutputIntermediateID = 5");
    ui.Ok();
    ASSERT_EQ(EditStep(a), 2) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(StepColumn(L"KeyInputIntermediateID"), 30);
    EXPECT_EQ(StepColumn(L"KeyOutputIntermediateID"), 5);
}

TEST_F(CEditorTest, AProcessKeepsItsStoredMaterialsUnderASharedName) {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (30, 'WATER', 1)");
    const std::wstring where = L" FROM Process WHERE ProcessID = " + std::to_wstring(process);
    // The same pair of 30 and 5 as for the step, now in the two material columns of the process.
    // No step is edited, so the plain CEditorTest fixture is enough.
    project.ProjectDB().Execute(L"UPDATE Process SET KeyRawMaterialID = 30, FinalProductMaterialID "
                                L"= 5 WHERE ProcessID = :p",
                                {{L"p", intake::CDbValue{int64_t{process}}}});
    ui.Ok();
    int32_t newID = -1;
    std::wstring name, version;
    ASSERT_EQ(exporter.NewOrEditProcess(process, &newID, &name, &version, project.WFile("")), 1)
        << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT KeyRawMaterialID" + where), 30);
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT FinalProductMaterialID" + where), 5);
}

TEST_F(StepEditorTest, PlainComparisonRefusalsKeepTheActivePage) {
    struct Case {
        const wchar_t* list;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"Second Input :", L"The second input should not be the same as the Key Input "
                            L"Intermediate!"},
        {L"Third Output :", L"The third output should not be the same as the Key Output "
                            L"Intermediate!"},
    };
    for (const Case& c : cases) {
        // Messages pile up in ui, so without clearing them the second pass would compare two texts
        // with the single expected one.
        ui.ClearMessages();
        CFormState refused;
        // A new step proposes NITROGEN as both key intermediates.
        ui.Type(L"Step Name:", L"B")
            .SwitchPage(L"Optional")
            .Choose(c.list, L"NITROGEN")
            .Ok()
            .Then([&](CScriptedUi& u) { refused = u.Current(); })
            .Cancel();
        // The refused Ok leaves the sheet open, which is why a page can still be copied after it.
        // Cancel then closes the sheet and gives the 0, so step B is not saved and its name can be
        // typed again in the next pass.
        EXPECT_EQ(NewStep(), 0);
        ASSERT_EQ(ui.MessageTexts(), Texts{c.message});
        EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Plain);
        EXPECT_EQ(refused.title, L"Optional") << c.list;
        EXPECT_EQ(refused.Focus().label, c.list);
    }
    // The same check of an existing step's page.
    ui.ClearMessages();
    CFormState refused;
    ui.SwitchPage(L"Optional")
        .Choose(L"Second Output :", L"NITROGEN")
        .Ok()
        .Then([&](CScriptedUi& u) { refused = u.Current(); })
        .Cancel();
    EXPECT_EQ(EditStep(a), 0);
    EXPECT_EQ(ui.MessageTexts(), (Texts{L"The second output should not be the same as the Key "
                                        L"Output Intermediate!"}));
    EXPECT_EQ(refused.title, L"Optional");
    // START and A are the two rows; a B saved by either pass above would raise the count.
    EXPECT_EQ(Number(project.ProjectDB(), L"SELECT COUNT(*) FROM ProjectStep"), 2);
}

namespace {

constexpr int32_t kStartStep = 1;
constexpr wchar_t kEquipment[] = L"Primary Equipment Unit :";

class UnitProcedureEquipmentTest : public CEditorTest {
protected:
    UnitProcedureEquipmentTest() { equipment.OpenFile(project.Host().EquipDBFile, L""); }
    // A row in EquipmentActual alone does not bring a unit into the editor's list; the
    // TransferList row in EquipmentCategory does.
    void AddUnit(int id, const std::wstring& tag, bool inTransferList) {
        equipment.Execute(L"INSERT INTO EquipmentActual (ActualEquipID, KZTag) VALUES (:id, :t)",
                          {{L"id", intake::CDbValue{int64_t{id}}}, {L"t", tag}});
        if (inTransferList) {
            equipment.Execute(L"INSERT INTO EquipmentCategory VALUES ('TransferList', :id)",
                              {{L"id", intake::CDbValue{int64_t{id}}}});
        }
    }
    // The procedure is given the fixed identifier 5, which EditProcedure and StoredEquipment use
    // too, so this must run before them.
    void AddProcedureOn(int equipmentID) {
        StepDB(kStartStep)
            .Execute(L"INSERT INTO UnitProcedure (UnitProcedureID, UnitProcedureName, "
                     L"PrimaryEquipmentID) VALUES (5, 'Heat', :e)",
                     {{L"e", intake::CDbValue{int64_t{equipmentID}}}});
    }
    int32_t EditProcedure() {
        std::wstring name;
        return exporter.NewOrEditUnitProcedure(kStartStep, 5, nullptr, &name);
    }
    int64_t StoredEquipment() {
        return Number(StepDB(kStartStep),
                      L"SELECT PrimaryEquipmentID FROM UnitProcedure WHERE UnitProcedureID = 5");
    }

    intake::CDatabase equipment;
};

} // namespace

TEST_F(UnitProcedureEquipmentTest, TheStoredUnitIsSelectedExactly) {
    AddUnit(21, L"R-101", true); // a second unit under the tag of unit 1
    AddProcedureOn(21);
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Ok();
    ASSERT_EQ(EditProcedure(), 1);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(opened.Control(kEquipment).text, L"R-101");
    // Units 1 and 21 both show as R-101, so the text above cannot tell them apart. Only the stored
    // 21 proves that the selection went by identifier and not by tag.
    EXPECT_EQ(StoredEquipment(), 21);
}

TEST_F(UnitProcedureEquipmentTest, AUnitOutsideTheListIsReplacedByItsTagOnlyWithAMessage) {
    // R-10 is the beginning of R-101, the tag of unit 1, and false keeps unit 20 out of the list.
    // A search by leading text therefore lands on unit 1, which the user has to be told about.
    AddUnit(20, L"R-10", false);
    AddProcedureOn(20);
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Ok();
    ASSERT_EQ(EditProcedure(), 1);
    EXPECT_EQ(opened.Control(kEquipment).text, L"R-101");
    EXPECT_EQ(ui.MessageTexts(),
              (Texts{L"The equipment unit R-10 of this unit procedure is not in the list of "
                     L"equipment units. R-101 is selected instead: check the Primary Equipment "
                     L"Unit before you save."}));
    EXPECT_EQ(StoredEquipment(), 1) << "confirmed by the user after the message";
}
