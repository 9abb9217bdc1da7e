#include "comments/CommentCodec.h"

#include "intake/Text.h"
#include "intake/ui/MessageBox.h"

#include <algorithm>
#include <bzlib.h>

namespace {

constexpr size_t kMarkerLength = sizeof(kCompressedCommentMarker) / sizeof(wchar_t) - 1;

constexpr int kBlockSize100k = 1;
constexpr int kVerbosity = 0;
constexpr int kDefaultWorkFactor = 0;
constexpr int kSmallMemoryOff = 0;

// Room for the compressed data; a text that needs more is reported as not compressible.
constexpr size_t kCompressSlack = 1024;
// The first output buffer, as a multiple of the compressed length; it doubles while too small.
constexpr size_t kFirstExpansion = 10;

void ShowCodeMessage(const wchar_t* prefix, int code) {
    intake::ui::ShowMessage(prefix + std::to_wstring(code) + L"\n");
}

} // namespace

bool LoadCompressor() {
    return true;
}

bool IsCompressedComment(const std::wstring& text) {
    return text.compare(0, kMarkerLength, kCompressedCommentMarker) == 0;
}

bool CompressComment(std::wstring& text) {
    if (IsCompressedComment(text)) {
        return true;
    }
    if (!LoadCompressor()) {
        return false;
    }
    std::string input = intake::WideToAnsi(text);
    std::vector<char> output(input.size() + kCompressSlack);
    auto length = static_cast<unsigned int>(output.size());
    const int result = BZ2_bzBuffToBuffCompress(output.data(), &length, input.data(),
                                                static_cast<unsigned int>(input.size()),
                                                kBlockSize100k, kVerbosity, kDefaultWorkFactor);
    if (result != BZ_OK) {
        ShowCodeMessage(L"Error compressing:  ", result);
        return false;
    }
    // Always one to three zero bytes, so the encoding covers the last byte of the stream.
    output.resize((length / 3 + 1) * 3);
    std::fill(output.begin() + length, output.end(), '\0');
    text = Encode6(reinterpret_cast<const unsigned char*>(output.data()), output.size());
    return IsCompressedComment(text);
}

bool DecompressComment(std::wstring& text) {
    if (!IsCompressedComment(text)) {
        return true;
    }
    if (!LoadCompressor()) {
        return false;
    }
    std::vector<unsigned char> codes(text.size());
    std::transform(text.begin(), text.end(), codes.begin(),
                   [](wchar_t c) { return static_cast<unsigned char>(c); });
    // A length that is not a multiple of 4 counts up to two bytes more than its whole groups
    // give; those are zero, after the end of the stream.
    std::vector<unsigned char> input = Decode6(codes.data(), codes.size());
    input.resize(3 * text.size() / 4, 0);

    // One pass of the stream into a buffer that doubles as it fills, up to the bound: the same
    // bytes and result codes as decompressing the whole buffer again after each doubling.
    struct CStream {
        bz_stream s{};
        int init;
        CStream() : init(BZ2_bzDecompressInit(&s, kVerbosity, kSmallMemoryOff)) {}
        ~CStream() {
            if (init == BZ_OK) {
                BZ2_bzDecompressEnd(&s);
            }
        }
    } stream;
    if (stream.init != BZ_OK) {
        ShowCodeMessage(L"Error decompressing:  ", stream.init);
        return false;
    }
    stream.s.next_in = reinterpret_cast<char*>(input.data());
    stream.s.avail_in = static_cast<unsigned int>(input.size());
    size_t capacity = std::min(kFirstExpansion * input.size(), kMaxDecompressedComment);
    std::vector<char> output(capacity);
    size_t produced = 0;
    for (;;) {
        stream.s.next_out = output.data() + produced;
        stream.s.avail_out = static_cast<unsigned int>(capacity - produced);
        int result = BZ2_bzDecompress(&stream.s);
        produced = capacity - stream.s.avail_out;
        if (result == BZ_STREAM_END) {
            text = intake::AnsiToWide(std::string_view(output.data(), produced));
            return true;
        }
        if (result == BZ_OK && stream.s.avail_out == 0) {
            if (capacity < kMaxDecompressedComment) {
                capacity = std::min(2 * capacity, kMaxDecompressedComment);
                output.resize(capacity);
                continue;
            }
            result = BZ_OUTBUFF_FULL;
        } else if (result == BZ_OK) {
            result = BZ_UNEXPECTED_EOF; // the input ended inside the stream
        }
        ShowCodeMessage(L"Error decompressing:  ", result);
        return false;
    }
}

std::wstring Encode6(const unsigned char* bytes, size_t count) {
    std::wstring out;
    out.reserve(count / 3 * 4);
    for (size_t i = 0; i + 3 <= count; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out.push_back(static_cast<wchar_t>(48 + (b0 >> 2)));
        out.push_back(static_cast<wchar_t>(48 + ((b0 & 3) << 4) + (b1 >> 4)));
        out.push_back(static_cast<wchar_t>(48 + ((b1 & 15) << 2) + (b2 >> 6)));
        out.push_back(static_cast<wchar_t>(48 + (b2 & 63)));
    }
    return out;
}

std::vector<unsigned char> Decode6(const unsigned char* codes, size_t count) {
    std::vector<unsigned char> out;
    out.reserve(count / 4 * 3);
    for (size_t i = 0; i + 4 <= count; i += 4) {
        // 8-bit wrapping arithmetic: any code decodes to some byte, never out of range.
        const auto d0 = static_cast<unsigned char>(codes[i] - 48);
        const auto d1 = static_cast<unsigned char>(codes[i + 1] - 48);
        const auto d2 = static_cast<unsigned char>(codes[i + 2] - 48);
        const auto d3 = static_cast<unsigned char>(codes[i + 3] - 48);
        out.push_back(static_cast<unsigned char>((d0 << 2) + (d1 >> 4)));
        out.push_back(static_cast<unsigned char>((d1 << 4) + (d2 >> 2)));
        out.push_back(static_cast<unsigned char>((d2 << 6) + d3));
    }
    return out;
}
