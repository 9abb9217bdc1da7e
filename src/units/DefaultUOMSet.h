#pragma once

#include "records/IntakeRecordset.h"

// [PREFER-UnitsOfMeasureSet] of the project database: its first row holds the project's preferred
// unit-of-measure sets.
class CDefaultUOMSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_InputUOMSetID = 0;  // for new steps
    int32_t m_OutputUOMSetID = 0; // for new steps and processes

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
