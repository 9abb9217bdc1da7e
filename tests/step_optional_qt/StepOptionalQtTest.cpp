#include "intake/QtUi.h"
#include "intake/ui/PropertySheet.h"
#include "step/CellTypeDialog.h"
#include "step/NewStepRequired.h"
#include "step/StepOptional.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// The search covers nested children too, so a group is found at whatever depth the layout puts it.
// Titles are trimmed to make the comparison independent of padding.
QStringList GroupTitles(QDialog* dialog) {
    QStringList titles;
    for (const QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
        titles << box->title().trimmed();
    }
    return titles;
}

class StepOptionalQtTest : public ::testing::Test {
protected:
    StepOptionalQtTest() { TestApplication(); }
    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    CQtUi ui;
};

TEST_F(StepOptionalQtTest, TheOptionalPageShowsItsGroupsListsAndLabels) {
    CStepSheetFlags flags;
    CStepOptional page(ctx, flags);
    page.Values().InputIntermediate2Name = L"WATER";
    CPropertySheet sheet(L"Edit a Step/Version");
    sheet.AddPage(page);
    bool checked = false;
    WhenOpen([&] {
        QDialog* dialog = ui.ActiveDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit a Step/Version"));
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Optional"));
        for (const char* title : {"Cleaning", "Start Time", "Input", "Output", "Batch Size Basis",
                                  "Step Output Mixture"}) {
            EXPECT_TRUE(GroupTitles(dialog).contains(QString::fromLatin1(title))) << title;
        }
        auto* second = Widget<QComboBox>(dialog, CStepOptional::IDC_SECOND_INPUT);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->count(), 11);
        EXPECT_EQ(second->currentText(), QStringLiteral("WATER"));
        EXPECT_TRUE(Items(second).contains(QStringLiteral("TOLUENE")));
        auto* pure = Widget<QRadioButton>(dialog, CStepOptional::IDC_PURE_COMPONENTS);
        ASSERT_NE(pure, nullptr);
        EXPECT_TRUE(pure->isChecked());
        EXPECT_EQ(pure->text().remove(QLatin1Char('&')),
                  QStringLiteral("Pure Components (for Life Sciences or Chemicals)"));
        auto* cells = Widget<QPushButton>(dialog, CStepOptional::IDC_CELLS);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->text().remove(QLatin1Char('&')), QStringLiteral("Cells..."));
        dialog->adjustSize();
        const QPixmap shot = dialog->grab();
        EXPECT_TRUE(shot.save(ArtifactPath(QStringLiteral("step-optional-page.png"))));
        checked = true;
        dialog->reject();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
}

TEST_F(StepOptionalQtTest, TheCellTypesDialogShowsBothRows) {
    project.StepDB(1)->Execute(L"UPDATE CellType SET CellID = 12 WHERE ID = 1");
    CCellTypeDialog dialog(ctx);
    ASSERT_TRUE(dialog.Load(1));
    bool checked = false;
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Cell Types"));
        auto* label = Widget<QLabel>(window, CCellTypeDialog::IDC_CELL1_LABEL);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Cell1"));
        auto* first = Widget<QComboBox>(window, CCellTypeDialog::IDC_CELL1);
        auto* second = Widget<QComboBox>(window, CCellTypeDialog::IDC_CELL2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(Items(first),
                  (QStringList{QStringLiteral("CELL-ECOLI"), QStringLiteral("CELL-YEAST")}));
        EXPECT_EQ(first->currentText(), QStringLiteral("CELL-ECOLI"));
        EXPECT_EQ(second->currentIndex(), -1);
        window->adjustSize();
        EXPECT_TRUE(window->grab().save(ArtifactPath(QStringLiteral("cell-types-dialog.png"))));
        checked = true;
        window->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
}

TEST_F(StepOptionalQtTest, AStoredMaterialThatIsNoPureComponentIsShownAndKept) {
    CStepSheetFlags flags;
    CStepOptional page(ctx, flags);
    page.Values().OutputIntermediate2ID = 12;
    page.Values().OutputIntermediate2Name = L"CELL-ECOLI";
    CPropertySheet sheet(L"Edit a Step/Version");
    sheet.AddPage(page);
    bool checked = false;
    WhenOpen([&] {
        QDialog* dialog = ui.ActiveDialog();
        ASSERT_NE(dialog, nullptr);
        auto* second = Widget<QComboBox>(dialog, CStepOptional::IDC_SECOND_OUTPUT);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->currentText(), QStringLiteral("CELL-ECOLI"));
        EXPECT_EQ(second->count(), 12);
        checked = true;
        dialog->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(page.Values().OutputIntermediate2ID, 12);
}

TEST_F(StepOptionalQtTest, APlainRefusalOfTheRequiredPageKeepsTheOptionalTab) {
    CStepSheetFlags flags;
    CStepOptional optional(ctx, flags);
    CNewStepRequired required(ctx, flags, optional.Values());
    required.m_StepName = L"Reactor";
    required.m_StepVersionName = L"1.0";
    CPropertySheet sheet(L"Add a Step/Version");
    sheet.AddPage(required);
    sheet.AddPage(optional);
    QString shown;
    int tabWhileShown = -1;
    int tabAfter = -1;
    WhenOpen([&] {
        QDialog* dialog = ui.ActiveDialog();
        ASSERT_NE(dialog, nullptr);
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
        // The new page proposes NITROGEN as key input; the second input takes it too.
        QTest::keyClicks(Widget<QComboBox>(dialog, CStepOptional::IDC_SECOND_INPUT),
                         QStringLiteral("NI"));
        QTimer::singleShot(0, [&, tabs] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            tabWhileShown = tabs->currentIndex();
            box->button(QMessageBox::Ok)->click();
        });
        dialog->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click();
        tabAfter = tabs->currentIndex();
        dialog->reject();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, QStringLiteral(
                         "The second input should not be the same as the Key Input Intermediate!"));
    EXPECT_EQ(tabWhileShown, 1);
    EXPECT_EQ(tabAfter, 1);
}

} // namespace
