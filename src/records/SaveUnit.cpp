#include "records/SaveUnit.h"

#include "intake/Text.h"

#include <sqlcipher/sqlite3.h>

const wchar_t* const kProjectBusyText =
    L"Another user is saving in this project. Nothing was saved; try again.";
const wchar_t* const kSaveEndedText =
    L"The database ended the save after an error. Nothing was saved; try again.";
const wchar_t* const kSaveClashText =
    L"Another user changed the same data while you were saving. Nothing was saved; try again.";

CSaveUnit::CSaveUnit(intake::CDatabase& connection) : m_connection(connection) {}

CSaveUnit::~CSaveUnit() {
    try {
        if (m_begun) {
            m_connection.Rollback();
        }
    } catch (const intake::CDbError&) {
        // A destructor must not throw; the engine rolls back on close in any case.
    }
    // The views' statements go before their schema does.
    for (auto at = m_attached.rbegin(); at != m_attached.rend(); ++at) {
        at->second.reset();
        if (at->first.empty()) {
            continue; // a server schema's view: nothing was attached
        }
        try {
            m_connection.Detach(at->first);
        } catch (const intake::CDbError&) {
            // Detached when the connection closes.
        }
    }
}

intake::CDatabase& CSaveUnit::Attach(const std::wstring& path, const std::string& schema) {
    if (m_connection.OnServer()) {
        using intake::CConnectString;
        if (!CConnectString::IsServer(path) ||
            CConnectString::WithSchema(path, L"") !=
                CConnectString::WithSchema(m_connection.GetName(), L"")) {
            throw intake::CDbError(L"\"" + path +
                                   L"\" is not a schema of this project's server database, so it "
                                   L"cannot be saved together with the project.");
        }
        const std::string own = intake::ToUtf8(CConnectString::SchemaOf(path));
        m_attached.emplace_back(std::string(), m_connection.SchemaView(own));
        return *m_attached.back().second;
    }
    try {
        // A file an earlier save could not detach (the engine refuses while a read is open)
        // would hold the name: it goes first.
        m_connection.Detach(schema);
    } catch (const intake::CDbError&) {
        // none of that name: the usual case
    }
    m_connection.Attach(path, intake::DatabasePassword(), schema);
    m_attached.emplace_back(schema, m_connection.SchemaView(schema));
    return *m_attached.back().second;
}

bool CSaveUnit::Begin() {
    try {
        m_connection.BeginWrite();
    } catch (const intake::CDbError& error) {
        if (IsBusyError(error)) {
            return false;
        }
        throw;
    }
    m_begun = true;
    return true;
}

bool CSaveUnit::Commit() {
    if (!Active()) {
        m_connection.Rollback(); // only the flag: the engine has ended it
        m_begun = false;
        return false;
    }
    m_connection.CommitTrans();
    m_begun = false;
    return true;
}

bool CSaveUnit::Active() const {
    return m_connection.InEngineTransaction();
}

void CSaveUnit::Rollback() {
    m_connection.Rollback();
    m_begun = false;
}

bool IsBusyError(const intake::CDbError& error) {
    return error.Code() == SQLITE_BUSY || error.Code() == SQLITE_LOCKED;
}

void RaiseServerClash(const intake::CDatabase& connection,
                      const std::optional<CRecordsetFailure>& failure) {
    if (failure) {
        const intake::CDbError error(failure->text, failure->code);
        if (IsServerClash(connection, error)) {
            throw error;
        }
    }
}

bool IsServerClash(const intake::CDatabase& connection, const intake::CDbError& error) {
    return connection.OnServer() && IsBusyError(error);
}
