#include "TableSql.h"

#include "SqlTokens.h"
#include "intake/Statement.h"

namespace intake {

std::string QualifiedName(const std::string& schema, const std::string& table) {
    return QuotedName(schema) + "." + QuotedName(table);
}

std::string ColumnList(const CServerTable& table) {
    std::string list;
    for (const CServerColumn& column : table.columns) {
        list += (list.empty() ? "" : ", ") + QuotedName(column.name);
    }
    return list;
}

std::wstring TextOf(const CDbValue& value) {
    const std::wstring* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::wstring();
}

std::wstring AsSentence(std::wstring text) {
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\n')) {
        text.pop_back();
    }
    if (!text.empty() && text.back() != L'.') {
        text += L'.';
    }
    return text;
}

CDbValue FirstValue(CDatabase& db, const std::string& sql,
                    const std::map<std::wstring, CDbValue>& params) {
    CStatement statement(db.Handle(), sql);
    for (const auto& [name, value] : params) {
        statement.Bind(name, value);
    }
    return statement.Step() ? statement.Column(0) : CDbValue();
}

} // namespace intake
