#pragma once

#include "intake/Export.h"

#include <memory>
#include <string>
#include <vector>

namespace intake {

class CPgCommitListener;

// The channel on which a server project's commits are told: every statement that writes a table
// of the project's schema or of a step's schema notifies it, with that schema's name, when its
// transaction commits (the triggers intake-db puts on those tables).
inline constexpr const char* kCommitChannel = "intake_commit";

// A commit to a server project, as its notice told it.
struct CCommitNotice {
    int SenderProcess = 0; // the server process of the connection that committed
    std::wstring Schema;   // a schema the commit wrote
};

// Hears the commits every connection makes to a server database, on a connection of its own
// opened from the database's address. Nothing is read until asked: watch Socket() for reading
// (a QSocketNotifier, poll) and call Take() when it is readable; Take never waits. A commit the
// listener could not hear while it was closed is not told later.
class INTAKE_EXPORT CCommitListener {
public:
    // Connects to the database of the server address `uri` (its schema parameter aside) and
    // listens. Raises CDbError when it cannot.
    explicit CCommitListener(const std::wstring& uri);
    ~CCommitListener();
    CCommitListener(const CCommitListener&) = delete;
    CCommitListener& operator=(const CCommitListener&) = delete;

    // The connection's socket; it becomes readable when a notice (or anything else) arrives.
    int Socket() const;
    // The notices that have arrived since the last call, oldest first; none when nothing has.
    // Raises CDbError when the connection is lost, after which the listener hears nothing.
    std::vector<CCommitNotice> Take();

private:
    std::unique_ptr<CPgCommitListener> m_listener;
};

} // namespace intake
