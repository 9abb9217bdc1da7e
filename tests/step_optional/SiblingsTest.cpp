#include "StepOptionalTestSupport.h"
#include "intake/ScriptedUi.h"
#include "intake/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "siblings/ActiformCoeffModelDlgMgr.h"
#include "siblings/ActiformModelDialog.h"
#include "siblings/ActiformTable.h"
#include "siblings/ProctextEntry.h"
#include "siblings/ProctextTemplateList.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

using Texts = std::vector<std::wstring>;

class SiblingsTest : public ::testing::Test, public CStepFixture {
protected:
    // The stream is a temporary, so the file is written and closed before the next statement reads
    // it.
    void WriteTemplateList(const std::string& text) {
        std::ofstream(project.Folder() + "/OperatingInstructionTemplates.txt") << text;
    }
};

// Name and path are separated by a tab. The empty line and the line that starts with a tab have no
// name and are skipped; a line without a tab is kept with an empty path. Blanks and the carriage
// return around both parts are cut off. A missing file counts as an empty list.
TEST_F(SiblingsTest, TheTemplateListSkipsLinesWithoutANameAndTrims) {
    WriteTemplateList("Fermentation\t/t/ferm.rtf\n\n\t/t/nameless.rtf\n  Wash  \t /t/wash.rtf \r\n"
                      "Notes only\n");
    const auto templates =
        ReadProctextTemplates(ProctextTemplateListPath(project.Host().ProjectDirectory));
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0].name, L"Fermentation");
    EXPECT_EQ(templates[1].name, L"Wash");
    EXPECT_EQ(templates[1].path, L"/t/wash.rtf");
    EXPECT_EQ(templates[2].path, L"");
    EXPECT_TRUE(ReadProctextTemplates(L"/nonexistent/list.txt").empty());
    EXPECT_EQ(ProctextTemplateListPath(L"/p/"), L"/p/OperatingInstructionTemplates.txt");
    EXPECT_EQ(ProctextTemplateListPath(L""), L"");
}

// Creates its window in the constructor, because the list is filled without DoModal, and destroys
// it with the object.
class CList : public CDialog {
public:
    CList() : CDialog({1, L"List", {{10, ControlKind::DropList, L"Template :"}}}) {
        CreateFromTemplate();
    }
    ~CList() override { DestroyWindow(); }
    CComboBox* List() { return GetComboBox(10); }
};

TEST_F(SiblingsTest, ARecordedTemplateMissingFromTheListIsOfferedAndKept) {
    WriteTemplateList("Wash\t/t/wash.rtf\n");
    Sql(L"UPDATE Step SET OperatingInstructionsTemplateName = 'Retired', "
        L"OperatingInstructionsTemplatePath = '/t/retired.rtf'");
    CList form;
    EXPECT_EQ(ProctextEntry(ctx).populateOperatingInstructionsTemplateCombo(&StepDB(), form.List()),
              1);
    const CFormState state = CaptureForm(form);
    EXPECT_EQ(state.Control(10).entries, (Texts{L"Retired", L"Wash"}));
    EXPECT_EQ(state.Control(10).text, L"Retired");
    EXPECT_EQ(state.Control(10).selectedValue, ProctextEntry::kRecordedTemplate);

    EXPECT_EQ(ProctextEntry(ctx).setOperatingInstructionsTemplate(&StepDB(), 0), 1);
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplatePath"), L"/t/retired.rtf");
    EXPECT_EQ(ProctextEntry(ctx).setOperatingInstructionsTemplate(&StepDB(), 2), 0); // unknown
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplateName"), L"Retired");
    EXPECT_EQ(ProctextEntry(ctx).setOperatingInstructionsTemplate(&StepDB(), -1), 1);
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplateName"), L"null");
    EXPECT_EQ(StepColumn(L"OperatingInstructionsTemplatePath"), L"null");
}

TEST_F(SiblingsTest, ANewStepGetsTheListWithoutSelection) {
    WriteTemplateList("Wash\t/t/wash.rtf\n");
    CList form;
    EXPECT_EQ(ProctextEntry(ctx).populateOperatingInstructionsTemplateCombo(nullptr, form.List()),
              1);
    EXPECT_EQ(form.List()->GetCount(), 1);
    EXPECT_EQ(form.List()->GetCurSel(), -1);
    EXPECT_EQ(ProctextEntry(ctx).setOperatingInstructionsTemplate(nullptr, 1), 0);
    EXPECT_EQ(ProctextEntry(ctx).populateOperatingInstructionsTemplateCombo(&StepDB(), nullptr), 0);
}

