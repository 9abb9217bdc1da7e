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

const CUnitNameIndex& UnitNameIndex() {
    // A function-local static is initialised once, under the language's own lock.
    static const CUnitNameIndex index = [] {
        CUnitNameIndex built;
        const auto table = UnitTable();
        built.reserve(UnitCount);
        for (int32_t i = 0; i < UnitCount; ++i) {
            built.emplace(table[static_cast<size_t>(i)].name, i); // first row wins
        }
        return built;
    }();
    return index;
}

int FindUnit(const std::wstring& name) {
    const CUnitNameIndex& index = UnitNameIndex();
    const auto found = index.find(std::wstring_view(name));
    return found == index.end() ? -1 : found->second;
}
