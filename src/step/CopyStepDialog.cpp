#include "step/CopyStepDialog.h"

#include "forms/ShowFailure.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "siblings/ReplicorEntry.h"
#include "step/StepStorage.h"

#include <algorithm>
#include <map>

using intake::ui::ShowMessage;

namespace {

void PlaceAtTheEnd(intake::CDatabase& project, int32_t stepID, int32_t processID) {
    const std::map<std::wstring, intake::CDbValue> params{{L"process", int64_t{processID}},
                                                          {L"step", int64_t{stepID}}};
    const auto last =
        QueryRow(project,
                 L"SELECT COALESCE(MAX(\"StepOrder\"), 0) FROM \"Step-To-Process\" "
                 L"WHERE \"ProcessID\" = :process AND (\"StepID\" <> :step OR \"StepID\" IS NULL)",
                 params);
    const int64_t order = std::max<int64_t>(1, (last ? std::get<int64_t>((*last)[0]) : 0) + 1);
    project.Execute(
        L"UPDATE \"Step-To-Process\" SET \"StepOrder\" = :order WHERE \"ProcessID\" = "
        L":process AND \"StepID\" = :step AND \"StepOrder\" IS NULL",
        {{L"process", int64_t{processID}}, {L"step", int64_t{stepID}}, {L"order", order}});
}

} // namespace

CCopyStepDialog::CCopyStepDialog(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                                 int32_t targetProcessID)
    : m_SourceStepID(sourceStepID), m_TargetProcessID(targetProcessID), m_ctx(ctx) {}

bool CCopyStepDialog::CopyExistingStep() {
    CHostWaitCursor busy(m_ctx);
    const std::unique_ptr<CStepStorage> storage = StepStorageOf(m_ctx);
    std::wstring source;
    if (!storage->StageCopy(m_ctx, m_SourceStepID, source)) {
        ShowMessage(m_ctx, L"Failed to copy the existing step as a temperary file!");
        return false;
    }
    intake::CDatabase* project = SessionProjectDB(m_ctx);
    if (project == nullptr || !project->IsOpen()) {
        return false;
    }
    // The copy's database, its rows and the project's rows are one unit of work: the copy is a
    // step only once they commit, and a failure on the way leaves no row, link or database.
    // Destroyed in the reverse order: the unit rolls back, then a copy that is no step goes.
    const std::unique_ptr<INewStepDatabase> made = storage->NewStep(m_ctx, source);
    try {
        CSaveUnit unit(*project);
        CNewStepState state = made->Prepare(unit);
        if (state == CNewStepState::Ready) {
            state = unit.Begin() ? made->Make(unit) : CNewStepState::Busy;
        }
        if (state == CNewStepState::NotMade) {
            ShowMessage(m_ctx, L"Failed to copy the step to " + made->Address() + L" !");
            return false;
        }
        if (state != CNewStepState::Ready) {
            ShowMessage(m_ctx, kProjectBusyText);
            return false;
        }
        const int32_t copied =
            ReplicorEntry(m_ctx).copyStep(made->Database(), made->StepID(), m_TargetProcessID);
        // Until the step sheet places it, the copy waits at the end of the process, never
        // without an order.
        if (copied == 0 ||
            !ShowingErrors(m_ctx, [&] { PlaceAtTheEnd(*project, copied, m_TargetProcessID); }) ||
            !unit.Commit()) {
            return false;
        }
    } catch (const intake::CDbError& error) {
        if (!made->CommittedAfterAll(*project)) {
            ShowDatabaseError(m_ctx, error);
            return false;
        }
    }
    made->Keep();
    m_NewStepID = made->StepID();
    return OpenAndRegisterStep(m_ctx, m_NewStepID);
}
