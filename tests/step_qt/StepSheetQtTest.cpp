#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "step/StepRequired.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace ids = StepRequiredIds;

namespace {

// isVisibleTo asks whether a label would show if the dialog did, so labels on tab pages that are
// not current drop out. "&Facility:" comes back as "Facility:", ready for whole-text comparison.
QStringList Labels(QDialog* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisibleTo(dialog)) {
            texts << QString(label->text())
                         .remove(QLatin1Char('&')); // as shown, without the mnemonic mark
        }
    }
    return texts;
}

// adjustSize resizes the dialog to its layout's hint before the picture is taken, so call this
// only where the size itself is not under test.
bool Save(QDialog* dialog, const char* name) {
    dialog->adjustSize();
    return dialog->grab().save(ArtifactPath(QString::fromLatin1(name)));
}

// The sample project with a process "Reaction" holding its START step.
class StepSheetQtTest : public ::testing::Test {
protected:
    // TestApplication runs first in the body because Qt needs its QApplication before a widget is
    // created; the members below are already constructed by then.
    StepSheetQtTest() {
        TestApplication();
        // CSampleProject sets these folders without a closing slash. With it they have the same
        // form as WFile(""), which yields the folder plus "/".
        project.Host().ProjectDirectory += L"/";
        project.Host().WorkFolder += L"/";
        intake::CDatabase& db = project.ProjectDB();
        db.Execute(L"INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) "
                   L"VALUES (1, 'Reaction', '1.0')");
        db.Execute(L"INSERT INTO \"Process-To-Project\" VALUES (1, 1, 'Reaction', '1.0')");
        // Step 1 is START: the edit tests pass 1 as the step, and the next new step is expected to
        // get 2.
        db.Execute(L"INSERT INTO \"Step-To-Process\" VALUES (1, 'Reaction', '1.0', 1, 'START', "
                   L"NULL, 0)");
    }

    // The callback is queued before the blocking call. The -1 after the version asks for a new
    // step, where the edit tests pass 1; the name and version handed back are dropped.
    int32_t NewStep(std::function<void()> whenOpen, int32_t* stepID) {
        WhenOpen(std::move(whenOpen));
        std::wstring name, version;
        return exporter.NewOrEditStep(1, L"Reaction", L"1.0", -1, stepID, &name, &version,
                                      project.WFile(""), 2, -1);
    }

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CQtUi ui;
    CIntakeExport exporter;
};

} // namespace

TEST_F(StepSheetQtTest, NewStepPageShowsItsChoicesAndSavesFromTheWindow) {
    bool checked = false;
    int32_t stepID = -1;
    const int32_t code = NewStep(
        [&] {
            QDialog* dialog = ui.ActiveDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add a Step/Version"));
            auto* tabs = dialog->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(0), QStringLiteral("Required"));
            EXPECT_EQ(tabs->tabText(1), QStringLiteral("Optional"));
            EXPECT_EQ(tabs->tabText(2), QStringLiteral("Comments"));
            auto* group = dialog->findChild<QGroupBox*>();
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title().trimmed(), QStringLiteral("Please select one"));
            const QStringList labels = Labels(dialog);
            for (const char* label :
                 {"Step Name:", "Version:", "Facility:", "Key Input Intermediate:",
                  "Key Output Intermediate:", "Input Unit of Measure Set:",
                  "Output Unit of Measure Set:"}) {
                EXPECT_TRUE(labels.contains(QString::fromLatin1(label))) << label;
            }
            auto* enter = Widget<QRadioButton>(dialog, ids::EnterNew);
            auto* copy = Widget<QRadioButton>(dialog, ids::CopyExisting);
            ASSERT_NE(enter, nullptr);
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(enter->isChecked());
            EXPECT_EQ(copy->text().remove(QLatin1Char('&')),
                      QStringLiteral("Copy an Existing Step"));
            EXPECT_EQ(Widget<QLineEdit>(dialog, ids::StepName)->text(), QStringLiteral("Step1"));
            EXPECT_EQ(Widget<QComboBox>(dialog, ids::Facility)->currentText(),
                      QStringLiteral("Generic Plant"));
            EXPECT_EQ(Widget<QComboBox>(dialog, ids::KeyInput)->currentText(),
                      QStringLiteral("NITROGEN"));
            EXPECT_EQ(Items(Widget<QComboBox>(dialog, ids::InputUomSet)),
                      (QStringList{QStringLiteral("English"), QStringLiteral("Metric"),
                                   QStringLiteral("SI")}));
            auto* copyList = Widget<QComboBox>(dialog, ids::CopyList);
            ASSERT_NE(copyList, nullptr);
            EXPECT_FALSE(copyList->isEnabled());
            EXPECT_EQ(Items(copyList), (QStringList{QStringLiteral("START ()")}));
            EXPECT_TRUE(Save(dialog, "step-new-required-page.png"));

            auto* nameBox = Widget<QLineEdit>(dialog, ids::StepName);
            nameBox->selectAll();
            QTest::keyClicks(nameBox, QStringLiteral("Reactor"));
            checked = true;
            dialog->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click();
        },
        &stepID);
    EXPECT_TRUE(checked);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(stepID, 2);
    const intake::CDbValue name = project.Value(*project.StepDB(2), L"SELECT StepName FROM Step");
    EXPECT_EQ(name, intake::CDbValue(std::wstring(L"Reactor")));
}

