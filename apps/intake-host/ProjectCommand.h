#pragma once

#include "ProjectChange.h"

#include <QUndoCommand>
#include <functional>
#include <string>

// One of the host's own changes to the project (a delete, a move) on the host's undo stack. The
// change is done before the command is pushed; redo does it again, undo puts back what it
// saved. A failure is reported and takes the command off the stack, since the project then is
// not as the command knows it.

namespace intake::host {

class CProjectCommand : public QUndoCommand {
public:
    using Perform = std::function<CProjectChange()>;
    using Revert = std::function<void(const CProjectChange&)>;
    // Told after each redo and undo: what happened, or the failure's text.
    using Report = std::function<void(const std::wstring& text, bool failed)>;

    CProjectCommand(CProjectChange done, Perform perform, Revert revert, Report report);

    void redo() override;
    void undo() override;

private:
    CProjectChange m_change;
    Perform m_perform;
    Revert m_revert;
    Report m_report;
    bool m_done = true; // the first redo, at the push, finds the change made
};

} // namespace intake::host
