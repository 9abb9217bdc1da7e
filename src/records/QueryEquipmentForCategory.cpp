#include "records/QueryEquipmentForCategory.h"

#include "intake/HostSession.h"

bool CQueryEquipmentForCategory::OpenSet(const std::wstring& category) {
    return OpenOwn(SessionEquipDBFile(Context()), NotOpenText::None,
                   [&] { m_Category = category; });
}

std::wstring CQueryEquipmentForCategory::GetDefaultSQL() {
    return L"[QryEquipmentForCategory]";
}

void CQueryEquipmentForCategory::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Text(L"[KZTag]", m_KZTag);
    fx.Long(L"[ActualEquipID]", m_ActualEquipID);
    fx.Param(L"Category", m_Category);
}
