#include "records/TblFieldCell.h"

bool CTblFieldCell::OpenSet(intake::CDatabase* connection, int32_t cellID) {
    return OpenShared(connection, NotOpenText::None, [&] { m_CellID = cellID; });
}

std::wstring CTblFieldCell::GetDefaultSQL() {
    return L"[QryTblFieldDataForCellID]";
}

void CTblFieldCell::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[OperationID]", m_OperationID);
    fx.Long(L"[FieldID]", m_FieldID);
    fx.Long(L"[GroupID]", m_GroupID);
    fx.Long(L"[SubGroupIndex]", m_SubGroupIndex);
    fx.Long(L"[FieldTypeID]", m_FieldTypeID);
    fx.Double(L"[DoubleValue]", m_DoubleValue);
    fx.Long(L"[LongValue]", m_LongValue);
    fx.Text(L"[UOM]", m_UOM);
    fx.Text(L"[StringValue]", m_StringValue);
    fx.Param(L"CellID", m_CellID);
}
