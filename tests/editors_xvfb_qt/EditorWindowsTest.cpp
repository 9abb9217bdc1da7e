// Every editor of the component in a real window under a virtual X display, opened through the
// exported methods on a sample project: each form (and each page of a sheet) is drawn by the X
// server and saved under build/test-artifacts/windows/. The test starts itself again under
// xvfb-run, since the test process runs on the offscreen platform.

#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "intake/ui/PropertySheet.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString ArtifactFolder() {
    QDir build = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    build.cdUp();
    build.cdUp();
    build.mkpath(QStringLiteral("test-artifacts/windows"));
    return build.filePath(QStringLiteral("test-artifacts/windows"));
}

const QStringList kExpected = {
    QStringLiteral("process-required.png"),  QStringLiteral("process-optional.png"),
    QStringLiteral("step-new-required.png"), QStringLiteral("step-new-optional.png"),
    QStringLiteral("step-new-comments.png"), QStringLiteral("cell-types.png"),
    QStringLiteral("unit-procedure.png"),
};

// Grabs the active modal window as the X server drew it.
bool Grab(const QString& file) {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) {
        return false;
    }
    return window->screen()->grabWindow(window->winId()).save(ArtifactFolder() + "/" + file);
}

// Runs `steps` one after the other, each given time for the X server to draw. The next step is
// due before a step runs, since a step that opens a dialog returns only when it closes.
void Later(std::vector<std::function<void()>> steps, size_t at = 0) {
    if (at >= steps.size()) {
        return;
    }
    QTimer::singleShot(400, [steps, at] {
        Later(steps, at + 1);
        steps[at]();
    });
}

void ShowTab(int index) {
    if (auto* tabs = QApplication::activeModalWidget()->findChild<QTabWidget*>()) {
        tabs->setCurrentIndex(index);
    }
}

void Click(const QString& text) {
    for (auto* button : QApplication::activeModalWidget()->findChildren<QAbstractButton*>()) {
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

void Reject() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
    }
}

} // namespace

TEST(EditorWindows, EveryFormInARealWindow) {
    for (const QString& file : kExpected) {
        QFile::remove(ArtifactFolder() + "/" + file);
    }
    const CXvfbRun run = RunUnderXvfb(QStringLiteral("EditorWindows.DISABLED_InsideXvfb"), 120000);
    if (!run.skip.isEmpty()) {
        GTEST_SKIP() << run.skip.toStdString();
    }
    ASSERT_TRUE(run.finished) << "the editors under Xvfb did not close";
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QByteArray log = run.log;
    for (const QString& file : kExpected) {
        const QImage shot(ArtifactFolder() + "/" + file);
        EXPECT_FALSE(shot.isNull()) << file.toStdString() << "\n" << log.toStdString();
        EXPECT_GT(shot.width(), 200) << file.toStdString();
    }
}

// Run by the test above, inside Xvfb.
TEST(EditorWindows, DISABLED_InsideXvfb) {
    TestApplication();
    CSampleProject project;
    project.Host().ProjectDirectory += L"/";
    project.Host().WorkFolder += L"/";
    intake::ui::CQtUi ui;
    CIntakeExport exporter;
    // Should a form not close as planned, every window still open is closed in the end.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a form stayed open: " << open->windowTitle().toStdString();
            Reject();
        }
    });
    watchdog.start(20000);
    int32_t id = -1;
    std::wstring name, version;

    Later({[] { EXPECT_TRUE(Grab("process-required.png")); }, [] { ShowTab(1); },
           [] { EXPECT_TRUE(Grab("process-optional.png")); }, Reject});
    EXPECT_EQ(exporter.NewOrEditProcess(-1, &id, &name, &version, project.WFile("")), 0);

    project.ProjectDB().Execute(
        L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES ('Dry', '1.0');"
        L"INSERT INTO \"Process-To-Project\" VALUES (1, 1, 'Dry', '1.0');"
        L"INSERT INTO \"Step-To-Process\" VALUES (1, 'Dry', '1.0', 1, 'START', NULL, 0);");
    Later({[] { EXPECT_TRUE(Grab("step-new-required.png")); }, [] { ShowTab(1); },
           [] { EXPECT_TRUE(Grab("step-new-optional.png")); },
           [] { Click(QStringLiteral("Cells...")); }, [] { EXPECT_TRUE(Grab("cell-types.png")); },
           Reject, [] { ShowTab(2); }, [] { EXPECT_TRUE(Grab("step-new-comments.png")); }, Reject});
    EXPECT_EQ(exporter.NewOrEditStep(1, L"Dry", L"1.0", -1, &id, &name, &version, project.WFile(""),
                                     2, -1),
              0);

    Later({[] { EXPECT_TRUE(Grab("unit-procedure.png")); }, Reject});
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(1, -1, &id, &name), 0);
}
