#include "ServerImport.h"

#include "ProjectLayout.h"
#include "RowCopy.h"
#include "SampleProject.h"
#include "ServerQuery.h"
#include "ServerSchema.h"
#include "SqlTokens.h"
#include "TableSql.h"
#include "TempFolder.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/Text.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace intake {

namespace {

constexpr wchar_t kNothingDone[] = L" Nothing was imported.";
// The lock a database's imports take, held to the end of their transactions ("intake" in ASCII).
constexpr int64_t kImportLock = 0x696e74616b65;

std::vector<int32_t> StepIDs(CDatabase& project) {
    std::vector<int32_t> ids;
    CStatement steps(project.Handle(), "SELECT StepID FROM ProjectStep ORDER BY StepID");
    while (steps.Step()) {
        ids.push_back(static_cast<int32_t>(steps.ColumnInt(0)));
    }
    return ids;
}

// Every step of the project has its file, and every step file its step.
void CheckStepFiles(const std::wstring& folder, const std::vector<int32_t>& ids) {
    std::set<std::wstring> expected;
    for (const int32_t id : ids) {
        const std::wstring path = JoinPath(folder, StepFileName(id));
        if (!FileExists(path)) {
            throw CDbError(L"The step " + std::to_wstring(id) +
                           L" of the project has no step file \"" + path + L"\"." + kNothingDone);
        }
        expected.insert(StepFileName(id));
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ToUtf8(folder), error)) {
        const std::wstring name = FromUtf8(entry.path().filename().string());
        if (name.starts_with(L"STEP_") && name.ends_with(L".WC") && !expected.contains(name)) {
            throw CDbError(L"The step file \"" + JoinPath(folder, name) +
                           L"\" belongs to no step of the project." + kNothingDone);
        }
    }
    if (error) {
        throw CDbError(L"Cannot read the folder \"" + folder + L"\": " + FromUtf8(error.message()) +
                       L".");
    }
}

// Imports into one database wait for each other here, so the second sees what the first
// committed and is told so, rather than failing on a schema the first made meanwhile. The lock
// is the connection's, taken before its transaction begins: a transaction's snapshot is taken
// at its first statement, and one taken while waiting would not see the first import's commit.
// It ends with the connection.
void WaitForOtherImports(CDatabase& server) {
    FirstValue(server, "SELECT pg_catalog.pg_advisory_lock(:key)", {{L"key", kImportLock}});
}

