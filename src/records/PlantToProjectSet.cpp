#include "records/PlantToProjectSet.h"

#include "intake/HostSession.h"

bool CPlantToProjectSet::OpenSet() {
    return OpenOwn(
        SessionEquipDBFile(Context()), NotOpenText::None, [this] { m_strSort = L"PlantID"; },
        /*keepConnectionOnFailure*/ true);
}

std::wstring CPlantToProjectSet::GetDefaultSQL() {
    return L"[Plant-To-Project]";
}

void CPlantToProjectSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[PlantID]", m_PlantID);
    fx.Long(L"[ProjectID]", m_ProjectID);
    fx.Text(L"[PlantName]", m_PlantName);
}
