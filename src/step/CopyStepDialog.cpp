#include "step/CopyStepDialog.h"

#include "forms/ShowFailure.h"
#include "forms/WorkFolder.h"
#include "intake/Files.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "platform/os/NewFile.h"
#include "records/SaveQueries.h"
#include "siblings/ReplicorEntry.h"
#include "step/StepDatabaseFile.h"

#include <optional>

using intake::ui::ShowMessage;

namespace {

void PlaceAtTheEnd(const intake::CIntakeContext& ctx, int32_t stepID, int32_t processID) {
    SessionProjectDB(ctx)->Execute(
        L"UPDATE \"Step-To-Process\" SET StepOrder = (SELECT MAX(1, COALESCE(MAX(StepOrder), 0) "
        L"+ 1) FROM \"Step-To-Process\" WHERE ProcessID = :process AND StepID IS NOT :step) "
        L"WHERE ProcessID = :process AND StepID = :step AND StepOrder IS NULL",
        {{L"process", int64_t{processID}}, {L"step", int64_t{stepID}}});
}

} // namespace

CCopyStepDialog::CCopyStepDialog(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                                 int32_t targetProcessID)
    : m_SourceStepID(sourceStepID), m_TargetProcessID(targetProcessID), m_ctx(ctx) {}

bool CCopyStepDialog::CopyExistingStep() {
    CHostWaitCursor busy(m_ctx);
    const std::wstring temporary = intake::JoinPath(GetWorkFolder(m_ctx), L"COPY_S.TMP");
    std::wstring error;
    if (!intake::CopyToNewFile(SessionStepDBFile(m_ctx, m_SourceStepID), temporary, 0600, error)) {
        ShowMessage(m_ctx, L"Failed to copy the existing step as a temperary file!");
        return false;
    }
    // The copy is made under the new step's name while the project's rows wait for their commit
    // (under the project's write lock): it is a step only once they commit, and a failure on the
    // way leaves no row, link or file.
    std::optional<CNewStepFile> file;
    const int32_t copied =
        ReplicorEntry(m_ctx).copyStep(temporary, m_TargetProcessID, [&](int32_t newStepID) {
            file.emplace(m_ctx, newStepID);
            std::wstring failure;
            if (!file->Create(temporary, failure)) {
                ShowMessage(m_ctx, L"Failed to copy the step to " + file->FinalPath() + L" !");
                return false;
            }
            // Until the step sheet places it, the copy waits at the end of the process, never
            // without an order.
            return ShowingErrors(m_ctx,
                                 [&] { PlaceAtTheEnd(m_ctx, newStepID, m_TargetProcessID); });
        });
    if (copied == 0) {
        return false;
    }
    m_NewStepID = copied;
    file->Keep();
    return OpenAndRegisterStepDatabase(m_ctx, m_NewStepID, file->FinalPath());
}
