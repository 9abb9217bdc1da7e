#include "records/QueryTblFieldDataSet.h"

#include "intake/HostSession.h"

bool CQueryTblFieldDataSet::OpenSet(int32_t stepID, int32_t groupID, int32_t fieldTypeID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opend, [&] {
        m_PGroupID = groupID;
        m_PFieldTypeID = fieldTypeID;
    });
}

std::wstring CQueryTblFieldDataSet::GetDefaultSQL() {
    return L"[QryTblFieldDataForGroupIDAndFieldTypeID]";
}

// m_GroupID and m_FieldTypeID receive a row's values; the similarly named P members carry the
// filter into the query, so the two pairs must stay separate.
void CQueryTblFieldDataSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[FieldID]", m_FieldID);
    fx.Long(L"[GroupID]", m_GroupID);
    fx.Long(L"[SubGroupIndex]", m_SubGroupIndex);
    fx.Long(L"[FieldTypeID]", m_FieldTypeID);
    fx.Double(L"[DoubleValue]", m_DoubleValue);
    fx.Long(L"[LongValue]", m_LongValue);
    fx.Text(L"[UOM]", m_UOM);
    fx.Text(L"[StringValue]", m_StringValue);
    fx.Param(L"PGroupID", m_PGroupID);
    fx.Param(L"PFieldTypeID", m_PFieldTypeID);
}
