#pragma once

#include "intake/Export.h"

#include <cstddef>
#include <string>
#include <vector>

// The stored form of process and step comments. A comment is kept either as its RTF text or,
// compressed, as bzip2 data (block size 1) written 6 bits per printable character (codes 48 to
// 111, a multiple of 4 characters). The compressed form is recognised by the characters that
// every non-empty bzip2 stream of that block size begins with, so no marker is added.

// The first characters of every compressed comment.
inline constexpr wchar_t kCompressedCommentMarker[] = L"@UYX<C51FBICF";

// The longest text a decompression may produce. Far above the longest comment the comment
// pages accept, it keeps a corrupt or hostile stored comment from exhausting memory; beyond it
// the decompression fails as with a full output buffer.
inline constexpr size_t kMaxDecompressedComment = size_t{16} << 20;

// True when the text is in compressed form afterwards. A text already compressed is left as it
// is. On failure the text is unchanged and the message is shown. An empty text becomes a short
// encoded form without the marker, and the result is false.
INTAKE_EXPORT bool CompressComment(std::wstring& text);

// True when the text is in plain form afterwards. A text that is not compressed is left as it
// is. On failure (corrupt data, or more than kMaxDecompressedComment characters) the text is
// unchanged and the message is shown.
INTAKE_EXPORT bool DecompressComment(std::wstring& text);

INTAKE_EXPORT bool IsCompressedComment(const std::wstring& text);

// Whether bzip2 is available. The library is linked in, so it always is.
INTAKE_EXPORT bool LoadCompressor();

// Four characters for every whole group of three bytes; a partial group at the end is ignored.
INTAKE_EXPORT std::wstring Encode6(const unsigned char* bytes, size_t count);

// Three bytes for every whole group of four codes (the low 8 bits of the stored characters);
// a partial group at the end is ignored.
INTAKE_EXPORT std::vector<unsigned char> Decode6(const unsigned char* codes, size_t count);
