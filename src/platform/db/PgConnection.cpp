#include "platform/db/PgConnection.h"

#include "intake/Database.h"
#include "intake/DbError.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/PgSchemaNames.h"
#include "platform/db/PgSession.h"
#include "platform/db/PgStatement.h"

#include <cstring>
#include <libpq-fe.h>
#include <set>

namespace intake {
namespace {

// Runs one command of the component's own without parameters.
void Run(pg_conn* conn, const std::string& sql, CPgSession* session = nullptr) {
    if (conn == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        try {
            ThrowPgError(conn, result);
        } catch (...) {
            PQclear(result);
            throw;
        }
    }
    if (session != nullptr) {
        session->Took(result);
    }
    PQclear(result);
}

// As long as the file engine waits for another connection's write lock.
constexpr const char* kLockTimeout = "2000ms";

// The write lock of a database: one advisory lock (the server keeps advisory locks per
// database), named by two numbers of the component's own.
constexpr const char* kWriteLockKey = "1231975531, 1";

// The schema a record layer's prefix ("\"name\".") names, as a literal of the server; the
// connection's own schema for an empty prefix.
std::string SchemaLiteral(const std::string& prefix) {
    if (prefix.size() < 3) {
        return "current_schema()";
    }
    std::string literal = "'";
    for (size_t i = 1; i + 2 < prefix.size(); ++i) {
        if (prefix[i] == '"') {
            ++i; // a doubled quote of the identifier
            literal += '"';
        } else if (prefix[i] == '\'') {
            literal += "''";
        } else {
            literal += prefix[i];
        }
    }
    return literal + "'";
}

} // namespace

CPgConnection::CPgConnection(const CServerUri& uri)
    : m_session(std::make_shared<CPgSession>()), m_shown(uri.shown) {
    pg_conn* conn = ConnectUtf8(uri);
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        std::string text = conn ? PQerrorMessage(conn) : "out of memory";
        PQfinish(conn);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        throw CDbError(L"Cannot open the server database \"" + uri.shown + L"\": " +
                           FromUtf8(text) + L".",
                       14);
    }
    m_session->conn = conn;
    try {
        // The schema is the component's name of a database's tables; written as an identifier,
        // so that no address can change what the statement does. Set and checked in one round
        // trip.
        PGresult* found =
            PQexec(conn, ("SET search_path TO " + QuoteIdentifier(FromUtf8(uri.schema)) +
                          "; SELECT count(*) FROM pg_catalog.pg_namespace "
                          "WHERE nspname = current_schema()")
                             .c_str());
        if (PQresultStatus(found) != PGRES_TUPLES_OK) {
            try {
                ThrowPgError(conn, found);
            } catch (...) {
                PQclear(found);
                throw;
            }
        }
        const bool exists = PQntuples(found) == 1 && std::string(PQgetvalue(found, 0, 0)) == "1";
        PQclear(found);
        if (!exists) {
            throw CDbError(L"The schema \"" + FromUtf8(uri.schema) + L"\" does not exist.");
        }
    } catch (const CDbError& error) {
        Close();
        throw CDbError(L"Cannot open the server database \"" + uri.shown + L"\": " + error.Text(),
                       error.Code());
    }
}

CPgConnection::~CPgConnection() {
    Close();
}

void CPgConnection::Close() {
    m_snapshot.reset();
    if (m_session->conn != nullptr) {
        PQfinish(m_session->conn);
        m_session->conn = nullptr;
    }
    m_session->prepared.clear(); // gone with the connection
}

std::unique_ptr<IDbStatement> CPgConnection::Prepare(const std::string& sql) {
    return std::make_unique<CPgStatement>(m_session, sql);
}

