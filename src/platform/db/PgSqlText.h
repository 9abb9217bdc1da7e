#pragma once

#include <cstddef>
#include <string_view>

namespace intake {

// The pieces of the server's SQL text that a scan of it must step over whole.

// Whether `c` may be part of a name (UTF-8 bytes included).
bool IsSqlNameChar(char c);

// The end of the quoted text that begins at `at` with `quote`; a doubled quote stays inside, and
// with `backslashes` (an E'' string) a backslash escapes the next character.
size_t SqlQuotedEnd(std::string_view sql, size_t at, char quote, bool backslashes);

// Whether the quote at `at` opens an E'' string, whose backslashes escape.
bool IsEscapeString(std::string_view sql, size_t at);

} // namespace intake
