#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>
#include <vector>

// One comment type of the project's [TblCommentLibrary].
struct CCommentType {
    int32_t CommentTypeID = -1;
    std::wstring Description;
    bool Default = false;
};

// Every comment type in table order, read with one statement. False, with what the record sets
// show for the project database, when the table cannot be read (no project database: nothing).
bool ReadCommentTypes(const intake::CIntakeContext& ctx, std::vector<CCommentType>& types);
