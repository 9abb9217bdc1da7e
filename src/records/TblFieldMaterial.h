#pragma once

#include "records/IntakeRecordset.h"

// The operation field data that refers to one material, through the stored query
// [QryTblFieldDataForMaterialID] of a step database; used to learn whether a material is still
// used by the step's operations.
class CTblFieldMaterial : public CIntakeRecordset {
public:
    // On the connection given; the material becomes MatID. A missing or closed connection
    // answers false without a message.
    bool OpenSet(intake::CDatabase* connection, int32_t materialID);

    int32_t m_OperationID = 0;
    int32_t m_FieldID = 0;
    int32_t m_GroupID = 0;
    int32_t m_SubGroupIndex = 0;
    int32_t m_FieldTypeID = 0;
    double m_DoubleValue = 0;
    int32_t m_LongValue = 0;
    std::wstring m_UOM;
    std::wstring m_StringValue;

    int32_t m_MatID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
