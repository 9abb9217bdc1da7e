#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QLineEdit;
class QWidget;

namespace intake::host {

// Drives modal windows through their widgets with real input events (QTest key and mouse
// events), for the tour: each expected window gets a scene, run when a modal window of that
// title comes to the front. Message boxes are read and answered with their default button; a
// window nobody expects is closed after a while, so that nothing waits for a person.
class CFormDriver : public QObject {
    Q_OBJECT
public:
    using Scene = std::function<void(QDialog& window)>;

    explicit CFormDriver(QString screenshotFolder);

    // Queues a scene for the next modal window titled `title`.
    void Expect(const QString& title, Scene scene);
    // Forgets the scenes that did not run; answers their titles.
    QStringList Forget();

    // What a user does in a window. Fields are found by the label in front of them, buttons
    // and tabs by their caption. Each answers false (and logs why) when it cannot be done.
    bool Type(QWidget& window, const QString& label, const QString& text);
    bool TypeNamed(QWidget& window, const QString& objectName, const QString& text);
    bool ChooseEntry(QWidget& window, const QString& label, int index);
    bool Click(QWidget& window, const QString& caption);
    bool ClickNamed(QWidget& window, const QString& objectName);
    bool SwitchTab(QWidget& window, const QString& caption);
    bool PressKey(QWidget& window, int key);
    // OK of a sheet or dialog; when the window stays open (the form refused), Cancel.
    bool Confirm(QDialog& window);

    // Saves a picture of the window as <folder>/<name>.png.
    void Screenshot(QWidget& window, const QString& name);

    const QStringList& Log() const { return m_log; }
    const QStringList& Messages() const { return m_messages; }
    const QStringList& Screenshots() const { return m_screenshots; }

private:
    void Tick();
    bool TypeInto(QLineEdit& box, const QString& name, const QString& text);
    QWidget* FieldFor(QWidget& window, const QString& label) const;
    void Note(const QString& line);
    void MarkHandled(QWidget* window);

    struct CExpected {
        QString title;
        Scene scene;
    };
    QString m_folder;
    std::deque<CExpected> m_expected;
    QSet<QWidget*> m_handled; // the windows driven or answered, while they live
    QPointer<QWidget> m_stranger;
    QElapsedTimer m_strangerSince;
    QTimer m_timer;
    QStringList m_log;
    QStringList m_messages;
    QStringList m_screenshots;
};

} // namespace intake::host
