#include "step/CellTypeDialog.h"

#include "StepOptionalTestSupport.h"
#include "intake/HelpPortal.h"
#include "intake/ScriptedUi.h"
#include "intake/ui/ComboBox.h"
#include "step/CellTypeLists.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

using Texts = std::vector<std::wstring>;

std::wstring Question(const std::wstring& used, const std::wstring& replacement) {
    return L"This cell " + used + L" is already used in the current step. Do you want to " +
           L"replace it with " + replacement + L"?";
}

std::wstring CannotDeselect(const std::wstring& used) {
    return L"This cell " + used + L" can't be deselected since it is used in the current step.";
}

class CellTypeDialogTest : public ::testing::Test, public CStepFixture {
protected:
    // The dialog as the optional page has it once the sheet has set its step.
    void LoadStep() { ASSERT_TRUE(dialog.Load(kStep)); }

    CScriptedUi ui;
    CCellTypeDialog dialog{ctx};
};

// A cell counts as used when field data of the step refers to it, so YEAST is used and ECOLI,
// though stored, is not.
TEST_F(CellTypeDialogTest, LoadReadsCellsNamesAndWhichAreUsed) {
    SetCells(kEcoli, kYeast);
    UseCell(kYeast, 100);
    LoadStep();
    EXPECT_EQ(dialog.Cell(0), kEcoli);
    EXPECT_EQ(dialog.Cell(1), kYeast);
    EXPECT_EQ(dialog.Name(0), L"CELL-ECOLI");
    EXPECT_EQ(dialog.Name(1), L"CELL-YEAST");
    EXPECT_FALSE(dialog.InUse(0));
    EXPECT_TRUE(dialog.InUse(1));
}

TEST_F(CellTypeDialogTest, ShowsTheCellsByNameInListsOfCellsOnly) {
    SetCells(-1, kYeast);
    LoadStep();
    ui.Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const CFormState& form = ui.LastRun().Form();
    EXPECT_EQ(form.title, L"Cell Types");
    // The order is that of the names, not of the identifiers, which run 16, 12, 17, 13 here.
    EXPECT_EQ(form.Control(L"Cell1").entries,
              (Texts{L"CELL-CHO", L"CELL-ECOLI", L"CELL-SF9", L"CELL-YEAST"}));
    EXPECT_EQ(form.Control(L"Cell1").selection, -1);
    EXPECT_EQ(form.Control(L"Cell2").text, L"CELL-YEAST");
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(CellTypeDialogTest, NoCellsBeforeAndNoneChosenClosesWithoutWriting) {
    LoadStep();
    ui.Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_FALSE(dialog.Confirmed());
    EXPECT_EQ(StoredCells(), L"null,null");
}

// Both cells are still in the step after the exchange, so the references in the field data stay
// valid and no question is needed. Only the rows differ, and this is left to SaveCells, which
// turns 12,13 into 13,12.
TEST_F(CellTypeDialogTest, ExchangingUsedCellsClosesWithoutWritingAnything) {
    SetCells(kEcoli, kYeast);
    UseCell(kEcoli, 100);
    UseCell(kYeast, 101);
    LoadStep();
    ui.Choose(L"Cell1", L"CELL-YEAST").Choose(L"Cell2", L"CELL-ECOLI").Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_EQ(FieldValues(), L"12,13");
    EXPECT_EQ(StoredCells(), L"12,13");
    EXPECT_FALSE(dialog.Confirmed());
    // The exchange itself reaches [CellType] when the step is saved.
    dialog.SaveCells(kStep);
    EXPECT_EQ(StoredCells(), L"13,12");
}

TEST_F(CellTypeDialogTest, AUsedCellCannotBeDeselected) {
    SetCells(kEcoli, -1);
    UseCell(kEcoli, 100);
    LoadStep();
    CFormState afterOk;
    // The state is captured between the refused OK and the Cancel, when the row already shows its
    // old cell again.
    ui.PressDelete(L"Cell1").Ok().Then([&](CScriptedUi& u) { afterOk = u.Current(); }).Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, CannotDeselect(L"CELL-ECOLI"));
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Plain);
    EXPECT_EQ(afterOk.Control(L"Cell1").text, L"CELL-ECOLI");
    EXPECT_EQ(FieldValues(), L"12");
}

