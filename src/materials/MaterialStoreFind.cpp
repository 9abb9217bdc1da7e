#include "intake/Statement.h"
#include "intake/Text.h"
#include "materials/MaterialStore.h"
#include "materials/MaterialValues.h"
#include "platform/db/Criteria.h"
#include "platform/os/CaseFold.h"

#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

using intake::CDbValue;
using intake::CStatement;

namespace {

// Covers the 26 letters in both cases, whatever the locale.
bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The rows a criteria of the form `[Column] = literal` can match, as an SQL condition whose
// values are bound: a superset of them that the indexes find. Texts compare ignoring case,
// code unit by code unit: an ASCII letter then matches only itself in either case, except "i"
// and "k", onto which U+0130 and U+212A fold as well; each spelling with those is looked up.
struct CNarrowing {
    std::string condition;
    // Keyed by parameter name without the colon: "narrow0" here is ":narrow0" in the condition.
    std::map<std::wstring, CDbValue> values;
};

constexpr size_t kMostFoldedLetters = 6; // 64 spellings at most

// A criteria that is one comparison `[Column] = literal`: the column, and the literal's text or
// its number (up to nine digits).
struct CEquality {
    std::wstring column;
    // Empty when the literal is a number; only then does the number below count.
    std::optional<std::wstring> text;
    int64_t number = 0;
};

// Reads from left to right and gives up at the first thing that does not fit, which costs only
// speed, since the caller then reads every row. For example, `[MaterialID] = 42` gives the column
// MaterialID, no text and the number 42. The brackets are optional, but an opened one must be
// closed.
std::optional<CEquality> Equality(const std::wstring& criteria) {
    size_t i = 0;
    const auto blanks = [&] {
        while (i < criteria.size() && std::iswspace(criteria[i])) {
            ++i;
        }
    };
    blanks();
    const bool bracketed = i < criteria.size() && criteria[i] == L'[';
    i += bracketed ? 1 : 0;
    const size_t name = i;
    while (i < criteria.size() && (std::iswalnum(criteria[i]) || criteria[i] == L'_')) {
        ++i;
    }
    CEquality equality{criteria.substr(name, i - name), std::nullopt, 0};
    if (bracketed) {
        if (i >= criteria.size() || criteria[i] != L']') {
            return std::nullopt;
        }
        ++i;
    }
    blanks();
    if (equality.column.empty() || i >= criteria.size() || criteria[i] != L'=') {
        return std::nullopt;
    }
    ++i;
    blanks();
    if (i < criteria.size() && (criteria[i] == L'"' || criteria[i] == L'\'')) {
        // The text ends at the next quote of the same kind. A doubled quote is not unescaped:
        // 'O''Neil' stops after the O, and the rest makes the final check fail.
        const size_t end = criteria.find(criteria[i], i + 1);
        if (end == std::wstring::npos) {
            return std::nullopt;
        }
        equality.text = criteria.substr(i + 1, end - i - 1);
        i = end + 1;
    } else {
        const size_t digits = i;
        while (i < criteria.size() && criteria[i] >= L'0' && criteria[i] <= L'9') {
            equality.number = equality.number * 10 + (criteria[i] - L'0');
            ++i;
        }
        if (i == digits || i - digits > 9) {
            return std::nullopt;
        }
    }
    blanks();
    // Anything left over, such as an AND with a second comparison or the ".5" of 4.5, means this
    // is not a lone equality.
    return i == criteria.size() ? std::optional<CEquality>(std::move(equality)) : std::nullopt;
}

std::optional<CNarrowing> Narrowing(const std::wstring& criteria) {
    const std::optional<CEquality> equality = Equality(criteria);
    if (!equality) {
        return std::nullopt;
    }
    if (intake::EqualsFolded(equality->column, L"MaterialID")) {
        if (equality->text) {
            return std::nullopt;
        }
        return CNarrowing{R"("MaterialID" = :narrow0)", {{L"narrow0", equality->number}}};
    }
    if (!intake::EqualsFolded(equality->column, L"MaterialName") || !equality->text) {
        return std::nullopt;
    }
    const std::wstring& literal = *equality->text;
    // A text that a number could be written as also matches a number: not narrowed.
    if (literal.empty() || !IsAsciiLetter(literal[0])) {
        return std::nullopt;
    }
    std::vector<std::wstring> spellings = {literal};
    for (size_t i = 0; i < literal.size(); ++i) {
        const wchar_t c = literal[i];
        if (c >= 0x80) {
            return std::nullopt;
        }
        const wchar_t folded = c == L'i' || c == L'I'   ? L'\u0130'
                               : c == L'k' || c == L'K' ? L'\u212A'
                                                        : 0;
        if (folded == 0) {
            continue;
        }
        if (spellings.size() >= (size_t{1} << kMostFoldedLetters)) {
            return std::nullopt;
        }
        const size_t count = spellings.size();
        for (size_t s = 0; s < count; ++s) {
            spellings.push_back(spellings[s]);
            spellings.back()[i] = folded;
        }
    }
    CNarrowing narrowing{R"("MaterialName" COLLATE "nocase" IN ()", {}};
    for (size_t s = 0; s < spellings.size(); ++s) {
        const std::wstring name = L"narrow" + std::to_wstring(s);
        narrowing.condition += (s == 0 ? ":" : ", :") + intake::ToUtf8(name);
        narrowing.values.emplace(name, spellings[s]);
    }
    narrowing.condition += ")";
    return narrowing;
}

} // namespace

std::optional<int32_t> CMaterialStore::FindFirst(CStatementCache& db, const std::wstring& query,
                                                 const std::wstring& criteria) {
    const intake::CCriteria condition(criteria);
    std::string sql = "SELECT * FROM (" + db.QuerySql(query) + R"() AS "Listed")";
    const std::optional<CNarrowing> narrowing = Narrowing(criteria);
    if (narrowing) {
        sql += " WHERE " + narrowing->condition;
    }
    auto loan = db.Statement(sql);
    CStatement& rows = *loan;
    rows.Bind(L"pMaterialID", int64_t{-1});
    if (narrowing) {
        for (const auto& [name, value] : narrowing->values) {
            rows.Bind(name, value);
        }
    }
    const std::vector<std::wstring>& names = loan.Names();
    int materialColumn = -1;
    for (size_t c = 0; c < names.size(); ++c) {
        if (materialColumn < 0 && intake::EqualsFolded(names[c], L"MaterialID")) {
            materialColumn = static_cast<int>(c);
        }
    }
    const auto lookup = [&](const std::wstring& column) -> CDbValue {
        const std::wstring bare = intake::StripBrackets(column);
        for (size_t c = 0; c < names.size(); ++c) {
            if (intake::EqualsFolded(names[c], bare)) {
                return rows.Column(static_cast<int>(c));
            }
        }
        throw intake::CDbError(L"The criteria names the column [" + column +
                               L"], which this record set does not have.");
    };
    while (rows.Step()) {
        if (condition.Matches(lookup)) {
            return materialColumn < 0 ? NullLong : LongOf(rows.Column(materialColumn));
        }
    }
    return std::nullopt;
}
