#pragma once

#include "records/IntakeRecordset.h"

// The operation field data that refers to one cell, through the stored query
// [QryTblFieldDataForCellID] of a step database; used to learn whether a cell is in use and by
// which group and field kind.
class CTblFieldCell : public CIntakeRecordset {
public:
    // On the connection given; the cell becomes CellID. A missing or closed connection answers
    // false without a message.
    bool OpenSet(intake::CDatabase* connection, int32_t cellID);

    int32_t m_OperationID = 0;
    int32_t m_FieldID = 0;
    int32_t m_GroupID = 0;
    int32_t m_SubGroupIndex = 0;
    int32_t m_FieldTypeID = 0;
    double m_DoubleValue = 0;
    int32_t m_LongValue = 0;
    std::wstring m_UOM;
    std::wstring m_StringValue;

    int32_t m_CellID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
