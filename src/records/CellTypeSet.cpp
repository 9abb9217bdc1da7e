#include "records/CellTypeSet.h"

#include "intake/HostSession.h"

bool CCellTypeSet::OpenSet(int32_t stepID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opened);
}

std::wstring CCellTypeSet::GetDefaultSQL() {
    return L"[CellType]";
}

void CCellTypeSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ID]", m_ID);
    fx.Long(L"[CellID]", m_CellID);
    fx.Text(L"[CellPhase]", m_CellPhase);
}
