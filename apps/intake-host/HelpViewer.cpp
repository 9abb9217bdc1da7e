#include "HelpViewer.h"

#include "HostPaths.h"
#include "intake/HelpPortal.h"
#include "intake/HostSession.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace intake::host {
namespace {

// Returned by reference so that ShowPage can store a new viewer in it. The QPointer turns null by
// itself when the dialog is destroyed.
QPointer<CHelpViewer>& Viewer() {
    static QPointer<CHelpViewer> viewer;
    return viewer;
}

} // namespace

CHelpViewer::CHelpViewer(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setWindowTitle(tr("Intake Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(560, 480);
}

void CHelpViewer::Install() {
    HelpPortal::SetViewer([](const std::wstring& helpFile, int32_t topic) {
        ShowPage(HelpPagePath(helpFile, topic), topic);
    });
}

CHelpViewer* CHelpViewer::ShowPage(const std::wstring& page, int32_t topic) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    QPointer<CHelpViewer>& viewer = Viewer();
    if (viewer != nullptr && viewer->parentWidget() != owner) {
        viewer->close(); // it belongs to a window that is no longer in front
    }
    if (viewer == nullptr) {
        viewer = new CHelpViewer(owner);
    }
    if (page.empty()) {
        viewer->m_browser->setHtml(
            tr("<h1>No help page</h1><p>There is no help page for topic %1.</p>").arg(topic));
    } else {
        viewer->m_browser->setSource(QUrl::fromLocalFile(QString::fromStdWString(page)));
    }
    viewer->show();
    viewer->raise();
    return viewer;
}

void CHelpViewer::AddF1(QWidget* window, const QString& page) {
    auto* help = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(help, &QShortcut::activated, window, [page] {
        const HostApp* app = HostApp::Get();
        std::wstring folder = app != nullptr ? app->HelpFolder : std::wstring();
        if (folder.empty()) {
            folder = FindHelpFolder(QApplication::applicationDirPath().toStdWString());
        }
        const std::wstring file = folder + L"/" + page.toStdWString();
        ShowPage(QFileInfo::exists(QString::fromStdWString(file)) ? file : std::wstring(), 0);
    });
}

CHelpViewer* CHelpViewer::Current() {
    return Viewer();
}

QString CHelpViewer::PageShown() const {
    // Links followed in the browser change its source, so this can differ from the page last given
    // to ShowPage.
    return m_browser->source().toLocalFile();
}

} // namespace intake::host
