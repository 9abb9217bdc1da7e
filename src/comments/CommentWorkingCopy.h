#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One comment of an item while its sheet is open.
struct CCommentEntry {
    int32_t CommentTypeID = -1;
    std::wstring RTF;    // plain (not compressed) RTF text
    std::wstring Text;   // plain text, as the QuickView showed it
    int32_t Touched = 0; // 1 once the entry was stored from the QuickView; only these are saved
};

// All comments of a process or step, one entry per comment type in the order of
// [TblCommentLibrary].
struct CCommentWorkingCopy {
    std::vector<CCommentEntry> Entries;

    // The first entry of the type, or null.
    CCommentEntry* Find(int32_t commentTypeID);
    const CCommentEntry* Find(int32_t commentTypeID) const;
};
