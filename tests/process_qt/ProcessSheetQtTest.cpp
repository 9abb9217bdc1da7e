#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "intake/Text.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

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
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;

// The process sheet in real Qt widgets on a sample project: what the user sees on each page,
// with a picture of each page saved under <build>/test-artifacts.

namespace {

QStringList VisibleLabels(QWidget* page) {
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // Qt reports a label on a tab page that is not current as not visible, so the caller has
        // to switch to the page before asking for its labels.
        if (label->isVisible()) {
            texts << QString(label->text())
                         .remove(QLatin1Char('&')); // as shown, without the mnemonic mark
        }
    }
    return texts;
}

// Saves a picture of the window as it is drawn now.
void SaveShot(QDialog* window, const QString& file) {
    const QString path = ArtifactPath(file);
    // A picture left by an earlier run would let the checks below pass even when nothing new was
    // written.
    QFile::remove(path);
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    EXPECT_FALSE(QImage(path).isNull());
}

class ProcessSheetQt : public ::testing::Test {
protected:
    ProcessSheetQt() { TestApplication(); }

    int32_t Run(int32_t processID, std::function<void(QDialog*)> steps) {
        // The zero timer fires only once an event loop runs, which is the dialog's own loop. The
        // steps are captured by value because the lambda runs later, from within the call below.
        QTimer::singleShot(0, [this, steps] {
            QDialog* window = ui.ActiveDialog();
            ASSERT_NE(window, nullptr);
            steps(window);
            // Steps that leave the dialog open would keep NewOrEditProcess waiting for ever, so
            // Cancel ends it. Steps that already closed it, as a click on OK does, skip this.
            if (window->isVisible()) {
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("sheetCancel")),
                                  Qt::LeftButton);
            }
        });
        return exporter.NewOrEditProcess(processID, &newID, &name, &version,
                                         intake::FromUtf8(project.Folder()) + L"/");
    }

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    CQtUi ui;
    CIntakeExport exporter;
    int32_t newID = -1;
    std::wstring name, version;
};

TEST_F(ProcessSheetQt, BothPagesShowTheirLabelsListsAndTitle) {
    bool seen = false;
    Run(-1, [&](QDialog* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Add a new Process/Version"));
        auto* tabs = window->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Required"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Optional"));

        const QStringList required = VisibleLabels(tabs->widget(0));
        for (const char* label :
             {"Process Name :", "Process Version :", "Key Raw Material :", "Final Product :",
              "Comment Type :", "Quick View (Embedded objects visible within popup editor):"}) {
            EXPECT_TRUE(required.contains(QString::fromUtf8(label))) << label;
        }
        EXPECT_EQ(Widget<QLineEdit>(window, 1047)->text(), QStringLiteral("Process1"));
        EXPECT_EQ(Widget<QLineEdit>(window, 1001)->text(), QStringLiteral("1.0"));
        for (int32_t id : {1024, 1023}) {
            auto* list = Widget<QComboBox>(window, id);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 11);
            EXPECT_EQ(list->itemText(0), QStringLiteral("ACETONE"));
            EXPECT_EQ(list->currentText(), QStringLiteral("NITROGEN"));
        }
        EXPECT_EQ(Items(Widget<QComboBox>(window, 1058)),
                  (QStringList{"Environmental", "General", "Quality", "Safety"}));
        EXPECT_EQ(Widget<QComboBox>(window, 1058)->currentText(), QStringLiteral("General"));
        EXPECT_EQ(Widget<QAbstractButton>(window, 1177)->text(), QStringLiteral("..."));
        EXPECT_EQ(Widget<QAbstractButton>(window, 1178)->text(), QStringLiteral("..."));
        EXPECT_EQ(Widget<QAbstractButton>(window, 1068)->text().remove(QLatin1Char('&')),
                  QStringLiteral("Edit Comment"));
        SaveShot(window, QStringLiteral("process-required.png"));

        tabs->setCurrentIndex(1);
        const QStringList optional = VisibleLabels(tabs->widget(1));
        EXPECT_TRUE(optional.contains(QStringLiteral("Start Date Time :")));
        EXPECT_TRUE(optional.contains(QStringLiteral("Output Unit of Measure Set :")));
        EXPECT_FALSE(Widget<QLineEdit>(window, 1052)->text().isEmpty());
        EXPECT_EQ(Items(Widget<QComboBox>(window, 1056)), (QStringList{"English", "Metric", "SI"}));
        EXPECT_EQ(Widget<QComboBox>(window, 1056)->currentText(), QStringLiteral("SI"));
        EXPECT_FALSE(Widget<QLineEdit>(window, 1063)->isVisible()); // the unused group
        SaveShot(window, QStringLiteral("process-optional.png"));
        seen = true;
    });
    EXPECT_TRUE(seen);
}

TEST_F(ProcessSheetQt, WhatIsTypedIsSavedOnOk) {
    EXPECT_EQ(Run(-1,
                  [](QDialog* window) {
                      auto* box = Widget<QLineEdit>(window, 1047);
                      box->selectAll();
                      QTest::keyClicks(box, QStringLiteral("Dryer"));
                      // Typing a letter in a closed combo box selects the next entry starting with
                      // it, here WATER, whose material ID is the 5 read back below.
                      QTest::keyClick(Widget<QComboBox>(window, 1023), Qt::Key_W);
                      QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("sheetOk")),
                                        Qt::LeftButton);
                      EXPECT_FALSE(window->isVisible());
                  }),
              1);
    EXPECT_EQ(name, L"Dryer");
    EXPECT_EQ(std::get<int64_t>(project.Value(project.ProjectDB(),
                                              L"SELECT FinalProductMaterialID FROM Process")),
              5);

    // The same process again, now in edit mode.
    bool seen = false;
    // Uses the ID stored by the first run. These steps press no button, so Run cancels the sheet.
    Run(newID, [&](QDialog* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit a Process/Version"));
        EXPECT_EQ(Widget<QLineEdit>(window, 1047)->text(), QStringLiteral("Dryer"));
        EXPECT_EQ(Widget<QComboBox>(window, 1023)->currentText(), QStringLiteral("WATER"));
        seen = true;
    });
    EXPECT_TRUE(seen);
}

} // namespace
