#include "intake/HostSession.h"
#include "platform/ui/MessageBox.h"
#include "records/QryStepByStepAndProcessIDSet.h"
#include "records/StepInProcessSet.h"
#include "step/StepDialog.h"

#include <algorithm>
#include <optional>

using intake::ui::ShowMessage;

namespace {

// The order a step gets at the end of the process: after every other link.
int32_t EndOfProcess(CStepInProcessSet& steps, int32_t newStepID) {
    int32_t last = 0;
    for (steps.MoveFirst(); !steps.IsEOF(); steps.MoveNext()) {
        if (steps.m_StepID != newStepID && !steps.IsFieldNull(&steps.m_StepOrder)) {
            last = std::max(last, steps.m_StepOrder);
        }
    }
    return last + 1;
}

} // namespace

bool CStepDialog::UpdateStepOrder() {
    CHostWaitCursor busy;
    const int32_t newStepID = m_required->m_NewStepID;
    CStepInProcessSet steps;
    if (!steps.OpenSet(m_ProcessID)) {
        ShowMessage(L"Can't open Query QryStepInProcessVersion for updating step order!");
        return false;
    }
    std::optional<int32_t> order;
    const bool walked = steps.Guard([&] {
        bool shifting = false;
        bool stop = false;
        while (!stop && !steps.IsEOF()) {
            if (shifting) {
                steps.Edit();
                steps.m_StepOrder += 1;
                steps.Update();
                steps.MoveNext();
                continue;
            }
            switch (m_InsertPosition) {
            case 1: // first: behind START, which keeps order 0
                order = 1;
                shifting = true;
                steps.MoveNext();
                break;
            case 2: // last: behind the link before the new one
                steps.MoveLast();
                steps.MovePrev();
                if (!steps.IsBOF()) {
                    order = steps.m_StepOrder + 1;
                }
                stop = true;
                break;
            case 3:
            case 4:
                if (steps.m_StepID != m_ReferenceStepID) {
                    steps.MoveNext();
                } else if (m_InsertPosition == 4) {
                    order = steps.m_StepOrder + 1;
                    shifting = true;
                    steps.MoveNext();
                } else {
                    order = steps.m_StepOrder; // the reference step itself moves down
                    shifting = true;
                }
                break;
            default:
                stop = true;
                break;
            }
        }
        // An unknown position, or a reference step that is not in the process: the end.
        if (!order) {
            order = EndOfProcess(steps, newStepID);
        }
    });
    steps.CloseSet();
    if (!walked) {
        return false;
    }

    CQryStepByStepAndProcessIDSet link;
    if (!link.OpenSet(newStepID, m_ProcessID)) {
        ShowMessage(L"Can't open Query QryStepByStepAndProcessID for creating new step order!");
        return false;
    }
    const bool written = link.Guard([&] {
        if (!link.IsEOF()) {
            link.Edit();
            link.m_StepOrder = *order;
            link.Update();
        }
    });
    link.CloseSet();
    return written;
}
