#pragma once

#include "comments/CommentWorkingCopy.h"
#include "intake/IntakeContext.h"
#include "records/RecordsetFailure.h"

#include <cstdint>
#include <optional>

// Whose comments an area shows, and so where they are read and written.
enum class CommentOwner {
    Process, // [TblProcessCommentData] of the project database, through CProcessCommentDataSet
    Step,    // the step's own database, through CQryTblCommentDataForCommentTypeSet
};

// Writes the touched entries of `copy` as the comments of the process or step `ownerID`, an
// emptied one by deleting its row; stops at the first failure (kept in `failure`, shown by the
// caller) and answers false, so that the save it is part of writes nothing.
bool WriteComments(const intake::CIntakeContext& ctx, CommentOwner owner, int32_t ownerID,
                   const CCommentWorkingCopy& copy, std::optional<CRecordsetFailure>& failure);
