// The host's windows on the offscreen platform: settings, main window, material browser, help
// and the tour.

#include "FormDriver.h"
#include "HelpViewer.h"
#include "MainWindow.h"
#include "MaterialBrowser.h"
#include "SampleProject.h"
#include "SettingsDialog.h"
#include "Tour.h"
#include "intake/HelpPortal.h"
#include "intake/IntakeExport.h"
#include "intake/MaterialSet.h"
#include "intake/QtUi.h"
#include "intake/Text.h"
#include "support/QtTestKit.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

using namespace intake::host;

namespace {

// A project in the host's main window, with the Qt backend and the host installed.
class CHostWindowFixture : public ::testing::Test {
protected:
    using MakeProject = void (*)(const std::wstring&, const std::wstring&, bool);
    // `remembersState`: the window keeps its size and last project in a file of the test
    // folder; otherwise nowhere.
    CHostWindowFixture(const char* name, MakeProject make, bool remembersState)
        : folder(intake::FromUtf8(dir.File(name))) {
        TestApplication();
        make(folder, L"", false);
        previousHost = HostApp::Install(&host);
        previousManager = CSessionHubMngr::Install(&manager);
        config.WorkFolder = intake::FromUtf8(dir.Path()) + L"/";
        config.HelpFolder = intake::FromUtf8(INTAKE_HOST_HELP_DIR);
        if (remembersState) {
            config.StatePath = intake::FromUtf8(dir.File("state/intake-host-state.conf"));
        }
        window = std::make_unique<CMainWindow>(host, config);
        EXPECT_TRUE(window->OpenProject(QString::fromStdWString(folder)));
    }
    ~CHostWindowFixture() override {
        window.reset();
        CMaterialSet::Instance()->Destroy();
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
    }

    QAction* Action(const QString& text) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    QTreeWidget* Tree() { return window->findChild<QTreeWidget*>(QStringLiteral("projectTree")); }

    CTempDir dir;
    std::wstring folder;
    intake::ui::CQtUi ui;
    CHostApplication host;
    CMainHostManager manager;
    CHostConfig config;
    std::unique_ptr<CMainWindow> window;
    HostApp* previousHost = nullptr;
    CSessionHubMngr* previousManager = nullptr;
};

// The tests' sample project.
class MainWindowTest : public CHostWindowFixture {
protected:
    MainWindowTest() : CHostWindowFixture("project", intake::CreateSampleProject, false) {}
};

} // namespace

TEST(SettingsDialogTest, ThePasswordIsNeverShownAndChangesOnlyWhenTyped) {
    TestApplication();
    CHostSettings settings;
    settings.DatabasePassword = L"hunter2";
    settings.CommentEditor = L"/usr/bin/abiword";
    settings.AtmosphericPressure = 95000;
    CSettingsDialog dialog(settings, QStringLiteral("/home/u/.config/intake/intake.conf"), nullptr);
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("databasePassword"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
        EXPECT_FALSE(box->text().contains(QStringLiteral("hunter2")));
        EXPECT_FALSE(box->placeholderText().contains(QStringLiteral("hunter2")));
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("hunter2")));
    }
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>()->value(), 95000);
    EXPECT_EQ(dialog.Settings().DatabasePassword, L"hunter2"); // untouched: kept
    EXPECT_EQ(dialog.Settings().CommentEditor, L"/usr/bin/abiword");

    QTest::keyClicks(password, QStringLiteral("n3w"));
    EXPECT_EQ(dialog.Settings().DatabasePassword, L"n3w");
    auto* none = dialog.findChild<QCheckBox*>();
    ASSERT_NE(none, nullptr);
    QTest::mouseClick(none, Qt::LeftButton);
    EXPECT_TRUE(none->isChecked());
    EXPECT_EQ(dialog.Settings().DatabasePassword, L"");
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(MainWindowTest, TheTreeAndTheCommandsFollowTheProject) {
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    ASSERT_NE(Action(QStringLiteral("&New Process...")), nullptr);
    EXPECT_TRUE(Action(QStringLiteral("&New Process..."))->isEnabled());
    EXPECT_FALSE(Action(QStringLiteral("&Edit Process..."))->isEnabled());
    EXPECT_FALSE(Action(QStringLiteral("&New Unit Procedure..."))->isEnabled());

    window->Session()->ProjectDB().Execute(LR"(
        INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES (1, 'Dryer', '2.0');
        INSERT INTO "Process-To-Project" (ProjectID, ProcessID, ProcessName, ProcessVersionName)
            VALUES (1, 1, 'Dryer', '2.0');
        INSERT INTO "Step-To-Process" (ProcessID, ProcessName, ProcessVersionName, StepID,
                                       StepName, StepOrder) VALUES (1, 'Dryer', '2.0', 1, 'START', 0);
    )");
    window->Reload();
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* process = Tree()->topLevelItem(0);
    EXPECT_EQ(process->text(0), QStringLiteral("Dryer"));
    EXPECT_EQ(process->text(1), QStringLiteral("2.0"));
    ASSERT_EQ(process->childCount(), 1);
    EXPECT_EQ(process->child(0)->text(0), QStringLiteral("START"));
    // Its unit procedures are read from its database when it is expanded.
    EXPECT_EQ(process->child(0)->childCount(), 0);
    EXPECT_EQ(host.StepRegistry.Size(), 0u);
    process->child(0)->setExpanded(true);
    ASSERT_EQ(process->child(0)->childCount(), 1);
    EXPECT_EQ(process->child(0)->child(0)->text(0), QStringLiteral("START"));
    EXPECT_TRUE(Action(QStringLiteral("&Edit Process..."))->isEnabled());
    EXPECT_FALSE(Action(QStringLiteral("&Edit Step..."))->isEnabled());

    // START has nothing to edit, and the status bar says why.
    ASSERT_TRUE(window->SelectItem(1, 1));
    EXPECT_FALSE(Action(QStringLiteral("&Edit Step..."))->isEnabled());
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("START begins every process: it cannot be edited, moved or deleted."));
    EXPECT_EQ(window->EditStep().Result, 0); // Enter on it opens no form
    EXPECT_TRUE(Action(QStringLiteral("&New Unit Procedure..."))->isEnabled());
    EXPECT_TRUE(Action(QStringLiteral("New Step &After the Selected..."))->isEnabled());
    EXPECT_FALSE(Action(QStringLiteral("&Edit Unit Procedure..."))->isEnabled());
}

