/*
 * Opens property sheets on a real X screen and saves pictures of them. The outer test passes the
 * picture path to the inner one through the INTAKE_SCREENSHOT variable, then judges its exit code
 * and the saved file. The inner test blocks in DoModal while callbacks registered beforehand take
 * the pictures and close the window. Its DISABLED_ prefix keeps it out of an ordinary run.
 */
#include "QtTestSupport.h"
#include "intake/QtUi.h"
#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "intake/ui/RichTextView.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace intake::ui;

// A real window under a virtual X display: the sheet is drawn by the X server and saved as
// build/test-artifacts/process-sheet.png. The test starts itself again under xvfb-run, since
// this process already runs on the offscreen platform.

namespace {

QString ArtifactPath() {
    // The test binary lives in <build>/tests.
    QDir build = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // For a binary at build/tests/name, the first step up drops the file name and the second
    // leaves tests, which ends in build.
    build.cdUp();
    build.cdUp();
    // Saving an image does not create directories, so the folder has to exist first.
    build.mkpath(QStringLiteral("test-artifacts"));
    return build.filePath(QStringLiteral("test-artifacts/process-sheet.png"));
}

class CRequiredPage : public CPropertyPage {
public:
    CRequiredPage() : CPropertyPage(RequiredTemplate()) {}

protected:
    bool OnInitDialog() override {
        GetEdit(1047)->SetWindowText(L"Process12");
        GetEdit(1001)->SetWindowText(L"1.0");
        for (CComboBox* list : {GetComboBox(1024), GetComboBox(1023)}) {
            list->AddEntry(L"Water", 2);
            list->AddEntry(L"NITROGEN", 1);
            // Selecting by text keeps the choice independent of where the list places the entry.
            list->SelectString(-1, L"NITROGEN");
        }
        GetComboBox(1058)->AddEntry(L"General", 1);
        GetComboBox(1058)->SetCurSel(0);
        std::ifstream in(std::string(INTAKE_TEST_DATA_DIR) + "/rtf/formatted.rtf",
                         std::ios::binary);
        std::ostringstream rtf;
        rtf << in.rdbuf();
        GetRichText(1022)->SetRtf(rtf.str());
        return CPropertyPage::OnInitDialog();
    }
};

} // namespace

TEST(XvfbScreenshot, TheSheetInARealWindow) {
    const QString output = ArtifactPath();
    // Without this, a picture left by an earlier run could satisfy the checks below.
    QFile::remove(output);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("INTAKE_SCREENSHOT"), output);
    // The name must match the test below exactly, prefix included.
    const CXvfbRun run =
        RunUnderXvfb(QStringLiteral("XvfbScreenshot.DISABLED_InsideXvfb"), 60000, environment);
    // A reason to skip is looked at first, so a machine that cannot run the inner test reports a
    // skip and not a failure.
    if (!run.skip.isEmpty()) {
        GTEST_SKIP() << run.skip.toStdString();
    }
    ASSERT_TRUE(run.finished) << "the window under Xvfb did not close";
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QByteArray log = run.log;
    const QImage shot(output);
    ASSERT_FALSE(shot.isNull()) << log.toStdString();
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(shot.height(), 200);
}

// Run by the test above, inside Xvfb.
TEST(XvfbScreenshot, DISABLED_InsideXvfb) {
    const QByteArray output = qgetenv("INTAKE_SCREENSHOT");
    // Stops here when the test is started by hand without the variable.
    ASSERT_FALSE(output.isEmpty());
    TestApplication();
    CQtUi ui;
    CRequiredPage required;
    CPropertyPage optional(OptionalTemplate());
    CPropertySheet sheet(L"Add a new Process/Version");
    sheet.AddPage(required);
    sheet.AddPage(optional);
    bool saved = false;
    // This must be registered before DoModal(), which does not return until the window is closed.
    WhenOpen([&] {
        // Give the X server time to map and draw the window.
        QTimer::singleShot(500, [&] {
            QDialog* window = ui.ActiveDialog();
            saved =
                window->screen()->grabWindow(window->winId()).save(QString::fromLocal8Bit(output));
            sheet.UserSelectPage(1);
            // The second delay lets the newly selected page be painted. The window pointer is
            // captured by value because the enclosing callback has returned by the time this one
            // runs; the other names refer to locals of the test, which stay alive while DoModal()
            // blocks.
            QTimer::singleShot(300, [&, window] {
                QString second = QString::fromLocal8Bit(output);
                second.replace(QStringLiteral(".png"), QStringLiteral("-optional.png"));
                saved = saved && window->screen()->grabWindow(window->winId()).save(second);
                // Rejecting the dialog ends DoModal() and produces the IDCANCEL expected below.
                window->reject();
            });
        });
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(saved);

    CPropertyPage step(NewStepTemplate());
    CPropertySheet stepSheet(L"Add a Step/Version");
    stepSheet.AddPage(step);
    bool stepSaved = false;
    WhenOpen([&] {
        // The controls are filled in here because this page is a plain CPropertyPage without an
        // OnInitDialog of its own to do it.
        step.GetButton(1200)->SetCheck(BST_CHECKED);
        step.GetEdit(1201)->SetWindowText(L"Reaction");
        step.GetEdit(1202)->SetWindowText(L"1.0");
        QTimer::singleShot(500, [&] {
            QDialog* window = ui.ActiveDialog();
            QString name = QString::fromLocal8Bit(output);
            name.replace(QStringLiteral("process-sheet"), QStringLiteral("new-step-page"));
            stepSaved = window->screen()->grabWindow(window->winId()).save(name);
            window->reject();
        });
    });
    stepSheet.DoModal();
    // The outer test loads only process-sheet.png, so a failure to save the other pictures reaches
    // it through the exit code.
    EXPECT_TRUE(stepSaved);
}
