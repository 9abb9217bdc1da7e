#include "platform/db/PgConnection.h"

#include "intake/DbError.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/PgSession.h"
#include "platform/db/PgStatement.h"

#include <cstring>
#include <libpq-fe.h>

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

} // namespace

CPgConnection::CPgConnection(const CServerUri& uri) : m_session(std::make_shared<CPgSession>()) {
    pg_conn* conn = PQconnectdb(uri.conninfo.c_str());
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
        if (PQsetClientEncoding(conn, "UTF8") != 0) {
            ThrowPgError(conn, nullptr);
        }
        // The schema is the component's name of a database's tables; written as an identifier,
        // so that no address can change what the statement does.
        Run(conn, "SET search_path TO " + QuoteIdentifier(FromUtf8(uri.schema)));
        CPgStatement probe(m_session, "SELECT count(*) FROM pg_catalog.pg_namespace "
                                      "WHERE nspname = current_schema()");
        if (!probe.Step() || probe.ColumnInt64(0) != 1) {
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
}

std::unique_ptr<IDbStatement> CPgConnection::Prepare(const std::string& sql) {
    return std::make_unique<CPgStatement>(m_session, sql);
}

std::unique_ptr<IDbStatement> CPgConnection::PrepareFromFile(const std::string& sql,
                                                             const CFileTextOrigin& origin,
                                                             const std::string&) {
    // The server's own parse refuses a text of several statements; what is left to see is
    // that it gives rows.
    auto statement = std::make_unique<CPgStatement>(m_session, sql);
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

void CPgConnection::BeginWrite() {
    // The server locks rows as they are written (or read FOR UPDATE): a begin waits for nothing.
    Begin();
}

void CPgConnection::Commit() {
    pg_conn* conn = m_session->conn;
    if (conn != nullptr && PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // The server ends a failed transaction with a rollback whatever it is told: say so.
        Run(conn, "ROLLBACK");
        throw CDbError(L"The transaction failed and was rolled back.", 1);
    }
    Run(conn, "COMMIT");
}

void CPgConnection::Rollback() {
    pg_conn* conn = m_session->conn;
    if (conn != nullptr && PQtransactionStatus(conn) != PQTRANS_IDLE) {
        Run(conn, "ROLLBACK");
    }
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

std::string CPgConnection::TableProbeSql(const std::string&) const {
    return "SELECT c.relname FROM pg_catalog.pg_class c "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
           "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
           "AND lower(c.relname) = lower(:intake_table::text) "
           "ORDER BY c.relname = :intake_table::text DESC LIMIT 1";
}

std::string CPgConnection::TableColumnsSql(const std::string&, const std::string& table) const {
    // The table's name is the component's quoted identifier, given to the server as a literal.
    std::string literal = "'";
    for (const char c : table) {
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

std::string CPgConnection::NoCaseClause() const {
    // The server's collations do not ignore case unless a database makes one that does; its
    // sorts follow the database's collation.
    return {};
}

void CPgConnection::Attach(const std::wstring&, const CSecretText&, const std::string&) {
    throw CDbError(L"A server database attaches no database files.");
}

void CPgConnection::Detach(const std::string&) {}

std::wstring CPgConnection::SchemaFile(const std::string&) const {
    return {};
}

} // namespace intake
