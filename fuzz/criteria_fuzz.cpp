// Criteria, filter and sort texts: parsing and evaluation must fail only with CDbError.

#include "intake/Text.h"
#include "platform/db/Criteria.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text =
        intake::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        intake::CCriteria criteria(text);
        // The length of a column's name picks the type of its value, so the input can mix types in
        // one criterion: a three-letter name yields its own text, a four-letter name the integer
        // 4, a five-letter name an empty value.
        criteria.Matches([](const std::wstring& column) -> intake::CDbValue {
            if (column.size() % 3 == 0) {
                return std::wstring(column);
            }
            if (column.size() % 3 == 1) {
                return int64_t{static_cast<int64_t>(column.size())};
            }
            return intake::CDbValue{};
        });
    } catch (const intake::CDbError&) {
    }
    // A try of its own, so that a text refused as a criterion is still tried as a sort.
    try {
        intake::SortClause(text);
    } catch (const intake::CDbError&) {
    }
    intake::LikeMatch(text, text.substr(0, text.size() / 2));
    return 0;
}
