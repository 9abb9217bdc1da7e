#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

// Unit names compare with their ASCII letters in either case and every other code unit as it
// is: "kPa(g)" equals "KPA(G)", " C" does not equal "C".
bool SameUnitName(std::wstring_view a, std::wstring_view b);

// Hash and equality of that comparison, usable on any text without copying it.
struct CUnitNameHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view name) const;
};
struct CUnitNameEqual {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const { return SameUnitName(a, b); }
};

// The process-wide index from unit name to table row; its keys are the table's own names. It is
// built from the whole table on first use (a doubled name keeps its first row) and never changes
// afterwards, so lookups from any thread need no lock.
using CUnitNameIndex =
    std::unordered_map<std::wstring_view, int32_t, CUnitNameHash, CUnitNameEqual>;
const CUnitNameIndex& UnitNameIndex();
