#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "records/SaveQueries.h"
#include "step/StepSave.h"

#include <optional>

using intake::ui::ShowMessage;

namespace {

constexpr wchar_t kBeforeStart[] = L"A step cannot be placed before START!";

// The first order of the reference step among the process's links other than `exceptRow`, in
// the order the links are walked; none when it is not in the process or its order is not set.
std::optional<int64_t> ReferenceOrder(intake::CDatabase& project, int32_t processID,
                                      int32_t referenceStepID, int64_t exceptRow) {
    const auto row =
        QueryRow(project,
                 L"SELECT \"StepOrder\" FROM \"Step-To-Process\" WHERE \"ProcessID\" = "
                 L":process AND \"StepID\" = :step AND _rowid_ <> :except "
                 L"ORDER BY \"StepOrder\" IS NULL, \"StepOrder\", _rowid_ LIMIT 1",
                 {{L"process", int64_t{processID}},
                  {L"step", int64_t{referenceStepID}},
                  {L"except", exceptRow}});
    if (!row || !std::holds_alternative<int64_t>((*row)[0])) {
        return std::nullopt;
    }
    return std::get<int64_t>((*row)[0]);
}

// Where a new link goes and from which order the others move down (none: nobody moves). Only
// set orders count: a null, duplicate or stray order never pulls a placement down to 1.
struct CPlacement {
    int64_t order = 1;
    std::optional<int64_t> shiftFrom;
};

std::optional<CPlacement> Place(intake::CDatabase& project, int32_t processID, int32_t position,
                                int32_t referenceStepID, int64_t exceptRow) {
    const CQueryParams others{{L"process", int64_t{processID}}, {L"except", exceptRow}};
    if (position == 1) {
        return CPlacement{1, 1}; // behind START, which keeps order 0
    }
    if (position == 3 || position == 4) {
        if (const auto reference = ReferenceOrder(project, processID, referenceStepID, exceptRow)) {
            const int64_t order = position == 3 ? *reference : *reference + 1;
            if (order <= 0) {
                return std::nullopt;
            }
            return CPlacement{order, order};
        }
    }
    // The end: after the highest order of the process.
    const auto highest = QueryRow(project,
                                  L"SELECT MAX(\"StepOrder\") FROM \"Step-To-Process\" WHERE "
                                  L"\"ProcessID\" = :process AND _rowid_ <> :except",
                                  others);
    const auto* value = highest ? std::get_if<int64_t>(&(*highest)[0]) : nullptr;
    return CPlacement{value && *value > 0 ? *value + 1 : 1, std::nullopt};
}

} // namespace

bool RefusesStepPlacement(const intake::CIntakeContext& ctx, int32_t processID, int32_t position,
                          int32_t referenceStepID) {
    intake::CDatabase* project = SessionProjectDB(ctx);
    if ((position != 3 && position != 4) || project == nullptr || !project->IsOpen()) {
        return false;
    }
    bool refused = false;
    ShowingErrors(ctx, [&] {
        const auto reference = ReferenceOrder(*project, processID, referenceStepID, -1);
        refused = reference && (position == 3 ? *reference : *reference + 1) <= 0;
    });
    if (refused) {
        ShowMessage(ctx, kBeforeStart);
    }
    return refused;
}

int64_t CStepSave::MakeRoomInOrder(intake::CDatabase& project, int64_t exceptRow) {
    const auto placement = Place(project, m_value.ProcessID, m_value.InsertPosition,
                                 m_value.ReferenceStepID, exceptRow);
    if (!placement) {
        throw intake::CDbError(kBeforeStart);
    }
    const CQueryParams others{{L"process", int64_t{m_value.ProcessID}}, {L"except", exceptRow}};
    const auto highest = QueryRow(project,
                                  L"SELECT MAX(\"StepOrder\") FROM \"Step-To-Process\" WHERE "
                                  L"\"ProcessID\" = :process AND _rowid_ <> :except",
                                  others);
    const auto* top = highest ? std::get_if<int64_t>(&(*highest)[0]) : nullptr;
    RequireRoomAbove(std::max(placement->order - 1, top ? *top : 0),
                     L"The step orders of the process are at their largest value; the step was "
                     L"not saved.");
    if (placement->shiftFrom) {
        CQueryParams shifted = others;
        shifted[L"from"] = *placement->shiftFrom;
        project.Execute(
            L"UPDATE \"Step-To-Process\" SET \"StepOrder\" = \"StepOrder\" + 1 WHERE "
            L"\"ProcessID\" = :process AND _rowid_ <> :except AND \"StepOrder\" >= :from",
            shifted);
    }
    return placement->order;
}

bool CStepSave::UpdateStepOrder() {
    CHostWaitCursor busy(m_ctx);
    intake::CDatabase* project = SessionProjectDB(m_ctx);
    if (project == nullptr || !project->IsOpen()) {
        ShowMessage(m_ctx, L"Can't open Query QryStepInProcessVersion for updating step order!");
        return false;
    }
    return ShowingErrors(m_ctx, [&] {
        const auto link =
            QueryRow(*project,
                     L"SELECT _rowid_ FROM \"Step-To-Process\" WHERE \"StepID\" = :step "
                     L"AND \"ProcessID\" = :process ORDER BY _rowid_ LIMIT 1",
                     {{L"step", int64_t{m_stepID}}, {L"process", int64_t{m_value.ProcessID}}});
        if (!link) {
            return;
        }
        const int64_t row = std::get<int64_t>((*link)[0]);
        const int64_t order = MakeRoomInOrder(*project, row);
        project->Execute(
            L"UPDATE \"Step-To-Process\" SET \"StepOrder\" = :order WHERE _rowid_ = :row",
            {{L"order", order}, {L"row", row}});
    });
}
