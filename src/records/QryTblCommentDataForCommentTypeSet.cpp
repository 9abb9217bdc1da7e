#include "records/QryTblCommentDataForCommentTypeSet.h"

#include "intake/HostSession.h"

bool CQryTblCommentDataForCommentTypeSet::OpenSet(int32_t stepID, int32_t commentTypeID) {
    if (IsOpen()) {
        m_pCommentTypeID = commentTypeID;
        if (CanRestart()) {
            return Guard([this] { Requery(); });
        }
        CloseSet();
    }
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opened,
                      [&] { m_pCommentTypeID = commentTypeID; });
}

std::wstring CQryTblCommentDataForCommentTypeSet::GetDefaultSQL() {
    return L"[QryTblCommentDataForCommentTypeID]";
}

void CQryTblCommentDataForCommentTypeSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[CommentTypeID]", m_CommentTypeID);
    fx.Text(L"[CommentRTF]", m_CommentRTF);
    fx.Text(L"[CommentText]", m_CommentText);
    fx.Param(L"pCommentTypeID", m_pCommentTypeID);
}
