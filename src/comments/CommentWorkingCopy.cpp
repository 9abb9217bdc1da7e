/*
 * Finds an entry by linear scan; the pointer refers into Entries, so adding or removing entries
 * can invalidate it.
 */
#include "comments/CommentWorkingCopy.h"

CCommentEntry* CCommentWorkingCopy::Find(int32_t commentTypeID) {
    for (CCommentEntry& entry : Entries) {
        if (entry.CommentTypeID == commentTypeID) {
            return &entry;
        }
    }
    return nullptr;
}

const CCommentEntry* CCommentWorkingCopy::Find(int32_t commentTypeID) const {
    return const_cast<CCommentWorkingCopy*>(this)->Find(commentTypeID);
}
