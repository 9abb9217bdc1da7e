#include "platform/db/SqliteConnection.h"

#include "intake/Database.h"
#include "intake/DbError.h"
#include "intake/Secrets.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/EngineLimits.h"
#include "platform/db/FileTextGuard.h"
#include "platform/db/KeyDerivation.h"
#include "platform/db/SqliteHandle.h"
#include "platform/db/SqliteStatement.h"
#include "platform/os/CaseFold.h"

#include <cstring>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/random.h>
#include <unistd.h>

namespace intake {
namespace {

constexpr int kBusyTimeoutMs = 2000;

// The salt of an encrypted file is its first 16 bytes; a file still empty or missing gets a new
// random one, which the engine then writes.
bool FileSalt(const std::wstring& path, CSalt& salt) {
    const int fd = ::open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t got = ::read(fd, salt.data(), salt.size());
        ::close(fd);
        if (got == static_cast<ssize_t>(salt.size())) {
            return true;
        }
        if (got != 0) {
            return false;
        }
    }
    return ::getrandom(salt.data(), salt.size(), 0) == static_cast<ssize_t>(salt.size());
}

// Keys a connection with the engine's raw key for the password and the file's salt, derived
// once per password and salt; the password's and the key's buffers are wiped after use.
bool KeyConnection(sqlite3* db, const std::wstring& path, const CSecretText& password) {
    CSecret secret(ToUtf8(password.Text()));
    CSalt salt{};
    if (!FileSalt(path, salt)) {
        // A file too short to hold a salt: let the engine derive as it would and refuse it.
        return sqlite3_key(db, secret.Text().data(), static_cast<int>(secret.Text().size())) ==
               SQLITE_OK;
    }
    CSecret raw;
    RawKeyText(secret.Text(), salt, raw);
    return sqlite3_key(db, raw.Text().data(), static_cast<int>(raw.Text().size())) == SQLITE_OK;
}

std::string Quoted(const std::string& name) {
    return QuoteIdentifier(FromUtf8(name));
}

} // namespace

CSqliteConnection::CSqliteConnection(const std::wstring& path, const CSecretText& password,
                                     bool create) {
    sqlite3* db = nullptr;
    // A connection is used on one thread only, so the engine's own locking is not needed.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(ToUtf8(path).c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::wstring text = FromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw CDbError(L"Cannot open the database file \"" + path + L"\": " + text + L".");
    }
    if (!password.empty()) {
        KeepOutOfCoreDumps();
        if (!KeyConnection(db, path, password)) {
            sqlite3_close(db);
            throw CDbError(L"Cannot open the database file \"" + path + L"\".");
        }
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
        SetEngineLimits(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    // Reading the schema proves the file is a database and the password is right.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        const std::wstring text = FromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw CDbError(L"Cannot open the database file \"" + path + L"\": " + text +
                       (password.empty() ? L"." : L" (or the password is wrong)."));
    }
    m_db = db;
    m_gate = std::make_shared<CFileTextGate>();
    m_gate->Install(db);
}

CSqliteConnection::~CSqliteConnection() {
    Close();
}

void CSqliteConnection::Close() {
    m_dataVersion.reset();
    if (m_gate) {
        m_gate->Uninstall();
        m_gate.reset();
    }
    if (m_db != nullptr) {
        // The statements still kept finalize later; the engine closes when the last one goes.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_headerFile = nullptr;
    }
}

std::unique_ptr<IDbStatement> CSqliteConnection::Prepare(const std::string& sql) {
    return std::make_unique<CSqliteStatement>(m_db, sql);
}

std::unique_ptr<IDbStatement> CSqliteConnection::PrepareFromFile(const std::string& sql,
                                                                 const CFileTextOrigin& origin,
                                                                 const std::string& schema) {
    return std::make_unique<CSqliteStatement>(m_db, m_gate, sql, origin, schema);
}