TEST_F(StepSheetQtTest, EditPageShowsTheLoadedStep) {
    bool checked = false;
    WhenOpen([&] {
        QDialog* dialog = ui.ActiveDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit a Step/Version"));
        const QStringList labels = Labels(dialog);
        for (const char* label : {"Step Name :", "Version :", "Facility :",
                                  "Key Input Intermediate :", "Key Output Intermediate :",
                                  "Input Unit of Measure Set :", "Output Unit of Measure Set :"}) {
            EXPECT_TRUE(labels.contains(QString::fromLatin1(label))) << label;
        }
        EXPECT_EQ(Widget<QLineEdit>(dialog, ids::StepName)->text(), QStringLiteral("START"));
        EXPECT_EQ(Widget<QComboBox>(dialog, ids::Facility)->currentText(),
                  QStringLiteral("Generic Plant"));
        EXPECT_EQ(Widget<QComboBox>(dialog, ids::InputUomSet)->currentText(),
                  QStringLiteral("Metric"));
        // findChild gives null when no such widget exists: the choice between entering and copying
        // belongs to the new-step page.
        EXPECT_EQ(Widget<QRadioButton>(dialog, ids::EnterNew), nullptr);
        EXPECT_TRUE(Save(dialog, "step-edit-required-page.png"));
        checked = true;
        dialog->reject();
    });
    std::wstring name, version;
    EXPECT_EQ(exporter.NewOrEditStep(1, L"Reaction", L"1.0", 1, nullptr, &name, &version,
                                     project.WFile(""), 2, -1),
              0);
    EXPECT_TRUE(checked);
}

TEST_F(StepSheetQtTest, TheSheetKeepsItsSizeAcrossTabsWithinTheSmallScreen) {
    bool checked = false;
    WhenOpen([&] {
        QDialog* dialog = ui.ActiveDialog();
        ASSERT_NE(dialog, nullptr);
        auto* tabs = dialog->findChild<QTabWidget*>();
        const QSize first = dialog->size();
        for (const int tab : {1, 2, 0, 2}) {
            tabs->setCurrentIndex(tab);
            // Layout changes are posted as events, so they must be handled before the sizes are
            // compared.
            QApplication::processEvents();
            EXPECT_EQ(dialog->size(), first) << "tab " << tab;
        }
        // These two limits do not depend on the screen in use: 1366 wide and 768 - 40 = 728 high,
        // window frame included. The check after them uses the actual screen.
        EXPECT_LE(dialog->frameGeometry().width(), 1366);
        EXPECT_LE(dialog->frameGeometry().height(), 768 - 40); // room for a desktop panel
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        checked = true;
        dialog->reject();
    });
    std::wstring name, version;
    exporter.NewOrEditStep(1, L"Reaction", L"1.0", 1, nullptr, &name, &version, project.WFile(""),
                           2, -1);
    EXPECT_TRUE(checked);
}
