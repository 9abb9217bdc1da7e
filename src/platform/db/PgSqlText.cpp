#include "platform/db/PgSqlText.h"

namespace intake {

bool IsSqlNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

size_t SqlQuotedEnd(std::string_view sql, size_t at, char quote, bool backslashes) {
    for (size_t i = at + 1; i < sql.size(); ++i) {
        if (backslashes && sql[i] == '\\') {
            ++i;
        } else if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                ++i;
            } else {
                return i + 1;
            }
        }
    }
    return sql.size();
}

bool IsEscapeString(std::string_view sql, size_t at) {
    return at > 0 && (sql[at - 1] == 'E' || sql[at - 1] == 'e') &&
           (at < 2 || !IsSqlNameChar(sql[at - 2]));
}

} // namespace intake