void CSqliteConnection::Execute(const std::string& script) {
    if (m_db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    if (sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowSqliteError(m_db);
    }
}

void CSqliteConnection::Begin() {
    Execute("BEGIN");
}

void CSqliteConnection::BeginWrite() {
    Execute("BEGIN IMMEDIATE");
}

void CSqliteConnection::Commit() {
    Execute("COMMIT");
}

void CSqliteConnection::Rollback() {
    if (InTransaction()) {
        Execute("ROLLBACK");
    }
}

bool CSqliteConnection::InTransaction() const {
    return m_db != nullptr && sqlite3_get_autocommit(m_db) == 0;
}

int64_t CSqliteConnection::LastInsertKey() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int64_t CSqliteConnection::TotalChanges() const {
    return m_db ? sqlite3_total_changes(m_db) : -1;
}

// Where the commits of any connection show without a read transaction: the connection's own
// handle of its main file, unless the file is in memory or keeps a write-ahead log (whose
// commits leave the file's header as it is).
void CSqliteConnection::WatchCommits() {
    m_headerFile = nullptr;
    sqlite3_file* file = nullptr;
    if (m_db == nullptr ||
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr) {
        return;
    }
    CSqliteStatement mode(m_db, "PRAGMA journal_mode");
    const bool text = mode.Step() && mode.ColumnType(0) == CDbType::Text;
    const bool wal = !text || EqualsFolded(FromUtf8(mode.ColumnText(0)), L"wal");
    if (!wal) {
        m_headerFile = file;
    }
}

// The file's mark of commits: bytes 24 to 39 of its header, where every commit of any
// connection, in any process, moves the change counter (an encrypted file's first page is
// written anew, salt and all, with each commit). Read as the engine reads it when a read begins,
// without the read's locks: a commit under way may show early, which only makes a set read its
// rows again. Without such a file, PRAGMA data_version, a read of its own.
std::optional<CCommitMark> CSqliteConnection::CommitMark() {
    CCommitMark mark{};
    if (m_headerFile != nullptr) {
        if (m_headerFile->pMethods->xRead(m_headerFile, mark.data(), mark.size(), 24) !=
            SQLITE_OK) {
            return std::nullopt;
        }
        return mark;
    }
    if (!m_dataVersion) {
        m_dataVersion = Prepare("PRAGMA data_version");
    }
    m_dataVersion->Reset();
    const int64_t version = m_dataVersion->Step() ? m_dataVersion->ColumnInt64(0) : 0;
    m_dataVersion->Reset();
    std::memcpy(mark.data(), &version, sizeof version);
    return mark;
}

std::string CSqliteConnection::TableProbeSql(const std::string& prefix) const {
    return "SELECT name FROM " + prefix +
           "sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE";
}

std::string CSqliteConnection::TableColumnsSql(const std::string& prefix,
                                               const std::string& table) const {
    return "PRAGMA " + prefix + "table_info(" + table + ")";
}

std::string CSqliteConnection::InsertKeyClause() const {
    return {};
}

std::string CSqliteConnection::NoCaseClause() const {
    return " COLLATE NOCASE";
}

void CSqliteConnection::Attach(const std::wstring& path, const CSecretText& password,
                               const std::string& schema) {
    if (m_db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    // A save spans files through the engine's multi-file commit, which is atomic only with
    // the rollback journal (with WAL each file commits on its own): an attached file is kept
    // in that mode whatever it was left in.
    CSqliteStatement attach(m_db, "ATTACH ? AS " + Quoted(schema) + " KEY ?");
    attach.BindText(1, ToUtf8(path));
    CSecret key;
    if (!password.empty()) {
        KeepOutOfCoreDumps();
        CSecret secret(ToUtf8(password.Text()));
        CSalt salt{};
        if (!FileSalt(path, salt)) {
            throw CDbError(L"Cannot open the database file \"" + path + L"\".");
        }
        RawKeyText(secret.Text(), salt, key);
    }
    attach.BindText(2, key.Text());
    try {
        attach.Step();
    } catch (const CDbError& error) {
        throw CDbError(L"Cannot open the database file \"" + path + L"\": " + error.Text() + L".",
                       error.Code());
    }
    attach.Reset(); // the key's binding goes with the reset
    try {
        const std::string prefix = Quoted(schema) + ".";
        // Reading its schema proves the file is a database and the key is right.
        Execute("SELECT count(*) FROM " + prefix + "sqlite_master");
        Execute("PRAGMA " + prefix + "journal_mode = DELETE");
    } catch (const CDbError& error) {
        Detach(schema);
        throw CDbError(L"Cannot open the database file \"" + path + L"\": " + error.Text() +
                       (password.empty() ? L"." : L" (or the password is wrong)."));
    }
}

void CSqliteConnection::Detach(const std::string& schema) {
    if (m_db != nullptr) {
        CSqliteStatement detach(m_db, "DETACH ?");
        detach.BindText(1, schema);
        detach.Step();
    }
}

std::wstring CSqliteConnection::SchemaFile(const std::string& schema) const {
    const char* file = m_db ? sqlite3_db_filename(m_db, schema.c_str()) : nullptr;
    return file ? FromUtf8(file) : std::wstring();
}

sqlite3* SqliteHandle(const CDatabase& db) {
    const auto* connection = dynamic_cast<const CSqliteConnection*>(db.Handle());
    return connection ? connection->Handle() : nullptr;
}

} // namespace intake
