#include "process/ProcessSave.h"

#include "intake/HostSession.h"
#include "platform/ui/MessageBox.h"
#include "process/ProcessChecks.h"
#include "process/ProcessDialog.h"
#include "records/ProcessSet.h"
#include "records/ProcessToProjectSet.h"
#include "records/ProjectSet.h"
#include "records/ProjectStepSet.h"
#include "records/StepToProcessSet.h"
#include "units/UOMSetDefaults.h"

#include <functional>

using intake::COleDateTime;
using intake::ui::ShowMessage;

namespace {

constexpr wchar_t kStartStepName[] = L"START";
constexpr wchar_t kStepLinksNotOpen[] =
    L"Can't open Step-To-Process table in adding a new process!";

// Runs a write on an open record set; the set is closed afterwards either way.
bool WriteAndClose(CIntakeRecordset& set, const std::function<void()>& write) {
    const bool written = set.Guard(write);
    set.CloseSet();
    return written;
}

// A time of day typed without a date is meant for the day the process is saved.
void DateTheStartTime(CProcessOptional& optional) {
    if (optional.m_Shown && optional.m_StartDateTime.m_dt < 1.0) {
        optional.m_StartDateTime =
            optional.m_StartDateTime.WithDateOf(COleDateTime::GetCurrentTime());
    }
}

bool WriteProcessRow(CProcessRequired& required, CProcessOptional& optional) {
    CProcessSet processes;
    if (!processes.OpenSet()) {
        ShowMessage(L"Can't open Process table for update!");
        return false;
    }
    return WriteAndClose(processes, [&] {
        if (required.IsNewProcess()) {
            processes.AddNew();
        } else {
            while (!processes.IsEOF() && processes.m_ProcessID != required.m_ProcessID) {
                processes.MoveNext();
            }
            processes.Edit();
        }
        processes.m_ProcessName = required.m_ProcessName;
        processes.m_ProcessVersionName = required.m_ProcessVersion;
        processes.m_FinalProductMaterialID = required.m_FinalProductID;
        processes.m_KeyRawMaterialID = required.m_KeyRawMaterialID;
        DateTheStartTime(optional);
        processes.m_StartDateTime = optional.m_StartDateTime;
        optional.m_OutputUOMSetID = DefaultProcessUOMSetID(optional.m_OutputUOMSetID);
        processes.m_OutputUOMSetID = optional.m_OutputUOMSetID;
        processes.Update();
        if (required.IsNewProcess()) {
            processes.MoveLast();
            required.m_NewProcessID = processes.m_ProcessID;
        }
    });
}

bool WriteProjectLink(const CProcessRequired& required, int32_t projectID) {
    CProcessToProjectSet links;
    if (!links.OpenSet()) {
        ShowMessage(L"Can't open ProcessToProjectSet table for update!");
        return false;
    }
    return WriteAndClose(links, [&] {
        if (required.IsNewProcess()) {
            links.AddNew();
            links.m_ProjectID = projectID;
            links.m_ProcessID = required.m_NewProcessID;
        } else {
            while (!links.IsEOF() && links.m_ProcessID != required.m_ProcessID) {
                links.MoveNext();
            }
            links.Edit();
        }
        links.m_ProcessName = required.m_ProcessName;
        links.m_ProcessVersionName = required.m_ProcessVersion;
        links.Update();
    });
}

// The project's step "START", spelled exactly so.
bool FindStartStep(CProcessRequired& required) {
    CProjectStepSet steps;
    if (!steps.OpenSet()) {
        ShowMessage(L"Can't open ProjectStep table to get StartStepID!");
        return false;
    }
    bool found = false;
    const bool read = WriteAndClose(steps, [&] {
        for (; !steps.IsEOF(); steps.MoveNext()) {
            if (steps.m_StepName == kStartStepName) {
                required.m_StartStepID = steps.m_StepID;
                required.m_StartStepName = steps.m_StepName;
                found = true;
                return;
            }
        }
    });
    if (read && !found) {
        ShowMessage(L"Can't find START Step in Step table!");
    }
    return found;
}

// A new process begins with the step "START" at order 0.
bool LinkStartStep(CProcessRequired& required) {
    if (required.m_StartStepID == -1 && !FindStartStep(required)) {
        return false;
    }
    CStepToProcessSet links;
    if (!links.OpenSet(-1)) {
        ShowMessage(kStepLinksNotOpen);
        return false;
    }
    return WriteAndClose(links, [&] {
        links.AddNew();
        links.m_ProcessID = required.m_NewProcessID;
        links.m_ProcessName = required.m_ProcessName;
        links.m_ProcessVersionName = required.m_ProcessVersion;
        links.m_StepID = required.m_StartStepID;
        links.m_StepName = required.m_StartStepName;
        links.m_StepOrder = 0;
        links.Update();
    });
}

// The step links carry copies of the process's name and version.
bool RenameStepLinks(const CProcessRequired& required) {
    CStepToProcessSet links;
    if (!links.OpenSet(-1)) {
        ShowMessage(kStepLinksNotOpen);
        return false;
    }
    return WriteAndClose(links, [&] {
        for (; !links.IsEOF(); links.MoveNext()) {
            if (links.m_ProcessID == required.m_ProcessID) {
                links.Edit();
                links.m_ProcessName = required.m_ProcessName;
                links.m_ProcessVersionName = required.m_ProcessVersion;
                links.Update();
            }
        }
    });
}

// The next proposed name moves on once the proposed one was taken.
bool AdvanceProcessCounter(const CProcessRequired& required) {
    CProjectSet project;
    if (!project.OpenSet()) {
        return true;
    }
    return WriteAndClose(project, [&] {
        if (!project.IsEOF() && NameUsesCounter(required.m_ProcessName, project.m_ProcessCounter)) {
            project.Edit();
            project.m_ProcessCounter += 1;
            project.Update();
        }
    });
}

} // namespace

bool SaveProcess(CProcessDialog& sheet) {
    CProcessRequired& required = sheet.Required();
    const HostApp* app = HostApp::Get();
    if (app == nullptr) {
        ShowMessage(L"Can't get application pointer for updating Process table!");
        return false;
    }
    if (!WriteProcessRow(required, sheet.Optional()) ||
        !WriteProjectLink(required, app->CurrentProjectID)) {
        return false;
    }
    if (required.IsNewProcess()) {
        if (!LinkStartStep(required) || !AdvanceProcessCounter(required)) {
            return false;
        }
    } else if (!RenameStepLinks(required)) {
        return false;
    }
    required.m_Comments.Save(required.IsNewProcess() ? required.m_NewProcessID
                                                     : required.m_ProcessID);
    return true;
}
