/*
 * Holds what the cell and material lookups share. A derived set passes OpenOn a callback storing
 * its own parameter, and its DoFieldExchange calls ExchangeColumns before binding that parameter.
 */
#include "records/TblFieldReferenceSet.h"

bool CTblFieldReferenceSet::OpenOn(intake::CDatabase* connection,
                                   const std::function<void()>& prepare) {
    return OpenShared(connection, NotOpenText::None, prepare);
}

void CTblFieldReferenceSet::ExchangeColumns(intake::CFieldExchange& fx) {
    fx.Long(L"[OperationID]", m_OperationID);
    fx.Long(L"[FieldID]", m_FieldID);
    fx.Long(L"[GroupID]", m_GroupID);
    fx.Long(L"[SubGroupIndex]", m_SubGroupIndex);
    fx.Long(L"[FieldTypeID]", m_FieldTypeID);
    fx.Double(L"[DoubleValue]", m_DoubleValue);
    fx.Long(L"[LongValue]", m_LongValue);
    fx.Text(L"[UOM]", m_UOM);
    fx.Text(L"[StringValue]", m_StringValue);
}
