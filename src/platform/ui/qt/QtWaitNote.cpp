#include "intake/QtUi.h"
#include "platform/ui/qt/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace intake::ui {
namespace {

// The note cannot be dismissed by the user: it goes when the wait is over.
class CWaitNoteDialog final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

void CQtUi::WaitShowingNote(const std::wstring& note, const std::function<void()>& wait) {
    QWidget* parent = ActiveDialog() != nullptr ? ActiveDialog() : QApplication::activeWindow();
    CWaitNoteDialog dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setObjectName(QStringLiteral("waitNote"));
    dialog.setWindowTitle(QApplication::applicationDisplayName());
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(ToQString(note), &dialog);
    text->setObjectName(QStringLiteral("waitNoteText"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The helper thread only waits; its end is delivered to this thread's loop as a queued
    // call, so an end that comes before the loop runs is not missed.
    QEventLoop loop;
    std::unique_ptr<QThread> helper(QThread::create(wait));
    QObject::connect(helper.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    dialog.show();
    helper->start();
    loop.exec();
    helper->wait();
}

} // namespace intake::ui
