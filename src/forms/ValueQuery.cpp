#include "forms/ValueQuery.h"

#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "platform/db/StoredQueryCheck.h"
#include "records/ConnectionCache.h"

#include <memory>
#include <new>

namespace {

// `sql` is UTF-8, or empty with `stored` naming a stored query of the database. A text built
// around a file's text runs as the file's (`fromFile`).
bool RunQuery(const intake::CIntakeContext& ctx, intake::CDatabase* db, const std::string& sql,
              const std::wstring& stored, const std::map<std::wstring, intake::CDbValue>& params,
              const std::function<void(const intake::CStatement&)>& row, NotOpenText notOpen,
              const intake::CFileTextOrigin* fromFile = nullptr) {
    if (db == nullptr) {
        return false;
    }
    if (!db->IsOpen()) {
        ShowNotOpen(ctx, notOpen);
        return false;
    }
    try {
        std::shared_ptr<intake::CStatement> statement;
        if (fromFile != nullptr) {
            statement = db->ReusedFromFile(sql, *fromFile);
        } else if (stored.empty()) {
            statement = db->Reused(sql);
        } else {
            // The text is the file's: it runs as such, under the file-text guard.
            const intake::CQueryDefinition definition = db->GetQueryDef(stored);
            statement = db->ReusedFromFile(intake::ToUtf8(definition.sql),
                                           {definition.name, db->GetName()});
        }
        for (const auto& [name, value] : params) {
            statement->Bind(name, value);
        }
        while (statement->Step()) {
            row(*statement);
        }
        return true;
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(ctx, error);
        return false;
    }
}

} // namespace

bool QueryRows(const intake::CIntakeContext& ctx, intake::CDatabase* db, const std::wstring& sql,
               const std::map<std::wstring, intake::CDbValue>& params,
               const std::function<void(const intake::CStatement&)>& row, NotOpenText notOpen) {
    const bool stored = sql.size() >= 2 && sql.front() == L'[' && sql.back() == L']';
    return stored ? RunQuery(ctx, db, {}, sql, params, row, notOpen)
                  : RunQuery(ctx, db, intake::ToUtf8(sql), {}, params, row, notOpen);
}

bool QueryRows(const intake::CIntakeContext& ctx, intake::CDatabase* db, const std::string& sql,
               const std::map<std::wstring, intake::CDbValue>& params,
               const std::function<void(const intake::CStatement&)>& row, NotOpenText notOpen) {
    return RunQuery(ctx, db, sql, {}, params, row, notOpen);
}

int32_t ColumnId(const intake::CStatement& row, int column) {
    // The value is kept in a local because get_if returns a pointer into it. Anything that is not
    // an integer, null included, gives -1.
    const intake::CDbValue value = row.Column(column);
    const auto* number = std::get_if<int64_t>(&value);
    return number ? static_cast<int32_t>(*number) : -1;
}

std::wstring ColumnText(const intake::CStatement& row, int column) {
    intake::CDbValue value = row.Column(column);
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_wstring(*number);
    }
    auto* text = std::get_if<std::wstring>(&value);
    return text ? std::move(*text) : std::wstring();
}

bool QueryStoredColumns(const intake::CIntakeContext& ctx, intake::CDatabase* db,
                        const std::wstring& stored, const std::wstring& columns,
                        const std::wstring& where,
                        const std::map<std::wstring, intake::CDbValue>& params,
                        const std::function<void(const intake::CStatement&)>& row,
                        CCheckedStoredQuery* checked) {
    if (db == nullptr || !db->IsOpen()) {
        return QueryRows(ctx, db, stored, params, row);
    }
    std::string sql;
    intake::CFileTextOrigin origin;
    if (checked != nullptr && checked->stored == stored && checked->origin.file == db->GetName()) {
        sql = checked->sql;
        origin = checked->origin;
    } else {
        try {
            const intake::CQueryDefinition definition =
                db->GetQueryDef(intake::StripBrackets(stored));
            origin = {definition.name, db->GetName()};
            // The text must be one whole statement of its own that only reads, checked as the
            // file's, before it is read as a subquery, without the semicolon that may end it; a
            // line comment at its end ends at the newline.
            intake::CheckStoredQuery(*db, definition, db->GetName());
            sql = intake::ToUtf8(definition.sql);
            sql.erase(sql.find_last_not_of(" \t\r\n;") + 1);
        } catch (const intake::CDbError& error) {
            ShowDatabaseError(ctx, error);
            return false;
        }
        if (checked != nullptr) {
            *checked = {stored, sql, origin};
        }
    }
    return RunQuery(ctx, db,
                    "SELECT " + intake::ToUtf8(columns) + " FROM (" + sql + "\n) AS \"stored\"" +
                        (where.empty() ? "" : " WHERE " + intake::ToUtf8(where)),
                    {}, params, row, NotOpenText::Opened, &origin);
}

std::shared_ptr<intake::CDatabase> MaterialsDatabase(const intake::CIntakeContext& ctx) {
    const std::wstring path = SessionMaterialsDBFile(ctx);
    std::shared_ptr<intake::CDatabase> materials =
        ctx.Connections().Acquire(path, true, SessionProjectDirectory(ctx));
    if (!materials->IsOpen()) {
        materials->Open(intake::CConnectString::Make(path, intake::DatabasePassword()));
    }
    return materials;
}

bool OnMaterialsDatabase(const intake::CIntakeContext& ctx,
                         const std::function<bool(intake::CDatabase* materials)>& read) {
    try {
        return read(MaterialsDatabase(ctx).get());
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(ctx, error);
        return false;
    } catch (const std::bad_alloc&) {
        intake::ui::ShowMessage(ctx, kNotEnoughMemoryText);
        return false;
    }
}

bool ReadMaterialNames(const intake::CIntakeContext& ctx, const std::vector<int32_t>& ids,
                       std::map<int32_t, std::wstring>& names) {
    names.clear();
    std::wstring in;
    std::map<std::wstring, intake::CDbValue> params;
    for (const int32_t id : ids) {
        if (id == -1) {
            continue;
        }
        const std::wstring name = L"m" + std::to_wstring(params.size());
        in += (in.empty() ? L":" : L", :") + name;
        params.emplace(name, int64_t{id});
    }
    if (params.empty()) {
        return true;
    }
    return OnMaterialsDatabase(ctx, [&](intake::CDatabase* materials) {
        return QueryRows(
            ctx, materials,
            LR"(SELECT "MaterialID", "MaterialName" FROM "KZMaterial" WHERE "MaterialID" IN ()" +
                in + L")",
            params,
            [&](const intake::CStatement& row) { names[ColumnId(row, 0)] = ColumnText(row, 1); });
    });
}
