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
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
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
        // Qt allows no widget before the application object exists, so this comes ahead of the
        // window. The project folder must likewise be on disk before OpenProject is called below.
        TestApplication();
        make(folder, L"", false);
        // Install answers what was installed before. Both are kept so that the destructor can put
        // them back and the next test starts from the same state.
        previousHost = HostApp::Install(&host);
        previousManager = CSessionHubMngr::Install(&manager);
        config.WorkFolder = intake::FromUtf8(dir.Path()) + L"/";
        config.HelpFolder = intake::FromUtf8(INTAKE_HOST_HELP_DIR);
        if (remembersState) {
            config.StatePath = intake::FromUtf8(dir.File("state/intake-host-state.conf"));
        }
        window = std::make_unique<CMainWindow>(host, config);
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(window->OpenProject(QString::fromStdWString(folder)));
    }
    // The window goes first, while the host and the manager it works with are still installed. The
    // members, and with them the temporary folder, are destroyed only after this body has run.
    ~CHostWindowFixture() override {
        window.reset();
        CMaterialSet::Instance()->Destroy();
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
    }

    // Compares the whole text, including the & of the shortcut letter and the trailing dots.
    // Answers null when nothing matches, so a test that uses the result at once must give the
    // exact text.
    QAction* Action(const QString& text) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    QTreeWidget* Tree() { return window->findChild<QTreeWidget*>(QStringLiteral("projectTree")); }

    // Declared before `folder`, whose initializer calls dir.File. Members are built in the order
    // of declaration, so swapping the two would use `dir` before it exists.
    CTempDir dir;
    std::wstring folder;
    intake::ui::CQtUi ui;
    CHostApplication host;
    CMainHostManager manager;
    CHostConfig config;
    // Declared after `host` and `config`, which are passed to it, so that it is destroyed before
    // them. Tests may also reset it early; the destructor's reset then does nothing.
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
    // Every text box and label is searched, not just the password box, so a hint or a caption that
    // leaked the password would be found too.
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

    // The typed text replaces the stored password instead of being added to it: the result is
    // "n3w", not "hunter2n3w".
    QTest::keyClicks(password, QStringLiteral("n3w"));
    EXPECT_EQ(dialog.Settings().DatabasePassword, L"n3w");
    auto* none = dialog.findChild<QCheckBox*>();
    ASSERT_NE(none, nullptr);
    // Ticking the box means an empty password. It also clears what was typed, so the two inputs
    // cannot contradict each other.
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
    // The calls nest. Two begins need two ends, so the cursor is still busy after the first end
    // and goes away only with the second.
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
    // Both windows' handlers are registered before SendMessage is called, because the windows open
    // during that call and the test gets control back only when they are closed.
    CFormDriver driver(QString::fromStdString(dir.Path()));
    int32_t shown = -1;
    driver.Expect(QStringLiteral("Materials"), [&](QDialog& w) {
        // The cast is unchecked. It relies on the window titled "Materials" being a
        // CMaterialBrowser.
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
        // The number sent along is the ID of the material selected in the list. The browser must
        // open on it, which `shown` confirms below.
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
            // The stored record keeps the unit of the entry, C, while the internal value is in
            // kelvin: 30 + 273.15 = 303.15. The tolerance allows for rounding in the conversion.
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
    // A topic without a page of its own falls back to the index, so the viewer still has something
    // to show.
    HelpPortal::displayHelp(config.HelpFolder + L"\\USERMANUAL.CHM", 99);
    EXPECT_TRUE(CHelpViewer::Current()->PageShown().endsWith(QStringLiteral("/index.html")));
    CHelpViewer::Current()->close();
    // The viewer is held outside the fixture, so it is taken out again here and does not stay on
    // for later tests.
    HelpPortal::SetViewer({});
}

TEST_F(MainWindowTest, TheTourDrivesEveryEditorAndTakesTheirPictures) {
    // The tour gets the host and the configuration themselves and works on its own project, so the
    // fixture's window is closed first.
    window.reset();
    CTourOptions options;
    options.ProjectFolder = QString::fromStdString(dir.File("tour"));
    options.ScreenshotFolder = QString::fromStdString(dir.File("pictures"));
    testing::internal::CaptureStdout();
    const int code = RunTour(host, config, options);
    // This also ends the capture. It comes before the checks, so that their failure messages reach
    // the real output.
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
        // The artifact folder outlives the test, so a second run finds the same names there.
        // Without overwrite_existing, copy_file would throw on the first of them.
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
    // The state file is needed here because tests of this fixture check the remembered project
    // folder and window size.
    DemoWindowTest() : CHostWindowFixture("demo", intake::CreateDemoProject, true) {}
    QString Details() { return window->findChild<QLabel*>(QStringLiteral("itemDetails"))->text(); }
    QString Status() { return window->statusBar()->currentMessage(); }
};

} // namespace

