#include "records/ProcessCommentDataSet.h"

#include "intake/HostSession.h"

bool CProcessCommentDataSet::OpenSet(int32_t processID, int32_t commentTypeID) {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opened, [&] {
        m_pProcessID = processID;
        m_pCommentTypeID = commentTypeID;
    });
}

std::wstring CProcessCommentDataSet::GetDefaultSQL() {
    return L"PARAMETERS pProcessID Long, pCommentTypeID Long;"
           LR"(SELECT "TblProcessCommentData"._rowid_ AS _rowid_, "TblProcessCommentData"."ProcessID", )"
           LR"("TblProcessCommentData"."CommentTypeID", "TblProcessCommentData"."CommentRTF", )"
           LR"("TblProcessCommentData"."CommentText" FROM "TblProcessCommentData" )"
           LR"(WHERE (("TblProcessCommentData"."ProcessID" = :pProcessID) AND )"
           LR"(("TblProcessCommentData"."CommentTypeID" = :pCommentTypeID OR :pCommentTypeID = -1)) )"
           LR"(ORDER BY "TblProcessCommentData"._rowid_)";
}

// The default SQL is a whole SELECT, not a table name, so the table to write is given separately.
std::wstring CProcessCommentDataSet::GetUpdateTable() {
    return L"TblProcessCommentData";
}

void CProcessCommentDataSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ProcessID]", m_ProcessID);
    fx.Long(L"[CommentTypeID]", m_CommentTypeID);
    fx.Text(L"[CommentRTF]", m_CommentRTF);
    fx.Text(L"[CommentText]", m_CommentText);
    fx.Param(L"pProcessID", m_pProcessID);
    fx.Param(L"pCommentTypeID", m_pCommentTypeID);
}
