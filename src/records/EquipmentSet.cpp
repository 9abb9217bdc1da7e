#include "records/EquipmentSet.h"

#include "intake/HostSession.h"

bool CEquipmentSet::OpenSet() {
    return OpenOwn(SessionEquipDBFile(Context()), NotOpenText::Opend);
}

std::wstring CEquipmentSet::GetDefaultSQL() {
    return L"[EquipmentActual]";
}

void CEquipmentSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ActualEquipID]", m_ActualEquipID);
    fx.Text(L"[KZTag]", m_KZTag);
    fx.Long(L"[EquipClassID]", m_EquipClassID);
    fx.Text(L"[ClassName]", m_ClassName);
    fx.Text(L"[EquipmentType]", m_EquipmentType);
    // The hyphen makes the brackets necessary: without them SQL would read Detail minus ID.
    fx.Long(L"[Detail-ID]", m_DetailID);
    fx.Text(L"[CompanyEquipName]", m_CompanyEquipName);
    fx.Text(L"[Site]", m_Site);
    fx.Text(L"[Plant]", m_Plant);
    fx.Text(L"[Area]", m_Area);
    fx.Text(L"[Building]", m_Building);
    fx.Double(L"[OperatingCost]", m_OperatingCost);
    fx.Text(L"[OpCostUOM]", m_OpCostUOM);
}
