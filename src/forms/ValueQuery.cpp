#include "forms/ValueQuery.h"

#include "intake/Statement.h"
#include "intake/Text.h"

bool QueryRows(intake::CDatabase* db, const std::wstring& sql,
               const std::map<std::wstring, intake::CDbValue>& params,
               const std::function<void(const intake::CStatement&)>& row, NotOpenText notOpen) {
    if (db == nullptr) {
        return false;
    }
    if (!db->IsOpen()) {
        ShowNotOpen(notOpen);
        return false;
    }
    try {
        const bool stored = sql.size() >= 2 && sql.front() == L'[' && sql.back() == L']';
        const std::wstring text = stored ? db->GetQueryDef(sql).sql : sql;
        intake::CStatement statement(db->Handle(), intake::ToUtf8(text));
        for (const auto& [name, value] : params) {
            statement.Bind(name, value);
        }
        while (statement.Step()) {
            row(statement);
        }
        return true;
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(error);
        return false;
    }
}

int32_t ColumnId(const intake::CStatement& row, int column) {
    const intake::CDbValue value = row.Column(column);
    const auto* number = std::get_if<int64_t>(&value);
    return number ? static_cast<int32_t>(*number) : -1;
}

std::wstring ColumnText(const intake::CStatement& row, int column) {
    const intake::CDbValue value = row.Column(column);
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_wstring(*number);
    }
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::wstring();
}
