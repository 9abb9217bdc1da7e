#include "step/CopyStepDialog.h"

#include "forms/WorkFolder.h"
#include "intake/HostSession.h"
#include "platform/os/Files.h"
#include "platform/ui/MessageBox.h"
#include "siblings/ReplicorEntry.h"
#include "step/StepDatabaseFile.h"

using intake::ui::ShowMessage;

CCopyStepDialog::CCopyStepDialog(int32_t sourceStepID, int32_t targetProcessID)
    : m_SourceStepID(sourceStepID), m_TargetProcessID(targetProcessID) {}

bool CCopyStepDialog::CopyExistingStep() {
    CHostWaitCursor busy;
    const std::wstring temporary = intake::JoinPath(GetWorkFolder(), L"COPY_S.TMP");
    std::wstring error;
    if (!intake::CopyFileOver(SessionStepDBFile(m_SourceStepID), temporary, error)) {
        ShowMessage(L"Failed to copy the existing step as a temperary file!");
        return false;
    }
    const int32_t copied = ReplicorEntry().copyStep(temporary, m_TargetProcessID);
    if (copied == 0) {
        return false;
    }
    m_NewStepID = copied;
    const std::wstring path = StepDatabasePath(m_NewStepID);
    if (!intake::CopyFileOver(temporary, path, error)) {
        ShowMessage(L"Failed to copy the step to " + path + L" !");
        return false;
    }
    return OpenAndRegisterStepDatabase(m_NewStepID, path);
}
