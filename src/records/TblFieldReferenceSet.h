#pragma once

#include "records/IntakeRecordset.h"

// The operation field data rows that refer to one material or cell, through a stored query of
// a step database: the columns both such queries share, and the open on a given connection.
class CTblFieldReferenceSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    int32_t m_OperationID = 0;
    int32_t m_FieldID = 0;
    int32_t m_GroupID = 0;
    int32_t m_SubGroupIndex = 0;
    int32_t m_FieldTypeID = 0;
    double m_DoubleValue = 0;
    int32_t m_LongValue = 0;
    std::wstring m_UOM;
    std::wstring m_StringValue;

protected:
    // On the connection given, after `prepare` stored the parameter. A missing or closed
    // connection answers false without a message.
    bool OpenOn(intake::CDatabase* connection, const std::function<void()>& prepare);
    // The nine columns, in binding order.
    void ExchangeColumns(intake::CFieldExchange& fx);
};
