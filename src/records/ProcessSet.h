#pragma once

#include "records/IntakeRecordset.h"

// [Process] of the project database, sorted by process name. ProcessID is assigned by the
// database when a row is added; OutputUOMSetID and StartDateTime may be null.
class CProcessSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_ProcessID = 0;
    std::wstring m_Description; // not written by the component
    int32_t m_FinalProductMaterialID = 0;
    int32_t m_KeyRawMaterialID = 0;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;
    int32_t m_OutputUOMSetID = 0;
    intake::COleDateTime m_StartDateTime;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
