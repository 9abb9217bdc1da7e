#include "records/ProcessSet.h"

#include "intake/HostSession.h"

bool CProcessSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend,
                      [this] { m_strSort = L"ProcessName"; });
}

std::wstring CProcessSet::GetDefaultSQL() {
    return L"[Process]";
}

void CProcessSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ProcessID]", m_ProcessID);
    fx.Text(L"[Description]", m_Description);
    fx.Long(L"[FinalProductMaterialID]", m_FinalProductMaterialID);
    fx.Long(L"[KeyRawMaterialID]", m_KeyRawMaterialID);
    fx.Text(L"[ProcessName]", m_ProcessName);
    fx.Text(L"[ProcessVersionName]", m_ProcessVersionName);
    fx.Long(L"[OutputUOMSetID]", m_OutputUOMSetID);
    fx.DateTime(L"[StartDateTime]", m_StartDateTime);
}
