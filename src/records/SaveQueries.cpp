#include "records/SaveQueries.h"

#include "intake/Statement.h"
#include "intake/Text.h"
#include "records/IntakeRecordset.h"

#include <limits>

std::vector<CQueryRow> QueryRows(intake::CDatabase& db, const std::wstring& sql,
                                 const CQueryParams& params) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    for (const auto& [name, value] : params) {
        statement.Bind(name, value);
    }
    std::vector<CQueryRow> rows;
    while (statement.Step()) {
        CQueryRow row;
        for (int column = 0; column < statement.ColumnCount(); ++column) {
            row.push_back(statement.Column(column));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<CQueryRow> QueryRow(intake::CDatabase& db, const std::wstring& sql,
                                  const CQueryParams& params) {
    // All result rows are fetched even though one is kept, so the statement itself should narrow
    // the result.
    std::vector<CQueryRow> rows = QueryRows(db, sql, params);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// Accepts integers and reals, a real losing its fraction: 7.0 gives 7. Null and text give -1,
// which IdOrNull turns back into null.
int32_t IdValue(const intake::CDbValue& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return static_cast<int32_t>(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return static_cast<int32_t>(*real);
    }
    return -1;
}

std::wstring TextValue(const intake::CDbValue& value) {
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::wstring();
}

intake::CDbValue IdOrNull(int32_t id) {
    return id == -1 ? intake::CDbValue{} : intake::CDbValue{int64_t{id}};
}

// The limit itself is refused: 2147483646 passes, since adding one still fits, while 2147483647
// throws.
void RequireRoomAbove(int64_t value, const std::wstring& text) {
    if (value >= std::numeric_limits<int32_t>::max()) {
        throw intake::CDbError(text);
    }
}

std::wstring ConflictText(const std::wstring& what, const std::vector<std::wstring>& changed,
                          bool formOpen) {
    if (changed.empty()) {
        return {};
    }
    std::wstring text = L"This " + what + L" was changed by someone else after you opened it: ";
    for (size_t i = 0; i < changed.size(); ++i) {
        text += (i == 0 ? L"" : L"; ") + changed[i];
    }
    return text + L".\n\nNothing was saved. " +
           (formOpen ? L"Press Cancel and open the " : L"Open the ") + what +
           L" again to see the other changes.";
}
