#include "forms/DefaultCommentType.h"

#include "records/CommentTypeSet.h"

int32_t GetDefaultCommentTypeID() {
    constexpr int32_t kFallback = 1;
    CCommentTypeSet types;
    if (!types.OpenSet()) {
        return kFallback;
    }
    int32_t found = -1;
    while (!types.IsEOF()) {
        if (types.m_Default != 0) {
            found = types.m_CommentTypeID;
            break;
        }
        if (!types.Guard([&] { types.MoveNext(); })) {
            break;
        }
    }
    types.CloseSet();
    return found == -1 ? kFallback : found;
}
