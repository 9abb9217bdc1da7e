#pragma once

#include <string>
#include <string_view>

// The bytes of the external editor's comment file, both ways. The editor is given RTF, so that
// it saves RTF again; what it saves is read in the encoding it really has. The comment that
// comes back stays 8-bit, as the comment codec stores it: one character per byte of RTF, and
// characters of plain text beyond 7 bits written as RTF escapes (\'hh up to U+00FF, \uN beyond).

// What the editor is given for a comment's RTF: its 8-bit bytes, or, for an empty comment, a
// minimal RTF document without text.
std::string CommentFileContents(const std::wstring& rtf);

// The comment's RTF for what the editor saved:
//   - RTF (after an optional UTF-8 byte-order mark and blanks, "{\rtf"): as it is, one
//     character per byte, so \'hh and \uN escapes and 8-bit text keep their meaning;
//   - empty: empty (the user emptied the comment);
//   - any other text: plain text, UTF-16 when it starts with its byte-order mark, UTF-8 when it
//     is valid UTF-8 (a byte-order mark is dropped), else Latin-1, turned into RTF.
std::wstring CommentFromEditorFile(std::string_view bytes);

// An RTF document that shows `text`: one paragraph per line, tabs kept, every character beyond
// 7 bits as an escape.
std::wstring PlainTextToRtf(std::wstring_view text);
