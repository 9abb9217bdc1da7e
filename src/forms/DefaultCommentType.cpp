#include "forms/DefaultCommentType.h"

#include <algorithm>

int32_t GetDefaultCommentTypeID(const intake::CIntakeContext& ctx) {
    std::vector<CCommentType> types;
    return ReadCommentTypes(ctx, types) ? DefaultCommentTypeID(types) : 1;
}

int32_t DefaultCommentTypeID(const std::vector<CCommentType>& types) {
    constexpr int32_t kFallback = 1;
    const auto marked =
        std::find_if(types.begin(), types.end(), [](const CCommentType& t) { return t.Default; });
    return marked == types.end() || marked->CommentTypeID == -1 ? kFallback : marked->CommentTypeID;
}
