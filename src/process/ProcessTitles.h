#pragma once

// Titles of the process sheet.
inline constexpr wchar_t kAddProcessTitle[] = L"Add a new Process/Version";
inline constexpr wchar_t kEditProcessTitle[] = L"Edit a Process/Version";
