#include "support/ReadRows.h"

#include "intake/Statement.h"
#include "intake/Text.h"

#include <sstream>

using intake::CDbValue;

std::vector<std::vector<CDbValue>> Rows(intake::CDatabase& db, const std::string& sql) {
    intake::CStatement statement(db.Handle(), sql);
    std::vector<std::vector<CDbValue>> rows;
    while (statement.Step()) {
        std::vector<CDbValue> row;
        for (int column = 0; column < statement.ColumnCount(); ++column) {
            row.push_back(statement.Column(column));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Show(const CDbValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        std::ostringstream text;
        text.precision(17);
        text << *real;
        return text.str();
    }
    if (const auto* text = std::get_if<std::wstring>(&value)) {
        return "'" + intake::ToUtf8(*text) + "'";
    }
    return "NULL";
}

int64_t Int(const CDbValue& value) {
    const auto* number = std::get_if<int64_t>(&value);
    return number ? *number : -1;
}
