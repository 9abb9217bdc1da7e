#include "StepOptionalTestSupport.h"
#include "intake/HelpPortal.h"
#include "intake/ScriptedUi.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/LocaleDateTime.h"
#include "platform/ui/ResourceSource.h"
#include "siblings/ActiformCoeffModelDlgMgr.h"
#include "siblings/ActiformModelDialog.h"
#include "step/StepOptional.h"
#include "step/StepSave.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

using P = CStepOptional;
using Texts = std::vector<std::wstring>;

class StepOptionalPageTest : public ::testing::Test, public CStepFixture {
protected:
    StepOptionalPageTest() { sheet.AddPage(page); }

    // Runs the sheet with the script queued before.
    int Run() { return sheet.DoModal(); }
    // State of the first page in the run that ended last. A dialog opened from the page ends
    // before the sheet does, so after such a script this is still the sheet's own page.
    const CFormState& Page() const { return ui.LastRun().Page(0); }

    // One line per template, with a tab between name and path. The temporary stream closes at the
    // end of the statement, so the text is on disk before the page looks for it.
    void WriteTemplateList(const std::string& text) {
        std::ofstream(project.Folder() + "/OperatingInstructionTemplates.txt") << text;
    }

    CScriptedUi ui;
    CStepSheetFlags flags;
    CStepOptional page{ctx, flags};
    CPropertySheet sheet{L"Edit a Step/Version"};
};

// The first result, for the cleaning box, needs data entry alone; the second, for the controls it
// governs, also needs cleaning to be off. With data entry and cleaning both on the result is
// {true, false}: the box stays usable, so the user can clear it again.
TEST(StepOptionalEnablingTest, FollowsDataEntryAndCleaning) {
    struct Case {
        bool dataEntry, cleaning;
        CStepOptionalEnabling expected;
    };
    for (const Case& c : {Case{false, false, {false, false}}, Case{false, true, {false, false}},
                          Case{true, true, {true, false}}, Case{true, false, {true, true}}}) {
        EXPECT_EQ(StepOptionalEnabling(c.dataEntry, c.cleaning), c.expected)
            << c.dataEntry << c.cleaning;
    }
}

// Names are given here without identifiers. The match ignores case and the list's spelling is
// shown, so "ethanol" appears as ETHANOL, while the third input, which has no name, selects
// nothing.
TEST_F(StepOptionalPageTest, FirstShowingFillsTheListsAndSelectsTheNamesGiven) {
    page.Values().InputIntermediate2Name = L"WATER";
    page.Values().OutputIntermediate3Name = L"ethanol";
    page.Values().PureComponentsBasis = false;
    page.Values().TotalStreamBasis = true;
    page.Values().StartTime = intake::COleDateTime(2024, 3, 5, 8, 30, 0);
    ui.Cancel();
    EXPECT_EQ(Run(), IDCANCEL);
    const CFormState& form = Page();
    EXPECT_EQ(form.title, L"Optional");
    EXPECT_EQ(form.Control(P::IDC_SECOND_INPUT).text, L"WATER");
    EXPECT_EQ(form.Control(P::IDC_THIRD_INPUT).selection, -1);
    EXPECT_EQ(form.Control(P::IDC_THIRD_OUTPUT).text, L"ETHANOL");
    // Pure components only, sorted.
    EXPECT_EQ(form.Control(L"Second Output :").entries.size(), 11u);
    EXPECT_EQ(form.Control(L"Second Output :").entries.front(), L"ACETONE");
    EXPECT_EQ(form.Control(P::IDC_PURE_COMPONENTS).check, 0);
    EXPECT_EQ(form.Control(P::IDC_TOTAL_STREAM).check, 1);
    // Available because the basis is total stream; with pure components it would be disabled.
    EXPECT_TRUE(form.Control(P::IDC_EXCLUDE_GAS_PHASE).enabled);
    EXPECT_EQ(form.Control(P::IDC_START_TIME).text,
              FormatDateTime(intake::COleDateTime(2024, 3, 5, 8, 30, 0)));
    EXPECT_TRUE(page.PageShown());
    EXPECT_TRUE(ui.Problems().empty());
}

