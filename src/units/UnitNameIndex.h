#pragma once

#include <cstdint>
#include <map>
#include <string>

// The process-wide index from upper-cased unit name to table row. It starts empty, is filled by
// the first lookup (a doubled name keeps its first row) and is never cleared.
std::map<std::wstring, int32_t>& UnitNameIndex();

// The form in which unit names are compared: ASCII letters upper-cased, every other code unit
// as it is.
std::wstring UnitKey(const std::wstring& name);
