#include "ServerExport.h"

#include "ProjectLayout.h"
#include "RowCopy.h"
#include "SampleProject.h"
#include "ServerSchema.h"
#include "SqlTokens.h"
#include "TableSql.h"
#include "TempFolder.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/Text.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace intake {

namespace {

constexpr wchar_t kNothingDone[] = L" Nothing was exported.";

namespace fs = std::filesystem;

void RefuseUnlessNewOrEmpty(const std::wstring& folder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(ToUtf8(folder), error);
    if (!fs::exists(status)) {
        return;
    }
    if (!fs::is_directory(status) || !fs::is_empty(ToUtf8(folder), error) || error) {
        throw CDbError(L"\"" + folder +
                       L"\" exists and is not an empty folder: a project is exported only into "
                       L"a new or empty folder." +
                       kNothingDone);
    }
}

// The steps of the server's project, each of which has its schema, and no schema of a step
// beside them.
std::vector<int32_t> StepIDs(CDatabase& server, const std::wstring& uri) {
    for (const SchemaKind kind : {SchemaKind::Project, SchemaKind::Materials, SchemaKind::Equipment,
                                  SchemaKind::StepTemplate}) {
        const std::string schema = ServerSchemaName(kind);
        if (std::holds_alternative<std::monostate>(
                FirstValue(server, "SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = :s",
                           {{L"s", FromUtf8(schema)}}))) {
            throw CDbError(L"The server database \"" + uri +
                           L"\" holds no project: it has no schema \"" + FromUtf8(schema) + L"\"." +
                           kNothingDone);
        }
    }
    std::vector<int32_t> ids;
    std::set<std::string> expected;
    CStatement steps(server.Handle(),
                     "SELECT \"StepID\" FROM project.\"ProjectStep\" ORDER BY \"StepID\"");
    while (steps.Step()) {
        ids.push_back(static_cast<int32_t>(steps.ColumnInt(0)));
        expected.insert("step_" + std::to_string(ids.back()));
    }
    std::set<std::string> found;
    CStatement schemas(server.Handle(), "SELECT nspname FROM pg_catalog.pg_namespace "
                                        "WHERE nspname ~ '^step_[0-9]+$' ORDER BY nspname");
    while (schemas.Step()) {
        const std::string schema = ToUtf8(TextOf(schemas.Column(0)));
        if (!expected.contains(schema)) {
            throw CDbError(L"The schema \"" + FromUtf8(schema) +
                           L"\" belongs to no step of the project." + kNothingDone);
        }
        found.insert(schema);
    }
    for (const int32_t id : ids) {
        if (!found.contains("step_" + std::to_string(id))) {
            throw CDbError(L"The step " + std::to_wstring(id) +
                           L" of the project has no schema \"step_" + std::to_wstring(id) + L"\"." +
                           kNothingDone);
        }
    }
    return ids;
}

// The value the server's identity of `column` gave last, 0 when it gave none.
int64_t ServerSequence(CDatabase& server, const std::string& table, const std::string& column) {
    const CDbValue last = FirstValue(server,
                                     "SELECT s.last_value FROM pg_catalog.pg_sequences s WHERE "
                                     "format('%I.%I', s.schemaname, s.sequencename)::regclass = "
                                     "pg_get_serial_sequence(:t, :c)::regclass",
                                     {{L"t", FromUtf8(table)}, {L"c", FromUtf8(column)}});
    const int64_t* value = std::get_if<int64_t>(&last);
    return value ? *value : 0;
}

// The file's counter of ids where the server's stands: no id the server gave out is given again.
void MoveSequence(CDatabase& file, const std::string& table, int64_t last) {
    const std::map<std::wstring, CDbValue> params = {{L"n", FromUtf8(table)}, {L"v", last}};
    if (std::holds_alternative<std::monostate>(
            FirstValue(file, "SELECT 1 FROM sqlite_sequence WHERE name = :n", params))) {
        file.Execute(L"INSERT INTO sqlite_sequence (name, seq) VALUES (:n, :v)", params);
    } else {
        file.Execute(L"UPDATE sqlite_sequence SET seq = :v WHERE name = :n AND seq < :v", params);
    }
}

// The stored queries of the file are the script's: the server's must all be among them.
void CheckStoredQueries(CDatabase& server, const std::string& schema, CDatabase& file) {
    std::set<std::wstring> own;
    CStatement fileRows(file.Handle(), "SELECT Name FROM StoredQuery");
    while (fileRows.Step()) {
        own.insert(TextOf(fileRows.Column(0)));
    }
    CStatement serverRows(server.Handle(),
                          "SELECT \"Name\" FROM " + QualifiedName(schema, "StoredQuery"));
    while (serverRows.Step()) {
        if (!own.contains(TextOf(serverRows.Column(0)))) {
            throw CDbError(L"The stored query \"" + TextOf(serverRows.Column(0)) +
                           L"\" of the schema \"" + FromUtf8(schema) +
                           L"\" is not one of the component's own, and has no form for a file." +
                           kNothingDone);
        }
    }
}

void ExportDatabase(CDatabase& server, const CServerSchema& schema, const std::string& source,
                    const std::wstring& path, const CSecretText& password) {
    CDatabase file;
    file.OpenFile(path, password);
    CTransaction transaction(file);
    for (const CServerTable& table : schema.tables) {
        if (SameSqlName(table.name, "StoredQuery")) {
            CheckStoredQueries(server, source, file);
            continue;
        }
        const std::string name = QualifiedName(source, table.name);
        file.Execute(FromUtf8("DELETE FROM " + QuotedName(table.name)));
        // A table with an integer key keeps it as its row key; any other keeps the server's.
        const CServerColumn* id = table.IdentityColumn();
        const std::string rowKey = id ? "" : "\"_rowid_\", ";
        CopyRows(server,
                 "SELECT " + rowKey + ColumnList(table) + " FROM " + name + " ORDER BY \"_rowid_\"",
                 file,
                 "INSERT INTO " + QuotedName(table.name) + " (" + (id ? "" : "rowid, ") +
                     ColumnList(table) + ")");
        if (id && id->autoincrement) {
            if (const int64_t last = ServerSequence(server, name, id->name); last > 0) {
                MoveSequence(file, table.name, last);
            }
        }
    }
    transaction.Commit();
}

void MakeFile(const CProjectDatabase& database, const std::wstring& folder,
              const CSecretText& password) {
    const std::wstring path = JoinPath(folder, database.file);
    if (database.stepID == 0) {
        CreateBlankDatabase(database.kind, path, password);
        return;
    }
    // A step file is a copy of the blank template, as the step editor makes one: it shares the
    // template's key salt, so an encrypted project derives one key for all its steps.
    std::wstring error;
    if (!CopyFileOver(JoinPath(folder, kSampleStepTemplateFile), path, error)) {
        throw CDbError(L"Cannot write \"" + path + L"\": " + error);
    }
    fs::permissions(ToUtf8(path), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace

void ExportProject(const std::wstring& uri, const std::wstring& folder,
                   const CSecretText& password) {
    RefuseUnlessNewOrEmpty(folder);
    CDatabase server;
    server.OpenFile(uri, CSecretText());
    if (!server.OnServer()) {
        throw CDbError(L"\"" + uri + L"\" is no server database.");
    }
    // One snapshot of every schema, however other hosts save meanwhile.
    CTransaction snapshot(server);
    server.Execute(L"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    const std::vector<CProjectDatabase> databases = ProjectDatabases(StepIDs(server, uri));

    fs::path target(ToUtf8(folder));
    while (target.has_filename() == false && target.has_parent_path() &&
           target != target.parent_path()) {
        target = target.parent_path(); // "a/b/" names the folder b
    }
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(parent, error);
    CTempFolder made((parent / ("." + target.filename().string() + ".export-")).string());
    const std::wstring part = FromUtf8(made.Path());
    std::map<SchemaKind, CServerSchema> schemas;
    for (const CProjectDatabase& database : databases) {
        if (!schemas.contains(database.kind)) {
            schemas.emplace(database.kind, ServerSchema(database.kind));
        }
        MakeFile(database, part, password);
    }
    for (const CProjectDatabase& database : databases) {
        const std::wstring path = JoinPath(part, database.file);
        try {
            ExportDatabase(server, schemas.at(database.kind), database.schema, path, password);
        } catch (const CDbError& failure) {
            if (failure.Text().ends_with(kNothingDone)) {
                throw;
            }
            throw CDbError(L"Cannot export the schema \"" + FromUtf8(database.schema) +
                           L"\" to \"" + JoinPath(folder, database.file) + L"\": " +
                           AsSentence(failure.Text()) + kNothingDone);
        }
    }
    fs::rename(made.Path(), target, error);
    if (error) {
        throw CDbError(L"Cannot put the project in place as \"" + folder + L"\": " +
                       FromUtf8(error.message()) + L"." + kNothingDone);
    }
    made.Keep();
}

} // namespace intake
