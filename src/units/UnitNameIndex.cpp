#include "units/UnitNameIndex.h"

#include "intake/Units.h"
#include "units/UnitTable.h"

std::map<std::wstring, int32_t>& UnitNameIndex() {
    static std::map<std::wstring, int32_t> index;
    return index;
}

std::wstring UnitKey(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& c : key) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    return key;
}

int FindUnit(const std::wstring& name) {
    auto& index = UnitNameIndex();
    if (index.empty()) {
        const auto table = UnitTable();
        for (int32_t i = 0; i < UnitCount; ++i) {
            index.emplace(UnitKey(table[static_cast<size_t>(i)].name), i); // first row wins
        }
    }
    const auto found = index.find(UnitKey(name));
    return found == index.end() ? -1 : found->second;
}
