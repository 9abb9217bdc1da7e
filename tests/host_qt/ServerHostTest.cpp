// The host's windows on a project on the test server: the Open Server Project dialog, the
// window's title and recent projects, and two hosts on one project seeing each other's saves.

#include "FormDriver.h"
#include "MainWindow.h"
#include "ServerImport.h"
#include "ServerProjectDialog.h"
#include "intake/MaterialSet.h"
#include "intake/QtUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/QtTestKit.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::host;

namespace {

const QString kPasswordUri = QStringLiteral("postgresql://ana:s3cret@db.example.com/plant_a");

// Whether `done` holds within `ms` milliseconds, the events of the application running.
bool Within(int ms, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

QTreeWidget* TreeOf(CMainWindow& window) {
    return window.findChild<QTreeWidget*>(QStringLiteral("projectTree"));
}

// The selected item's name and id, "Name #id".
QString SelectedOf(CMainWindow& window) {
    const QTreeWidgetItem* item = TreeOf(window)->currentItem();
    return item == nullptr ? QString() : item->text(0) + QStringLiteral(" #") + item->text(3);
}

// A host of its own with its main window, as another program would be.
struct CHostOfItsOwn {
    explicit CHostOfItsOwn(const std::wstring& statePath) {
        config.StatePath = statePath;
        window = std::make_unique<CMainWindow>(host, config);
    }
    ~CHostOfItsOwn() { window.reset(); }
    CHostApplication host;
    CHostConfig config;
    std::unique_ptr<CMainWindow> window;
};

// The material service a host window started goes with the test.
struct CMaterialsGone {
    ~CMaterialsGone() {
        if (CMaterialSet* set = CMaterialSet::Instance()) {
            set->Destroy();
        }
    }
};

// The sample project of the host's first start on a database of the test server.
class ServerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        if (!server.Available()) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        uri = QString::fromStdWString(server.Uri());
        intake::CreateServerProject(server.Uri(), true);
    }
    std::wstring StatePath(const char* name) {
        return intake::FromUtf8(dir.File(std::string(name) + "/intake-host-state.conf"));
    }

    CTempDir dir;
    intake::ui::CQtUi ui;
    CMaterialsGone gone;
    CServerDatabase server;
    QString uri;
};

} // namespace

