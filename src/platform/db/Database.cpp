#include "intake/Database.h"

#include "intake/Secrets.h"
#include "intake/Settings.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/EngineLimits.h"
#include "platform/db/FileTextGuard.h"
#include "platform/db/KeyDerivation.h"
#include "platform/db/ListingStorage.h"

#include <cstdlib>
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

} // namespace

// The documented form ";DATABASE=<path>;PWD=<password>;" is read as it stands: the path runs to
// the first ";PWD=", the password to the final ';' (so it may hold ';' itself). A path the
// component writes with ';', '=' or '"' in it is put in double quotes, an inner quote doubled, so
// that a folder named "a;PWD=b" still names its own file.
CConnectString CConnectString::Parse(const CSecretText& secret) {
    const std::wstring& connect = secret.Text();
    CConnectString result;
    const std::wstring pathKey = L"DATABASE=";
    const std::wstring passwordKey = L";PWD=";
    size_t pwd = connect.find(passwordKey);
    const size_t db = connect.find(pathKey);
    if (db != std::wstring::npos && db < pwd) {
        const size_t begin = db + pathKey.size();
        bool quoted = false;
        if (begin < connect.size() && connect[begin] == L'"') {
            std::wstring path;
            for (size_t i = begin + 1; i < connect.size(); ++i) {
                if (connect[i] != L'"') {
                    path += connect[i];
                } else if (i + 1 < connect.size() && connect[i + 1] == L'"') {
                    path += connect[++i];
                } else {
                    quoted = true;
                    result.path = path;
                    pwd = connect.find(passwordKey, i + 1);
                    break;
                }
            }
        }
        if (!quoted) {
            const size_t end = pwd != std::wstring::npos ? pwd : connect.find(L';', begin);
            result.path = connect.substr(begin, end == std::wstring::npos ? end : end - begin);
        }
    }
    if (pwd != std::wstring::npos) {
        const size_t begin = pwd + passwordKey.size();
        size_t end = connect.size();
        if (end > begin && connect.back() == L';') {
            --end;
        }
        result.password = CSecretText(connect.substr(begin, end - begin));
    }
    return result;
}

CSecretText CConnectString::Make(const std::wstring& path, const CSecretText& password) {
    std::wstring written = path;
    if (path.find_first_of(L";=\"") != std::wstring::npos) {
        written = L"\"";
        for (const wchar_t c : path) {
            written += c == L'"' ? L"\"\"" : std::wstring(1, c);
        }
        written += L"\"";
    }
    return CSecretText::Join({L";DATABASE=", written, L";PWD=", password.Text(), L";"});
}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase() {
    Close();
}

void CDatabase::Open(const CSecretText& connect, bool create) {
    const CConnectString parts = CConnectString::Parse(connect);
    OpenFile(parts.path, parts.password, create);
}

void CDatabase::OpenFile(const std::wstring& path, const CSecretText& password, bool create) {
    Close();
    if (path.empty()) {
        throw CDbError(L"No database file was named.");
    }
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
    m_path = path;
    m_gate = std::make_shared<CFileTextGate>();
    m_gate->Install(db);
}

std::shared_ptr<CStatement> CDatabase::Shared(const std::string& sql) {
    auto& statement = m_statements[sql];
    if (!statement) {
        statement = std::make_shared<CStatement>(m_db, sql);
    }
    statement->Reset();
    return statement;
}

std::shared_ptr<CStatement> CDatabase::SharedFromFile(const std::string& sql,
                                                      const CFileTextOrigin& origin) {
    auto& statement = m_fileStatements[{origin.query, sql}];
    if (!statement) {
        statement = std::make_shared<CStatement>(*this, sql, origin);
    }
    statement->Reset();
    return statement;
}

std::shared_ptr<CListingStorage> CDatabase::ListingStorage() {
    if (m_owner != nullptr) {
        return m_owner->ListingStorage();
    }
    if (!m_listingStorage) {
        m_listingStorage = std::make_shared<CListingStorage>();
    }
    return m_listingStorage;
}

namespace {

// A use of a kept statement: it shares the kept one (so a nested use sees it taken) and resets
// it when the last copy goes. While another use holds it, the use gets one of its own.
template <typename Make, typename Share>
std::shared_ptr<CStatement> Lend(const std::shared_ptr<CStatement>& kept, const Make& make,
                                 const Share& share) {
    if (kept && kept.use_count() > 1) {
        return make();
    }
    std::shared_ptr<CStatement> statement = share();
    CStatement* raw = statement.get();
    return {raw, [held = std::move(statement)](CStatement*) { held->Reset(); }};
}

} // namespace

std::shared_ptr<CStatement> CDatabase::Reused(const std::string& sql) {
    return Lend(
        m_statements[sql], [&] { return std::make_shared<CStatement>(m_db, sql); },
        [&] { return Shared(sql); });
}

std::shared_ptr<CStatement> CDatabase::ReusedFromFile(const std::string& sql,
                                                      const CFileTextOrigin& origin) {
    return Lend(
        m_fileStatements[{origin.query, sql}],
        [&] { return std::make_shared<CStatement>(*this, sql, origin); },
        [&] { return SharedFromFile(sql, origin); });
}

void CDatabase::Close() {
    m_statements.clear();
    m_fileStatements.clear();
    m_listingStorage.reset();
    if (m_owner != nullptr) {
        m_db = nullptr; // the owner's handle
        return;
    }
    if (m_gate) {
        m_gate->Uninstall();
        m_gate.reset();
    }
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_inTransaction = false;
    }
}