// An entry can be found by name or by identifier, and confirming returns the identifier of
// whatever is selected: WATER gives 5, identifier 9 shows TOLUENE, and the chosen ACETONE gives 8.
// The third output is left empty and yields -1.
TEST_F(StepOptionalPageTest, ConfirmingTakesTheIntermediatesFromTheLists) {
    page.Values().InputIntermediate2Name = L"WATER";
    page.Values().InputIntermediate3ID = 9; // without a name: found by its identifier
    ui.Choose(L"Second Output :", L"ACETONE").Check(P::IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT).Ok();
    EXPECT_EQ(Run(), IDOK);
    const CStepOptionalValues& values = page.Values();
    EXPECT_EQ(values.InputIntermediate2ID, 5);
    EXPECT_EQ(values.InputIntermediate3ID, 9);
    EXPECT_EQ(Page().Control(L"Third Input :").text, L"TOLUENE");
    EXPECT_EQ(values.OutputIntermediate2ID, 8);
    EXPECT_EQ(values.OutputIntermediate3ID, -1);
    EXPECT_TRUE(values.PureComponentsBasis);
    EXPECT_FALSE(values.ExcludeGasPhase);
    EXPECT_TRUE(values.ExcludeGasPhaseFromKeyOutput);
}

// Stored intermediates that are no pure components: CELL-ECOLI (a cell material, named as the
// sheet names it) and 40 (no material of that identifier, so no name).
void StoreOtherIntermediates(CStepOptionalValues& values) {
    values.InputIntermediate2ID = CStepFixture::kEcoli;
    values.InputIntermediate2Name = L"CELL-ECOLI";
    values.OutputIntermediate3ID = 40;
}

