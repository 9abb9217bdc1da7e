#pragma once

#include "intake/Database.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace intake {

// A criteria text in the record sets' own syntax, parsed once and evaluated against rows in
// memory, so that no part of it ever becomes SQL text:
//   [Column] or Column, "text" or 'text', numbers, True, False, Null, parentheses,
//   = <> < <= > >=, Is [Not] Null, [Not] Like "pattern" (* any, ? one, # digit, [a-z], [!a-z]),
//   Not, And, Or (keywords in any case). Text comparisons ignore case.
// Anything else raises CDbError naming what was not understood.
class CCriteria {
public:
    using Lookup = std::function<CDbValue(const std::wstring& column)>;

    explicit CCriteria(const std::wstring& text);
    ~CCriteria();
    CCriteria(CCriteria&&) noexcept;
    CCriteria& operator=(CCriteria&&) noexcept;

    // True when the row satisfies the criteria; unknown (null) counts as false. `column` gives a
    // column's value by its name and raises CDbError for a name the row lacks.
    bool Matches(const Lookup& column) const;

    // The column names the criteria refers to.
    std::vector<std::wstring> Columns() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// An ORDER BY clause for a sort text "Column [ASC|DESC], ..." (columns may be bracketed); text
// sorts ignore case where the engine's `noCase` (what follows a column for that) does so. Raises
// CDbError for anything else. Empty for an empty text.
std::string SortClause(const std::wstring& sort, const std::string& noCase = " COLLATE NOCASE");

// Whether `text` matches a Like pattern, ignoring case.
bool LikeMatch(const std::wstring& text, const std::wstring& pattern);

} // namespace intake
