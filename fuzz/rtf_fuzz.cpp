// RTF from a stored comment or a file: reading never crashes or hangs, and the text it shows
// can always be taken.

#include "platform/ui/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document =
        intake::ui::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)document.PlainText();
    return 0;
}
