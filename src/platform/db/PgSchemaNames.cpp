#include "platform/db/PgSchemaNames.h"

#include "platform/db/PgSqlText.h"

#include <algorithm>

namespace intake {
namespace {

// The end of a dollar-quoted string ($tag$ ... $tag$) that begins at `at`, or `at` when none
// begins there (a numbered parameter, a name's own dollar sign).
size_t DollarQuotedEnd(std::string_view sql, size_t at) {
    if (at > 0 && IsSqlNameChar(sql[at - 1])) {
        return at;
    }
    size_t tagEnd = at + 1;
    while (tagEnd < sql.size() && IsSqlNameChar(sql[tagEnd])) {
        ++tagEnd;
    }
    if (tagEnd >= sql.size() || sql[tagEnd] != '$' ||
        (tagEnd > at + 1 && sql[at + 1] >= '0' && sql[at + 1] <= '9')) {
        return at;
    }
    const std::string_view tag = sql.substr(at, tagEnd - at + 1);
    const size_t close = sql.find(tag, tagEnd + 1);
    return close == std::string_view::npos ? sql.size() : close + tag.size();
}

std::string Quoted(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

} // namespace

std::string QualifiedForSchema(std::string_view sql, const std::string& schema,
                               const std::set<std::string>& tables) {
    std::string out;
    out.reserve(sql.size() + 64);
    const std::string prefix = Quoted(schema) + ".";
    char previous = '\0'; // the last character outside blanks and comments
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        size_t end = i + 1;
        if (c == '\'') {
            const bool escapes = IsEscapeString(sql, i);
            end = SqlQuotedEnd(sql, i, '\'', escapes);
        } else if (c == '"') {
            end = SqlQuotedEnd(sql, i, '"', false);
            std::string name;
            for (size_t at = i + 1; at + 1 < end; ++at) {
                name += sql[at];
                if (sql[at] == '"') {
                    ++at; // a doubled quote is one
                }
            }
            if (previous != '.' && end > i + 1 && sql[end - 1] == '"' && tables.contains(name)) {
                out += prefix;
            }
        } else if (c == '-' && next == '-') {
            const size_t line = sql.find('\n', i);
            end = line == std::string_view::npos ? sql.size() : line;
            out.append(sql.substr(i, end - i));
            i = end;
            continue; // a comment does not change what precedes the next token
        } else if (c == '/' && next == '*') {
            const size_t close = sql.find("*/", i + 2);
            end = close == std::string_view::npos ? sql.size() : close + 2;
            out.append(sql.substr(i, end - i));
            i = end;
            continue;
        } else if (c == '$') {
            end = std::max(DollarQuotedEnd(sql, i), i + 1);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            out += c;
            ++i;
            continue;
        }
        out.append(sql.substr(i, end - i));
        previous = sql[end - 1];
        i = end;
    }
    return out;
}

} // namespace intake
