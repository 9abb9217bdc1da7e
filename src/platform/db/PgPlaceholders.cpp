#include "platform/db/PgPlaceholders.h"

#include "platform/db/PgSqlText.h"

#include <algorithm>

namespace intake {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

CPgPlaceholders RewritePlaceholders(std::string_view sql) {
    CPgPlaceholders out;
    out.sql.reserve(sql.size() + 16);
    size_t i = 0;
    const auto copyTo = [&](size_t end) {
        out.sql.append(sql.substr(i, end - i));
        i = end;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (c == '\'') {
            const bool escapes = IsEscapeString(sql, i);
            copyTo(SqlQuotedEnd(sql, i, '\'', escapes));
        } else if (c == '"') {
            copyTo(SqlQuotedEnd(sql, i, '"', false));
        } else if (c == '-' && next == '-') {
            const size_t end = sql.find('\n', i);
            copyTo(end == std::string_view::npos ? sql.size() : end);
        } else if (c == '/' && next == '*') {
            const size_t end = sql.find("*/", i + 2);
            copyTo(end == std::string_view::npos ? sql.size() : end + 2);
        } else if (c == ':' && next == ':') {
            copyTo(i + 2);
        } else if (c == '$' && IsDigit(next)) {
            // The server's own numbered parameter.
            size_t end = i + 1;
            while (end < sql.size() && IsDigit(sql[end])) {
                ++end;
            }
            out.count = std::max(out.count, std::stoi(std::string(sql.substr(i + 1, end - i - 1))));
            copyTo(end);
        } else if (c == '?') {
            size_t end = i + 1;
            while (end < sql.size() && IsDigit(sql[end])) {
                ++end;
            }
            int number = 0;
            if (end > i + 1) {
                number = std::stoi(std::string(sql.substr(i + 1, end - i - 1)));
                out.named[std::string(sql.substr(i, end - i))] = number;
            } else {
                number = out.count + 1;
            }
            out.count = std::max(out.count, number);
            out.sql += "$" + std::to_string(number);
            i = end;
        } else if ((c == ':' || c == '@' || c == '$') && IsSqlNameChar(next) && !IsDigit(next) &&
                   (i == 0 || !IsSqlNameChar(sql[i - 1]))) {
            size_t end = i + 1;
            while (end < sql.size() && IsSqlNameChar(sql[end])) {
                ++end;
            }
            const std::string name(sql.substr(i, end - i));
            auto [at, added] = out.named.emplace(name, out.count + 1);
            if (added) {
                ++out.count;
            }
            out.sql += "$" + std::to_string(at->second);
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace intake
