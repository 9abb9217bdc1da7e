// Compressing and decompressing comments of 1 KiB, 64 KiB and the largest admitted size,
// beside the bare libbz2 buffer calls on the same bytes.

#include "comments/CommentCodec.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <string>
#include <vector>

namespace {

// Times the comment codec and the bare libbz2 calls over the same generated text at three sizes,
// so that each pair shows what the codec adds. Input is built before the timed loop, while the
// working copy or output buffer is made inside it and counts towards the result. Throughput is
// given in uncompressed bytes on both the compressing and decompressing sides.
constexpr size_t kLargest = 458745; // the longest RTF text the comment pages accept

std::wstring Rtf(size_t size) {
    static const std::wstring words[] = {L"reactor ", L"\\b charge\\b0 ", L"nitrogen ",
                                         L"\\par ",   L"temperature ",    L"{\\i slowly} "};
    std::wstring text = L"{\\rtf1\\ansi ";
    for (size_t i = 0; text.size() < size; ++i) {
        // The i / 3 term shifts the cycle after every third word: the indices run 0, 1, 2, 4, 5,
        // 0, 2, 3, 4.
        text += words[(i * 7 + i / 3) % 6];
    }
    // The last word may overshoot, so the text is cut to exactly the requested length.
    text.resize(size);
    return text;
}

std::vector<char> Bytes(const std::wstring& text) {
    // Narrows each character to one byte, which loses nothing because the generated text is pure
    // ASCII.
    return {text.begin(), text.end()};
}

void BM_CompressComment(benchmark::State& state) {
    const std::wstring plain = Rtf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh copy each time, since the codec works on the string it is given.
        std::wstring text = plain;
        benchmark::DoNotOptimize(CompressComment(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RawCompress(benchmark::State& state) {
    std::vector<char> in = Bytes(Rtf(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        std::vector<char> out(in.size() + 1024);
        // Holds the capacity on entry and the compressed length on return, so it is set anew for
        // each call.
        auto size = static_cast<unsigned>(out.size());
        benchmark::DoNotOptimize(BZ2_bzBuffToBuffCompress(
            out.data(), &size, in.data(), static_cast<unsigned>(in.size()), 1, 0, 0));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DecompressComment(benchmark::State& state) {
    std::wstring stored = Rtf(static_cast<size_t>(state.range(0)));
    CompressComment(stored);
    for (auto _ : state) {
        std::wstring text = stored;
        benchmark::DoNotOptimize(DecompressComment(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RawDecompress(benchmark::State& state) {
    std::vector<char> in = Bytes(Rtf(static_cast<size_t>(state.range(0))));
    std::vector<char> packed(in.size() + 1024);
    auto packedSize = static_cast<unsigned>(packed.size());
    BZ2_bzBuffToBuffCompress(packed.data(), &packedSize, in.data(),
                             static_cast<unsigned>(in.size()), 1, 0, 0);
    for (auto _ : state) {
        std::vector<char> out(in.size() * 10);
        auto size = static_cast<unsigned>(out.size());
        benchmark::DoNotOptimize(
            BZ2_bzBuffToBuffDecompress(out.data(), &size, packed.data(), packedSize, 0, 0));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Must stay above the registrations, which read it during static initialisation in order of
// definition.
const std::vector<int64_t> kSizes = {1024, 64 * 1024, static_cast<int64_t>(kLargest)};

BENCHMARK(BM_RawCompress)->ArgsProduct({kSizes});
BENCHMARK(BM_CompressComment)->ArgsProduct({kSizes});
BENCHMARK(BM_RawDecompress)->ArgsProduct({kSizes});
BENCHMARK(BM_DecompressComment)->ArgsProduct({kSizes});

} // namespace

BENCHMARK_MAIN();
