// Stored comments: decoding and decompressing any stored text fails cleanly, and a text that
// decompresses compresses back to a form that decompresses to the same text.

#include "comments/CommentCodec.h"
#include "intake/ui/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
struct CQuiet : intake::ui::IMessageHandler {
    intake::ui::MessageAnswer OnMessage(const std::wstring&, intake::ui::MessageStyle) override {
        return intake::ui::MessageAnswer::Ok;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CQuiet quiet;
    intake::ui::SetMessageHandler(&quiet);
    (void)Decode6(data, size);
    std::wstring text(kCompressedCommentMarker);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(static_cast<wchar_t>(48 + data[i] % 64));
    }
    if (DecompressComment(text) && !text.empty() && text.size() < 100000) {
        const std::wstring plain = text;
        if (CompressComment(text) && (!DecompressComment(text) || text != plain)) {
            std::abort();
        }
    }
    return 0;
}