// A project goes only into a database that holds nothing of one, nor anything else.
void RefuseUnlessEmpty(CDatabase& server, const std::wstring& uri) {
    const CDbValue held = FirstValue(
        server,
        "SELECT 'the schema \"' || nspname || '\"' FROM pg_catalog.pg_namespace "
        "WHERE nspname IN ('project', 'materials', 'equipment', 'step_template') "
        "OR nspname ~ '^step_[0-9]+$' "
        "UNION ALL SELECT 'the table \"public.' || c.relname || '\"' FROM pg_catalog.pg_class c "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm', 'f') LIMIT 1");
    if (!std::holds_alternative<std::monostate>(held)) {
        throw CDbError(L"The server database \"" + uri + L"\" is not empty: it holds " +
                       TextOf(held) + L". A project is imported only into an empty database." +
                       kNothingDone);
    }
}

// The highest id the file's AUTOINCREMENT counter has given out for `table`, 0 when none.
int64_t FileSequence(CDatabase& file, const std::string& table) {
    if (std::holds_alternative<std::monostate>(
            FirstValue(file, "SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"))) {
        return 0;
    }
    const CDbValue seq =
        FirstValue(file, "SELECT max(seq) FROM sqlite_sequence WHERE name = :n COLLATE NOCASE",
                   {{L"n", FromUtf8(table)}});
    const int64_t* value = std::get_if<int64_t>(&seq);
    return value ? *value : 0;
}

// Moves the identity `column` of the server's table past its highest id and `floor`.
void MoveIdentity(CDatabase& server, const std::string& table, const std::string& column,
                  int64_t floor) {
    CStatement setval(server.Handle(),
                      "SELECT setval(pg_get_serial_sequence(:t, :c), m.v) FROM (SELECT "
                      "GREATEST(max(" +
                          QuotedName(column) + "), :floor) AS v FROM " + table +
                          ") m WHERE m.v >= 1");
    setval.Bind(L"t", FromUtf8(table));
    setval.Bind(L"c", FromUtf8(column));
    setval.Bind(L"floor", floor);
    setval.Step();
}

// The file's stored queries are the component's own, which the server holds already in its
// server form: a text of the file's never becomes one the server runs.
void CheckStoredQueries(CDatabase& file, const std::wstring& path, CDatabase& server,
                        const CServerSchema& schema, const std::string& target) {
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> own;
    CStatement serverRows(server.Handle(), "SELECT \"Name\", \"Sql\", \"BaseTable\" FROM " +
                                               QualifiedName(target, "StoredQuery"));
    while (serverRows.Step()) {
        own[TextOf(serverRows.Column(0))] = {TextOf(serverRows.Column(1)),
                                             TextOf(serverRows.Column(2))};
    }
    CStatement fileRows(file.Handle(), "SELECT Name, Sql, BaseTable FROM StoredQuery");
    while (fileRows.Step()) {
        const std::wstring name = TextOf(fileRows.Column(0));
        bool same = false;
        try {
            const auto at = own.find(name);
            same = at != own.end() && at->second.second == TextOf(fileRows.Column(2)) &&
                   FromUtf8(ServerQueryText(ToUtf8(TextOf(fileRows.Column(1))), schema.tables)) ==
                       at->second.first;
        } catch (const CServerTranslationError&) {
        }
        if (!same) {
            throw CDbError(L"The stored query \"" + name + L"\" of \"" + path +
                           L"\" is not the component's own: a server project runs only the "
                           L"component's stored queries." +
                           kNothingDone);
        }
    }
}

// The file's tables and columns are the project's: nothing of the file is left behind.
void CheckTables(CDatabase& file, const std::wstring& path, const CServerSchema& schema) {
    CStatement tables(file.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name");
    std::set<std::string> seen;
    while (tables.Step()) {
        const std::string name = ToUtf8(TextOf(tables.Column(0)));
        const CServerTable* table = FindTable(schema.tables, name);
        if (!table) {
            throw CDbError(L"The table \"" + FromUtf8(name) + L"\" of \"" + path +
                           L"\" is not one of the project's tables." + kNothingDone);
        }
        seen.insert(table->name);
        CStatement columns(file.Handle(), "SELECT * FROM " + QuotedName(name));
        size_t known = 0;
        for (int c = 0; c < columns.ColumnCount(); ++c) {
            const std::wstring column = columns.ColumnName(c);
            if (!table->Column(ToUtf8(column))) {
                throw CDbError(L"The table \"" + FromUtf8(name) + L"\" of \"" + path +
                               L"\" has the column \"" + column +
                               L"\", which the project's table has not." + kNothingDone);
            }
            ++known;
        }
        if (known != table->columns.size()) {
            throw CDbError(L"The table \"" + FromUtf8(name) + L"\" of \"" + path +
                           L"\" lacks columns of the project's table." + kNothingDone);
        }
    }
    for (const CServerTable& table : schema.tables) {
        if (!seen.contains(table.name)) {
            throw CDbError(L"The database \"" + path + L"\" has no table \"" +
                           FromUtf8(table.name) + L"\"." + kNothingDone);
        }
    }
}

// The rows of one file into its schema, whose tables hold the rows of their server form:
// those are replaced, stored queries excepted (CheckStoredQueries).
void ImportDatabase(const std::wstring& path, const CSecretText& password, CDatabase& server,
                    const CServerSchema& schema, const std::string& target) {
    CDatabase file;
    file.OpenFile(path, password);
    CheckTables(file, path, schema);
    for (const CServerTable& table : schema.tables) {
        if (SameSqlName(table.name, "StoredQuery")) {
            CheckStoredQueries(file, path, server, schema, target);
            continue;
        }
        const std::string name = QualifiedName(target, table.name);
        server.Execute(FromUtf8("DELETE FROM " + name));
        CopyRows(file,
                 "SELECT rowid, " + ColumnList(table) + " FROM " + QuotedName(table.name) +
                     " ORDER BY rowid",
                 server,
                 "INSERT INTO " + name + " (\"_rowid_\", " + ColumnList(table) +
                     ") OVERRIDING SYSTEM VALUE");
        MoveIdentity(server, name, "_rowid_", 0);
        if (const CServerColumn* id = table.IdentityColumn()) {
            MoveIdentity(server, name, id->name, FileSequence(file, table.name));
        }
    }
}

} // namespace

void ImportProject(const std::wstring& folder, const CSecretText& password,
                   const std::wstring& uri) {
    CDatabase server;
    server.OpenFile(uri, CSecretText());
    if (!server.OnServer()) {
        throw CDbError(L"\"" + uri + L"\" is no server database.");
    }
    const std::wstring projectFile = JoinPath(folder, kSampleProjectFile);
    for (const wchar_t* name : {kSampleProjectFile, kSampleMaterialsFile, kSampleEquipmentFile}) {
        if (!FileExists(JoinPath(folder, name))) {
            throw CDbError(L"The folder \"" + folder + L"\" holds no project: it has no \"" + name +
                           L"\"." + kNothingDone);
        }
    }
    std::vector<int32_t> ids;
    {
        CDatabase project;
        project.OpenFile(projectFile, password);
        ids = StepIDs(project);
    }
    CheckStepFiles(folder, ids);

    WaitForOtherImports(server);
    CTransaction transaction(server);
    RefuseUnlessEmpty(server, uri);
    std::map<SchemaKind, CServerSchema> schemas;
    for (const SchemaKind kind : {SchemaKind::Project, SchemaKind::Materials, SchemaKind::Equipment,
                                  SchemaKind::StepTemplate}) {
        CServerSchema& schema = schemas.emplace(kind, ServerSchema(kind)).first->second;
        server.Execute(FromUtf8(schema.ddl + schema.rows));
    }
    for (const CProjectDatabase& database : ProjectDatabases(ids)) {
        const std::wstring path = JoinPath(folder, database.file);
        if (database.file != kSampleStepTemplateFile || FileExists(path)) {
            if (database.stepID != 0) {
                FirstValue(server, "SELECT step_template.make_step_schema(:id)",
                           {{L"id", static_cast<int64_t>(database.stepID)}});
            }
            try {
                ImportDatabase(path, password, server, schemas.at(database.kind), database.schema);
            } catch (const CDbError& failure) {
                if (failure.Text().ends_with(kNothingDone)) {
                    throw;
                }
                throw CDbError(L"Cannot import \"" + path + L"\": " + AsSentence(failure.Text()) +
                               kNothingDone);
            }
        }
    }
    transaction.Commit();
}

void CreateServerProject(const std::wstring& uri, bool demo) {
    const char* tmp = std::getenv("TMPDIR");
    const CTempFolder scratch(std::string(tmp && *tmp ? tmp : "/tmp") + "/intake-db-");
    const std::wstring folder = FromUtf8(scratch.Path()) + L"/project";
    if (demo) {
        CreateDemoProject(folder, L"", false);
    } else {
        CreateSampleProject(folder, L"", false);
    }
    ImportProject(folder, CSecretText(), uri);
}

} // namespace intake
