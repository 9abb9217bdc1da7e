#include "forms/CommentTypeList.h"

#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"

bool ReadCommentTypes(const intake::CIntakeContext& ctx, std::vector<CCommentType>& types) {
    types.clear();
    return QueryRows(
        ctx, SessionProjectDB(ctx),
        LR"(SELECT "CommentTypeID", "Description", "Default" FROM "TblCommentLibrary" )"
        LR"(ORDER BY _rowid_)",
        {}, [&](const intake::CStatement& row) {
            types.push_back({ColumnId(row, 0), ColumnText(row, 1), row.ColumnInt(2) != 0});
        });
}
