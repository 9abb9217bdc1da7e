// Connect strings: parsing never fails, and any parsed path and password made into a connect
// string again parse back to the same parts.

#include "intake/Database.h"
#include "intake/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text =
        intake::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto parts = intake::CConnectString::Parse(text);
    const auto again =
        intake::CConnectString::Parse(intake::CConnectString::Make(parts.path, parts.password));
    if (again.path != parts.path || again.password != parts.password) {
        std::abort();
    }
    return 0;
}
