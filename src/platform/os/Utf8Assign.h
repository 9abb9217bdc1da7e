#pragma once

#include <string>
#include <string_view>

namespace intake {

// FromUtf8 into `out`, reusing its storage: a record set decodes each row's texts into the
// members it already holds.
void AssignFromUtf8(std::wstring& out, std::string_view text);

} // namespace intake
