#include "unitproc/UPDialog.h"

#include "forms/EquipmentCombo.h"
#include "forms/ErrorMessages.h"
#include "forms/NameCheck.h"
#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "records/EquipmentSet.h"
#include "records/UnitProcedureSet.h"
#include "siblings/ContextHelp.h"
#include "unitproc/RecordWalk.h"
#include "unitproc/UPChecks.h"

using namespace intake::ui;

CDialogTemplate UPDialogTemplate() {
    return {187,
            UPDialogTitle(-1),
            {
                {IDC_UP_NAME, ControlKind::Edit, L"Name :", kUnitProcedureNameLimit},
                {IDC_UP_PRIMARY_EQUIPMENT, ControlKind::DropList, L"Primary Equipment Unit :"},
                // Shown as always, but it has no action.
                {IDC_UP_PICK_EQUIPMENT, ControlKind::Button, L"...", 0, {}, Beside | Disabled},
            }};
}

CUPDialog::CUPDialog(const intake::CIntakeContext& ctx, int32_t stepID)
    : CDialog(UPDialogTemplate()), m_StepID(stepID), m_ctx(ctx) {
    RunOn(ctx.NamedBackend(), ctx.NamedMessageHandler());
    BindControl(IDC_UP_PRIMARY_EQUIPMENT, m_EquipmentList);
}

bool CUPDialog::Load(int32_t unitProcedureID) {
    m_UnitProcedureID = unitProcedureID;
    CUnitProcedureSet procedures(m_ctx);
    if (!procedures.OpenSet(m_StepID)) {
        ShowFailure(m_ctx, procedures);
        ShowMessage(m_ctx, L"Can't open Unit Procedure table for intialization!");
        return false;
    }
    const bool found =
        WalkTo(procedures, [&] { return procedures.m_UnitProcedureID == unitProcedureID; });
    if (found) {
        m_Name = procedures.m_UnitProcedureName;
        m_PrimaryEquipmentID = procedures.IsFieldNull(&procedures.m_PrimaryEquipmentID)
                                   ? -1
                                   : procedures.m_PrimaryEquipmentID;
        m_Loaded = CUPRow{m_Name, m_PrimaryEquipmentID};
    }
    procedures.CloseSet();
    if (!found) {
        return true;
    }

    CEquipmentSet equipment(m_ctx);
    if (!equipment.OpenSet()) {
        ShowFailure(m_ctx, equipment);
        ShowMessage(m_ctx, L"Can't open the Equipment table for initialization!");
        return false;
    }
    if (WalkTo(equipment, [&] { return equipment.m_ActualEquipID == m_PrimaryEquipmentID; })) {
        m_PrimaryEquipmentName = equipment.m_KZTag;
    }
    equipment.CloseSet();
    return true;
}

bool CUPDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    FillEquipmentCombo(m_ctx, kEquipmentOfCategory, kUnitProcedureEquipmentCategory,
                       &m_EquipmentList);
    SelectStoredEquipment(m_EquipmentList, m_PrimaryEquipmentID, m_PrimaryEquipmentName);
    SetWindowText(UPDialogTitle(m_UnitProcedureID));
    return true;
}

void CUPDialog::OnHelp() {
    const HostApp* app = m_ctx.Host();
    DisplayHelp(m_ctx, (app ? app->HelpFolder : std::wstring()) + L"\\" + L"USERMANUAL.CHM",
                kHelpTopic);
}

void CUPDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Name(dx, IDC_UP_NAME, m_Name);
    if (dx.m_bSaveAndValidate) {
        m_PrimaryEquipmentID = m_EquipmentList.GetSelectedValue();
    }
}

void CUPDialog::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    // The members hold the user's latest entries only after UpdateData(true), so the check has to
    // follow it. Each refusal returns without EndDialog, which keeps the dialog open.
    const CUPCheck check = CheckUnitProcedure(m_Name, m_PrimaryEquipmentID);
    if (check.entry == UPEntry::Name) {
        ShowControlError(GetDlgItem(IDC_UP_NAME), check.message);
        return;
    }
    if (check.entry == UPEntry::PrimaryEquipment) {
        ShowControlError(&m_EquipmentList, check.message);
        return;
    }
    EndDialog(IDOK);
}
