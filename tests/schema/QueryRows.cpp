/*
 * Turns query results into plain strings, so that a test can compare them with literals. QueryRows
 * prepares the SQL, binds the parameters and then steps through the rows; StoredQueryRows looks up
 * the SQL by name and takes the same path. ColumnNames and TableColumns describe a result or a
 * table instead of reading its data.
 */
#include "QueryRows.h"

#include "intake/Statement.h"
#include "intake/Text.h"

#include <cstdio>

namespace {

std::string Format(const intake::CDbValue& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3, and 5.0 gives 5,
        // just like an integer. The longest result has 22 characters, so 32 are enough.
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", *d);
        return text;
    }
    if (const auto* s = std::get_if<std::wstring>(&value)) {
        return intake::ToUtf8(*s);
    }
    // Reached by a value that is neither integer, double nor text.
    return "NULL";
}

} // namespace

std::vector<std::string> QueryRows(intake::CDatabase& db, const std::wstring& sql,
                                   const std::map<std::wstring, intake::CDbValue>& params) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    for (const auto& [name, value] : params) {
        statement.Bind(name, value);
    }
    std::vector<std::string> rows;
    while (statement.Step()) {
        std::string row;
        for (int c = 0; c < statement.ColumnCount(); ++c) {
            row += (c == 0 ? "" : "|") + Format(statement.Column(c));
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> StoredQueryRows(intake::CDatabase& db, const std::wstring& name,
                                         const std::map<std::wstring, intake::CDbValue>& params) {
    return QueryRows(db, db.GetQueryDef(name).sql, params);
}

std::vector<std::string> ColumnNames(intake::CDatabase& db, const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    std::vector<std::string> names;
    // No Step is needed: the names belong to the prepared statement, so a SELECT without rows has
    // them too.
    for (int c = 0; c < statement.ColumnCount(); ++c) {
        names.push_back(intake::ToUtf8(statement.ColumnName(c)));
    }
    return names;
}

std::vector<std::string> TableColumns(intake::CDatabase& db, const std::wstring& table) {
    intake::CStatement statement(db.Handle(),
                                 "PRAGMA table_info(" + intake::QuoteIdentifier(table) + ")");
    std::vector<std::string> columns;
    while (statement.Step()) {
        // In the rows of table_info, column 0 is the position, 1 the name and 2 the declared type.
        columns.push_back(Format(statement.Column(1)) + "|" + Format(statement.Column(2)));
    }
    return columns;
}
