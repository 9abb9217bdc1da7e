#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QTextBrowser;

namespace intake::host {

// The window that shows the host's help pages. The component asks for a topic through
// HelpPortal; Install makes this viewer answer. The window stays open beside the form that asked
// (it belongs to the innermost modal window, so that window does not block it).
class CHelpViewer : public QDialog {
    Q_OBJECT
public:
    // Makes HelpPortal::displayHelp show its topics here.
    static void Install();
    // Shows `page` (a file; empty for none) for `topic`.
    static CHelpViewer* ShowPage(const std::wstring& page, int32_t topic);
    // The viewer on screen, or null.
    static CHelpViewer* Current();
    // Makes F1 in `window` show the host's help page `page` (a file name of the help folder).
    static void AddF1(QWidget* window, const QString& page);

    QString PageShown() const;

private:
    explicit CHelpViewer(QWidget* parent);
    QTextBrowser* m_browser;
};

} // namespace intake::host
