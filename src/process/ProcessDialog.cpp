#include "process/ProcessDialog.h"

#include "forms/NameCheck.h"
#include "intake/ui/Edit.h"
#include "intake/ui/MessageBox.h"
#include "process/ProcessChecks.h"
#include "process/ProcessSave.h"
#include "process/ProcessTitles.h"

using namespace intake::ui;

CProcessDialog::CProcessDialog(const intake::CIntakeContext& ctx, const std::wstring& commentFolder)
    : m_Required(ctx), m_Optional(ctx), m_CommentFolder(commentFolder), m_ctx(ctx) {
    RunOn(ctx.NamedBackend(), ctx.NamedMessageHandler());
    m_Required.SetCommentFolder(commentFolder);
    AddPage(m_Required);
    AddPage(m_Optional);
}

bool CProcessDialog::OnInitDialog() {
    SetTitle(m_Required.IsNewProcess() ? kAddProcessTitle : kEditProcessTitle);
    return true;
}

bool CProcessDialog::OnOK() {
    if (!NameIsAcceptable() || !ConfirmPages()) {
        return false;
    }
    if (m_save) {
        m_outcome = m_save();
        // Only a conflict keeps the sheet open. A failed save closes it like a successful one, so
        // callers must look at SaveOutcome.
        return *m_outcome != CSaveOutcome::Conflict;
    }
    return true;
}

bool CProcessDialog::NameIsAcceptable() {
    if (!m_Required.UpdateData(true)) {
        SetActivePage(m_Required);
        return false;
    }
    // Only the page's copy is trimmed: the box keeps the name as typed, and the pages read it
    // again from there.
    m_Required.m_ProcessName = TrimBlanks(m_Required.m_ProcessName);
    bool refused = false;
    if (m_Required.m_ProcessName.empty()) {
        ShowMessage(m_ctx, L"Please enter the Process Name!", MessageStyle::Error);
        refused = true;
    } else {
        refused = RemoveInvalidNameChars(m_ctx, m_Required.m_ProcessName);
    }
    if (refused) {
        SetActivePage(m_Required);
        m_Required.GotoDlgCtrl(m_Required.GetEdit(IDC_PROCESS_NAME));
    }
    return !refused;
}
