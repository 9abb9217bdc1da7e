// intake-host: the desktop host of the Intake component. Opens a project folder or a project on a
// database server (the user's sample project when none is given), shows it as a tree and calls
// the component's editors.
// Without a display, --tour runs the editors on Qt's offscreen platform and writes pictures.

#include "HelpViewer.h"
#include "HostPaths.h"
#include "MainWindow.h"
#include "Tour.h"
#include "intake/Database.h"
#include "intake/QtUi.h"
#include "intake/Secrets.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Looks through the raw arguments for an exact match, because the platform must be settled before
// QApplication is constructed, and the command line parser runs only after that.
bool HasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) {
            return true;
        }
    }
    return false;
}

// A variable that exists but is empty counts as not set, so an empty DISPLAY does not pass for a
// display.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Installs the host's objects for the component for as long as it lives.
class CInstalledHost {
public:
    // Members are initialised in the order they are declared, not in the order written here, so
    // m_manager must stay the first member: it is then constructed before its address is handed to
    // Install. Each Install answers the object it replaced, which is kept for the destructor.
    explicit CInstalledHost(intake::host::CHostApplication& host)
        : m_previousHost(HostApp::Install(&host)),
          m_previousManager(CSessionHubMngr::Install(&m_manager)) {}
    // Puts the former objects back in reverse order. This body runs before the members are
    // destroyed, so m_manager is still alive when it is replaced.
    ~CInstalledHost() {
        CSessionHubMngr::Install(m_previousManager);
        HostApp::Install(m_previousHost);
    }
    CInstalledHost(const CInstalledHost&) = delete;
    CInstalledHost& operator=(const CInstalledHost&) = delete;

private:
    intake::host::CMainHostManager m_manager;
    HostApp* m_previousHost;
    CSessionHubMngr* m_previousManager;
};

} // namespace

int main(int argc, char** argv) {
    using namespace intake::host;
    intake::KeepOutOfCoreDumps(); // the host holds the database password
    const bool tour = HasArgument(argc, argv, "--tour");
    const bool info = HasArgument(argc, argv, "--help") || HasArgument(argc, argv, "-h") ||
                      HasArgument(argc, argv, "--version");
    if (tour && !Set("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (!tour && !info && !Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "intake-host: there is no display. Run \"intake-host --tour\" to "
                             "drive the editors on the offscreen platform.\n");
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("intake-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Intake"));
    QApplication::setApplicationVersion(QStringLiteral(INTAKE_VERSION));
    // Tool-bar icons from the desktop's theme; outside a desktop, from Adwaita when it is
    // installed. Without either the buttons show their texts.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The desktop host of the Intake component: shows a project as a tree of processes, "
        "steps and unit procedures and opens the component's editors on them."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("project"),
        QStringLiteral("The project folder (Project.db, Materials.db, Equipment.db, "
                       "StepTemplate.WC, STEP_<id>.WC), or the server address of a project's "
                       "database, postgresql://[user@]host[:port]/dbname. Default: the sample "
                       "project in $XDG_DATA_HOME/intake/sample, created on first start."),
        QStringLiteral("[project]"));
    const QCommandLineOption tourOption(
        QStringLiteral("tour"),
        QStringLiteral("Create the sample project (in the folder given, else a new temporary "
                       "one; a server project given is used as it is), drive the process, step "
                       "and unit procedure editors, save a "
                       "picture of each form and say what was created. Runs on the offscreen "
                       "platform unless QT_QPA_PLATFORM says otherwise."));
    const QCommandLineOption shotsOption(
        QStringLiteral("screenshots"),
        QStringLiteral("Where the tour saves its pictures (default: <folder>/screenshots, or a "
                       "new temporary folder for a server project)."),
        QStringLiteral("dir"));
    parser.addOption(tourOption);
    parser.addOption(shotsOption);
    parser.process(app);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::fprintf(stderr, "intake-host: give at most one project folder or address.\n");
        return 2;
    }

    CHostConfig config;
    config.SettingsPath = SettingsFilePath();
    config.Settings = LoadSettings(config.SettingsPath);
    config.HelpFolder = FindHelpFolder(QApplication::applicationDirPath().toStdWString());
    config.WorkFolder = WorkFolder();
    config.StatePath = WindowStatePath();

    intake::ui::CQtUi ui;
    CHostApplication host;
    CInstalledHost installed(host);
    CHelpViewer::Install();

    if (parser.isSet(tourOption)) {
        CTourOptions options;
        options.ProjectFolder = positional.value(0);
        options.ScreenshotFolder = parser.value(shotsOption);
        return RunTour(host, config, options);
    }

    CMainWindow window(host, config);
    QString folder = positional.value(0);
    if (folder.isEmpty()) {
        // The project of the last run, while it is still there.
        const QString last = LastProjectFolder(config.StatePath);
        if (!last.isEmpty() &&
            (intake::CConnectString::IsServer(last.toStdWString()) ||
             QFileInfo::exists(QDir(last).filePath(QStringLiteral("Project.db"))))) {
            folder = last;
        }
    }
    if (folder.isEmpty()) {
        const std::wstring sample = SampleProjectFolder();
        try {
            EnsureSampleProject(sample, config.Settings.DatabasePassword);
        } catch (const intake::CDbError& e) {
            QMessageBox::critical(
                nullptr, QStringLiteral("Intake"),
                QStringLiteral("Cannot create the sample project in %1: %2")
                    .arg(QString::fromStdWString(sample), QString::fromStdWString(e.Text())));
        }
        folder = QString::fromStdWString(sample);
    }
    // Shown first, so that "intake-host: opened ..." comes once the tree is in the window.
    window.show();
    const QString project = intake::CConnectString::IsServer(folder.toStdWString())
                                ? folder
                                : QDir(folder).absolutePath();
    if (window.OpenProject(project)) {
        std::printf("intake-host: the project in %s\n", project.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    return app.exec();
}