// Empty or blank text is readable and means that no coefficient is set. A comma is no decimal sign
// and inf is no number here, while blanks around a number and an exponent are accepted: -3e2 gives
// -300.
TEST(ActiformModelDialogTest, CoefficientTexts) {
    struct Case {
        const wchar_t* text;
        bool readable, isSet;
        double value;
    };
    for (const Case& c :
         {Case{L"", true, false, 0}, Case{L"   ", true, false, 0}, Case{L"0.25", true, true, 0.25},
          Case{L" -3e2 ", true, true, -300}, Case{L"1,5", false, false, 0},
          Case{L"abc", false, false, 0}, Case{L"inf", false, false, 0}}) {
        bool isSet = false;
        double value = 0;
        EXPECT_EQ(CActiformModelDialog::ParseCoefficient(c.text, isSet, value), c.readable)
            << c.text;
        if (c.readable) {
            EXPECT_EQ(isSet, c.isSet) << c.text;
            if (c.isSet) {
                EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            }
        }
    }
}

TEST_F(SiblingsTest, TheModelDialogRefusesAModelessUseAndAnUnreadableCoefficient) {
    CScriptedUi ui;
    CCoeffModelDlgMgr manager(ctx, kStep, -1, -1, 1, static_cast<unsigned long>(-1));
    ui.Check(CActiformModelDialog::IDC_USE_MODEL)
        .Ok()
        .Choose(CActiformModelDialog::IDC_MODEL, L"Wilson")
        .Type(CActiformModelDialog::IDC_COEFFICIENT_1 + 4, L"x")
        .Ok()
        .Then([](CScriptedUi& u) {
            EXPECT_EQ(u.Current().Focus().id, CActiformModelDialog::IDC_COEFFICIENT_1 + 4);
        })
        .Cancel();
    manager.loadDialog();
    EXPECT_EQ(manager.DoModal(), IDCANCEL);
    EXPECT_EQ(ui.MessageTexts(), (Texts{L"Please select a model.", L"Please enter a number."}));
    EXPECT_FALSE(manager.getUseCorvane());
}

TEST_F(SiblingsTest, UpdateTableRecordsOnlyConfirmedValues) {
    CActiformCoefficients values;
    values.useModel = true;
    values.modelID = 2;
    values.Set(0, 1.25);
    CCoeffModelDlgMgr manager(ctx, kStep, -1, -1, 1, 2);
    manager.setStepArrays(values.ids.data(), values.values.data());
    manager.UpdateTable(kStep);
    EXPECT_EQ(ValueText(project.Value(StepDB(), L"SELECT count(*) FROM sqlite_master WHERE "
                                                L"name LIKE 'TblActivity%'")),
              L"0");

    manager.SetSaveMng(true);
    manager.UpdateTable(kStep);
    manager.UpdateTable(kStep); // replaces, never adds
    CActiformCoefficients read;
    ASSERT_TRUE(ReadActiformTable(StepDB(), kStep, read));
    EXPECT_TRUE(read.useModel);
    EXPECT_EQ(read.modelID, 2u);
    EXPECT_EQ(read.ids[0], 1u);
    EXPECT_DOUBLE_EQ(read.values[0], 1.25);
    EXPECT_EQ(read.ids[1], CActiformCoefficients::kNoID);
    EXPECT_EQ(ValueText(project.Value(StepDB(), L"SELECT count(*) FROM TblActivityCoefficient")),
              L"1");
}

TEST_F(SiblingsTest, AnUnconfirmedDialogStartsFromWhatTheStepRecords) {
    CActiformCoefficients recorded;
    recorded.useModel = true;
    recorded.modelID = 5;
    recorded.Set(3, 7.5);
    WriteActiformTable(StepDB(), kStep, recorded);

    CScriptedUi ui;
    CCoeffModelDlgMgr manager(ctx, kStep, -1, -1, 1, static_cast<unsigned long>(-1));
    CActiformCoefficients none;
    manager.setStepArrays(none.ids.data(), none.values.data());
    ui.Then([](CScriptedUi& u) {
          EXPECT_EQ(u.Current().Control(CActiformModelDialog::IDC_MODEL).text, L"UNIQUAC");
          EXPECT_EQ(u.Current().Control(CActiformModelDialog::IDC_COEFFICIENT_1 + 3).text, L"7.5");
      }).Ok();
    manager.loadDialog();
    EXPECT_EQ(manager.DoModal(), IDOK);
    EXPECT_EQ(manager.getModelID(), 5u);
    uint32_t ids[20];
    double values[20];
    manager.getCoefficientArrays(ids, values);
    EXPECT_EQ(ids[3], 4u);
    EXPECT_DOUBLE_EQ(values[3], 7.5);
    EXPECT_TRUE(ui.Problems().empty());
}

} // namespace
