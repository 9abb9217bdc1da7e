#pragma once

#include "records/IntakeRecordset.h"

// The operation field data of one group and field kind in a step's own database, through the
// stored query [QryTblFieldDataForGroupIDAndFieldTypeID].
class CQueryTblFieldDataSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step; the group and field kind become PGroupID and
    // PFieldTypeID.
    bool OpenSet(int32_t stepID, int32_t groupID, int32_t fieldTypeID);

    int32_t m_FieldID = 0;
    int32_t m_GroupID = 0;
    int32_t m_SubGroupIndex = 0;
    int32_t m_FieldTypeID = 0;
    double m_DoubleValue = 0;
    int32_t m_LongValue = 0; // for a cell field, the cell's material identifier
    std::wstring m_UOM;
    std::wstring m_StringValue;

    int32_t m_PGroupID = 0;
    int32_t m_PFieldTypeID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