// The field data has four rows: the two uses of ECOLI become 16, the number field keeps its 12
// although that equals the cell's identifier, and the use of YEAST stays 13. The cells are stored
// as 16,13 without a call of SaveCells, and the host is told once, not once per row.
TEST_F(CellTypeDialogTest, ReplacingAUsedCellWithYesRewritesItsFieldDataAtOnce) {
    SetCells(kEcoli, kYeast);
    UseCell(kEcoli, 100);
    UseCell(kEcoli, 101);
    AddNumberField(kEcoli, 100); // not a cell reference: stays
    UseCell(kYeast, 100);
    LoadStep();
    ui.Choose(L"Cell1", L"CELL-CHO").Ok();
    ui.Answer(MessageAnswer::Yes);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ui.MessageTexts(), (Texts{Question(L"CELL-ECOLI", L"CELL-CHO")}));
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Question);
    EXPECT_EQ(FieldValues(), L"16,16,12,13");
    EXPECT_EQ(StoredCells(), L"16,13");
    EXPECT_EQ(project.Host().StepDataChanged, 1);
    EXPECT_EQ(project.Host().CellTypesChanged, 1);
    EXPECT_TRUE(dialog.Confirmed());
}

// No works like a refused OK: the row returns to its old cell, nothing is written and the dialog
// stays open until the Cancel.
TEST_F(CellTypeDialogTest, ReplacingAUsedCellWithNoPutsTheRowBack) {
    SetCells(kEcoli, kYeast);
    UseCell(kEcoli, 100);
    LoadStep();
    CFormState afterOk;
    ui.Choose(L"Cell1", L"CELL-CHO")
        .Ok()
        .Then([&](CScriptedUi& u) { afterOk = u.Current(); })
        .Cancel();
    ui.Answer(MessageAnswer::No);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(afterOk.Control(L"Cell1").text, L"CELL-ECOLI");
    EXPECT_EQ(FieldValues(), L"12");
    EXPECT_EQ(project.Host().StepDataChanged, 0);
}

// What counts is the set of cells, not the row. The step had 12 and 13 and is to have 13 and 17:
// 12 leaves and 17 arrives, so the field data goes from 12 to 17 although row 1 shows 13.
TEST_F(CellTypeDialogTest, UsedCellMovedToTheOtherRowAsksTheReplacementOfTheOther) {
    SetCells(kEcoli, kYeast);
    UseCell(kEcoli, 100);
    LoadStep();
    // Row 1 takes the stored cell 2; row 2 a new cell: the used cell 1 goes, replaced by it.
    ui.Choose(L"Cell1", L"CELL-YEAST").Choose(L"Cell2", L"CELL-SF9").Ok();
    ui.Answer(MessageAnswer::Yes);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ui.MessageTexts(), (Texts{Question(L"CELL-ECOLI", L"CELL-SF9")}));
    EXPECT_EQ(FieldValues(), L"17");
}

// The question names only the first pair, but its Yes covers both rows: 12 becomes 16 and 13
// becomes 17.
TEST_F(CellTypeDialogTest, BothUsedCellsReplacedWithOneQuestion) {
    SetCells(kEcoli, kYeast);
    UseCell(kEcoli, 100);
    UseCell(kYeast, 101);
    LoadStep();
    ui.Choose(L"Cell1", L"CELL-CHO").Choose(L"Cell2", L"CELL-SF9").Ok();
    ui.Answer(MessageAnswer::Yes);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ui.MessageTexts(), (Texts{Question(L"CELL-ECOLI", L"CELL-CHO")}));
    EXPECT_EQ(FieldValues(), L"16,17");
    EXPECT_EQ(StoredCells(), L"16,17");
}

TEST_F(CellTypeDialogTest, TheSameCellTwiceIsRefusedOnTheSecondRow) {
    LoadStep();
    CFormState afterOk;
    ui.Choose(L"Cell1", L"CELL-CHO")
        .Choose(L"Cell2", L"CELL-CHO")
        .Ok()
        .Then([&](CScriptedUi& u) { afterOk = u.Current(); })
        .Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(ui.MessageTexts(), (Texts{L"Please select a different cell!"}));
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(afterOk.Focus().id, CCellTypeDialog::IDC_CELL2);
}

// A used cell must not be replaced by "no cell": its field data would point at nothing.
TEST_F(CellTypeDialogTest, AUsedCellIsNeverReplacedByNoCell) {
    // Row 1 takes 13 and row 2 is emptied, so 12 leaves and no new cell arrives to replace it. The
    // queued Yes would let a replacement through; the refusal as the only message shows that no
    // question was asked.
    SetCells(kEcoli, kYeast);
    UseCell(kEcoli, 100);
    LoadStep();
    ui.Choose(L"Cell1", L"CELL-YEAST").PressDelete(L"Cell2").Ok().Cancel();
    ui.Answer(MessageAnswer::Yes);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.MessageTexts(), (Texts{CannotDeselect(L"CELL-ECOLI")}));
    EXPECT_EQ(FieldValues(), L"12");
    dialog.SaveCells(kStep);
    EXPECT_EQ(StoredCells(), L"12,13");
}