// An untouched list must not be read back on OK. Identifier 40 cannot be shown, so its list has
// selection -1; taking that selection would replace the stored 40 with "none" although the user
// changed nothing.
TEST_F(StepOptionalPageTest, LookingAtThePageKeepsStoredIntermediatesAndShowsTheNamedOne) {
    StoreOtherIntermediates(page.Values());
    ui.Ok();
    EXPECT_EQ(Run(), IDOK);
    const CStepOptionalValues& values = page.Values();
    EXPECT_EQ(values.InputIntermediate2ID, kEcoli);
    EXPECT_EQ(values.OutputIntermediate3ID, 40);
    const CControlState second = Page().Control(L"Second Input :");
    EXPECT_EQ(second.text, L"CELL-ECOLI");
    // The 11 pure components plus CELL-ECOLI, which is added so that the stored material can be
    // displayed.
    EXPECT_EQ(second.entries.size(), 12u) << "the pure components and the stored material";
    // Only the list that holds it has the entry; the unnamed one shows nothing.
    EXPECT_EQ(Page().Control(L"Third Input :").entries.size(), 11u);
    EXPECT_EQ(Page().Control(L"Third Output :").selection, -1);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(StepOptionalPageTest, WhatTheUserDoesToAnIntermediateListIsTaken) {
    struct Case {
        const char* what;
        std::function<void(CScriptedUi&)> act;
        int32_t second, third;
    };
    const Case cases[] = {
        {"delete", [](CScriptedUi& u) { u.PressDelete(L"Second Input :"); }, -1, 40},
        {"other entry", [](CScriptedUi& u) { u.Choose(L"Second Input :", L"WATER"); }, 5, 40},
        {"choose in the empty list",
         [](CScriptedUi& u) { u.Choose(L"Third Output :", L"METHANOL"); }, kEcoli, 6},
        {"browse",
         [](CScriptedUi& u) { u.Click(P::IDC_PICK_SECOND_INPUT).Click(P::IDC_PICK_THIRD_OUTPUT); },
         kEcoli, 40},
    };
    for (const Case& c : cases) {
        CStepSheetFlags caseFlags;
        CStepOptional casePage{ctx, caseFlags};
        StoreOtherIntermediates(casePage.Values());
        CPropertySheet caseSheet{L"Edit a Step/Version"};
        caseSheet.AddPage(casePage);
        c.act(ui);
        ui.Ok();
        ASSERT_EQ(caseSheet.DoModal(), IDOK) << c.what;
        EXPECT_EQ(casePage.Values().InputIntermediate2ID, c.second) << c.what;
        EXPECT_EQ(casePage.Values().OutputIntermediate3ID, c.third) << c.what;
    }
    EXPECT_EQ(ui.LastRun().Page(0).Control(L"Second Input :").text, L"CELL-ECOLI")
        << "the browse keeps the list's own entry";
}

// The whole part of m_dt counts days and the fraction is the time of day. 10:15 is 615 minutes,
// and 615 / 1440 is about 0.427, so the day part stays 0. The page adds no date here; that is left
// to the saving of the row.
TEST_F(StepOptionalPageTest, AStartTimeWithoutADateStaysATimeOfDay) {
    ui.Type(P::IDC_START_TIME, L"10:15").Ok();
    EXPECT_EQ(Run(), IDOK);
    EXPECT_TRUE(page.Values().StartTime.IsValid());
    EXPECT_NEAR(page.Values().StartTime.m_dt, (10 * 60 + 15) / 1440.0, 1e-9);
}

// The refused OK leaves the sheet running, so the script continues: the state is captured with the
// focus back on the field, and the Cancel that follows is what ends the run.
TEST_F(StepOptionalPageTest, AnUnreadableStartTimeKeepsThePageOpen) {
    CFormState afterOk;
    ui.Type(P::IDC_START_TIME, L"soon")
        .Ok()
        .Then([&](CScriptedUi& u) { afterOk = u.Current(); })
        .Cancel();
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_EQ(ui.MessageTexts(), (Texts{intake::ui::NotADateTimeMessage()}));
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(afterOk.Focus().id, P::IDC_START_TIME);
}

// The first click sets the box and the state is captured; the second clears it again. One run thus
// gives both sides: "checked" holds the governed controls disabled, and the final page state shows
// them enabled once more.
TEST_F(StepOptionalPageTest, CleaningStepGovernsTheControlsAndTheSheetFlag) {
    CFormState checked;
    ui.Click(L"Cleaning Step")
        .Then([&](CScriptedUi& u) { checked = u.Current(); })
        .Click(L"Cleaning Step")
        .Cancel();
    Run();
    for (int32_t id : {P::IDC_SECOND_INPUT, P::IDC_PICK_SECOND_INPUT, P::IDC_THIRD_OUTPUT,
                       P::IDC_PICK_THIRD_OUTPUT, P::IDC_PURE_COMPONENTS, P::IDC_TOTAL_STREAM,
                       P::IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT, P::IDC_CELLS}) {
        EXPECT_FALSE(checked.Control(id).enabled) << id;
        EXPECT_TRUE(Page().Control(id).enabled) << id;
    }
    // Not governed.
    EXPECT_TRUE(checked.Control(P::IDC_START_TIME).enabled);
    EXPECT_TRUE(checked.Control(P::IDC_TEMPLATE).enabled);
    EXPECT_TRUE(checked.Control(L"Emissions...").enabled);
    // The flag shared with the sheet and the page's own value must agree; both are back to off
    // after the second click.
    EXPECT_EQ(flags.CleaningStep, 0);
    EXPECT_FALSE(page.Values().CleaningStep);
}

// The same page is shown twice with the flags changed in between. The second run follows the new
// flags, so the enabling must be worked out on each activation and not just when the page is first
// created.
TEST_F(StepOptionalPageTest, EachActivationFollowsTheSheetFlags) {
    flags.DataEntry = 0;
    ui.Cancel();
    Run();
    EXPECT_FALSE(Page().Control(L"Cleaning Step").enabled);
    EXPECT_FALSE(Page().Control(L"Cells...").enabled);
    EXPECT_TRUE(Page().Control(L"Emissions...").enabled);

    flags.DataEntry = 1;
    flags.CleaningStep = 1;
    ui.Cancel();
    Run();
    EXPECT_TRUE(Page().Control(L"Cleaning Step").enabled);
    EXPECT_FALSE(Page().Control(P::IDC_SECOND_INPUT).enabled);
}

// The two basis buttons exclude each other, and the gas phase box is available for total stream
// only. It has to be enabled before the script can check it, hence the click on the basis first.
TEST_F(StepOptionalPageTest, BasisButtonsSetTheBasisAndTheVapourChoice) {
    CFormState total;
    ui.Click(P::IDC_TOTAL_STREAM)
        .Then([&](CScriptedUi& u) { total = u.Current(); })
        .Check(P::IDC_EXCLUDE_GAS_PHASE)
        .Ok();
    Run();
    EXPECT_TRUE(total.Control(P::IDC_EXCLUDE_GAS_PHASE).enabled);
    EXPECT_EQ(total.Control(P::IDC_PURE_COMPONENTS).check, 0);
    EXPECT_TRUE(page.Values().TotalStreamBasis);
    EXPECT_FALSE(page.Values().PureComponentsBasis);
    EXPECT_TRUE(page.Values().ExcludeGasPhase);

    // The second run starts from the values the first one confirmed, so it tests the way back from
    // total stream.
    ui.Click(P::IDC_PURE_COMPONENTS).Ok();
    Run();
    EXPECT_FALSE(Page().Control(P::IDC_EXCLUDE_GAS_PHASE).enabled);
    EXPECT_TRUE(page.Values().PureComponentsBasis);
    EXPECT_FALSE(page.Values().TotalStreamBasis);
}

// Takes the place of the main window and keeps the messages sent to it in order, answering each
// with 0.
class CRecordingHost : public CHostWindow {
public:
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        // Messages about filled lists are left out, so that a test can compare the whole record
        // with the one message it is about.
        if (message != HostComboFilled) {
            sent.emplace_back(message, wParam);
        }
        return 0;
    }
    std::vector<std::pair<uint32_t, intptr_t>> sent;
};

