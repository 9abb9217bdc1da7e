#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/IntakeExport.h"
#include "intake/ui/DialogTemplate.h"
#include "process/ProcessChecks.h"
#include "process/ProcessDialog.h"
#include "process/ProcessSave.h"
#include "records/ProjectSet.h"

namespace {

// A new process is offered the next name of the project's counter, version "1.0".
void ProposeNameAndVersion(const intake::CIntakeContext& ctx, CProcessRequired& required) {
    CProjectSet project(ctx);
    if (!project.OpenSet()) {
        ShowFailure(ctx, project);
        required.m_ProcessName = ProposedProcessName(1);
        required.m_ProcessVersion = kProposedProcessVersion;
        return;
    }
    if (!project.IsEOF()) {
        required.m_ProcessName = ProposedProcessName(project.m_ProcessCounter);
        required.m_ProcessVersion = kProposedProcessVersion;
    }
    project.CloseSet();
}

} // namespace

int32_t CIntakeExport::NewOrEditProcess(int32_t processID, int32_t* newProcessID,
                                        std::wstring* name, std::wstring* versionName,
                                        const std::wstring& commentFolder) {
    CHostWaitCursor busy(*m_context);
    CProcessDialog sheet(*m_context, commentFolder);
    CProcessRequired& required = sheet.Required();
    if (processID == -1) {
        ProposeNameAndVersion(*m_context, required);
    } else {
        sheet.LoadProcess(processID);
    }
    sheet.SetSave([&] { return SaveProcessOf(sheet); });
    if (sheet.DoModal() != intake::ui::IDOK || sheet.SaveOutcome() != CSaveOutcome::Saved) {
        return 0;
    }

    if (processID == -1) {
        if (newProcessID == nullptr) {
            return 0;
        }
        *newProcessID = required.m_NewProcessID;
    }
    if (name == nullptr) {
        return 0;
    }
    *name = required.m_ProcessName;
    if (versionName == nullptr) {
        return 0;
    }
    *versionName = required.m_ProcessVersion;
    return 1;
}
