#pragma once

#include "records/IntakeRecordset.h"

// The comments of one comment type in a step's own database, through its stored query
// [QryTblCommentDataForCommentTypeID]; the step is the database the query runs in. Rows are
// added, edited and deleted through it.
class CQryTblCommentDataForCommentTypeSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step; the comment type becomes pCommentTypeID. Unlike the
    // other sets, an open set is re-read with the new comment type (its connection stays).
    bool OpenSet(int32_t stepID, int32_t commentTypeID);

    int32_t m_CommentTypeID = 0;
    std::wstring m_CommentRTF; // compressed form
    std::wstring m_CommentText;

    int32_t m_pCommentTypeID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
