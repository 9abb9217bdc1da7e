#pragma once

#include <string>
#include <string_view>

// Conversions between the component's wide texts and the 8-bit forms of its neighbours:
// UTF-8 for the database engine and files, Latin-1 as the 8-bit code page of the comment codec.

namespace intake {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// Characters above U+00FF become '?', as a code-page conversion does with unmapped characters.
std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);

} // namespace intake