TEST(ServerProjectDialogTest, AnAddressWithAPasswordIsRefusedInTheDialogAndNeverKept) {
    TestApplication();
    const struct {
        QString address;
        QString refusal; // a part of it; empty: accepted
    } cases[] = {
        {QStringLiteral("postgresql://ana@db.example.com/plant_a?sslmode=verify-full"), {}},
        {QStringLiteral("  postgres:///plant  "), {}},
        {QString(), QStringLiteral("Type the server address")},
        {QStringLiteral("/home/ana/plant_a"), QStringLiteral("begins with postgresql://")},
        {kPasswordUri, QStringLiteral("holds no password")},
        {QStringLiteral("postgresql://ana@db/plant?PassWord=s3cret"),
         QStringLiteral("holds no password")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const QString refusal = CServerProjectDialog::Refusal(c.address);
        EXPECT_EQ(refusal.isEmpty(), c.refusal.isEmpty()) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(QStringLiteral("s3cret")));
    }

    const QString recent = QStringLiteral("postgresql://ana@db.example.com/plant_a");
    CServerProjectDialog dialog({recent}, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Server Project"));
    EXPECT_EQ(dialog.Address(), recent); // the last one offered first
    auto* address = dialog.findChild<QComboBox*>(QStringLiteral("serverAddress"));
    auto* said = dialog.findChild<QLabel*>(QStringLiteral("serverAddressRefusal"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(said, nullptr);
    dialog.show();
    address->lineEdit()->setText(kPasswordUri);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()); // stays open, saying why
    EXPECT_TRUE(said->isVisible());
    EXPECT_TRUE(said->text().contains(QStringLiteral("holds no password")));
    EXPECT_FALSE(said->text().contains(QStringLiteral("s3cret")));
    QApplication::processEvents(); // the layout made room for the refusal
    dialog.grab().save(ArtifactPath(QStringLiteral("server-project-dialog.png")));

    address->lineEdit()->setText(recent);
    EXPECT_FALSE(said->isVisible()); // a new address, a new check
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ServerHostTest, TheWindowNamesTheServerAndTheDatabaseAndRemembersTheAddress) {
    CHostOfItsOwn host(StatePath("state"));
    CMainWindow& window = *host.window;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(window.OpenProject(uri));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("intake-host: opened Project \"Sample Project\" (1)\n"
                           "  Process \"Ethyl Acetate\" version 1.0 (1)\n"),
              std::string::npos)
        << printed;

    const QString database = uri.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    const QString socket = uri.section(QStringLiteral("host="), 1).section(QLatin1Char('&'), 0, 0);
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Sample Project (%1 on %2)").arg(database, socket));
    ASSERT_EQ(TreeOf(window)->topLevelItemCount(), 1);
    EXPECT_EQ(TreeOf(window)->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(window.RecentProjects().value(0), uri);

    // Refused before anything is opened: neither shown, nor remembered, nor written anywhere.
    QString error;
    EXPECT_FALSE(window.OpenProject(kPasswordUri, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("holds no password"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(window.statusBar()->currentMessage().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(window.RecentProjects(), QStringList{uri});
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Sample Project (")));

    // File > Open Server Project offers the server projects opened before, the last first.
    QAction* open = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
        open = action->text() == QStringLiteral("Open Ser&ver Project...") ? action : open;
    }
    ASSERT_NE(open, nullptr);
    QString offered;
    WhenOpen([&] {
        if (auto* dialog = qobject_cast<CServerProjectDialog*>(QApplication::activeModalWidget())) {
            offered = dialog->Address();
            dialog->accept();
        }
    });
    open->trigger();
    EXPECT_EQ(offered, uri);
    EXPECT_EQ(window.Session()->Files().Folder, uri.toStdWString());
    window.close(); // writes the window's state
    QFile state(QString::fromStdWString(StatePath("state")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_FALSE(state.readAll().contains("s3cret"));
}

TEST_F(ServerHostTest, AnotherHostsSaveShowsWithinTwoSecondsAndTheSelectionStays) {
    CHostOfItsOwn first(StatePath("first")), second(StatePath("second"));
    ASSERT_TRUE(first.window->OpenProject(uri));
    ASSERT_TRUE(second.window->OpenProject(uri));
    first.window->show();
    ASSERT_TRUE(first.window->SelectItem(1, 3));
    ASSERT_EQ(SelectedOf(*first.window), QStringLiteral("Esterification #3"));
    const auto stepsOfFirst = [&] {
        QStringList names;
        const QTreeWidgetItem* process = TreeOf(*first.window)->topLevelItem(0);
        for (int i = 0; process != nullptr && i < process->childCount(); ++i) {
            names << process->child(i)->text(0);
        }
        return names;
    };

    // The second host's own command: the first sees it; the second keeps its undo.
    ASSERT_TRUE(second.window->MoveStep(1, 4, 1));
    EXPECT_TRUE(Within(2000, [&] {
        return stepsOfFirst() ==
               QStringList({QStringLiteral("START"), QStringLiteral("Distillation"),
                            QStringLiteral("Charge Reactor"), QStringLiteral("Esterification")});
    })) << stepsOfFirst().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(SelectedOf(*first.window), QStringLiteral("Esterification #3"));

    // Saves through the project's tables: a step renamed, a process added.
    intake::CDatabase& project = second.window->Session()->ProjectDB();
    project.Execute(L"UPDATE \"Step-To-Process\" SET \"StepName\" = 'Esterification II' "
                    L"WHERE \"StepID\" = 3");
    EXPECT_TRUE(Within(2000, [&] {
        return SelectedOf(*first.window) == QStringLiteral("Esterification II #3");
    })) << SelectedOf(*first.window).toStdString();
    {
        intake::CTransaction added(project);
        project.Execute(L"INSERT INTO \"Process\" (\"ProcessID\", \"ProcessName\", "
                        L"\"ProcessVersionName\") VALUES (9, 'Acetic Acid', '1.0')");
        project.Execute(L"INSERT INTO \"Process-To-Project\" (\"ProjectID\", \"ProcessID\", "
                        L"\"ProcessName\", \"ProcessVersionName\") "
                        L"VALUES (1, 9, 'Acetic Acid', '1.0')");
        added.Commit();
    }
    EXPECT_TRUE(Within(2000, [&] { return TreeOf(*first.window)->topLevelItemCount() == 2; }));
    EXPECT_EQ(TreeOf(*first.window)->topLevelItem(0)->text(0), QStringLiteral("Acetic Acid"));
    EXPECT_EQ(SelectedOf(*first.window), QStringLiteral("Esterification II #3"));
    EXPECT_TRUE(first.window->statusBar()->currentMessage().startsWith(
        QStringLiteral("Another program saved into the project")));

    // Its own saves are no news to the second host: its undo stack still holds the move.
    QTest::qWait(700);
    EXPECT_EQ(second.window->UndoStack()->count(), 1);

    // A save of the component's editor in the second host, into a step's schema: the first
    // host shows the new unit procedure below the step it has expanded.
    const auto distillation = [&]() -> QTreeWidgetItem* {
        QTreeWidget* tree = TreeOf(*first.window);
        for (int p = 0; p < tree->topLevelItemCount(); ++p) {
            for (int i = 0; i < tree->topLevelItem(p)->childCount(); ++i) {
                QTreeWidgetItem* step = tree->topLevelItem(p)->child(i);
                if (step->text(3) == QStringLiteral("4")) {
                    return step;
                }
            }
        }
        return nullptr;
    };
    const auto proceduresOfDistillation = [&] {
        QStringList names;
        for (int i = 0; distillation() != nullptr && i < distillation()->childCount(); ++i) {
            names << distillation()->child(i)->text(0);
        }
        return names;
    };
    ASSERT_NE(distillation(), nullptr);
    distillation()->setExpanded(true);
    EXPECT_EQ(proceduresOfDistillation().size(), 3);
    ASSERT_TRUE(second.window->SelectItem(1, 4));
    CFormDriver driver(QString::fromStdString(dir.File("pictures")));
    driver.Expect(QStringLiteral("Add a Unit Procedure"), [&](QDialog& w) {
        driver.Type(w, QStringLiteral("Name :"), QStringLiteral("Rinse"));
        driver.ChooseEntry(w, QStringLiteral("Primary Equipment Unit :"), 0);
        driver.Confirm(w);
    });
    ASSERT_TRUE(second.window->NewUnitProcedure().Saved())
        << driver.Messages().join(' ').toStdString();
    EXPECT_TRUE(Within(2000, [&] { return proceduresOfDistillation().contains("Rinse"); }))
        << proceduresOfDistillation().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(SelectedOf(*first.window), QStringLiteral("Esterification II #3"));
}

namespace {

// A program of the build run to its end, on the offscreen platform with a home of its own and no
// database password; its output, and whether it ended with status 0.
struct CRun {
    bool ok = false;
    QString output;
};

CRun RunProgram(const QString& program, const QStringList& arguments, const QString& home) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        environment.insert(QString::fromLatin1(folder), home + QLatin1Char('/') + folder);
    }
    environment.remove(QStringLiteral("INTAKE_DATABASE_PASSWORD"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    const bool ended = child.waitForFinished(120000);
    CRun run;
    run.output = QString::fromLocal8Bit(child.readAll());
    run.ok = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}

} // namespace

// The tour's saves on a server, the material it adds in the browser included, come back in the
// exported folder, which the host then opens.
TEST(ServerRoundTripTest, TheToursSavesOnTheServerComeBackInTheExportedFolder) {
    TestApplication();
    CServerDatabase server;
    if (!server.Available()) {
        GTEST_SKIP() << CServerDatabase::kSkipReason;
    }
    CTempDir dir;
    intake::ui::CQtUi ui;
    const CMaterialsGone gone;
    const QString address = QString::fromStdWString(server.Uri());
    const QString home = QString::fromStdString(dir.File("home"));
    const QString sample = QString::fromStdString(dir.File("sample"));
    const QString exported = QString::fromStdString(dir.File("exported"));
    const QString db = QStringLiteral(INTAKE_DB_PROGRAM);
    for (const QStringList& arguments : {QStringList{QStringLiteral("sample"), sample},
                                         QStringList{QStringLiteral("import"), sample, address}}) {
        const CRun run = RunProgram(db, arguments, home);
        ASSERT_TRUE(run.ok) << run.output.toStdString();
    }

    const CRun tour = RunProgram(QStringLiteral(INTAKE_HOST_PROGRAM),
                                 {QStringLiteral("--tour"), QStringLiteral("--screenshots"),
                                  QString::fromStdString(dir.File("pictures")), address},
                                 home);
    ASSERT_TRUE(tour.ok) << tour.output.toStdString();
    EXPECT_TRUE(tour.output.contains(QStringLiteral("intake-host: opened Project")))
        << tour.output.toStdString();
    const CRun back = RunProgram(db, {QStringLiteral("export"), address, exported}, home);
    ASSERT_TRUE(back.ok) << back.output.toStdString();

    // The exported folder opens in the host with what the tour saved on the server.
    CHostOfItsOwn host({});
    ASSERT_TRUE(host.window->OpenProject(exported));
    const CProjectTree& tree = host.window->Tree();
    const CProcessNode* process = nullptr;
    for (const CProcessNode& candidate : tree.Processes) {
        process = candidate.Name == L"Tour Process" ? &candidate : process;
    }
    ASSERT_NE(process, nullptr) << tour.output.toStdString();
    ASSERT_FALSE(process->Steps.empty());
    const CStepNode& step = process->Steps.back();
    EXPECT_EQ(step.Name, L"Tour Step");
    CProjectSession& session = *host.window->Session();
    ASSERT_NE(session.StepDB(step.StepID), nullptr)
        << intake::ToUtf8(session.StepError(step.StepID));
    std::vector<std::wstring> procedures;
    for (const CUnitProcedureNode& procedure :
         LoadUnitProcedures(*session.StepDB(step.StepID), step.StepID)) {
        procedures.push_back(procedure.Name);
    }
    EXPECT_EQ(procedures, (std::vector<std::wstring>{L"START", L"Tour Unit Procedure"}));
    intake::CDatabase materials;
    materials.OpenFile(session.Files().Materials, {});
    intake::CStatement solvent(
        materials.Handle(), "SELECT COUNT(*) FROM KZMaterial WHERE MaterialName = 'TOUR SOLVENT'");
    ASSERT_TRUE(solvent.Step());
    EXPECT_EQ(solvent.ColumnInt(0), 1);
}
