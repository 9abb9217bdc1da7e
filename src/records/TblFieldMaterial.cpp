#include "records/TblFieldMaterial.h"

bool CTblFieldMaterial::OpenSet(intake::CDatabase* connection, int32_t materialID) {
    return OpenShared(connection, NotOpenText::None, [&] { m_MatID = materialID; });
}

std::wstring CTblFieldMaterial::GetDefaultSQL() {
    return L"[QryTblFieldDataForMaterialID]";
}

void CTblFieldMaterial::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[OperationID]", m_OperationID);
    fx.Long(L"[FieldID]", m_FieldID);
    fx.Long(L"[GroupID]", m_GroupID);
    fx.Long(L"[SubGroupIndex]", m_SubGroupIndex);
    fx.Long(L"[FieldTypeID]", m_FieldTypeID);
    fx.Double(L"[DoubleValue]", m_DoubleValue);
    fx.Long(L"[LongValue]", m_LongValue);
    fx.Text(L"[UOM]", m_UOM);
    fx.Text(L"[StringValue]", m_StringValue);
    fx.Param(L"MatID", m_MatID);
}
