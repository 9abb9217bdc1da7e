#include "comments/CommentCodec.h"
#include "comments/StepComments.h"
#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "intake/ui/PropertySheet.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"
#include "unitproc/UPDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;

// The unit procedure dialog and the step's comments page in real Qt widgets on a sample
// project, with a picture of each saved under <build>/test-artifacts.

namespace {

// Deletes the picture of an earlier run first, so a failed save cannot pass on a stale file.
// Loading the file again shows that it holds a readable image.
void SaveShot(QWidget* window, const QString& file) {
    const QString path = ArtifactPath(file);
    QFile::remove(path);
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    EXPECT_FALSE(QImage(path).isNull());
}

// isVisible is false for a label whose parent is hidden, so only labels the user could see are
// returned.
QStringList VisibleLabels(QWidget* window) {
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            texts << QString(label->text())
                         .remove(QLatin1Char('&')); // as shown, without the mnemonic mark
        }
    }
    return texts;
}

// Runs `steps` in the modal run about to start; a window still open afterwards is cancelled.
void WhenOpen(CQtUi& ui, std::function<void(QDialog*)> steps) {
    // The zero timer fires once an event loop runs, which is that of the modal call made after
    // this function returns. The steps are copied because the parameter is gone by then; ui is
    // held by reference and must outlive the run.
    QTimer::singleShot(0, [&ui, steps] {
        QDialog* window = ui.ActiveDialog();
        ASSERT_NE(window, nullptr);
        steps(window);
        // Without this the modal call would never return. A failed ASSERT inside the steps leaves
        // only the steps, so control still gets here and the window is closed.
        if (window->isVisible()) {
            window->reject();
        }
    });
}

class UnitProcedureQt : public ::testing::Test {
protected:
    UnitProcedureQt() { TestApplication(); }
    CSampleProject sample;
    const intake::CIntakeContext& ctx{sample.Context()};
    CQtUi ui;
    CIntakeExport exporter;
};

} // namespace

TEST_F(UnitProcedureQt, TheDialogShowsItsLabelsListAndTitleAndSaves) {
    bool seen = false;
    WhenOpen(ui, [&](QDialog* window) {
        seen = true;
        window->adjustSize();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Add a Unit Procedure"));
        const QStringList labels = VisibleLabels(window);
        EXPECT_TRUE(labels.contains(QStringLiteral("Name :")));
        EXPECT_TRUE(labels.contains(QStringLiteral("Primary Equipment Unit :")));
        auto* name = Widget<QLineEdit>(window, IDC_UP_NAME);
        auto* list = Widget<QComboBox>(window, IDC_UP_PRIMARY_EQUIPMENT);
        auto* pick = Widget<QAbstractButton>(window, IDC_UP_PICK_EQUIPMENT);
        ASSERT_TRUE(name && list && pick);
        // The names are expected in alphabetical order, which also fixes the positions: T-301
        // stands at index 5.
        EXPECT_EQ(Items(list),
                  (QStringList{"D-501", "F-401", "R-101", "R-102", "R-801", "T-301", "V-201"}));
        EXPECT_FALSE(pick->isEnabled());
        EXPECT_TRUE(pick->isVisible());

        // Of the 55 keys sent, the field keeps the first 50.
        QTest::keyClicks(name, QString(55, QLatin1Char('x')));
        EXPECT_EQ(name->text().size(), 50) << "typing stops at the limit";
        // The field is full, so the old text is selected for the first new key to replace it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Transfer"));
        const int tank = list->findText(QStringLiteral("T-301"));
        list->setCurrentIndex(tank);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand.
        emit list->activated(tank); // as a mouse pick
        SaveShot(window, QStringLiteral("unit-procedure-dialog.png"));
        QPushButton* ok = Widget<QPushButton>(window, IDOK);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    int32_t id = -1;
    std::wstring name;
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(1, -1, &id, &name), 1);
    // Had the call returned without running its event loop, none of the checks in the steps would
    // have run; this flag catches that.
    EXPECT_TRUE(seen);
    EXPECT_EQ(name, L"Transfer");
    // Reads the row back by the returned identifier. The stored 4 differs from T-301's list index
    // of 5, so a saved list position would fail here.
    EXPECT_EQ(
        sample.Value(*sample.StepDB(1),
                     L"SELECT PrimaryEquipmentID FROM UnitProcedure WHERE UnitProcedureID = " +
                         std::to_wstring(id)),
        intake::CDbValue{int64_t{4}});
}

TEST_F(UnitProcedureQt, TheCommentsPageShowsTheStoredComment) {
    std::wstring rtf = L"{\\rtf1\\ansi\\b Charge slowly\\b0\\par Keep below 40 C.\\par}";
    CompressComment(rtf);
    sample.StepDB(1)->Execute(
        L"INSERT INTO TblCommentData (CommentTypeID, CommentRTF, CommentText) VALUES (1, :r, '')",
        {{L"r", intake::CDbValue{rtf}}});
    CStepComments page(ctx, L"/tmp/");
    CPropertySheet sheet(L"Step");
    sheet.AddPage(page);
    page.SetStep(1);
    bool seen = false;
    WhenOpen(ui, [&](QDialog* window) {
        seen = true;
        auto* tabs = window->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Comments"));
        const QStringList labels = VisibleLabels(window);
        EXPECT_TRUE(labels.contains(QStringLiteral("The Comment Type is :")));
        EXPECT_TRUE(labels.contains(
            QStringLiteral("Quick View (Embedded objects visible within popup editor):")));
        EXPECT_FALSE(labels.contains(QStringLiteral("Link Documents :")));
        auto* list = Widget<QComboBox>(window, IDC_STEP_COMMENT_TYPE);
        auto* view = Widget<QTextEdit>(window, IDC_STEP_QUICK_VIEW);
        ASSERT_TRUE(list && view);
        EXPECT_EQ(Items(list), (QStringList{"Environmental", "General", "Quality", "Safety"}));
        EXPECT_EQ(list->currentText(), QStringLiteral("General"));
        EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Charge slowly")));
        ASSERT_NE(Widget<QPushButton>(window, IDC_STEP_EDIT_COMMENT), nullptr);
        window->resize(520, 380);
        SaveShot(window, QStringLiteral("step-comments-page.png"));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
}

TEST_F(UnitProcedureQt, EditingShowsTheEditTitle) {
    int32_t id = -1;
    std::wstring name;
    WhenOpen(ui, [&](QDialog* window) {
        QTest::keyClicks(Widget<QLineEdit>(window, IDC_UP_NAME), QStringLiteral("Charge"));
        auto* list = Widget<QComboBox>(window, IDC_UP_PRIMARY_EQUIPMENT);
        list->setCurrentIndex(0);
        emit list->activated(0);
        QTest::mouseClick(Widget<QPushButton>(window, IDOK), Qt::LeftButton);
    });
    // The first run creates the procedure whose identifier the second run edits, so the test stops
    // here if that fails.
    ASSERT_EQ(exporter.NewOrEditUnitProcedure(1, -1, &id, &name), 1);
    QString title;
    WhenOpen(ui, [&](QDialog* window) { title = window->windowTitle(); });
    // The result is not checked: the steps only note the title, after which WhenOpen cancels the
    // window.
    exporter.NewOrEditUnitProcedure(1, id, &id, &name);
    EXPECT_EQ(title, QStringLiteral("Edit a Unit Procedure"));
}
