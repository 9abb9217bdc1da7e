/*
 * Plays the part of a user in modal windows, so that a tour can run unattended. A timer looks at
 * the active modal window: message boxes are answered at once, a dialog whose title matches the
 * front of the queue gets its scene, and another dialog is rejected after a waiting time. Scenes
 * use the typing, choosing and clicking methods, which send QTest events and record what they did
 * in the log. Expect must be called in the order in which the windows will open, because only the
 * front entry is compared. Windows already dealt with are remembered until they are destroyed, so
 * that a later tick leaves them alone.
 */
#include "FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace intake::host {
namespace {

constexpr int kTickMs = 50;
constexpr int kStrangerMs = 3000; // how long an unexpected window may stay

// A caption as the user reads it: without mnemonic marks.
QString Plain(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

} // namespace

CFormDriver::CFormDriver(QString screenshotFolder) : m_folder(std::move(screenshotFolder)) {
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CFormDriver::Tick);
    // The timer keeps running for the driver's whole life. It also fires inside the event loop of
    // a modal window's exec, which is how a window that blocks its caller can still be driven.
    m_timer.start();
}

void CFormDriver::Expect(const QString& title, Scene scene) {
    m_expected.push_back({title, std::move(scene)});
}

// Entries leave the queue when their window is found, so what remains here are the windows that
// did not appear, in the order they were expected.
QStringList CFormDriver::Forget() {
    QStringList titles;
    for (const CExpected& expected : m_expected) {
        titles << expected.title;
    }
    m_expected.clear();
    return titles;
}

void CFormDriver::Note(const QString& line) {
    m_log << line;
}

void CFormDriver::MarkHandled(QWidget* window) {
    // A window made after this one is destroyed may get its address: it must not count as
    // handled.
    if (!m_handled.contains(window)) {
        m_handled.insert(window);
        // The captured pointer serves only as a key for the removal; by the time destroyed is
        // emitted, the window must no longer be used as a widget. The contains check above keeps
        // this connection to one per window.
        connect(window, &QObject::destroyed, this, [this, window] { m_handled.remove(window); });
    }
}

void CFormDriver::Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    // QMessageBox is itself a QDialog, so it has to be tested first; otherwise a box would be held
    // against the expected titles and could wait out the time for strangers.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (m_handled.contains(box)) {
            return;
        }
        // Marked before the click, since the click can close the box and run further code before
        // it returns.
        MarkHandled(box);
        m_messages << box->text();
        Note(QStringLiteral("message: %1").arg(box->text()));
        QAbstractButton* button = box->defaultButton();
        if (button == nullptr && !box->buttons().isEmpty()) {
            button = box->buttons().first();
        }
        if (button != nullptr) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // A box without buttons offers nothing to click, so it is ended directly.
            box->done(0);
        }
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || m_handled.contains(dialog)) {
        return;
    }
    // Only the front entry counts. With A and B queued, a window titled B that opens first is
    // treated as unexpected, even though its scene is waiting.
    if (!m_expected.empty() && dialog->windowTitle() == m_expected.front().title) {
        // The entry is moved out and shared with the posted call, which runs after this method has
        // returned. Taking it off the queue first also lets the scene call Expect for a nested
        // window.
        auto expected = std::make_shared<CExpected>(std::move(m_expected.front()));
        m_expected.pop_front();
        MarkHandled(dialog);
        Note(QStringLiteral("window: %1").arg(expected->title));
        // A timer's handler does not run again while it runs, and a scene may open a nested
        // window with a scene of its own: the scene runs from an event of its own.
        const QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, this, [this, expected, guard] {
            // The dialog may have been destroyed between the tick and this event. Its scene is
            // then dropped, and Forget will not list it because its entry has already left the
            // queue.
            if (guard == nullptr) {
                return;
            }
            expected->scene(*guard);
            if (guard != nullptr && guard->isVisible()) {
                // The scene left its window open; nothing else will close it.
                Note(QStringLiteral("closing %1, which the scene left open").arg(expected->title));
                guard->reject();
            }
        });
        return;
    }
    // The clock starts when a stranger is first seen and starts again when a different one takes
    // its place. With ticks 50 ms apart, the dialog is rejected at the first tick that finds more
    // than 3000 ms gone.
    if (m_stranger != dialog) {
        m_stranger = dialog;
        m_strangerSince.start();
    } else if (m_strangerSince.elapsed() > kStrangerMs) {
        MarkHandled(dialog);
        Note(QStringLiteral("closing the unexpected window %1").arg(dialog->windowTitle()));
        dialog->reject();
    }
}

QWidget* CFormDriver::FieldFor(QWidget& window, const QString& label) const {
    for (QLabel* candidate : window.findChildren<QLabel*>()) {
        // Hidden labels are passed over, so a label of the same text on a tab page that is not
        // showing does not match. The label must have a buddy, as that is the only link to its
        // field.
        if (candidate->isVisible() && Plain(candidate->text()) == Plain(label) &&
            candidate->buddy() != nullptr) {
            return candidate->buddy();
        }
    }
    return nullptr;
}

bool CFormDriver::Type(QWidget& window, const QString& label, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(FieldFor(window, label));
    if (line == nullptr || !line->isEnabled()) {
        Note(QStringLiteral("no text box \"%1\"").arg(label));
        return false;
    }
    return TypeInto(*line, label, text);
}

