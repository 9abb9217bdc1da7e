#pragma once

#include "records/IntakeRecordset.h"

// [EquipmentActual] of the equipment database: every equipment unit, its tag the name shown in
// lists. The set opens a connection of its own to the session's equipment database file and
// releases it when it closes.
class CEquipmentSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    bool OpenSet();

    int32_t m_ActualEquipID = 0;
    std::wstring m_KZTag;
    int32_t m_EquipClassID = 0;
    std::wstring m_ClassName;
    std::wstring m_EquipmentType;
    int32_t m_DetailID = 0; // [Detail-ID]
    std::wstring m_CompanyEquipName;
    std::wstring m_Site;
    std::wstring m_Plant;
    std::wstring m_Area;
    std::wstring m_Building;
    double m_OperatingCost = 0;
    std::wstring m_OpCostUOM;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
