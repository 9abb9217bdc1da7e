#pragma once

#include "records/IntakeRecordset.h"

// The operations of a step's own database through the stored query [QryOperationForOperationID]:
// the operation OPID, or with OPID -1 every operation of the step (the START one among them).
class COperationSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step; the operation identifier becomes OPID.
    bool OpenSet(int32_t stepID, int32_t operationID);

    int32_t m_OperationID = 0;
    int32_t m_OperationTypeID = 0; // [OperationTypeID] of the operations library
    int32_t m_ModelTypeID = 0;
    std::wstring m_VantrelLabel;
    std::wstring m_RecipeText;
    std::wstring m_UserComments;
    std::wstring m_SafetyNote;
    int32_t m_OperationSequenceNumber = 0;
    int32_t m_UnitProcedureSequenceNumber = 0;

    int32_t m_OPID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
