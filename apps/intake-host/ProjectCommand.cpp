#include "ProjectCommand.h"

namespace intake::host {

CProjectCommand::CProjectCommand(CProjectChange done, Perform perform, Revert revert, Report report)
    : m_change(std::move(done)), m_perform(std::move(perform)), m_revert(std::move(revert)),
      m_report(std::move(report)) {
    setText(QString::fromStdWString(m_change.Name));
}

void CProjectCommand::redo() {
    if (m_done) {
        m_done = false;
        return;
    }
    try {
        m_change = m_perform();
        m_report(m_change.Summary, false);
    } catch (const CDbError& error) {
        setObsolete(true);
        m_report(L"Cannot redo " + m_change.Name + L": " + error.Text(), true);
    }
}

void CProjectCommand::undo() {
    try {
        m_revert(m_change);
        m_report(L"Undone: " + m_change.Name + L".", false);
    } catch (const CDbError& error) {
        setObsolete(true);
        m_report(L"Cannot undo " + m_change.Name + L": " + error.Text(), true);
    }
}

} // namespace intake::host
