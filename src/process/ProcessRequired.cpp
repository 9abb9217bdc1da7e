#include "process/ProcessRequired.h"

#include "forms/ErrorMessages.h"
#include "forms/MaterialLists.h"
#include "forms/NameCheck.h"
#include "forms/PureComponentCombos.h"
#include "forms/SelectStored.h"
#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/ui/Edit.h"
#include "intake/ui/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "process/ProcessChecks.h"
#include "process/ProcessHelp.h"

using namespace intake::ui;

namespace {

// Selected in both material lists when a new process is started.
constexpr wchar_t kNewProcessMaterial[] = L"NITROGEN";

} // namespace

CDialogTemplate ProcessRequiredTemplate() {
    return {247,
            L"Required",
            {
                {IDC_PROCESS_NAME, ControlKind::Edit, L"Process Name :", 255},
                {IDC_PROCESS_VERSION, ControlKind::Edit, L"Process Version :", 255},
                {IDC_KEY_RAW_MATERIAL, ControlKind::DropList, L"Key Raw Material :"},
                {IDC_PICK_KEY_RAW_MATERIAL, ControlKind::Button, L"...", 0, {}, Beside},
                {IDC_FINAL_PRODUCT, ControlKind::DropList, L"Final Product :"},
                {IDC_PICK_FINAL_PRODUCT, ControlKind::Button, L"...", 0, {}, Beside},
                {IDC_PROCESS_COMMENT_TYPE, ControlKind::DropList, L"Comment Type :"},
                {IDC_STATIC, ControlKind::Label,
                 L"Quick View (Embedded objects visible within popup editor):"},
                {IDC_PROCESS_QUICK_VIEW, ControlKind::RichText},
                {IDC_PROCESS_EDIT_COMMENT, ControlKind::Button, L"Edit Comment"},
            }};
}

CProcessRequired::CProcessRequired(const intake::CIntakeContext& ctx)
    : CPropertyPage(ProcessRequiredTemplate()),
      m_Comments(ctx, *this, CommentOwner::Process,
                 {IDC_PROCESS_COMMENT_TYPE, IDC_PROCESS_QUICK_VIEW, IDC_PROCESS_EDIT_COMMENT}),
      m_ctx(ctx) {
    BindControl(IDC_PROCESS_QUICK_VIEW, m_Comments.QuickView());
    BindControl(IDC_KEY_RAW_MATERIAL, m_KeyRawMaterialList);
    BindControl(IDC_FINAL_PRODUCT, m_FinalProductList);
    OnClicked(IDC_PICK_KEY_RAW_MATERIAL, [this] {
        PickMaterial(m_KeyRawMaterialList, m_FinalProductList,
                     L"Can't open the Pure Component table to selecte a material!");
    });
    OnClicked(IDC_PICK_FINAL_PRODUCT, [this] {
        PickMaterial(m_FinalProductList, m_KeyRawMaterialList,
                     L"Can't open the Pure Component table to select a material!");
    });
}

void CProcessRequired::SetCommentFolder(const std::wstring& folder) {
    m_CommentFolder = folder;
    m_Comments.SetCommentFolder(folder);
}

bool CProcessRequired::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_Initialized = true;
    FillPureComponentCombos(m_ctx, {&m_KeyRawMaterialList, &m_FinalProductList});
    if (IsNewProcess()) {
        m_KeyRawMaterialList.SelectString(-1, kNewProcessMaterial);
        m_FinalProductList.SelectString(-1, kNewProcessMaterial);
    } else {
        SelectStored(m_FinalProductList, m_FinalProductID, m_FinalProductName);
        SelectStored(m_KeyRawMaterialList, m_KeyRawMaterialID, m_KeyRawMaterialName);
    }
    m_Comments.Build(m_ProcessID);
    return true;
}

void CProcessRequired::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PROCESS_NAME, m_ProcessName);
    DDX_Text(dx, IDC_PROCESS_VERSION, m_ProcessVersion);
    // The materials travel only from the lists to the members. The other direction is done by
    // OnInitDialog, which fills the lists after the base class call and then selects the entries.
    if (dx.m_bSaveAndValidate) {
        DDX_CBValue(dx, IDC_KEY_RAW_MATERIAL, m_KeyRawMaterialID);
        DDX_CBValue(dx, IDC_FINAL_PRODUCT, m_FinalProductID);
        m_Comments.StoreQuickView();
    }
}

bool CProcessRequired::OnKillActive() {
    // The order matters: UpdateData stores the quick view's text through DoDataExchange, so the
    // size check sees what was just typed.
    return UpdateData(true) && m_Comments.CheckSize();
}

bool CProcessRequired::OnAccept() {
    if (!UpdateData(true)) {
        return false;
    }
    if (const CEntryRefusal refusal = CheckRequiredEntries(m_ctx, m_ProcessName, m_ProcessVersion,
                                                           m_KeyRawMaterialID, m_FinalProductID)) {
        CControl* control = GetDlgItem(refusal.controlID);
        if (refusal.cleaned) {
            control->SetWindowText(refusal.controlID == IDC_PROCESS_NAME ? m_ProcessName
                                                                         : m_ProcessVersion);
            GotoDlgCtrl(control);
        } else if (auto* edit = GetEdit(refusal.controlID)) {
            ShowFieldError(edit, refusal.message);
        } else {
            ShowControlError(control, refusal.message);
        }
        return false;
    }
    if (!NameAndVersionAreFree()) {
        return false;
    }
    if (!m_Comments.CheckSize()) {
        return false;
    }
    m_Comments.StoreAndShowSelected();
    return true;
}

bool CProcessRequired::NameAndVersionAreFree() {
    bool taken = false;
    std::wstring clash;
    const bool read = QueryRows(
        m_ctx, SessionProjectDB(m_ctx),
        LR"(SELECT "ProcessID", "ProcessName", "ProcessVersionName" FROM "Process-To-Project" )"
        LR"(ORDER BY _rowid_)",
        {},
        [&](const intake::CStatement& row) {
            if (!taken &&
                TakesNameAndVersion(m_ProcessName, m_ProcessVersion, m_ProcessID,
                                    ColumnText(row, 1), ColumnText(row, 2), ColumnId(row, 0))) {
                taken = true;
                clash = NameClashText(ColumnText(row, 1), ColumnText(row, 2));
            }
        },
        NotOpenText::Opend);
    if (!read && !taken) {
        ShowMessage(m_ctx, L"Can't open Process table for update!");
        return false;
    }
    if (taken) {
        ShowMessage(m_ctx, L"The current process name and version already exists in the database. "
                           L"Please enter a unique process name and version!\n" +
                               clash);
    }
    return read && !taken;
}

void CProcessRequired::PickMaterial(CMyComboBox& list, CMyComboBox& other,
                                    const wchar_t* failureText) {
    CHostWaitCursor busy(m_ctx);
    const int32_t picked = list.GetSelectedValue();
    SendHostMessage(m_ctx, HostPickPureComponent, picked);
    list.ResetContent();
    FillPureComponentCombos(m_ctx, {&list});

    std::optional<std::wstring> name;
    if (!FindListedMaterial(m_ctx, picked, name)) {
        ShowMessage(m_ctx, failureText);
        return;
    }
    if (name) {
        list.SelectString(-1, *name);
    }

    const int32_t otherID = other.GetSelectedValue();
    other.ResetContent();
    FillPureComponentCombos(m_ctx, {&other}, {otherID});
}

void CProcessRequired::OnHelp() {
    ShowProcessHelp(m_ctx, IsNewProcess() ? kNewProcessHelpTopic : kEditProcessRequiredHelpTopic);
}
