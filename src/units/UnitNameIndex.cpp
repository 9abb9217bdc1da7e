/*
 * Finds a unit's table row by its name through one hash map shared by the whole process. FindUnit
 * fills that map from the unit table when it finds it empty, then answers every lookup from it.
 */
#include "units/UnitNameIndex.h"

#include "intake/Units.h"
#include "units/UnitTable.h"

namespace {

wchar_t Folded(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

} // namespace

bool SameUnitName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i])) {
            return false;
        }
    }
    return true;
}

size_t CUnitNameHash::operator()(std::wstring_view name) const {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const wchar_t c : name) {
        // The hash folds exactly as SameUnitName does, so "kpa" and "KPA" land in the same bucket;
        // without that the map would miss names that compare equal.
        hash = (hash ^ static_cast<uint32_t>(Folded(c))) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

CUnitNameIndex& UnitNameIndex() {
    static CUnitNameIndex index;
    return index;
}

int FindUnit(const std::wstring& name) {
    CUnitNameIndex& index = UnitNameIndex();
    if (index.empty()) {
        const auto table = UnitTable();
        index.reserve(UnitCount);
        for (int32_t i = 0; i < UnitCount; ++i) {
            index.emplace(table[static_cast<size_t>(i)].name, i); // first row wins
        }
    }
    const auto found = index.find(std::wstring_view(name));
    return found == index.end() ? -1 : found->second;
}