TEST_F(MainWindowTest, BusyCursorFollowsTheHostsCounter) {
    host.BeginWaitCursor();
    host.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    host.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, APickerMessageOpensTheBrowserWhereAMaterialIsAdded) {
    CFormDriver driver(QString::fromStdString(dir.Path()));
    int32_t shown = -1;
    driver.Expect(QStringLiteral("Materials"), [&](QDialog& w) {
        shown = static_cast<CMaterialBrowser&>(w).SelectedMaterial();
        driver.ClickNamed(w, QStringLiteral("materialAdd"));
        driver.ClickNamed(w, QStringLiteral("materialClose"));
    });
    driver.Expect(QStringLiteral("Add a Material (Pure component)"), [&](QDialog& w) {
        driver.TypeNamed(w, QStringLiteral("materialName"), QStringLiteral("BROWSED"));
        driver.TypeNamed(w, QStringLiteral("temperature"), QStringLiteral("30"));
        driver.Confirm(w);
    });
    {
        CIntakeExport entry; // as inside an editor
        EXPECT_EQ(window->SendMessage(HostPickPureComponent, 5), 1);
        EXPECT_EQ(window->SendMessage(HostComboFilled, 0), 1);
    }
    EXPECT_TRUE(driver.Forget().isEmpty()) << driver.Log().join('\n').toStdString();
    EXPECT_EQ(shown, 5); // WATER, the list's selection
    bool found = false;
    for (const CMaterialView& view : LoadMaterials()) {
        if (view.Stored.MaterialName == L"BROWSED") {
            found = true;
            EXPECT_EQ(view.Stored.MaterialType, L"PureComp");
            EXPECT_EQ(view.Stored.AvailableTemperatureUOM, L"C");
            EXPECT_NEAR(view.Internal.AvailableTemperature, 303.15, 1e-9);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(driver.Messages().isEmpty()) << driver.Messages().join('\n').toStdString();
}

TEST_F(MainWindowTest, HelpShowsThePageOfTheTopic) {
    CHelpViewer::Install();
    HelpPortal::displayHelp(config.HelpFolder + L"\\USERMANUAL.CHM", 637);
    ASSERT_NE(CHelpViewer::Current(), nullptr);
    EXPECT_TRUE(CHelpViewer::Current()->PageShown().endsWith(QStringLiteral("/topic-637.html")))
        << CHelpViewer::Current()->PageShown().toStdString();
    HelpPortal::displayHelp(config.HelpFolder + L"\\USERMANUAL.CHM", 99);
    EXPECT_TRUE(CHelpViewer::Current()->PageShown().endsWith(QStringLiteral("/index.html")));
    CHelpViewer::Current()->close();
    HelpPortal::SetViewer({});
}

TEST_F(MainWindowTest, TheTourDrivesEveryEditorAndTakesTheirPictures) {
    window.reset();
    CTourOptions options;
    options.ProjectFolder = QString::fromStdString(dir.File("tour"));
    options.ScreenshotFolder = QString::fromStdString(dir.File("pictures"));
    testing::internal::CaptureStdout();
    const int code = RunTour(host, config, options);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << printed;
    for (const char* line :
         {"New Process: NewOrEditProcess returned 1; saved \"Tour Process\"",
          "New Last Step: NewOrEditStep returned 2 (entered or edited); saved \"Tour Step\"",
          "New Unit Procedure: NewOrEditUnitProcedure returned 1; saved \"Tour Unit Procedure\"",
          "Unit procedure \"Tour Unit Procedure\""}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    }
    for (const char* picture : {"main-window", "process-editor", "material-browser", "step-editor",
                                "unit-procedure-editor", "help"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.File("pictures/") + picture + ".png")) << picture;
    }
    // The pictures are also kept with the build's test artifacts.
    std::filesystem::create_directories(std::string(INTAKE_TEST_ARTIFACTS) + "/tour");
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("pictures"))) {
        std::filesystem::copy_file(entry.path(),
                                   std::string(INTAKE_TEST_ARTIFACTS) + "/tour/" +
                                       entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

namespace {

// The project of the host's first start, in a main window that remembers its state.
class DemoWindowTest : public CHostWindowFixture {
protected:
    DemoWindowTest() : CHostWindowFixture("demo", intake::CreateDemoProject, true) {}
    QString Details() { return window->findChild<QLabel*>(QStringLiteral("itemDetails"))->text(); }
    QString Status() { return window->statusBar()->currentMessage(); }
};

} // namespace

TEST_F(DemoWindowTest, AFailedOpenKeepsTheProjectThatWasOpen) {
    ASSERT_TRUE(window->SelectItem(1, 3));
    QString error;
    const QString missing = QString::fromStdString(dir.File("no project here"));
    EXPECT_FALSE(window->OpenProject(missing, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    ASSERT_NE(window->Session(), nullptr);
    EXPECT_EQ(window->Session()->Files().Folder, folder);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample Project"));
    ASSERT_EQ(window->Tree().Processes.size(), 1u);
    EXPECT_EQ(window->Tree().Processes[0].Steps.size(), 4u);
    ASSERT_NE(window->findChild<QTreeWidget*>()->currentItem(), nullptr);
    EXPECT_EQ(window->findChild<QTreeWidget*>()->currentItem()->text(0),
              QStringLiteral("Esterification"));
    EXPECT_EQ(LastProjectFolder(config.StatePath), QString::fromStdWString(folder));
}

TEST_F(DemoWindowTest, NoStepGoesBeforeStart) {
    QAction* before = Action(QStringLiteral("New Step &Before the Selected..."));
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(window->SelectItem(1, 1));
    EXPECT_FALSE(before->isEnabled());
    EXPECT_TRUE(Action(QStringLiteral("New Step &After the Selected..."))->isEnabled());
    EXPECT_EQ(window->NewStep(StepPosition::Before).Result, 0); // no form opens
    EXPECT_EQ(Status(), QStringLiteral("No step can go before START."));
    ASSERT_TRUE(window->SelectItem(1, 2));
    EXPECT_TRUE(before->isEnabled());
}

TEST_F(DemoWindowTest, TheStatusBarAndDetailsSpeakTheUsersWords) {
    ASSERT_TRUE(window->SelectItem(1));
    EXPECT_TRUE(Details().contains(QStringLiteral(": 4 steps"))) << Details().toStdString();
    ASSERT_TRUE(window->SelectItem(1, 2));
    WhenOpen([&] {
        QDialog* sheet = ui.ActiveDialog();
        auto* name = Widget<QLineEdit>(sheet, 1001);
        ASSERT_NE(name, nullptr);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Drying"));
        sheet->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click();
    });
    const CCallOutcome outcome = window->NewStep(StepPosition::After);
    ASSERT_EQ(outcome.Result, 2) << Status().toStdString();
    EXPECT_EQ(Status(), QStringLiteral("Saved step \"Drying\" (1.0) at position 2."));

    window->Session()->ProjectDB().Execute(LR"(
        INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES (9, 'Dryer', '2.0');
        INSERT INTO "Process-To-Project" VALUES (1, 9, 'Dryer', '2.0');
        INSERT INTO "Step-To-Process" VALUES (9, 'Dryer', '2.0', 1, 'START', NULL, 0);
    )");
    window->Reload();
    ASSERT_TRUE(window->SelectItem(9));
    EXPECT_TRUE(Details().contains(QStringLiteral(": 1 step<"))) << Details().toStdString();
}

TEST_F(DemoWindowTest, TheWindowHasItsIconAndRemembersItsPlace) {
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(window->windowIcon().pixmap(32, 32).isNull());
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("editorToolBar"));
    ASSERT_NE(bar, nullptr);
    for (QAction* button : bar->actions()) {
        EXPECT_FALSE(button->text().isEmpty()); // the text stands in for a missing icon
    }
    window->show();
    window->setGeometry(60, 50, 820, 560);
    window->close();
    window.reset();
    window = std::make_unique<CMainWindow>(host, config);
    EXPECT_EQ(window->size(), QSize(820, 560));
    EXPECT_EQ(LastProjectFolder(config.StatePath), QString::fromStdWString(folder));
}