// The refused OK must take over neither row: CHO in row 2 is acceptable by itself, yet the Cancel
// drops it with the rest.
TEST_F(CellTypeDialogTest, CancelAfterARefusedOkKeepsTheEarlierChoice) {
    SetCells(kEcoli, -1);
    UseCell(kEcoli, 100);
    LoadStep();
    ui.PressDelete(L"Cell1").Choose(L"Cell2", L"CELL-CHO").Ok().Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.Cell(0), kEcoli);
    EXPECT_EQ(dialog.Cell(1), -1);
    dialog.SaveCells(kStep);
    EXPECT_EQ(StoredCells(), L"12,null");
}

// A change in the database between two showings reaches the dialog as long as no OK has confirmed
// a choice. Afterwards the dialog's own choice wins: it shows 13 and 16 although 12 and 17 are
// stored, and SaveCells writes its cells over these.
TEST_F(CellTypeDialogTest, UntilTheFirstOkEveryShowingReloadsAfterItTheChoiceStays) {
    LoadStep();
    ui.Cancel();
    dialog.DoModal();
    SetCells(kYeast, -1);
    ui.Then([](CScriptedUi& u) { EXPECT_EQ(u.Current().Control(L"Cell1").text, L"CELL-YEAST"); })
        .Choose(L"Cell2", L"CELL-CHO")
        .Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Confirmed());
    SetCells(kEcoli, kSf9);
    ui.Then([](CScriptedUi& u) {
          EXPECT_EQ(u.Current().Control(L"Cell1").text, L"CELL-YEAST");
          EXPECT_EQ(u.Current().Control(L"Cell2").text, L"CELL-CHO");
      }).Cancel();
    dialog.DoModal();
    dialog.SaveCells(kStep);
    EXPECT_EQ(StoredCells(), L"13,16");
    EXPECT_TRUE(ui.Problems().empty());
}

// After a replacement the new cell carries the field data: choosing the old one again is a
// replacement of the new one, never a silent switch that leaves the field data unlisted.
TEST_F(CellTypeDialogTest, AReplacementCellCountsAsUsedAtTheNextShowing) {
    SetCells(kEcoli, -1);
    UseCell(kEcoli, 100);
    LoadStep();
    ui.Choose(L"Cell1", L"CELL-CHO").Ok();
    ui.Answer(MessageAnswer::Yes);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ui.ClearMessages();
    ui.Choose(L"Cell1", L"CELL-ECOLI").Ok().Cancel();
    ui.Answer(MessageAnswer::No);
    dialog.DoModal();
    EXPECT_EQ(ui.MessageTexts(), (Texts{Question(L"CELL-CHO", L"CELL-ECOLI")}));
    dialog.SaveCells(kStep);
    EXPECT_EQ(StoredCells(), L"16,null");
    EXPECT_EQ(FieldValues(), L"16");
}

// SaveCells also writes cells that were set by code, without the dialog having been shown.
TEST_F(CellTypeDialogTest, SaveCellsWritesBothRowsNullForNoCell) {
    SetCells(kEcoli, kYeast);
    LoadStep();
    dialog.SetCell(0, -1);
    dialog.SetCell(1, kSf9);
    dialog.SaveCells(kStep);
    EXPECT_EQ(StoredCells(), L"null,17");
}

TEST_F(CellTypeDialogTest, HelpShowsItsTopic) {
    std::vector<std::pair<std::wstring, int32_t>> shown;
    auto previous = HelpPortal::SetViewer(
        [&](const std::wstring& file, int32_t topic) { shown.emplace_back(file, topic); });
    ui.Help().Cancel();
    dialog.DoModal();
    // The viewer refers to a local variable, so the previous one is put back before the ASSERT,
    // which could leave the test early and let HelpPortal keep a dead reference.
    HelpPortal::SetViewer(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, project.Host().HelpFolder + L"\\USERMANUAL.CHM");
    EXPECT_EQ(shown[0].second, 20097);
}

// The host's main window, recording what it is sent; a cell browse adds a cell.
class CRecordingHost : public CHostWindow {
public:
    explicit CRecordingHost(CStepFixture& fixture) : m_fixture(fixture) {}
    // The message is recorded before it is handled. For the browse a new cell is inserted, named
    // CELL-AAA so that it sorts before the others and a refilled list can be told from an old one.
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        sent.emplace_back(message, wParam);
        if (message == HostPickCellMaterial) {
            intake::CDatabase materials;
            materials.OpenFile(m_fixture.project.Host().MaterialsDBFile, L"");
            materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, "
                              L"MaterialTypeID) VALUES (18, 'CELL-AAA', 3)");
        }
        return 0;
    }
    std::vector<std::pair<uint32_t, intptr_t>> sent;

