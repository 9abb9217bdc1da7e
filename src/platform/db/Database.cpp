#include "intake/Database.h"

#include "intake/Secrets.h"
#include "intake/Settings.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/ListingStorage.h"
#include "platform/db/PgConnection.h"
#include "platform/db/SchemaBoundConnection.h"
#include "platform/db/ServerUri.h"
#include "platform/db/SqliteConnection.h"

#include <optional>

namespace intake {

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
    if (CConnectString::IsServer(connect.Text())) {
        OpenFile(connect.Text(), CSecretText(), create);
        return;
    }
    const CConnectString parts = CConnectString::Parse(connect);
    OpenFile(parts.path, parts.password, create);
}

void CDatabase::OpenFile(const std::wstring& path, const CSecretText& password, bool create) {
    Close();
    if (path.empty()) {
        throw CDbError(L"No database file was named.");
    }
    if (CConnectString::IsServer(path)) {
        const CServerUri uri = ParseServerUri(path);
        m_db = std::make_shared<CPgConnection>(uri);
        m_path = uri.shown;
        return;
    }
    m_db = std::make_shared<CSqliteConnection>(path, password, create);
    m_path = path;
}

bool CDatabase::OnServer() const {
    if (m_owner != nullptr) {
        return m_owner->OnServer();
    }
    return dynamic_cast<const CPgConnection*>(m_db.get()) != nullptr;
}

bool CDatabase::InEngineTransaction() const {
    return m_db != nullptr && m_db->InTransaction();
}

bool CConnectString::IsServer(const std::wstring& path) {
    return IsServerUri(path);
}

std::shared_ptr<CStatement> CDatabase::Shared(const std::string& sql) {
    auto& statement = m_statements[sql];
    if (!statement) {
        statement = std::make_shared<CStatement>(m_db.get(), sql);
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
        m_statements[sql], [&] { return std::make_shared<CStatement>(m_db.get(), sql); },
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
        m_db.reset(); // the owner's connection
        return;
    }
    if (m_db != nullptr) {
        m_db->Close(); // for good, though the record sets' statements still hold the object
        m_db.reset();
        m_inTransaction = false;
    }
}

void CDatabase::BeginTrans() {
    Connection().Begin();
    TransactionFlag() = true;
}

void CDatabase::BeginWrite() {
    Connection().BeginWrite();
    TransactionFlag() = true;
}

bool& CDatabase::TransactionFlag() {
    // A view's transaction is its owner's: one flag, whichever of them began it.
    return m_owner != nullptr ? m_owner->m_inTransaction : m_inTransaction;
}

IDbConnection& CDatabase::Connection() const {
    if (m_db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    return *m_db;
}

void CDatabase::Attach(const std::wstring& path, const CSecretText& password,
                       const std::string& schema) {
    Connection().Attach(path, password, schema);
}

void CDatabase::Detach(const std::string& schema) {
    if (m_db != nullptr) {
        m_db->Detach(schema);
    }
}

std::unique_ptr<CDatabase> CDatabase::SchemaView(const std::string& schema) {
    auto view = std::make_unique<CDatabase>();
    // On a server the view's statements name that schema's tables themselves; a file engine
    // finds an attached schema's tables by their names.
    view->m_db = OnServer() ? std::make_shared<CSchemaBoundConnection>(m_db, schema) : m_db;
    view->m_owner = this;
    view->m_schema = schema;
    if (m_db != nullptr) {
        view->m_path = m_db->SchemaFile(schema);
    }
    return view;
}

std::string CDatabase::SchemaPrefix() const {
    return m_schema.empty() ? std::string() : "\"" + m_schema + "\".";
}

void CDatabase::CommitTrans() {
    try {
        Connection().Commit();
    } catch (const CDbError&) {
        // A commit the engine refused may still be open (a busy file) or be gone (a server
        // ends a failed transaction): the engine knows which.
        TransactionFlag() = InEngineTransaction();
        throw;
    }
    TransactionFlag() = false;
}

void CDatabase::Rollback() {
    if (m_db != nullptr) {
        m_db->Rollback();
    }
    TransactionFlag() = false;
}

void CDatabase::Execute(const std::wstring& sql, const std::map<std::wstring, CDbValue>& params) {
    if (params.empty()) {
        Connection().Execute(ToUtf8(sql));
        return;
    }
    CStatement statement(&Connection(), ToUtf8(sql));
    for (const auto& [name, value] : params) {
        statement.Bind(name, value);
    }
    while (statement.Step()) {
    }
}

CQueryDefinition CDatabase::GetQueryDef(const std::wstring& name) {
    IDbConnection& db = Connection();
    const std::wstring bare = StripBrackets(name);
    const std::string sql =
        OnServer() ? "SELECT \"Sql\", \"BaseTable\" FROM " + SchemaPrefix() +
                         "\"StoredQuery\" WHERE lower(\"Name\") = lower(?)"
                   : "SELECT Sql, BaseTable FROM " + SchemaPrefix() + "StoredQuery WHERE Name = ?";
    std::unique_ptr<CStatement> statement;
    try {
        statement = std::make_unique<CStatement>(&db, sql);
    } catch (const CDbError&) {
        // No table of stored queries: the name is of nothing here.
    }
    if (statement) {
        statement->Bind(1, bare);
        if (statement->Step()) {
            const CDbValue text = statement->Column(0);
            const CDbValue base = statement->Column(1);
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
    CDbValue base = std::monostate{};
    if (!definition.baseTable.empty()) {
        base = definition.baseTable;
    }
    const std::map<std::wstring, CDbValue> values = {
        {L"n", StripBrackets(definition.name)}, {L"s", definition.sql}, {L"b", base}};
    if (OnServer()) {
        // The server database's schema has the table; a name is replaced in any case, the old
        // definition kept unless the new one is stored.
        std::optional<CTransaction> own;
        if (!InEngineTransaction()) {
            own.emplace(*this);
        }
        Execute(LR"(DELETE FROM "StoredQuery" WHERE lower("Name") = lower(:n))",
                {{L"n", StripBrackets(definition.name)}});
        Execute(LR"(INSERT INTO "StoredQuery" ("Name", "Sql", "BaseTable") VALUES (:n, :s, :b))",
                values);
        if (own) {
            own->Commit();
        }
        return;
    }
    Execute(L"CREATE TABLE IF NOT EXISTS StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, "
            L"Sql TEXT NOT NULL, BaseTable TEXT)");
    Execute(L"INSERT OR REPLACE INTO StoredQuery (Name, Sql, BaseTable) VALUES (:n, :s, :b)",
            values);
}

int64_t CDatabase::LastInsertRowid() const {
    return m_db ? m_db->LastInsertKey() : 0;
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
