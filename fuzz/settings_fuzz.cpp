// Settings files: any text reads without failing; every key is non-empty and trimmed, no value
// begins with a blank or holds a line break, and the values written back as "Key=value" lines
// read back the same.

#include "intake/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = intake::ParseSettings(text);
    std::string written;
    bool rewritable = true;
    for (const auto& [key, value] : values) {
        if (key.empty() || key.find_first_of("=\n") != std::string::npos || key.front() == ' ' ||
            key.front() == '\t' || key.back() == ' ' || key.back() == '\t' ||
            value.find('\n') != std::string::npos ||
            (!value.empty() && (value.front() == ' ' || value.front() == '\t'))) {
            std::abort();
        }
        // A value ending in a carriage return would lose it as a line end.
        rewritable = rewritable && (value.empty() || value.back() != '\r');
        written += key + "=" + value + "\n";
    }
    if (rewritable && intake::ParseSettings(written) != values) {
        std::abort();
    }
    return 0;
}
