#include "units/DefaultUOMSet.h"

#include "intake/HostSession.h"

bool CDefaultUOMSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend);
}

std::wstring CDefaultUOMSet::GetDefaultSQL() {
    return L"[PREFER-UnitsOfMeasureSet]";
}

void CDefaultUOMSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[InputUOMSetID]", m_InputUOMSetID);
    fx.Long(L"[OutputUOMSetID]", m_OutputUOMSetID);
}
