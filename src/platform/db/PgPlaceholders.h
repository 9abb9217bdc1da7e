#pragma once

#include <map>
#include <string>
#include <string_view>

namespace intake {

// An SQL text with the record layer's placeholders written as the server numbers them: each
// "?" a new $n, "?NNN" as $NNN, and every ":name", "@name" or "$name" one $n for all its uses.
// String literals, quoted identifiers, comments, casts ("::") and the server's own $n are left
// as they are.
struct CPgPlaceholders {
    std::string sql;
    int count = 0;                    // the parameters the text binds, $1 to $count
    std::map<std::string, int> named; // "{prefix}{name}" to its number
};

CPgPlaceholders RewritePlaceholders(std::string_view sql);

} // namespace intake
