// The note shown while the external comment editor runs, on the Qt backend (offscreen): it is
// modal, cannot be dismissed, and the event loop keeps running (timers fire, windows repaint)
// until the editor has ended.

#include "comments/CommentCodec.h"
#include "intake/IntakeExport.h"
#include "intake/QtUi.h"
#include "intake/Text.h"
#include "platform/ui/WaitNote.h"
#include "support/QtTestKit.h"
#include "support/SampleProjectFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace intake::ui;

namespace {

// Draws nothing and counts the paint events it receives. QWidget::update only queues a repaint, so
// a rising count shows that the event loop delivered events in the meantime.
class CPaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The note window while one is shown.
QDialog* Note() {
    // qobject_cast gives null for a null pointer, so with no modal widget the object name is never
    // asked for. Other modal dialogs are told apart by that name.
    return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr &&
                   QApplication::activeModalWidget()->objectName() == QStringLiteral("waitNote")
               ? qobject_cast<QDialog*>(QApplication::activeModalWidget())
               : nullptr;
}

QString NoteText(QDialog* note) {
    // A missing label gives an empty string, which then fails the comparison in the test instead
    // of ending it through a null pointer.
    auto* text = note->findChild<QLabel*>(QStringLiteral("waitNoteText"));
    return text != nullptr ? text->text() : QString();
}

} // namespace

TEST(EditorNoteQt, TheNoteStaysUpWhileTheWaitRunsAndTheWindowsKeepPainting) {
    TestApplication();
    CQtUi ui;
    CPaintCounter window;
    window.resize(200, 100);
    window.show();

    // Atomic because the timer sets it in the event loop while the waiting function polls it on
    // another thread.
    std::atomic<bool> released{false};
    int ticks = 0;
    int paintsAtFirstTick = -1;
    QString shown;
    bool modal = false;
    bool stayedAfterEscape = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        window.update();
        QDialog* note = Note();
        // Everything about the note is recorded on the first tick. If no note were up by then,
        // `shown` would stay empty and `modal` false, and the checks at the end would fail.
        if (ticks == 1 && note != nullptr) {
            paintsAtFirstTick = window.paints;
            shown = NoteText(note);
            modal = note->isModal() && note->isVisible();
            // Escape closes an ordinary QDialog. Comparing the pointer afterwards also rules out a
            // note that was closed and shown again.
            QTest::keyClick(note, Qt::Key_Escape);
            stayedAfterEscape = Note() == note && note->isVisible();
        }
        // The fifth tick, about 100 ms in, is the one thing that releases the wait.
        if (ticks == 5) {
            released = true;
        }
    });
    timer.start(20);
    WaitShowingNote(L"Editing the comment in editor\u2026", [&] {
        // The limit of 1000 sleeps of 10 ms, about ten seconds, lets the test fail rather than
        // hang: with a blocked event loop no tick comes and `released` is still false when the
        // loop gives up.
        for (int i = 0; i < 1000 && !released; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    timer.stop();

    EXPECT_TRUE(released) << "the wait ended because the event loop ran";
    EXPECT_EQ(shown, QStringLiteral("Editing the comment in editor\u2026"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(stayedAfterEscape) << "the user cannot dismiss the note";
    EXPECT_GT(window.paints, paintsAtFirstTick) << "the window repainted during the wait";
    EXPECT_EQ(Note(), nullptr) << "the note goes with the wait";
}

TEST(EditorNoteQt, AWaitThatEndsAtOnceNeedsNoEvent) {
    TestApplication();
    CQtUi ui;
    bool ran = false;
    // `ran` is a plain bool read right after the call, so this also relies on WaitShowingNote not
    // returning before its function has finished.
    WaitShowingNote(L"quick", [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(Note(), nullptr);
}

TEST(EditorNoteQt, EditCommentInAProcessSheetShowsTheNoteUntilTheSlowEditorHasSaved) {
    TestApplication();
    CSampleProject project;
    CQtUi ui;
    CIntakeExport exporter;
    // A slow stand-in editor that saves a new RTF after half a second.
    ::setenv("INTAKE_COMMENT_EDITOR",
             "sh -c \"sleep 0.5; printf '%s' '{\\rtf1 Slow edit\\par}' > $1\" slow-editor", 1);

    QStringList notes;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The poll fires many times during the half second, but the text is taken once, so the
        // list compared below has exactly one entry.
        if (QDialog* note = Note(); note != nullptr && notes.isEmpty()) {
            notes << NoteText(note);
        }
    });
    bool saved = false;
    // NewOrEditProcess blocks until its sheet closes, so these steps are queued beforehand and run
    // inside the sheet's own event loop.
    QTimer::singleShot(0, [&] {
        QDialog* window = ui.ActiveDialog();
        ASSERT_NE(window, nullptr);
        Widget<QLineEdit>(window, 1047)->setText(QStringLiteral("Dryer"));
        // Has to start before the click: the click returns after the editor has ended, and the
        // note exists only in between.
        poll.start(20);
        QTest::mouseClick(Widget<QPushButton>(window, 1068), Qt::LeftButton); // returns at end
        poll.stop();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("sheetOk")),
                          Qt::LeftButton);
        // The sheet closes when OK is accepted, so a hidden window here means the edit did not
        // keep it open.
        saved = !window->isVisible();
    });
    int32_t id = -1;
    std::wstring name, version;
    exporter.NewOrEditProcess(-1, &id, &name, &version, intake::FromUtf8(project.Folder()) + L"/");
    ::unsetenv("INTAKE_COMMENT_EDITOR");

    EXPECT_TRUE(saved);
    // The note names the program that is started, sh, and not the word "slow-editor", which is
    // only $0 for the script.
    EXPECT_EQ(notes, QStringList{QStringLiteral("Editing the comment in sh\u2026")});
    std::wstring rtf = std::get<std::wstring>(
        project.Value(project.ProjectDB(), L"SELECT CommentRTF FROM TblProcessCommentData"));
    ASSERT_TRUE(DecompressComment(rtf));
    EXPECT_EQ(rtf, L"{\\rtf1 Slow edit\\par}");
}