// Clicking the browse button sends the host the identifier of the entry now selected, 5 for WATER.
// Neither that list nor the one at the other end of the page may lose its choice by it.
TEST_F(StepOptionalPageTest, TheBrowseKeepsEveryListsChoice) {
    CRecordingHost host;
    project.Host().MainWindow = &host;
    ui.Choose(L"Second Input :", L"WATER")
        .Choose(L"Third Output :", L"TOLUENE")
        .Click(P::IDC_PICK_SECOND_INPUT)
        .Ok();
    Run();
    // The host is a local of this test while the project belongs to the fixture and lives longer,
    // so the pointer must be cleared before the host goes away.
    project.Host().MainWindow = nullptr;
    EXPECT_EQ(host.sent, (std::vector<std::pair<uint32_t, intptr_t>>{{HostPickPureComponent, 5}}));
    EXPECT_EQ(Page().Control(L"Second Input :").text, L"WATER");
    EXPECT_EQ(Page().Control(L"Third Output :").text, L"TOLUENE");
    EXPECT_EQ(page.Values().OutputIntermediate3ID, 9);
}

TEST_F(StepOptionalPageTest, TheTemplateChoiceIsRecordedInTheStepWhenItIsSaved) {
    WriteTemplateList("Fermentation\t/srv/templates/ferm.rtf\nWash\t/srv/templates/wash.rtf\n");
    Sql(L"UPDATE Step SET OperatingInstructionsTemplateName = 'Wash'");
    page.SetStep(kStep);
    CFormState shown;
    ui.Then([&](CScriptedUi& u) { shown = u.Current(); })
        .Choose(L"Operating Instructions Template:", L"Fermentation")
        .Ok();
    Run();
    EXPECT_EQ(shown.Control(P::IDC_TEMPLATE).entries, (Texts{L"Fermentation", L"Wash"}));
    EXPECT_EQ(shown.Control(P::IDC_TEMPLATE).text, L"Wash");
    EXPECT_EQ(page.TemplateChoice(), 1);
    WriteStepPagesData(ctx, kStep, page.PagesData());
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplateName"), L"Fermentation");
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplatePath"), L"/srv/templates/ferm.rtf");
}

TEST_F(StepOptionalPageTest, APageNeverShownWritesNoTemplate) {
    WriteTemplateList("Wash\t/srv/templates/wash.rtf\n");
    Sql(L"UPDATE Step SET OperatingInstructionsTemplateName = 'Old', "
        L"OperatingInstructionsTemplatePath = '/old'");
    page.SetStep(kStep);
    WriteStepPagesData(ctx, kStep, page.PagesData());
    EXPECT_FALSE(page.PageShown());
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplateName"), L"Old");
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplatePath"), L"/old");
}

TEST_F(StepOptionalPageTest, TheSavedCellsAreClearedForACleaningStep) {
    SetCells(kEcoli, kYeast);
    page.SetStep(kStep);
    page.CellTypes().SetCell(1, kCho);
    WriteStepPagesData(ctx, kStep, page.PagesData());
    EXPECT_EQ(StoredCells(), L"12,16");

    page.Values().CleaningStep = true;
    WriteStepPagesData(ctx, kStep, page.PagesData());
    EXPECT_EQ(StoredCells(), L"null,null");
}

