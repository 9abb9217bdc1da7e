#include "QtTestSupport.h"
#include "intake/QtUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/RichTextView.h"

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
    build.cdUp();
    build.cdUp();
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
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const QString output = ArtifactPath();
    QFile::remove(output);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("INTAKE_SCREENSHOT"), output);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"),
                 QStringLiteral("-screen 0 1280x1024x24"),
                 QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=XvfbScreenshot.DISABLED_InsideXvfb")});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the window under Xvfb did not close";
    }
    const QByteArray log = child.readAll();
    if (log.contains("cannot open display") || log.contains("could not connect to display")) {
        GTEST_SKIP() << "no X display could be had: " << log.toStdString();
    }
    EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
    const QImage shot(output);
    ASSERT_FALSE(shot.isNull()) << log.toStdString();
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(shot.height(), 200);
}

// Run by the test above, inside Xvfb.
TEST(XvfbScreenshot, DISABLED_InsideXvfb) {
    const QByteArray output = qgetenv("INTAKE_SCREENSHOT");
    ASSERT_FALSE(output.isEmpty());
    TestApplication();
    CQtUi ui;
    CRequiredPage required;
    CPropertyPage optional(OptionalTemplate());
    CPropertySheet sheet(L"Add a new Process/Version");
    sheet.AddPage(required);
    sheet.AddPage(optional);
    bool saved = false;
    WhenOpen([&] {
        // Give the X server time to map and draw the window.
        QTimer::singleShot(500, [&] {
            QDialog* window = ui.ActiveDialog();
            saved =
                window->screen()->grabWindow(window->winId()).save(QString::fromLocal8Bit(output));
            sheet.UserSelectPage(1);
            QTimer::singleShot(300, [&, window] {
                QString second = QString::fromLocal8Bit(output);
                second.replace(QStringLiteral(".png"), QStringLiteral("-optional.png"));
                saved = saved && window->screen()->grabWindow(window->winId()).save(second);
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
    EXPECT_TRUE(stepSaved);
}