private:
    CStepFixture& m_fixture;
};

// The new cell moves the others one place down: YEAST goes from index 3 to 4 and ECOLI from 1 to
// 2. The rows must keep their cells, not their indexes.
TEST_F(CellTypeDialogTest, TheCellBrowseRefillsTheListAndKeepsTheChoice) {
    CRecordingHost host(*this);
    project.Host().MainWindow = &host;
    SetCells(kYeast, kEcoli);
    LoadStep();
    CFormState afterPick;
    ui.Click(CCellTypeDialog::IDC_PICK_CELL1)
        .Then([&](CScriptedUi& u) { afterPick = u.Current(); })
        .Cancel();
    dialog.DoModal();
    // The host window is a local of this test, so the pointer to it is cleared before it goes out
    // of scope.
    project.Host().MainWindow = nullptr;
    ASSERT_GE(host.sent.size(), 3u);
    // Filled on showing (two lists), then the browse, then both rows are filled again.
    EXPECT_EQ(host.sent[2], std::make_pair(uint32_t{HostPickCellMaterial}, intptr_t{kYeast}));
    EXPECT_EQ(afterPick.Control(L"Cell1").text, L"CELL-YEAST");
    EXPECT_EQ(afterPick.Control(L"Cell2").text, L"CELL-ECOLI");
    EXPECT_EQ(afterPick.Control(L"Cell1").entries.front(), L"CELL-AAA");
    EXPECT_EQ(afterPick.Control(L"Cell2").entries.front(), L"CELL-AAA");
}

// A bare form with two lists, so that FillMaterialCombos can be tested without the cell dialog.
class CTwoLists : public CDialog {
public:
    CTwoLists()
        : CDialog(
              {1,
               L"Lists",
               {{10, ControlKind::DropList, L"One :"}, {11, ControlKind::DropList, L"Two :"}}}) {}
};

TEST_F(CellTypeDialogTest, FillMaterialCombosMatchesTheTypeIgnoringCaseAndPreselects) {
    CTwoLists form;
    form.CreateFromTemplate();
    CComboBox* const lists[] = {form.GetComboBox(10), form.GetComboBox(11)};
    const int32_t preselect[] = {kYeast};
    EXPECT_TRUE(FillMaterialCombos(ctx, lists, L"cell", preselect));
    const CFormState state = CaptureForm(form);
    EXPECT_EQ(state.Control(10).entries,
              (Texts{L"CELL-CHO", L"CELL-ECOLI", L"CELL-SF9", L"CELL-YEAST"}));
    EXPECT_EQ(state.Control(10).values, (std::vector<int32_t>{16, 12, 17, 13}));
    EXPECT_EQ(state.Control(10).text, L"CELL-YEAST");
    EXPECT_EQ(state.Control(11).selection, -1);
    EXPECT_EQ(state.Control(11).entries.size(), 4u);
    form.DestroyWindow();
}

TEST_F(CellTypeDialogTest, FillMaterialCombosNeedsTheMaterialRowsOnly) {
    // In this order on the same file: without any property the cells are still listed; without
    // any material the fill reports it.
    struct Case {
        const char* what;
        const wchar_t* sql;
        bool filled;
    };
    const Case cases[] = {
        {"no property table", L"DROP TABLE ActualMaterialProperty", true},
        {"no material", L"DELETE FROM KZMaterial", false},
    };
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    for (const Case& c : cases) {
        materials.Execute(c.sql);
        ui.ClearMessages();
        CTwoLists form;
        form.CreateFromTemplate();
        CComboBox* const lists[] = {form.GetComboBox(10)};
        EXPECT_EQ(FillMaterialCombos(ctx, lists, L"Cell"), c.filled) << c.what;
        EXPECT_EQ(CaptureForm(form).Control(10).entries.size(), c.filled ? 4u : 0u) << c.what;
        EXPECT_EQ(ui.MessageTexts(),
                  c.filled ? Texts{}
                           : Texts{L"Can't open the Materials table in the database to initialize "
                                   L"combo boxes!"})
            << c.what;
        form.DestroyWindow();
    }
}

TEST_F(CellTypeDialogTest, FillMaterialCombosStopsAtAListWithoutAWindow) {
    CTwoLists form;
    CComboBox list;
    CComboBox* const lists[] = {&list};
    EXPECT_FALSE(FillMaterialCombos(ctx, lists, L"Cell"));
    EXPECT_FALSE(FillMaterialCombos(ctx, {}, L"Cell"));
}

} // namespace
