#pragma once

#include "records/IntakeRecordset.h"

// [TblUOMSet] of the project database, sorted by name: the unit-of-measure sets a process or step
// may carry. Their contents are the host's business.
class CUOMSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_UOMSetID = 0;
    std::wstring m_UOMSetName;
    int32_t m_ReadOnly = 0; // boolean, stored with the set and not read here

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
