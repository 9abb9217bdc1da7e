#include "units/UOMSet.h"

#include "intake/HostSession.h"

bool CUOMSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend,
                      [this] { m_strSort = L"UOMSetName"; });
}

std::wstring CUOMSet::GetDefaultSQL() {
    return L"[TblUOMSet]";
}

void CUOMSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[UOMSetID]", m_UOMSetID);
    fx.Text(L"[UOMSetName]", m_UOMSetName);
    fx.Bool(L"[ReadOnly]", m_ReadOnly);
}