std::unique_ptr<IDbStatement> CPgConnection::PrepareFromFile(const std::string& sql,
                                                             const CFileTextOrigin& origin,
                                                             const std::string& schema) {
    // A stored query names its tables unqualified, for its own schema's search path: the text
    // of another schema than the connection's gets its tables' names qualified with it.
    std::string text = sql;
    if (!schema.empty()) {
        CPgStatement names(m_session, "SELECT c.relname FROM pg_catalog.pg_class c "
                                      "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                      "WHERE n.nspname = $1 AND c.relkind IN ('r', 'p', 'v', 'm')");
        names.BindText(1, schema);
        std::set<std::string> tables;
        while (names.Step()) {
            tables.emplace(names.ColumnText(0));
        }
        text = QualifiedForSchema(sql, schema, tables);
    }
    // The server's own parse refuses a text of several statements; what is left to see is
    // that it gives rows.
    auto statement = std::make_unique<CPgStatement>(m_session, text);
    if (statement->ColumnCount() == 0) {
        throw CDbError(L"The stored query \"" + origin.query + L"\" of the database \"" +
                       origin.file + L"\" is not run: it does not only read rows.");
    }
    return statement;
}

void CPgConnection::Execute(const std::string& script) {
    Run(m_session->conn, script, m_session.get());
}

// A transaction reads one snapshot of the database (repeatable read): what it read stays what
// it sees, and a write that meets another connection's commit of the same row fails as busy
// (a serialization failure) rather than overwriting it.
void CPgConnection::Begin() {
    Run(m_session->conn, "BEGIN ISOLATION LEVEL REPEATABLE READ");
    ++m_session->transactions;
}

// Writers of one database take its write lock first, as the file engine's writers take the
// file's, waiting for it up to the busy timeout (a lock not granted is busy). The lock is the
// session's and is taken before the transaction begins: a repeatable-read snapshot is taken at
// the first statement, so this transaction sees every commit made before it held the lock. The
// lock goes when the transaction ends (or the connection does).
void CPgConnection::BeginWrite() {
    pg_conn* conn = m_session->conn;
    if (!m_writeLock) { // the lock counts its takings: take it once, so that one release ends it
        // One implicit transaction: a lock not granted undoes the timeout's setting too.
        Run(conn, std::string("SET lock_timeout = '") + kLockTimeout +
                      "'; SELECT pg_catalog.pg_advisory_lock(" + kWriteLockKey +
                      "); RESET lock_timeout");
        m_writeLock = true;
    }
    try {
        Begin();
    } catch (const CDbError&) {
        ReleaseWriteLock();
        throw;
    }
}

void CPgConnection::ReleaseWriteLock() {
    if (!m_writeLock) {
        return;
    }
    m_writeLock = false;
    try {
        Run(m_session->conn,
            std::string("SELECT pg_catalog.pg_advisory_unlock(") + kWriteLockKey + ")");
    } catch (const CDbError&) {
        // The connection is gone, and the server released the lock with it; the transaction
        // ended already, so its outcome stands.
    }
}

void CPgConnection::Commit() {
    pg_conn* conn = m_session->conn;
    if (conn != nullptr && PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // The server ends a failed transaction with a rollback whatever it is told: say so.
        Run(conn, "ROLLBACK");
        ReleaseWriteLock();
        throw CDbError(L"The transaction failed and was rolled back.", 1);
    }
    try {
        Run(conn, "COMMIT");
    } catch (const CDbError&) {
        if (conn != nullptr && PQtransactionStatus(conn) == PQTRANS_IDLE) {
            ReleaseWriteLock();
        }
        throw;
    }
    ReleaseWriteLock();
}

void CPgConnection::Rollback() {
    pg_conn* conn = m_session->conn;
    if (conn != nullptr && PQtransactionStatus(conn) != PQTRANS_IDLE) {
        Run(conn, "ROLLBACK");
    }
    ReleaseWriteLock();
}

bool CPgConnection::InTransaction() const {
    // A transaction a failure aborted takes no more writes: it counts as ended.
    pg_conn* conn = m_session->conn;
    return conn != nullptr && PQtransactionStatus(conn) == PQTRANS_INTRANS;
}

int64_t CPgConnection::LastInsertKey() const {
    return m_session->lastKey;
}

int64_t CPgConnection::TotalChanges() const {
    return m_session->changes;
}

// Inside a transaction nobody else's commit shows (one snapshot): the mark is that of the
// transaction. Outside, it is the server's current snapshot (the transactions under way and the
// next to come), which any commit of a write changes; a read of its own.
std::optional<CCommitMark> CPgConnection::CommitMark() {
    CCommitMark mark{};
    pg_conn* conn = m_session->conn;
    if (conn == nullptr) {
        return std::nullopt;
    }
    if (PQtransactionStatus(conn) == PQTRANS_INTRANS) {
        mark[0] = 'T';
        std::memcpy(mark.data() + 8, &m_session->transactions, sizeof m_session->transactions);
        return mark;
    }
    if (!m_snapshot) {
        m_snapshot = Prepare("SELECT pg_catalog.pg_current_snapshot()::text");
    }
    m_snapshot->Reset();
    const std::string_view text = m_snapshot->Step() ? m_snapshot->ColumnText(0) : "";
    // Two independent 64-bit hashes of the text (FNV-1a with two offsets) fill the mark.
    uint64_t first = 14695981039346656037ull, second = 1099511628211ull * 31;
    for (const char c : text) {
        first = (first ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        second = (second ^ static_cast<unsigned char>(c)) * 1099511628211ull + 7;
    }
    m_snapshot->Reset();
    std::memcpy(mark.data(), &first, sizeof first);
    std::memcpy(mark.data() + 8, &second, sizeof second);
    return mark;
}

void CPgConnection::WatchCommits() {}

std::string CPgConnection::TableProbeSql(const std::string& prefix) const {
    return "SELECT c.relname FROM pg_catalog.pg_class c "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
           "WHERE n.nspname = " +
           SchemaLiteral(prefix) +
           " AND c.relkind IN ('r', 'p') "
           "AND lower(c.relname) = lower(:intake_table::text) "
           "ORDER BY c.relname = :intake_table::text DESC LIMIT 1";
}

std::string CPgConnection::TableColumnsSql(const std::string& prefix,
                                           const std::string& table) const {
    // The table's name is the component's quoted identifier, given to the server as a literal.
    std::string literal = "'";
    for (const char c : prefix + table) {
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    }
    literal += "'";
    return "SELECT a.attnum, a.attname, '', 0, NULL, "
           "COALESCE(array_position(i.indkey::int2[], a.attnum) + 1, 0) " // indkey counts from 0
           "FROM pg_catalog.pg_attribute a LEFT JOIN pg_catalog.pg_index i "
           "ON i.indrelid = a.attrelid AND i.indisprimary "
           "WHERE a.attrelid = " +
           literal +
           "::regclass AND a.attnum > 0 "
           "AND NOT a.attisdropped ORDER BY a.attnum";
}

std::string CPgConnection::InsertKeyClause() const {
    return " RETURNING _rowid_";
}

std::string CPgConnection::IdentityColumnsSql() const {
    return "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = ?::regclass "
           "AND attidentity = 'd' AND attnum > 0 AND NOT attisdropped";
}

std::string CPgConnection::IdentityFloorSql(const std::string& table,
                                            const std::string& column) const {
    // An identity's sequence moves only when the table numbers a row: ids given by hand (by the
    // record sets or by any other statement) leave it behind. It is only ever moved forward.
    std::string name = "'";
    for (const char c : column) {
        name += c == '\'' ? std::string("''") : std::string(1, c);
    }
    name += "'";
    return "SELECT setval(q.s, q.v) FROM (SELECT pg_get_serial_sequence(:t, " + name +
           ")::regclass AS s, GREATEST(:v::bigint, (SELECT max(" +
           QuoteIdentifier(FromUtf8(column)) + ") FROM " + table +
           ")) AS v) q WHERE q.v > COALESCE(pg_sequence_last_value(q.s), 0)";
}

std::string CPgConnection::NoCaseClause() const {
    // The server's collations do not ignore case unless a database makes one that does; its
    // sorts follow the database's collation.
    return {};
}

void CPgConnection::Attach(const std::wstring&, const CSecretText&, const std::string&) {
    throw CDbError(L"A server database attaches no database files.");
}

void CPgConnection::Detach(const std::string&) {}

std::wstring CPgConnection::SchemaFile(const std::string& schema) const {
    // The address of that schema of this database: what a schema view is named by.
    return CConnectString::WithSchema(m_shown, FromUtf8(schema));
}

} // namespace intake
