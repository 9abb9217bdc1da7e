#pragma once

#include "records/IntakeRecordset.h"

// [OperationsLibrary] of the project database: the operation types. The type of every START
// operation is named "START", matched exactly.
class COperationLibrarySet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_OperationTypeID = 0;
    std::wstring m_OperationTypeName;
    std::wstring m_OperationDefaultLabel;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