TEST_F(StepOptionalPageTest, CellsOpensTheDialogWhichKeepsItsStateWithThePage) {
    SetCells(kEcoli, -1);
    page.SetStep(kStep);
    ui.Click(L"Cells...").Choose(L"Cell2", L"CELL-YEAST").Ok().Ok();
    EXPECT_EQ(Run(), IDOK);
    ASSERT_EQ(ui.Runs().size(), 2u);
    EXPECT_EQ(ui.Runs()[0].title, L"Cell Types");
    EXPECT_EQ(page.CellTypes().Cell(1), kYeast);
    EXPECT_EQ(StoredCells(), L"12,null");
    WriteStepPagesData(ctx, kStep, page.PagesData());
    EXPECT_EQ(StoredCells(), L"12,13");
}

TEST_F(StepOptionalPageTest, EmissionsRecordsTheConfirmedModelWhenTheStepIsSaved) {
    page.SetStep(kStep);
    std::wstring sourceDuringRun;
    ui.Click(L"Emissions...")
        .Then([&](CScriptedUi&) { sourceDuringRun = ctx.ResourceSource()->name; })
        .Check(CActiformModelDialog::IDC_USE_MODEL)
        .Choose(CActiformModelDialog::IDC_MODEL, L"NRTL")
        .Type(CActiformModelDialog::IDC_COEFFICIENT_1, L"0.3")
        .Type(CActiformModelDialog::IDC_COEFFICIENT_1 + 2, L"-1.5")
        .Ok()
        .Ok();
    const CResourceSource* before = ctx.ResourceSource();
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(sourceDuringRun, L"Actiform");
    EXPECT_EQ(ctx.ResourceSource(), before);
    EXPECT_EQ(page.Values().ActivityCoefficientModel, 4);
    EXPECT_TRUE(page.CoefficientsConfirmed());
    EXPECT_EQ(page.CoefficientIDs()[0], 1u);
    EXPECT_EQ(page.CoefficientIDs()[1], P::kNoCoefficient);
    EXPECT_DOUBLE_EQ(page.CoefficientValues()[2], -1.5);

    WriteStepPagesData(ctx, kStep, page.PagesData());
    const auto model = project.Rows(StepDB(), L"SELECT StepID, UseModel, ModelID FROM "
                                              L"TblActivityModel");
    ASSERT_EQ(model.size(), 1u);
    EXPECT_EQ(ValueText(model[0][0]) + L"," + ValueText(model[0][1]) + L"," +
                  ValueText(model[0][2]),
              L"1,1,4");
    const auto coefficients = project.Rows(
        StepDB(), L"SELECT Position, CoefficientValue FROM TblActivityCoefficient ORDER BY 1");
    ASSERT_EQ(coefficients.size(), 2u);
    EXPECT_EQ(ValueText(coefficients[0][0]) + L"=" + ValueText(coefficients[0][1]), L"1=0.3");
    EXPECT_EQ(ValueText(coefficients[1][0]) + L"=" + ValueText(coefficients[1][1]), L"3=-1.5");
}

TEST_F(StepOptionalPageTest, CancelledEmissionsChangeNothingButTheManagerStays) {
    Sql(L"UPDATE Step SET ActivityCoefficientModel = 3");
    page.SetStep(kStep);
    CFormState dialog;
    ui.Click(L"Emissions...").Then([&](CScriptedUi& u) { dialog = u.Current(); }).Cancel().Ok();
    Run();
    // The dialog starts from the model the step records.
    EXPECT_EQ(dialog.Control(CActiformModelDialog::IDC_MODEL).text, L"Wilson");
    EXPECT_EQ(dialog.Control(CActiformModelDialog::IDC_USE_MODEL).check, 1);
    EXPECT_EQ(page.Values().ActivityCoefficientModel, -1);
    EXPECT_FALSE(page.CoefficientsConfirmed());
    ASSERT_NE(page.CoefficientManager(), nullptr);
    WriteStepPagesData(ctx, kStep, page.PagesData());
    EXPECT_EQ(ValueText(project.Value(StepDB(), L"SELECT count(*) FROM sqlite_master WHERE "
                                                L"name = 'TblActivityModel'")),
              L"0");
}

// The viewer refers to the local topic list, so the previous one is put back before the test ends.
TEST_F(StepOptionalPageTest, HelpShowsItsTopic) {
    std::vector<int32_t> topics;
    auto previous =
        HelpPortal::SetViewer([&](const std::wstring&, int32_t topic) { topics.push_back(topic); });
    ui.Help().Cancel();
    Run();
    HelpPortal::SetViewer(previous);
    EXPECT_EQ(topics, (std::vector<int32_t>{638}));
}

} // namespace
