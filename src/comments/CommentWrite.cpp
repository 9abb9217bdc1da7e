#include "comments/CommentWrite.h"

#include "comments/CommentCodec.h"
#include "records/ProcessCommentDataSet.h"
#include "records/QryTblCommentDataForCommentTypeSet.h"

namespace {

// Only the process rows carry their owner; a step's rows live in the step's own database.
void SetOwnerColumn(CProcessCommentDataSet& set, int32_t owner) {
    set.m_ProcessID = owner;
}
void SetOwnerColumn(CQryTblCommentDataForCommentTypeSet&, int32_t) {}

template <class Set>
bool WriteEntries(const intake::CIntakeContext& ctx, int32_t owner, const CCommentWorkingCopy& copy,
                  std::optional<CRecordsetFailure>& failure) {
    for (const CCommentEntry& entry : copy.Entries) {
        if (entry.Touched != 1) {
            continue;
        }
        Set set(ctx);
        if (!set.OpenSet(owner, entry.CommentTypeID)) {
            failure = set.Failure();
            return false;
        }
        bool written = true;
        if (entry.RTF.empty()) {
            if (!set.IsEOF()) {
                written = set.Guard([&] { set.Delete(); });
            }
        } else {
            std::wstring stored = entry.RTF;
            CompressComment(stored);
            written = set.Guard([&] {
                if (set.IsEOF()) {
                    set.AddNew();
                } else {
                    set.Edit();
                }
                SetOwnerColumn(set, owner);
                set.m_CommentTypeID = entry.CommentTypeID;
                set.m_CommentRTF = stored;
                set.m_CommentText = entry.Text;
                set.Update();
            });
        }
        if (!written) {
            failure = set.Failure();
            set.CloseSet();
            return false;
        }
        set.CloseSet();
    }
    return true;
}

} // namespace

bool WriteComments(const intake::CIntakeContext& ctx, CommentOwner owner, int32_t ownerID,
                   const CCommentWorkingCopy& copy, std::optional<CRecordsetFailure>& failure) {
    failure.reset();
    if (owner == CommentOwner::Process) {
        return WriteEntries<CProcessCommentDataSet>(ctx, ownerID, copy, failure);
    }
    return WriteEntries<CQryTblCommentDataForCommentTypeSet>(ctx, ownerID, copy, failure);
}
