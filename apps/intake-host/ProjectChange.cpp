#include "ProjectChange.h"

#include "intake/Statement.h"
#include "intake/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace intake::host {

CSavedRows SaveRows(CDatabase& db, const std::wstring& table, const std::wstring& where,
                    const std::map<std::wstring, CDbValue>& params) {
    CSavedRows saved;
    saved.Table = table;
    CStatement query(db.Handle(), "SELECT \"_rowid_\", * FROM " + QuoteIdentifier(table) +
                                      " WHERE " + ToUtf8(where));
    for (const auto& [name, value] : params) {
        query.Bind(name, value);
    }
    // On a server the row key is a column of the table too: "*" gives it once more.
    std::vector<int> columns{0};
    saved.Columns.push_back(kRowKey);
    for (int c = 1; c < query.ColumnCount(); ++c) {
        if (query.ColumnName(c) != kRowKey) {
            columns.push_back(c);
            saved.Columns.push_back(query.ColumnName(c));
        }
    }
    while (query.Step()) {
        std::vector<CDbValue> row;
        for (const int c : columns) {
            row.push_back(query.Column(c));
        }
        saved.Rows.push_back(std::move(row));
    }
    return saved;
}

void RestoreRows(CDatabase& db, const CSavedRows& rows, const std::wstring& schema) {
    if (rows.Rows.empty()) {
        return;
    }
    std::string columns, values;
    for (size_t c = 0; c < rows.Columns.size(); ++c) {
        columns += (c ? ", " : "") + QuoteIdentifier(rows.Columns[c]);
        values += (c ? ", ?" : "?");
    }
    const std::string table = (schema.empty() ? std::string() : QuoteIdentifier(schema) + ".") +
                              QuoteIdentifier(rows.Table);
    // The server's row key is an identity column that takes a given value only when told to, and
    // the server has no INSERT OR REPLACE: the row that holds the key now goes first.
    const bool onServer = db.OnServer();
    CStatement insert(db.Handle(), (onServer ? "INSERT INTO " : "INSERT OR REPLACE INTO ") + table +
                                       " (" + columns + ")" +
                                       (onServer ? " OVERRIDING SYSTEM VALUE" : "") + " VALUES (" +
                                       values + ")");
    std::unique_ptr<CStatement> remove;
    if (onServer) {
        remove = std::make_unique<CStatement>(db.Handle(),
                                              "DELETE FROM " + table + " WHERE \"_rowid_\" = :row");
    }
    for (const std::vector<CDbValue>& row : rows.Rows) {
        if (remove != nullptr) {
            remove->Reset();
            remove->Bind(L"row", row[0]);
            remove->Step();
        }
        insert.Reset();
        for (size_t c = 0; c < row.size(); ++c) {
            insert.Bind(static_cast<int>(c) + 1, row[c]);
        }
        insert.Step();
    }
}

CRemovedSchema KeepStepSchema(CDatabase& step, int32_t stepID) {
    CRemovedSchema removed;
    removed.StepID = stepID;
    removed.Schema = L"step_" + std::to_wstring(stepID);
    CStatement tables(step.Handle(),
                      "SELECT c.relname FROM pg_catalog.pg_class c "
                      "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                      "WHERE n.nspname = :schema AND c.relkind = 'r' ORDER BY c.oid");
    tables.Bind(L"schema", CDbValue(removed.Schema));
    std::vector<std::wstring> names;
    while (tables.Step()) {
        names.push_back(std::get<std::wstring>(tables.Column(0)));
    }
    for (const std::wstring& table : names) {
        removed.Tables.push_back(SaveRows(step, table, L"TRUE", {}));
    }
    return removed;
}

void RestoreStepSchema(CDatabase& project, const CRemovedSchema& schema) {
    CStatement made(project.Handle(), "SELECT step_template.make_step_schema(:id)");
    made.Bind(L"id", CDbValue(int64_t{schema.StepID}));
    made.Step();
    const std::string prefix = QuoteIdentifier(schema.Schema) + ".";
    for (const CSavedRows& rows : schema.Tables) {
        const std::string table = prefix + QuoteIdentifier(rows.Table);
        project.Execute(FromUtf8("DELETE FROM " + table)); // the template's rows
        RestoreRows(project, rows, schema.Schema);
        CStatement identities(project.Handle(),
                              "SELECT a.attname FROM pg_catalog.pg_attribute a "
                              "WHERE a.attrelid = CAST(:table AS regclass) AND a.attidentity <> '' "
                              "AND NOT a.attisdropped");
        identities.Bind(L"table", CDbValue(FromUtf8(table)));
        std::vector<std::wstring> columns;
        while (identities.Step()) {
            columns.push_back(std::get<std::wstring>(identities.Column(0)));
        }
        for (const std::wstring& column : columns) {
            // Past the ids put back, so that the next row the step gets has a new one.
            CStatement moved(project.Handle(),
                             "SELECT setval(pg_get_serial_sequence(:table, :column), max(" +
                                 QuoteIdentifier(column) + ")) FROM " + table);
            moved.Bind(L"table", CDbValue(FromUtf8(table)));
            moved.Bind(L"column", CDbValue(column));
            moved.Step();
        }
    }
}

CRemovedFile KeepFile(const std::wstring& path) {
    CRemovedFile file;
    file.Path = path;
    struct stat status {};
    if (::stat(ToUtf8(path).c_str(), &status) != 0) {
        throw CDbError(L"Cannot read \"" + path + L"\": " + FromUtf8(std::strerror(errno)) + L".");
    }
    // Only a file is read: a folder reads as nothing, a pipe would wait for a writer forever.
    if (!S_ISREG(status.st_mode)) {
        throw CDbError(L"Cannot read \"" + path + L"\": it is not a file.");
    }
    std::ifstream in(ToUtf8(path), std::ios::binary);
    if (!in) {
        throw CDbError(L"Cannot read \"" + path + L"\": " + FromUtf8(std::strerror(errno)) + L".");
    }
    file.Mode = status.st_mode & 07777;
    file.Content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return file;
}

void RestoreFile(const CRemovedFile& file) {
    const std::string path = ToUtf8(file.Path);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, file.Mode);
    if (fd < 0) {
        throw CDbError(L"Cannot put back \"" + file.Path + L"\": " +
                       FromUtf8(std::strerror(errno)) + L".");
    }
    size_t written = 0;
    while (written < file.Content.size()) {
        const ssize_t n = ::write(fd, file.Content.data() + written, file.Content.size() - written);
        if (n <= 0) {
            const std::wstring reason = FromUtf8(std::strerror(errno));
            ::close(fd);
            ::unlink(path.c_str());
            throw CDbError(L"Cannot put back \"" + file.Path + L"\": " + reason + L".");
        }
        written += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

} // namespace intake::host
