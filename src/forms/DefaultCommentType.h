#pragma once

#include "forms/CommentTypeList.h"
#include "intake/IntakeContext.h"

#include <cstdint>
#include <vector>

// The comment type a comment page shows first: the first row of [TblCommentLibrary], in table
// order, whose Default flag is set. 1 when the table cannot be opened, has no such row, or that
// row's identifier is -1.
int32_t GetDefaultCommentTypeID(const intake::CIntakeContext& ctx);
// The same rule over comment types already read.
int32_t DefaultCommentTypeID(const std::vector<CCommentType>& types);
