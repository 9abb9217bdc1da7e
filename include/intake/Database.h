#pragma once

#include "intake/DbError.h"
#include "intake/Export.h"
#include "intake/Secrets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace intake {

class CStatement;
class IDbConnection;
struct CFileTextOrigin;
class CListingStorage;

// A value as the engine stores it: null, integer, floating point or text.
using CDbValue = std::variant<std::monostate, int64_t, double, std::wstring>;

// A stored query: its SQL (parameters written :name) and, when it reads one base table, that
// table, which makes the query updatable. Stored inside each database file, in the table
// "StoredQuery"; an updatable query selects its table's rowid as the column "_rowid_".
struct CQueryDefinition {
    std::wstring name;
    std::wstring sql;
    std::wstring baseTable;
};

// A connection to one database: a file of the file engine, or a database (and one schema of it)
// on a server. Every failure raises CDbError; the connection is closed with the object.
class INTAKE_EXPORT CDatabase {
public:
    CDatabase();
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Opens the file named by a connect string ";DATABASE=<path>;PWD=<password>;" (shared,
    // writable). An empty password opens a plain file; otherwise the file is encrypted with it.
    // A missing file is an error unless `create` is set. A path (or a whole connect string) that
    // is a server address (CConnectString) opens that server database instead; the password is
    // then the server's own business and `create` does not apply.
    void Open(const CSecretText& connect, bool create = false);
    void OpenFile(const std::wstring& path, const CSecretText& password, bool create = false);
    bool IsOpen() const { return m_db != nullptr; }
    // Whether this connection is on a server (else on a file).
    bool OnServer() const;
    void Close();
    const std::wstring& GetName() const { return m_path; }

    void BeginTrans();
    // Begins with the write lock taken at once, waiting up to the busy timeout while another
    // connection holds it, so that a save never fails half-way for want of the lock.
    void BeginWrite();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return m_owner ? m_owner->m_inTransaction : m_inTransaction; }
    // Whether the engine holds a transaction open: false once a failure made it end one.
    bool InEngineTransaction() const;

    // Attaches the database file at `path` as `schema` (a name of the component's own, not
    // outside input), keyed for `password` as an open would be; the key is bound as a
    // parameter, never written into SQL text. The engine allows neither inside a transaction.
    // Files only: a server connection refuses it.
    void Attach(const std::wstring& path, const CSecretText& password, const std::string& schema);
    void Detach(const std::string& schema);
    // A connection object for an attached schema of this one (on a server: a schema of its
    // database): record sets and statements on it run on this connection (so inside its
    // transaction) and name that schema's tables. Closing it closes nothing; it must go before
    // this connection closes, detaches it or goes.
    std::unique_ptr<CDatabase> SchemaView(const std::string& schema);
    // "\"schema\"." on a schema view, empty on a connection's own main schema.
    std::string SchemaPrefix() const;

    // Runs one statement (or, without parameters, a script of statements); parameters are
    // bound by name (":name" in the text).
    void Execute(const std::wstring& sql, const std::map<std::wstring, CDbValue>& params = {});

    CQueryDefinition GetQueryDef(const std::wstring& name);
    void CreateQueryDef(const CQueryDefinition& definition);

    int64_t LastInsertRowid() const;
    // The connection of the engine's driver, for CStatement; null while closed.
    IDbConnection* Handle() const { return m_db.get(); }

    // The statement for `sql` that this connection keeps while it is open, for a read run again
    // and again; one of the caller's own while another use holds the kept one. It is reset when
    // the caller lets it go, so that it holds no read open.
    std::shared_ptr<CStatement> Reused(const std::string& sql);
    // The same for an SQL text read out of a file (a stored query of `origin`): a statement of
    // CStatement's file-text form, kept apart from the component's own statements of the same
    // text, so that neither ever runs as the other.
    std::shared_ptr<CStatement> ReusedFromFile(const std::string& sql,
                                               const CFileTextOrigin& origin);

private:
    friend class CRecordset;
    friend class CStatement; // a file's text is checked against the schema it belongs to
    // A statement prepared once per connection and kept while it is open, shared by the record
    // sets on it: each use binds, steps and resets it within one call, so sets never see each
    // other's state. A set keeps its statements alive after the connection closes.
    std::shared_ptr<CStatement> Shared(const std::string& sql);
    std::shared_ptr<CStatement> SharedFromFile(const std::string& sql,
                                               const CFileTextOrigin& origin);
    // The driver's connection; raises CDbError while closed.
    IDbConnection& Connection() const;
    // Whether a transaction was begun and not ended: the owner's on a schema view.
    bool& TransactionFlag();
    // The blocks the record sets of this connection list their rows into, kept while it is open.
    std::shared_ptr<CListingStorage> ListingStorage();

    // The driver's connection; a schema view shares its owner's.
    std::shared_ptr<IDbConnection> m_db;
    std::wstring m_path;
    bool m_inTransaction = false;
    CDatabase* m_owner = nullptr; // set on a schema view: the connection whose handle it uses
    std::string m_schema;
    std::map<std::string, std::shared_ptr<CStatement>> m_statements;
    // Texts from files, by query name and text.
    std::map<std::pair<std::wstring, std::string>, std::shared_ptr<CStatement>> m_fileStatements;
    std::shared_ptr<CListingStorage> m_listingStorage;
};

// Splits a connect string into its path and password; unknown keys are ignored. Make writes a
// path holding ';', '=' or '"' in double quotes (an inner quote doubled), which Parse reads back,
// so any path survives; the documented unquoted form is read as before.
//
// A server database is named by a libpq connection URI in place of the path (or as the whole
// connect string): postgresql://[user@]host[:port]/dbname[?param=value&...]. The component
// reads one parameter of its own, schema=<name>, the schema the connection works in (its
// search_path; "public" when none is given), and gives libpq the rest. The URI never holds a
// password: libpq takes it from PGPASSWORD, ~/.pgpass or a service file, and a URI with one is
// refused, so that no setting, title or message ever shows it.
struct INTAKE_EXPORT CConnectString {
    std::wstring path;
    CSecretText password;
    static CConnectString Parse(const CSecretText& connect);
    static CSecretText Make(const std::wstring& path, const CSecretText& password);
    // Whether `path` is a server's URI rather than a file's path.
    static bool IsServer(const std::wstring& path);
    // The address of the schema `schema` of the server database `uri`: its schema parameter set
    // to `schema`, in place of one it has, its other parameters kept; an empty `schema` drops
    // the parameter, giving the database's own address. A project on a server is at
    // <uri>?schema=project, its step <id> at <uri>?schema=step_<id>. Raises CDbError when `uri`
    // is not a server address.
    static std::wstring WithSchema(const std::wstring& uri, const std::wstring& schema);
    // The schema a server address names ("public" when it names none).
    static std::wstring SchemaOf(const std::wstring& uri);
};

// Begins a transaction and rolls it back at the end unless Commit was called.
class INTAKE_EXPORT CTransaction {
public:
    explicit CTransaction(CDatabase& db) : m_db(db) { m_db.BeginTrans(); }
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;
    void Commit();

private:
    CDatabase& m_db;
    bool m_done = false;
};

// The password of protected database files: the environment variable INTAKE_DATABASE_PASSWORD,
// else "DatabasePassword=" in $XDG_CONFIG_HOME/intake/intake.conf (~/.config/...), else empty.
// Once a password is read, the process writes no core dump (it holds the secret).
INTAKE_EXPORT CSecretText DatabasePassword();

} // namespace intake
