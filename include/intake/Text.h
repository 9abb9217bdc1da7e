#pragma once

#include "intake/Export.h"

#include <string>
#include <string_view>

// Conversions between the component's wide texts and the 8-bit forms of its neighbours:
// UTF-8 for the database engine and files, Latin-1 as the 8-bit code page of the comment codec.

namespace intake {

INTAKE_EXPORT std::string ToUtf8(std::wstring_view text);
INTAKE_EXPORT std::wstring FromUtf8(std::string_view text);

// Characters above U+00FF become '?', as a code-page conversion does with unmapped characters.
INTAKE_EXPORT std::string WideToAnsi(std::wstring_view text);
INTAKE_EXPORT std::wstring AnsiToWide(std::string_view text);

} // namespace intake
