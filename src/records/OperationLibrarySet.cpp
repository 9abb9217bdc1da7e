#include "records/OperationLibrarySet.h"

#include "intake/HostSession.h"

bool COperationLibrarySet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opened);
}

std::wstring COperationLibrarySet::GetDefaultSQL() {
    return L"[OperationsLibrary]";
}

void COperationLibrarySet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[OperationTypeID]", m_OperationTypeID);
    fx.Text(L"[OperationTypeName]", m_OperationTypeName);
    fx.Text(L"[OperationDefaultLabel]", m_OperationDefaultLabel);
}
