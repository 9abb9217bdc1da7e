#pragma once

#include "records/IntakeRecordset.h"

// [TblCommentLibrary] of the project database: the comment types. A non-zero Default marks the
// type a comment page shows first.
class CCommentTypeSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_CommentTypeID = 0;
    std::wstring m_Description;
    int32_t m_Default = 0; // boolean

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
