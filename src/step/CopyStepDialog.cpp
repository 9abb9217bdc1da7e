#include "step/CopyStepDialog.h"

#include "forms/WorkFolder.h"
#include "intake/HostSession.h"
#include "platform/os/Files.h"
#include "platform/ui/MessageBox.h"
#include "siblings/ReplicorEntry.h"
#include "step/StepDatabaseFile.h"

#include <optional>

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
    // The copy goes to the new step's temporary name before its rows are committed, and takes
    // its own name after: a failure on the way leaves no row, link or file.
    std::optional<CNewStepFile> file;
    const int32_t copied =
        ReplicorEntry().copyStep(temporary, m_TargetProcessID, [&](int32_t newStepID) {
            file.emplace(newStepID);
            std::wstring failure;
            if (file->Create(temporary, failure)) {
                return true;
            }
            ShowMessage(L"Failed to copy the step to " + file->FinalPath() + L" !");
            return false;
        });
    if (copied == 0) {
        return false;
    }
    m_NewStepID = copied;
    if (!file->Publish()) {
        return false;
    }
    return OpenAndRegisterStepDatabase(m_NewStepID, file->FinalPath());
}
