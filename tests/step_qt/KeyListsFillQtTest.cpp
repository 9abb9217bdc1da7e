// The new-step page's key intermediate lists in real windows: each shows NITROGEN when the sheet
// opens and is filled when it opens or a key is typed into it.

#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "step/StepRequired.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace ids = StepRequiredIds;

TEST(KeyListsFillQtTest, AKeyListIsFilledWhenItOpensOrAKeyIsTypedIntoIt) {
    TestApplication();
    CSampleProject project;
    project.Host().ProjectDirectory += L"/";
    project.Host().WorkFolder += L"/";
    project.ProjectDB().Execute(
        L"INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES (1, 'R', "
        L"'1.0'); INSERT INTO \"Process-To-Project\" VALUES (1, 1, 'R', '1.0')");
    intake::ui::CQtUi ui;
    CIntakeExport exporter;
    constexpr int kPureComponents = 11;
    bool checked = false;
    WhenOpen([&] {
        QDialog* dialog = ui.ActiveDialog();
        ASSERT_NE(dialog, nullptr);
        auto* input = Widget<QComboBox>(dialog, ids::KeyInput);
        auto* output = Widget<QComboBox>(dialog, ids::KeyOutput);
        ASSERT_NE(input, nullptr);
        ASSERT_NE(output, nullptr);
        for (QComboBox* list : {input, output}) {
            EXPECT_EQ(list->count(), 1) << "only the shown entry before the list is needed";
            EXPECT_EQ(list->currentText(), QStringLiteral("NITROGEN"));
        }

        input->showPopup();
        EXPECT_EQ(input->count(), kPureComponents);
        EXPECT_EQ(input->currentText(), QStringLiteral("NITROGEN"));
        EXPECT_TRUE(Items(input).contains(QStringLiteral("WATER")));
        input->hidePopup();
        EXPECT_EQ(output->count(), 1);

        output->setFocus();
        QTest::keyClick(output, Qt::Key_W);
        EXPECT_EQ(output->count(), kPureComponents);
        EXPECT_EQ(output->currentText(), QStringLiteral("WATER"));
        checked = true;
        dialog->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click();
    });
    int32_t stepID = -1;
    std::wstring name;
    std::wstring version;
    ASSERT_EQ(exporter.NewOrEditStep(1, L"R", L"1.0", -1, &stepID, &name, &version,
                                     project.WFile(""), 2, -1),
              2);
    EXPECT_TRUE(checked);
    // NITROGEN is material 1, WATER material 5 in the sample.
    EXPECT_EQ(project.Value(*project.StepDB(stepID),
                            L"SELECT KeyInputIntermediateID || ',' || KeyOutputIntermediateID "
                            L"FROM Step"),
              intake::CDbValue(std::wstring(L"1,5")));
}
