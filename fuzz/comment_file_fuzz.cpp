// What the external comment editor saved, any bytes: reading it never crashes; RTF comes back
// byte for byte, any other text as 7-bit RTF (as the codec stores it), and the reader shows it.

#include "comments/CommentFile.h"
#include "intake/Text.h"
#include "platform/ui/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring rtf = CommentFromEditorFile(bytes);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && bytes.substr(start, 5) == "{\\rtf") {
        if (rtf != intake::AnsiToWide(bytes)) {
            std::abort();
        }
    } else {
        for (wchar_t c : rtf) {
            if (static_cast<unsigned>(c) >= 0x80) {
                std::abort();
            }
        }
    }
    (void)intake::ui::ReadRtf(intake::WideToAnsi(rtf)).PlainText();
    return 0;
}
