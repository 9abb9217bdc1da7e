#pragma once

#include "intake/Database.h"
#include "records/RecordsetFailure.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One save's unit of work: one transaction on one connection, with the other database files
// the save writes attached to it, so that one COMMIT covers every row and the engine's
// multi-file commit (rollback journal and master journal) makes it all or nothing. The engine
// attaches outside a transaction only: Attach first, then Begin. Unless Commit ran, the
// transaction it began rolls back when the object goes; every file it attached is detached
// then too.
//
// On a server the project's databases are schemas of one database: Attach answers a view of
// the schema on the same connection, and Begin takes the database's write lock (see
// CDatabase::BeginWrite), so that the writers of a project save one after the other and each
// sees what the one before it committed.
class CSaveUnit {
public:
    explicit CSaveUnit(intake::CDatabase& connection);
    ~CSaveUnit();
    CSaveUnit(const CSaveUnit&) = delete;
    CSaveUnit& operator=(const CSaveUnit&) = delete;

    // Attaches the file at `path` as `schema`, keyed with the session's password, and answers
    // the connection object of that schema (valid while this object lives). On a server `path`
    // is the address of a schema of the connection's own database, whose view is answered
    // (`schema` is not used); an address of another database is refused. Raises CDbError.
    intake::CDatabase& Attach(const std::wstring& path, const std::string& schema);

    // Takes the write lock of every file of the unit, waiting for the busy timeout while another
    // host holds one; false when the project stayed locked (nothing begun). Raises CDbError.
    bool Begin();
    // Commits; false without a word when the engine has ended the transaction already (it rolls
    // back by itself after a full disk or an I/O error, whose writer showed the failure).
    bool Commit();
    // Whether the transaction begun is still open (the engine has not rolled it back).
    bool Active() const;
    // Ends the transaction without writing; the files stay attached.
    void Rollback();

    intake::CDatabase& Connection() { return m_connection; }

private:
    intake::CDatabase& m_connection;
    bool m_begun = false; // this unit began the transaction (a caller's own is never ended)
    std::vector<std::pair<std::string, std::unique_ptr<intake::CDatabase>>> m_attached;
};

// Raised inside a save by a part whose failure has been shown already: the save rolls back
// without a second message.
struct CSaveAborted {};

// What the user reads when a save could not take the project's write lock.
extern const wchar_t* const kProjectBusyText;
// What a caller reports when Commit found the transaction ended and no writer reported why.
extern const wchar_t* const kSaveEndedText;

// What the user reads when the server ended a save twice for a clash with another user's
// transaction (a serialization failure or a deadlock).
extern const wchar_t* const kSaveClashText;

// Whether a database error is the engine's "locked" (another connection holds the lock).
bool IsBusyError(const intake::CDbError& error);

// Whether `error`, raised on `connection` inside a save whose Begin succeeded, is the server
// ending the transaction for a clash with another one. The lock's wait is over once Begin
// succeeded, so a busy error then is nothing else there; on a file it is the file's lock.
bool IsServerClash(const intake::CDatabase& connection, const intake::CDbError& error);

// Raises a record set's failure inside a save as its CDbError when it is a clash of the server
// (IsServerClash), so that RunSave runs the save again rather than the caller showing it.
void RaiseServerClash(const intake::CDatabase& connection,
                      const std::optional<CRecordsetFailure>& failure);

// Runs a save's unit of work, `attempt` (its own CSaveUnit, Begin to Commit), and runs it once
// more when the server ended it for a clash (IsServerClash); a second clash raises CDbError
// with kSaveClashText. Any other failure passes through as it came.
template <class Attempt>
auto RunSave(const intake::CDatabase& connection, const Attempt& attempt) -> decltype(attempt()) {
    try {
        return attempt();
    } catch (const intake::CDbError& error) {
        if (!IsServerClash(connection, error)) {
            throw;
        }
    }
    try {
        return attempt();
    } catch (const intake::CDbError& error) {
        if (!IsServerClash(connection, error)) {
            throw;
        }
    }
    throw intake::CDbError(kSaveClashText);
}
