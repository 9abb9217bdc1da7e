#include "Tour.h"

#include "FormDriver.h"
#include "HelpViewer.h"
#include "intake/Database.h"
#include "intake/Text.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace intake::host {
namespace {

// The titles of the editors' windows.
const QString kProcessTitle = QStringLiteral("Add a new Process/Version");
const QString kStepTitle = QStringLiteral("Add a Step/Version");
const QString kUnitProcedureTitle = QStringLiteral("Add a Unit Procedure");
const QString kBrowserTitle = QStringLiteral("Materials");
const QString kMaterialTitle = QStringLiteral("Add a Material (Pure component)");

// Flushes each line, since stdout to a pipe or file is buffered and lines still held there would
// be lost if a form brought the program down.
void Print(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The result of one editor call. While ran is false only skipped has meaning, and Report prints
// that text alone.
struct CTourStep {
    CCallOutcome outcome;
    QStringList missing; // windows expected that did not appear
    bool ran = false;
    QString skipped;
};

void Report(const CTourStep& step) {
    if (!step.ran) {
        Print(QStringLiteral("  %1").arg(step.skipped));
        return;
    }
    Print(QStringLiteral("  ") + QString::fromStdWString(step.outcome.Describe()));
    if (!step.missing.isEmpty()) {
        // The separator closes one quotation and opens the next, so the titles A and B print as
        // (no window "A", "B" appeared).
        Print(QStringLiteral("    (no window \"%1\" appeared)")
                  .arg(step.missing.join(QStringLiteral("\", \""))));
    }
}

// The process the tour works in: the new one, else the first of the project.
int32_t TourProcess(const CMainWindow& window, const CCallOutcome& created) {
    // A saved ID counts only when the tree holds it too, so that the selection made next has an
    // item to find.
    if (created.Saved() && window.Tree().FindProcess(created.ID) != nullptr) {
        return created.ID;
    }
    // -1 stands for a project without processes; RunTour then skips the step, and TourStep finds
    // no process for -1, which skips the unit procedure as well.
    return window.Tree().Processes.empty() ? -1 : window.Tree().Processes.front().ProcessID;
}

// The step the tour works in: the new one, else the last step of the process.
int32_t TourStep(const CMainWindow& window, int32_t processID, const CCallOutcome& created) {
    const CProcessNode* process = window.Tree().FindProcess(processID);
    if (process == nullptr || process->Steps.empty()) {
        return -1;
    }
    // The new step is accepted only if it is among this process's steps. Otherwise the last one
    // listed serves, which may be a step without a place in the order, as those sort to the end.
    for (const CStepNode& step : process->Steps) {
        if (created.Saved() && step.StepID == created.ID) {
            return step.StepID;
        }
    }
    return process->Steps.back().StepID;
}

} // namespace

int RunTour(CHostApplication& host, const CHostConfig& config, const CTourOptions& options) {
    QString folder = options.ProjectFolder;
    // A server project is used as it is: intake-db makes one (sample, import).
    const bool onServer = CConnectString::IsServer(folder.toStdWString());
    QString shots = options.ScreenshotFolder;
    if (folder.isEmpty() || (onServer && shots.isEmpty())) {
        QTemporaryDir temporary(
            QDir(QDir::tempPath()).filePath(QStringLiteral("intake-tour-XXXXXX")));
        if (!temporary.isValid()) {
            Print(QStringLiteral("intake-host: cannot make a temporary folder for the tour."));
            return 1;
        }
        temporary.setAutoRemove(false);
        (onServer ? shots : folder) = temporary.path();
    }
    if (onServer) {
        Print(QStringLiteral("Intake tour: using the project on the server"));
    } else {
        folder = QDir(folder).absolutePath();
        try {
            const bool created =
                EnsureSampleProject(folder.toStdWString(), config.Settings.DatabasePassword);
            Print(created
                      ? QStringLiteral("Intake tour: created the sample project in %1").arg(folder)
                      : QStringLiteral("Intake tour: using the project in %1").arg(folder));
        } catch (const CDbError& e) {
            Print(QStringLiteral("intake-host: cannot create the sample project in %1: %2")
                      .arg(folder, QString::fromStdWString(e.Text())));
            return 1;
        }
    }
    shots = shots.isEmpty() ? QDir(folder).filePath(QStringLiteral("screenshots"))
                            : QDir(shots).absolutePath();
    QDir().mkpath(shots);

    CHelpViewer::Install(); // the tour looks at a help page
    CMainWindow window(host, config);
    QString error;
    if (!window.OpenProject(folder, &error)) {
        Print(QStringLiteral("intake-host: ") + error);
        return 1;
    }
    window.show();
    QApplication::processEvents();
    CFormDriver driver(shots);
    driver.Screenshot(window, QStringLiteral("main-window"));

    // 1. A process, with a look at its help page and at the material browser, where a pure
    // component is added that the process's lists then offer.
    CTourStep process;
    driver.Expect(kProcessTitle, [&](QDialog& w) {
        driver.Type(w, QStringLiteral("Process Name :"), QStringLiteral("Tour Process"));
        driver.Screenshot(w, QStringLiteral("process-editor"));
        driver.PressKey(w, Qt::Key_F1);
        if (CHelpViewer* help = CHelpViewer::Current()) {
            driver.Screenshot(*help, QStringLiteral("help"));
            help->close();
        }
        driver.ClickNamed(w, QStringLiteral("ctl1177")); // "..." beside the key raw material
        driver.SwitchTab(w, QStringLiteral("Optional"));
        driver.Screenshot(w, QStringLiteral("process-editor-optional"));
        driver.Confirm(w);
    });
    driver.Expect(kBrowserTitle, [&](QDialog& w) {
        driver.Screenshot(w, QStringLiteral("material-browser"));
        driver.ClickNamed(w, QStringLiteral("materialAdd"));
        driver.ClickNamed(w, QStringLiteral("materialClose"));
    });
    driver.Expect(kMaterialTitle, [&](QDialog& w) {
        driver.TypeNamed(w, QStringLiteral("materialName"), QStringLiteral("TOUR SOLVENT"));
        driver.TypeNamed(w, QStringLiteral("casCode"), QStringLiteral("64-17-5"));
        driver.TypeNamed(w, QStringLiteral("formula"), QStringLiteral("C2H6O"));
        driver.TypeNamed(w, QStringLiteral("molecularWeight"), QStringLiteral("46.07"));
        driver.TypeNamed(w, QStringLiteral("temperature"), QStringLiteral("20"));
        driver.Screenshot(w, QStringLiteral("material-form"));
        driver.Confirm(w);
    });
    process.outcome = window.NewProcess();
    process.missing = driver.Forget();
    process.ran = true;

    // 2. A step at the end of that process.
    CTourStep step;
    const int32_t processID = TourProcess(window, process.outcome);
    if (processID < 0) {
        step.skipped = QStringLiteral("No process to add a step to; the step editor was skipped.");
    } else {
        window.SelectItem(processID);
        driver.Expect(kStepTitle, [&](QDialog& w) {
            driver.Type(w, QStringLiteral("Step Name:"), QStringLiteral("Tour Step"));
            driver.Screenshot(w, QStringLiteral("step-editor"));
            if (driver.SwitchTab(w, QStringLiteral("Optional"))) {
                driver.Screenshot(w, QStringLiteral("step-editor-optional"));
            }
            if (driver.SwitchTab(w, QStringLiteral("Comments"))) {
                driver.Screenshot(w, QStringLiteral("step-editor-comments"));
            }
            driver.Confirm(w);
        });
        step.outcome = window.NewStep(StepPosition::Last);
        step.missing = driver.Forget();
        step.ran = true;
    }

    // 3. A unit procedure in the new step (or, without one, in the process's last step).
    CTourStep procedure;
    const int32_t stepID = TourStep(window, processID, step.outcome);
    if (stepID < 0) {
        procedure.skipped =
            QStringLiteral("No step to add a unit procedure to; its editor was skipped.");
    } else {
        window.SelectItem(processID, stepID);
        driver.Expect(kUnitProcedureTitle, [&](QDialog& w) {
            driver.Type(w, QStringLiteral("Name :"), QStringLiteral("Tour Unit Procedure"));
            driver.ChooseEntry(w, QStringLiteral("Primary Equipment Unit :"), 0);
            driver.Screenshot(w, QStringLiteral("unit-procedure-editor"));
            driver.Confirm(w);
        });
        procedure.outcome = window.NewUnitProcedure();
        procedure.missing = driver.Forget();
        procedure.ran = true;
    }
    driver.Screenshot(window, QStringLiteral("main-window-after-tour"));

    Print(QStringLiteral("What the editors returned:"));
    for (const CTourStep* item : {&process, &step, &procedure}) {
        Report(*item);
    }
    Print(QStringLiteral("The project now:"));
    for (const QString& line : QString::fromStdWString(FormatProjectTree(window.Tree()))
                                   .split('\n', Qt::SkipEmptyParts)) {
        Print(QStringLiteral("  ") + line);
    }
    if (!driver.Messages().isEmpty()) {
        Print(QStringLiteral("Messages the forms showed:"));
        for (const QString& message : driver.Messages()) {
            Print(QStringLiteral("  ") + message.simplified());
        }
    }
    Print(QStringLiteral("What the tour did:"));
    for (const QString& line : driver.Log()) {
        Print(QStringLiteral("  ") + line);
    }
    Print(QStringLiteral("Pictures of the forms, in %1:").arg(shots));
    for (const QString& shot : driver.Screenshots()) {
        Print(QStringLiteral("  ") + QFileInfo(shot).fileName());
    }
    window.close();
    return 0;
}

} // namespace intake::host