TEST_F(DemoWindowTest, AFailedOpenKeepsTheProjectThatWasOpen) {
    // A step is selected first so that the test can tell a project left alone from one that was
    // closed and opened again with its selection lost.
    ASSERT_TRUE(window->SelectItem(1, 3));
    QString error;
    const QString missing = QString::fromStdString(dir.File("no project here"));
    EXPECT_FALSE(window->OpenProject(missing, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    ASSERT_NE(window->Session(), nullptr);
    EXPECT_EQ(window->Session()->Files().Folder, folder);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample Project"));
    ASSERT_EQ(window->Tree().Processes.size(), 1u);
    // START counts as a step: it and the three named ones make 4.
    EXPECT_EQ(window->Tree().Processes[0].Steps.size(), 4u);
    ASSERT_NE(window->findChild<QTreeWidget*>()->currentItem(), nullptr);
    EXPECT_EQ(window->findChild<QTreeWidget*>()->currentItem()->text(0),
              QStringLiteral("Esterification"));
    // The failed folder must not be remembered either, or the next start would try to open it.
    EXPECT_EQ(LastProjectFolder(config.StatePath), QString::fromStdWString(folder));
}

TEST_F(DemoWindowTest, NoStepGoesBeforeStart) {
    QAction* before = Action(QStringLiteral("New Step &Before the Selected..."));
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(window->SelectItem(1, 1));
    EXPECT_FALSE(before->isEnabled());
    EXPECT_TRUE(Action(QStringLiteral("New Step &After the Selected..."))->isEnabled());
    // The disabled action only stops the menu. The method is called directly to show that it
    // refuses by itself, with a result of 0 and a reason in the status bar.
    EXPECT_EQ(window->NewStep(StepPosition::Before).Result, 0); // no form opens
    EXPECT_EQ(Status(), QStringLiteral("No step can go before START."));
    ASSERT_TRUE(window->SelectItem(1, 2));
    EXPECT_TRUE(before->isEnabled());
}

TEST_F(DemoWindowTest, TheStatusBarAndDetailsSpeakTheUsersWords) {
    ASSERT_TRUE(window->SelectItem(1));
    EXPECT_TRUE(Details().contains(QStringLiteral(": 4 steps"))) << Details().toStdString();
    ASSERT_TRUE(window->SelectItem(1, 2));
    // The handler is set up before NewStep, which returns only after the form has closed. It fills
    // in the name and presses OK from inside that call.
    WhenOpen([&] {
        QDialog* sheet = ui.ActiveDialog();
        auto* name = Widget<QLineEdit>(sheet, 1001);
        ASSERT_NE(name, nullptr);
        // Selecting everything makes the typed name replace the proposed one instead of being
        // mixed into it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Drying"));
        sheet->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click();
    });
    // Step 2 is selected and stands at position 1, right after START at 0, so the new step lands
    // at position 2, as the status text says.
    const CCallOutcome outcome = window->NewStep(StepPosition::After);
    ASSERT_EQ(outcome.Result, 2) << Status().toStdString();
    EXPECT_EQ(Status(), QStringLiteral("Saved step \"Drying\" (1.0) at position 2."));

    // Two of the inserts name no columns, so their values must follow the tables' column order;
    // the NULL fills the column before StepOrder.
    window->Session()->ProjectDB().Execute(LR"(
        INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES (9, 'Dryer', '2.0');
        INSERT INTO "Process-To-Project" VALUES (1, 9, 'Dryer', '2.0');
        INSERT INTO "Step-To-Process" VALUES (9, 'Dryer', '2.0', 1, 'START', NULL, 0);
    )");
    window->Reload();
    ASSERT_TRUE(window->SelectItem(9));
    // The "<" is the start of the markup after the count. It is part of the search so that "1
    // steps" would not pass.
    EXPECT_TRUE(Details().contains(QStringLiteral(": 1 step<"))) << Details().toStdString();
}

// Every entry of every menu, the menu bar's included, has a mnemonic of its own in its menu
// (QKeySequence::mnemonic ignores a doubled "&&").
void ExpectMnemonicsOfTheirOwn(const QList<QAction*>& actions, const QString& where) {
    QString letters;
    for (const QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty()) {
            continue;
        }
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        EXPECT_FALSE(key.isEmpty()) << (where + " > " + action->text()).toStdString();
        const QString letter = key.toString().right(1).toLower();
        EXPECT_FALSE(!key.isEmpty() && letters.contains(letter))
            << (where + " > " + action->text()).toStdString();
        letters += letter;
        if (action->menu() != nullptr) {
            ExpectMnemonicsOfTheirOwn(action->menu()->actions(), where + " > " + action->text());
        }
    }
}

TEST_F(DemoWindowTest, EveryMenuEntryHasAMnemonicOfItsOwnInItsMenu) {
    ExpectMnemonicsOfTheirOwn(window->menuBar()->actions(), QStringLiteral("menu bar"));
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
    // The window is closed before it is destroyed, as a user would do it. The new one is built
    // from the same `config`, so the state file is the only way the size can reach it.
    window->close();
    window.reset();
    window = std::make_unique<CMainWindow>(host, config);
    // Only the size is compared, not the position that was set with it.
    EXPECT_EQ(window->size(), QSize(820, 560));
    EXPECT_EQ(LastProjectFolder(config.StatePath), QString::fromStdWString(folder));
}

TEST_F(DemoWindowTest, TheProjectOpensWithoutItsStepFilesAndOpensAStepWhenTheUserGetsToIt) {
    EXPECT_EQ(host.StepRegistry.Size(), 0u);
    EXPECT_EQ(Status(), QStringLiteral("Opened the project in %1: 1 process, 4 steps.")
                            .arg(QString::fromStdWString(folder)));
    QTreeWidgetItem* process = Tree()->topLevelItem(0);
    ASSERT_EQ(process->childCount(), 4);
    QTreeWidgetItem* esterification = process->child(2);
    EXPECT_EQ(esterification->childCount(), 0);
    EXPECT_EQ(esterification->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    esterification->setExpanded(true); // as a click on its arrow
    EXPECT_EQ(host.StepRegistry.StepIDs, (std::vector<int32_t>{3}));
    EXPECT_EQ(esterification->childCount(), 4);
    ASSERT_TRUE(window->SelectItem(1, 4));
    EXPECT_EQ(host.StepRegistry.StepIDs, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(process->child(3)->childCount(), 3);

    // A reload keeps what was expanded and selected, and opens nothing more.
    window->Reload();
    EXPECT_TRUE(Tree()->topLevelItem(0)->child(2)->isExpanded());
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Distillation"));
    EXPECT_EQ(host.StepRegistry.Size(), 2u);
}

TEST_F(DemoWindowTest, DeleteUndoRedoAndMovesOfSteps) {
    const auto orders = [&] {
        std::vector<std::wstring> steps;
        for (const CStepNode& step : window->Tree().Processes[0].Steps) {
            steps.push_back(step.Name + L" " + std::to_wstring(step.Order));
        }
        return steps;
    };
    const std::vector<std::wstring> demo{L"START 0", L"Charge Reactor 1", L"Esterification 2",
                                         L"Distillation 3"};
    QStringList asked;
    bool answer = false;
    window->SetConfirmation([&](const QString& question) {
        asked << question;
        return answer;
    });
    QAction* undo = Action(QStringLiteral("&Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());

    ASSERT_TRUE(window->SelectItem(1, 2));
    EXPECT_FALSE(window->DeleteSelected()); // answered No
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("database file STEP_2.WC")))
        << asked[0].toStdString();
    EXPECT_EQ(orders(), demo);

    answer = true;
    ASSERT_TRUE(window->DeleteSelected());
    EXPECT_EQ(orders(),
              (std::vector<std::wstring>{L"START 0", L"Esterification 1", L"Distillation 2"}));
    EXPECT_FALSE(std::filesystem::exists(intake::ToUtf8(folder) + "/STEP_2.WC"));
    EXPECT_EQ(Status(),
              QStringLiteral("Deleted the step \"Charge Reactor\" and its database file."));
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Delete Step \"Charge Reactor\""));

    window->UndoStack()->undo();
    EXPECT_EQ(orders(), demo);
    EXPECT_TRUE(std::filesystem::exists(intake::ToUtf8(folder) + "/STEP_2.WC"));
    window->UndoStack()->redo();
    EXPECT_EQ(orders().size(), 3u);
    window->UndoStack()->undo();

    // Move Down, then Move Up; START stays first and cannot be moved.
    ASSERT_TRUE(window->SelectItem(1, 2));
    EXPECT_FALSE(Action(QStringLiteral("Move Step &Up"))->isEnabled()); // first after START
    ASSERT_TRUE(window->MoveSelectedStep(+1));
    EXPECT_EQ(orders(), (std::vector<std::wstring>{L"START 0", L"Esterification 1",
                                                   L"Charge Reactor 2", L"Distillation 3"}));
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Charge Reactor"));
    EXPECT_TRUE(Action(QStringLiteral("Move Step &Up"))->isEnabled());
    ASSERT_TRUE(window->MoveSelectedStep(-1));
    EXPECT_EQ(orders(), demo);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Move Step \"Charge Reactor\""));
    ASSERT_TRUE(window->SelectItem(1, 1));
    for (const char* command : {"Move Step &Down", "&Remove Step from Process...", "&Delete..."}) {
        EXPECT_FALSE(Action(QString::fromLatin1(command))->isEnabled()) << command;
    }
    EXPECT_FALSE(window->MoveSelectedStep(+1));
    EXPECT_EQ(orders(), demo);

    // An editor's save starts a new history: the saved rows of the host's commands are not
    // what the project holds any more.
    EXPECT_TRUE(undo->isEnabled());
    ASSERT_TRUE(window->SelectItem(1, 4));
    WhenOpen(
        [&] { ui.ActiveDialog()->findChild<QPushButton*>(QStringLiteral("sheetOk"))->click(); });
    ASSERT_EQ(window->EditStep().Result, 2);
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(DemoWindowTest, AnotherHostsSaveShowsInTheTreeAndKeepsTheSelection) {
    ASSERT_TRUE(window->SelectItem(1, 3));
    EXPECT_FALSE(window->RefreshIfChangedElsewhere());
    {
        intake::CDatabase other; // the second host's connection
        other.OpenFile(folder + L"/Project.db", L"");
        other.Execute(LR"(
            INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) VALUES (5, 'Dryer', '1.0');
            INSERT INTO "Process-To-Project" VALUES (1, 5, 'Dryer', '1.0');
            INSERT INTO "Step-To-Process" VALUES (5, 'Dryer', '1.0', 1, 'START', NULL, 0),
                                                 (5, 'Dryer', '1.0', 3, 'Esterification', '1.0', 1);
        )");
    }
    EXPECT_TRUE(window->RefreshIfChangedElsewhere());
    EXPECT_FALSE(window->RefreshIfChangedElsewhere());
    EXPECT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Esterification"));
    // Now linked in two processes: marked, and the tooltip says where else it is.
    EXPECT_FALSE(Tree()->currentItem()->icon(0).isNull());
    EXPECT_EQ(Tree()->currentItem()->toolTip(0), QStringLiteral("also in: Dryer (1.0)"));
    EXPECT_TRUE(Tree()->topLevelItem(1)->child(1)->icon(0).isNull()); // Charge Reactor is not
}

TEST_F(DemoWindowTest, ANewProjectIsMadeOpenedAndRemembered) {
    const QString plant = QString::fromStdString(dir.File("Plant A"));
    std::filesystem::create_directories(plant.toStdString());
    ASSERT_TRUE(window->NewProject(plant));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plant A"));
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    for (const char* file :
         {"Project.db", "Materials.db", "Equipment.db", "StepTemplate.WC", "STEP_1.WC"}) {
        EXPECT_TRUE(std::filesystem::exists(plant.toStdString() + "/" + file)) << file;
    }
    EXPECT_EQ(window->RecentProjects(), (QStringList{plant, QString::fromStdWString(folder)}));

    // A folder with a project already is refused, and the open one stays.
    QString error;
    EXPECT_FALSE(window->NewProject(QString::fromStdWString(folder), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exists already"))) << error.toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plant A"));
}
