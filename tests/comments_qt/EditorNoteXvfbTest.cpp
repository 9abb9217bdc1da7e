// The editor note in a real window: the test starts itself again under xvfb-run, opens a new
// process's sheet, runs Edit Comment with a slow stand-in editor and, while it runs, has the
// sheet repainted and the screen saved under build/test-artifacts/comment-editor-note.png.

#include "comments/CommentCodec.h"
#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "intake/Text.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Shared by two processes: the inner test saves the picture under this name, and the outer one
// deletes it first and loads it afterwards.
const QString kShot = QStringLiteral("comment-editor-note.png");

class CPaintCount : public QObject {
public:
    int paints = 0;

protected:
    // Counts paint events on their way to the watched widget. Returning false passes each event
    // on; true would swallow it and the sheet would never be drawn.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

} // namespace

TEST(EditorNoteXvfb, TheNoteInARealWindow) {
    // Without this, a picture from an earlier run would satisfy the check at the end even if the
    // inner run saved none.
    QFile::remove(ArtifactPath(kShot));
    // The DISABLED_ prefix keeps the inner test out of ordinary runs, so it takes place only when
    // started by its name from here.
    const CXvfbRun run = RunUnderXvfb(QStringLiteral("EditorNoteXvfb.DISABLED_InsideXvfb"), 60000);
    if (!run.skip.isEmpty()) {
        GTEST_SKIP() << run.skip.toStdString();
    }
    ASSERT_TRUE(run.finished) << "the sheet under Xvfb did not close";
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QImage shot(ArtifactPath(kShot));
    EXPECT_FALSE(shot.isNull()) << run.log.toStdString();
}

// Run by the test above, inside Xvfb.
TEST(EditorNoteXvfb, DISABLED_InsideXvfb) {
    TestApplication();
    CSampleProject project;
    intake::ui::CQtUi ui;
    CIntakeExport exporter;
    ::setenv("INTAKE_COMMENT_EDITOR",
             "sh -c \"sleep 2; printf '%s' '{\\rtf1 Slow edit\\par}' > $1\" slow-editor", 1);

    QString noteText;
    bool grabbed = false;
    int paintsBefore = -1;
    CPaintCount paints;
    QElapsedTimer noteShown;
    QTimer poll;
    QTimer::singleShot(300, [&] {
        QDialog* sheet = ui.ActiveDialog();
        ASSERT_NE(sheet, nullptr);
        // Installed before the edit begins, so the count already holds the sheet's earlier paints;
        // what matters later is its growth from `paintsBefore`.
        sheet->installEventFilter(&paints);
        Widget<QLineEdit>(sheet, 1047)->setText(QStringLiteral("Dryer"));
        // The sheet pointer is a local of the enclosing lambda and is captured by value; the rest
        // lives in the test function and is captured by reference.
        QObject::connect(&poll, &QTimer::timeout, [&, sheet] {
            QWidget* note = QApplication::activeModalWidget();
            if (note == nullptr || note->objectName() != QStringLiteral("waitNote") || grabbed) {
                return;
            }
            // A QElapsedTimer is invalid until started, so this branch runs on the first poll that
            // finds the note. The paint count is read before update() queues a repaint, so that
            // repaint counts as new.
            if (!noteShown.isValid()) {
                noteShown.start();
                noteText = note->findChild<QLabel*>()->text();
                paintsBefore = paints.paints;
                sheet->update();
            } else if (noteShown.elapsed() > 700) {
                // Polls come every 100 ms, so the picture is taken roughly 0.8 s after the note
                // was found, well within the editor's 2 s sleep. By then the repaint has had time
                // to reach the screen. Window 0 means the whole screen, and a failed save leaves
                // `grabbed` false, so the next poll tries again.
                grabbed = note->screen()->grabWindow(0).save(ArtifactPath(kShot));
            }
        });
        // The click below does not return while the editor runs, so the poll has to be going
        // before it.
        poll.start(100);
        QTest::mouseClick(Widget<QPushButton>(sheet, 1068), Qt::LeftButton); // until it ends
        poll.stop();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("sheetOk")),
                          Qt::LeftButton);
    });
    int32_t id = -1;
    std::wstring name, version;
    EXPECT_EQ(exporter.NewOrEditProcess(-1, &id, &name, &version,
                                        intake::FromUtf8(project.Folder()) + L"/"),
              1);
    ::unsetenv("INTAKE_COMMENT_EDITOR");

    EXPECT_EQ(noteText, QStringLiteral("Editing the comment in sh\u2026"));
    EXPECT_TRUE(grabbed);
    EXPECT_GT(paints.paints, paintsBefore) << "the sheet repainted while the editor ran";
    std::wstring rtf = std::get<std::wstring>(
        project.Value(project.ProjectDB(), L"SELECT CommentRTF FROM TblProcessCommentData"));
    ASSERT_TRUE(DecompressComment(rtf));
    EXPECT_EQ(rtf, L"{\\rtf1 Slow edit\\par}");
}
