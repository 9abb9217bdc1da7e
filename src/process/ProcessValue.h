#pragma once

#include "comments/CommentWorkingCopy.h"
#include "intake/OleDateTime.h"

#include <cstdint>
#include <optional>
#include <string>

// The columns of a [Process] row that the process sheet shows and writes.
struct CProcessRow {
    std::wstring Name;
    std::wstring Version;
    int32_t KeyRawMaterialID = -1;
    int32_t FinalProductID = -1;
    int32_t OutputUOMSetID = -1;
    std::optional<double> StartDateTime; // as stored; none for null

    bool operator==(const CProcessRow&) const = default;
};

// What the user entered and chose on the process sheet, checked by its pages.
struct CProcessValue {
    int32_t ProcessID = -1; // the process edited; -1 for a new one
    std::wstring Name;
    std::wstring Version;
    int32_t KeyRawMaterialID = -1;
    int32_t FinalProductID = -1;
    int32_t OutputUOMSetID = -1; // -1: the project's preferred output set
    intake::COleDateTime StartDateTime;
    bool OptionalShown = false; // a bare time of day is then dated today
    // The row as the sheet loaded it (edit mode): the save writes nothing when it changed since.
    std::optional<CProcessRow> Loaded;
    // The sheet's comments; only the touched entries are written.
    CCommentWorkingCopy Comments;
};
