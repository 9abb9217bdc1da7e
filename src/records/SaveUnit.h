#pragma once

#include "intake/Database.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One save's unit of work: one transaction on one connection, with the other database files
// the save writes attached to it, so that one COMMIT covers every row and the engine's
// multi-file commit (rollback journal and master journal) makes it all or nothing. The engine
// attaches outside a transaction only: Attach first, then Begin. Unless Commit ran, the
// transaction it began rolls back when the object goes; every file it attached is detached
// then too.
class CSaveUnit {
public:
    explicit CSaveUnit(intake::CDatabase& connection);
    ~CSaveUnit();
    CSaveUnit(const CSaveUnit&) = delete;
    CSaveUnit& operator=(const CSaveUnit&) = delete;

    // Attaches the file at `path` as `schema`, keyed with the session's password, and answers
    // the connection object of that schema (valid while this object lives). Raises CDbError.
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

// Whether a database error is the engine's "locked" (another connection holds the lock).
bool IsBusyError(const intake::CDbError& error);
