#include "records/CommentTypeSet.h"

#include "intake/HostSession.h"

bool CCommentTypeSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opened);
}

std::wstring CCommentTypeSet::GetDefaultSQL() {
    return L"[TblCommentLibrary]";
}

void CCommentTypeSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[CommentTypeID]", m_CommentTypeID);
    fx.Text(L"[Description]", m_Description);
    fx.Bool(L"[Default]", m_Default);
}
