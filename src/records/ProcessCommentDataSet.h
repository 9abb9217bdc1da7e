#pragma once

#include "records/IntakeRecordset.h"

// The comments of one process in [TblProcessCommentData] of the project database, of one comment
// type or, with comment type -1, of every type. Rows are added, edited and deleted through it.
class CProcessCommentDataSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database; the identifiers become pProcessID and pCommentTypeID.
    bool OpenSet(int32_t processID, int32_t commentTypeID);

    int32_t m_ProcessID = 0;
    int32_t m_CommentTypeID = 0;
    std::wstring m_CommentRTF; // compressed form
    std::wstring m_CommentText;

    int32_t m_pProcessID = 0;
    int32_t m_pCommentTypeID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    std::wstring GetUpdateTable() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