void CDatabase::BeginTrans() {
    Execute(L"BEGIN");
    m_inTransaction = true;
}

void CDatabase::BeginWrite() {
    Execute(L"BEGIN IMMEDIATE");
    m_inTransaction = true;
}

void CDatabase::Attach(const std::wstring& path, const CSecretText& password,
                       const std::string& schema) {
    if (m_db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    // A save spans files through the engine's multi-file commit, which is atomic only with
    // the rollback journal (with WAL each file commits on its own): an attached file is kept
    // in that mode whatever it was left in.
    CStatement attach(m_db, "ATTACH ? AS " + QuoteIdentifier(FromUtf8(schema)) + " KEY ?");
    attach.Bind(1, path);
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
    if (sqlite3_bind_text(attach.Handle(), 2, key.Text().data(),
                          static_cast<int>(key.Text().size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        ThrowEngineError(m_db);
    }
    try {
        attach.Step();
    } catch (const CDbError& error) {
        throw CDbError(L"Cannot open the database file \"" + path + L"\": " + error.Text() + L".",
                       error.Code());
    }
    attach.Reset();
    sqlite3_clear_bindings(attach.Handle());
    try {
        const std::string prefix = QuoteIdentifier(FromUtf8(schema)) + ".";
        // Reading its schema proves the file is a database and the key is right.
        Execute(FromUtf8("SELECT count(*) FROM " + prefix + "sqlite_master"));
        Execute(FromUtf8("PRAGMA " + prefix + "journal_mode = DELETE"));
    } catch (const CDbError& error) {
        Detach(schema);
        throw CDbError(L"Cannot open the database file \"" + path + L"\": " + error.Text() +
                       (password.empty() ? L"." : L" (or the password is wrong)."));
    }
}

void CDatabase::Detach(const std::string& schema) {
    if (m_db != nullptr) {
        CStatement detach(m_db, "DETACH ?");
        detach.Bind(1, FromUtf8(schema));
        detach.Step();
    }
}

std::unique_ptr<CDatabase> CDatabase::SchemaView(const std::string& schema) {
    auto view = std::make_unique<CDatabase>();
    view->m_db = m_db;
    view->m_owner = this;
    view->m_schema = schema;
    view->m_gate = m_gate; // the owner's handle, with the guard installed on it
    if (m_db != nullptr) {
        if (const char* file = sqlite3_db_filename(m_db, schema.c_str())) {
            view->m_path = FromUtf8(file);
        }
    }
    return view;
}

std::string CDatabase::SchemaPrefix() const {
    return m_schema.empty() ? std::string() : "\"" + m_schema + "\".";
}

void CDatabase::CommitTrans() {
    Execute(L"COMMIT");
    m_inTransaction = false;
}

void CDatabase::Rollback() {
    if (m_db != nullptr && !sqlite3_get_autocommit(m_db)) {
        Execute(L"ROLLBACK");
    }
    m_inTransaction = false;
}

void CDatabase::Execute(const std::wstring& sql, const std::map<std::wstring, CDbValue>& params) {
    if (m_db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    if (params.empty()) {
        if (sqlite3_exec(m_db, ToUtf8(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            ThrowEngineError(m_db);
        }
        return;
    }
    CStatement statement(m_db, ToUtf8(sql));
    for (const auto& [name, value] : params) {
        statement.Bind(name, value);
    }
    while (statement.Step()) {
    }
}

CQueryDefinition CDatabase::GetQueryDef(const std::wstring& name) {
    if (m_db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    const std::wstring bare = StripBrackets(name);
    const std::string text =
        "SELECT Sql, BaseTable FROM " + SchemaPrefix() + "StoredQuery WHERE Name = ?";
    const char* sql = text.c_str();
    sqlite3_stmt* probe = nullptr;
    const bool hasTable = sqlite3_prepare_v2(m_db, sql, -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (hasTable) {
        CStatement statement(m_db, sql);
        statement.Bind(1, bare);
        if (statement.Step()) {
            const CDbValue text = statement.Column(0);
            const CDbValue base = statement.Column(1);
            CQueryDefinition definition{bare, {}, {}};
            if (const auto* t = std::get_if<std::wstring>(&text)) {
                definition.sql = *t;
            }
            if (const auto* b = std::get_if<std::wstring>(&base)) {
                definition.baseTable = *b;
            }
            return definition;
        }
    }
    throw CDbError(L"The table or stored query \"" + bare + L"\" does not exist in this database.");
}

void CDatabase::CreateQueryDef(const CQueryDefinition& definition) {
    Execute(L"CREATE TABLE IF NOT EXISTS StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, "
            L"Sql TEXT NOT NULL, BaseTable TEXT)");
    CDbValue base = std::monostate{};
    if (!definition.baseTable.empty()) {
        base = definition.baseTable;
    }
    Execute(L"INSERT OR REPLACE INTO StoredQuery (Name, Sql, BaseTable) VALUES (:n, :s, :b)",
            {{L"n", StripBrackets(definition.name)}, {L"s", definition.sql}, {L"b", base}});
}

int64_t CDatabase::LastInsertRowid() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

CTransaction::~CTransaction() {
    if (!m_done) {
        try {
            m_db.Rollback();
        } catch (const CDbError&) {
            // A destructor must not throw; the engine rolls back on close in any case.
        }
    }
}

void CTransaction::Commit() {
    m_db.CommitTrans();
    m_done = true;
}

CSecretText DatabasePassword() {
    CSecretText password(SettingValue("DatabasePassword"));
    if (!password.empty()) {
        KeepOutOfCoreDumps();
    }
    return password;
}

} // namespace intake
