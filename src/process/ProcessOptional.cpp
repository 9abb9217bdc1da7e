#include "process/ProcessOptional.h"

#include "forms/ShowFailure.h"
#include "forms/UOMSetList.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/TextCompare.h"
#include "process/ProcessHelp.h"
#include "process/ProcessTitles.h"
#include "units/UOMSetDefaults.h"

using namespace intake::ui;

CDialogTemplate ProcessOptionalTemplate() {
    const uint32_t unused = Hidden | Disabled;
    const std::wstring attach = L"Attach Document:";
    return {
        248,
        L"Optional",
        {
            {IDC_PROCESS_START_DATE_TIME, ControlKind::Edit, L"Start Date Time :"},
            {IDC_PROCESS_OUTPUT_UOM_SET, ControlKind::DropList, L"Output Unit of Measure Set :"},
            // Kept from the form's first design; nothing uses it.
            {1062, ControlKind::Group, attach, 0, {}, unused},
            {1063, ControlKind::Edit, {}, 0, attach, unused},
            {1064, ControlKind::Button, L"...", 0, attach, Beside | unused},
            {1065, ControlKind::Edit, {}, 0, attach, unused},
            {1066, ControlKind::Button, L"...", 0, attach, Beside | unused},
            {1067, ControlKind::Edit, {}, 0, attach, unused},
            {1069, ControlKind::Button, L"...", 0, attach, Beside | unused},
        }};
}

CProcessOptional::CProcessOptional(const intake::CIntakeContext& ctx)
    : CPropertyPage(ProcessOptionalTemplate()),
      m_StartDateTime(intake::COleDateTime::GetCurrentTime()), m_ctx(ctx) {
    BindControl(IDC_PROCESS_OUTPUT_UOM_SET, m_OutputUOMSetList);
}

bool CProcessOptional::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_Shown = true;
    std::optional<CRecordsetFailure> failure;
    m_OutputUOMSetID = DefaultProcessUOMSetID(m_ctx, m_OutputUOMSetID, failure);
    ShowFailure(m_ctx, failure);
    FillUomSetList(m_ctx, &m_OutputUOMSetList, m_OutputUOMSetID);
    return true;
}

void CProcessOptional::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PROCESS_START_DATE_TIME, m_StartDateTime);
    // The list is read only when saving and only after the window was built; otherwise a set
    // loaded from the database could be replaced by the value of a list that was never filled.
    if (dx.m_bSaveAndValidate && m_Shown) {
        DDX_CBValue(dx, IDC_PROCESS_OUTPUT_UOM_SET, m_OutputUOMSetID);
    }
}

void CProcessOptional::OnHelp() {
    const CPropertySheet* sheet = GetSheet();
    const bool adding = sheet != nullptr && EqualsNoCase(sheet->GetTitle(), kAddProcessTitle);
    ShowProcessHelp(m_ctx, adding ? kNewProcessHelpTopic : kEditProcessOptionalHelpTopic);
}
