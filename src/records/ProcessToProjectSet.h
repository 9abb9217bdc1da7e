#pragma once

#include "records/IntakeRecordset.h"

// [Process-To-Project] of the project database: which project a process belongs to, with copies
// of the process's name and version.
class CProcessToProjectSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_ProjectID = 0;
    int32_t m_ProcessID = 0;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