bool CFormDriver::TypeNamed(QWidget& window, const QString& objectName, const QString& text) {
    auto* line = window.findChild<QLineEdit*>(objectName);
    if (line == nullptr || !line->isEnabled()) {
        Note(QStringLiteral("no text box %1").arg(objectName));
        return false;
    }
    return TypeInto(*line, objectName, text);
}

bool CFormDriver::TypeInto(QLineEdit& box, const QString& name, const QString& text) {
    QLineEdit* line = &box;
    const QString& label = name;
    line->setFocus(Qt::TabFocusReason);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier); // select what is there
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    Note(QStringLiteral("typed \"%1\" into \"%2\"").arg(text, label));
    // Compares the whole text, so a validator or length limit that swallows a character gives
    // false: "12a" typed into a box that takes digits only leaves "12".
    return line->text() == text;
}

bool CFormDriver::ChooseEntry(QWidget& window, const QString& label, int index) {
    auto* list = qobject_cast<QComboBox*>(FieldFor(window, label));
    if (list == nullptr || !list->isEnabled() || index >= list->count()) {
        Note(QStringLiteral("no list \"%1\" with an entry %2").arg(label).arg(index));
        return false;
    }
    // Open the list with the mouse and click the entry, as a user does.
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    if (view != nullptr && view->isVisible()) {
        // The list ignores a release that follows its opening too closely.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        // The view works with model indexes, so the row is paired with the column the combo box
        // displays. Scrolling comes before the rectangle is read, because an entry out of sight
        // has no point in the viewport to click.
        const QModelIndex entry = view->model()->index(index, list->modelColumn());
        view->scrollTo(entry);
        const QPoint at = view->visualRect(entry).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // If the click did not close the list, it is closed here so that the open popup does not catch
    // the next input events.
    if (list->view()->isVisible()) {
        list->hidePopup();
    }
    Note(QStringLiteral("chose \"%1\" in \"%2\"").arg(list->currentText(), label));
    return list->currentIndex() == index;
}

bool CFormDriver::Click(QWidget& window, const QString& caption) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && Plain(button->text()) == caption) {
            // Logged before the click, which may open a modal window and return only after that
            // has closed; the log then keeps the true order. The button may also be gone by then,
            // so it is not used afterwards.
            Note(QStringLiteral("clicked \"%1\"").arg(caption));
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    Note(QStringLiteral("no button \"%1\"").arg(caption));
    return false;
}

bool CFormDriver::ClickNamed(QWidget& window, const QString& objectName) {
    auto* button = window.findChild<QAbstractButton*>(objectName);
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
        Note(QStringLiteral("no button %1").arg(objectName));
        return false;
    }
    Note(QStringLiteral("clicked \"%1\"").arg(Plain(button->text())));
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool CFormDriver::SwitchTab(QWidget& window, const QString& caption) {
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (Plain(tabs->tabText(i)) == caption) {
                QTabBar* bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                Note(QStringLiteral("switched to the tab \"%1\"").arg(caption));
                // A click on a disabled tab changes nothing, and comparing the index reports that
                // as false.
                return tabs->currentIndex() == i;
            }
        }
    }
    Note(QStringLiteral("no tab \"%1\"").arg(caption));
    return false;
}

bool CFormDriver::PressKey(QWidget& window, int key) {
    // Keys go to the child that holds the window's focus, as they would from a keyboard, and to
    // the window itself when no child has it.
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    return true;
}

bool CFormDriver::Confirm(QDialog& window) {
    // Clicking OK may delete the dialog, so its state is read through this guard afterwards. True
    // means the window closed or vanished after OK; on false it has been cancelled or rejected, so
    // the scene should not go on using it.
    const QPointer<QDialog> guard(&window);
    QAbstractButton* ok = window.findChild<QPushButton*>(QStringLiteral("sheetOk"));
    if (ok == nullptr) {
        ok = window.findChild<QPushButton*>(QStringLiteral("ctl1"));
    }
    if (ok == nullptr) {
        ok = window.findChild<QPushButton*>(QStringLiteral("materialOk"));
    }
    if (ok == nullptr) {
        Note(QStringLiteral("no OK button in %1").arg(window.windowTitle()));
        window.reject();
        return false;
    }
    Note(QStringLiteral("clicked OK"));
    QTest::mouseClick(ok, Qt::LeftButton);
    if (guard == nullptr || !guard->isVisible()) {
        return true;
    }
    Note(QStringLiteral("%1 stayed open; cancelled").arg(window.windowTitle()));
    // Cancel is clicked first so that the form's own handling of it runs; reject is the fallback
    // when there is no such button or the window still stays open.
    QAbstractButton* cancel = window.findChild<QPushButton*>(QStringLiteral("sheetCancel"));
    if (cancel == nullptr) {
        cancel = window.findChild<QPushButton*>(QStringLiteral("ctl2"));
    }
    if (cancel != nullptr) {
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    if (guard != nullptr && guard->isVisible()) {
        guard->reject();
    }
    return false;
}

void CFormDriver::Screenshot(QWidget& window, const QString& name) {
    // Lets pending layout and repaint events finish so the picture shows the current state. Other
    // waiting events, timers included, can run here too.
    QApplication::processEvents();
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (window.grab().save(path)) {
        m_screenshots << path;
    } else {
        Note(QStringLiteral("could not write %1").arg(path));
    }
}

} // namespace intake::host
