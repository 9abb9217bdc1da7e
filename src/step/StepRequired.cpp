#include "step/StepRequired.h"

#include "forms/ErrorMessages.h"
#include "forms/NameCheck.h"
#include "forms/PlantCombo.h"
#include "forms/PureComponentCombos.h"
#include "forms/UOMSetList.h"
#include "intake/HostSession.h"
#include "intake/ui/Button.h"
#include "intake/ui/Edit.h"
#include "intake/ui/MessageBox.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/DataExchange.h"
#include "siblings/ContextHelp.h"

using namespace intake::ui;
namespace ids = StepRequiredIds;

CStepRequired::CStepRequired(const intake::CIntakeContext& ctx, CDialogTemplate form,
                             CStepSheetFlags& flags, const CStepOptionalValues& optional)
    : CPropertyPage(std::move(form)), m_flags(flags), m_optional(optional), m_ctx(ctx) {
    BindControl(ids::Facility, m_facilityList);
    BindControl(ids::KeyInput, m_keyInputList);
    BindControl(ids::KeyOutput, m_keyOutputList);
    BindControl(ids::InputUomSet, m_inputSetList);
    BindControl(ids::OutputUomSet, m_outputSetList);
}

bool CStepRequired::SetStepContext(int32_t, int32_t) {
    return true;
}

void CStepRequired::OnHelp() {
    const HostApp* app = m_ctx.Host();
    DisplayHelp(m_ctx, (app ? app->HelpFolder : std::wstring()) + L"\\" + L"USERMANUAL.CHM",
                HelpTopic());
}

CEdit* CStepRequired::NameBox() const {
    return GetEdit(ids::StepName);
}

void CStepRequired::DoDataExchange(CDataExchange& dx) {
    DDX_Name(dx, ids::StepName, m_StepName);
    DDX_Text(dx, ids::StepVersion, m_StepVersionName);
    if (dx.m_bSaveAndValidate && m_listsReady) {
        m_PlantID = m_facilityList.GetSelectedValue();
        m_KeyInputIntermediateID = m_keyInputList.GetSelectedValue();
        m_KeyOutputIntermediateID = m_keyOutputList.GetSelectedValue();
        m_InputUOMSetID = m_inputSetList.GetSelectedValue();
        m_OutputUOMSetID = m_outputSetList.GetSelectedValue();
    }
}

void CStepRequired::FillEntryLists() {
    m_listsReady = true;
    m_plantsRead = FillPlantCombo(m_ctx, &m_facilityList);
    m_materialsRead = FillPureComponentCombos(m_ctx, {&m_keyInputList, &m_keyOutputList});
}

void CStepRequired::FillUomSetLists() {
    // One read of the sets for both lists: the output list takes the input list's entries.
    FillUomSetList(m_ctx, &m_inputSetList, m_InputUOMSetID);
    for (const CComboBox::Entry& entry : m_inputSetList.Entries()) {
        const int index = m_outputSetList.AddEntry(entry.text, entry.value);
        if (entry.value == m_OutputUOMSetID) {
            m_outputSetList.SetCurSel(index);
        }
    }
    if (m_outputSetList.IsWindow()) {
        SendHostMessage(m_ctx, HostComboFilled, reinterpret_cast<intptr_t>(&m_outputSetList));
    }
}

void CStepRequired::EnableKeyLists(bool enable) {
    for (int32_t id : {ids::KeyInput, ids::KeyInputPick, ids::KeyOutput, ids::KeyOutputPick}) {
        // The derived pages need not carry every id, so a control that is missing is skipped.
        if (CControl* control = GetDlgItem(id)) {
            control->EnableWindow(enable);
        }
    }
}

void CStepRequired::EnableUomSetLists(bool enable) {
    m_inputSetList.EnableWindow(enable);
    m_outputSetList.EnableWindow(enable);
}

void CStepRequired::EnableEntryControls() {
    const bool dataEntry = m_flags.DataEntry != 0;
    for (int32_t id : {ids::StepName, ids::StepVersion, ids::Facility}) {
        if (CControl* control = GetDlgItem(id)) {
            control->EnableWindow(dataEntry);
        }
    }
    if (!dataEntry) {
        EnableKeyLists(false);
        EnableUomSetLists(false);
    } else if (m_flags.CleaningStep != 0) {
        // A cleaning step has no key intermediates; the save stores them as null. The unit-set
        // lists are not touched in this case and keep the state they had.
        EnableKeyLists(false);
    } else {
        EnableKeyLists(true);
        EnableUomSetLists(true);
    }
}

// Gives null for None, and callers have to expect null for a control the page does not have.
CControl* CStepRequired::ControlOf(StepEntryField field) const {
    switch (field) {
    case StepEntryField::Name:
        return GetDlgItem(ids::StepName);
    case StepEntryField::Version:
        return GetDlgItem(ids::StepVersion);
    case StepEntryField::Plant:
        return GetDlgItem(ids::Facility);
    case StepEntryField::KeyInput:
        return GetDlgItem(ids::KeyInput);
    case StepEntryField::KeyOutput:
        return GetDlgItem(ids::KeyOutput);
    case StepEntryField::InputSet:
        return GetDlgItem(ids::InputUomSet);
    case StepEntryField::OutputSet:
        return GetDlgItem(ids::OutputUomSet);
    case StepEntryField::None:
        break;
    }
    return nullptr;
}

// Called before an error is shown at a field or the focus is set, as another page may be in front.
// Does nothing while the page has no sheet.
void CStepRequired::BringForward() {
    if (CPropertySheet* sheet = GetSheet()) {
        sheet->SetActivePage(*this);
    }
}

bool CStepRequired::CheckEnteredStep() {
    CStepEntries entries{m_StepName,
                         m_StepVersionName,
                         m_PlantID,
                         m_KeyInputIntermediateID,
                         m_KeyOutputIntermediateID,
                         m_InputUOMSetID,
                         m_OutputUOMSetID};
    const CStepEntryFailure failure =
        CheckStepEntries(m_ctx, entries, m_optional, m_flags.CleaningStep != 0);
    switch (failure.kind) {
    case CStepEntryFailure::None:
        break;
    case CStepEntryFailure::FieldError:
        BringForward();
        if (!m_materialsRead && (failure.field == StepEntryField::KeyInput ||
                                 failure.field == StepEntryField::KeyOutput)) {
            // The materials could not be opened, which was shown: the lists are empty for
            // that reason, not for want of a choice.
            if (CControl* list = ControlOf(failure.field)) {
                list->SetFocus();
            }
            return false;
        }
        ShowControlError(ControlOf(failure.field), failure.message);
        return false;
    case CStepEntryFailure::CleanedText: {
        BringForward();
        const bool name = failure.field == StepEntryField::Name;
        (name ? m_StepName : m_StepVersionName) = name ? entries.name : entries.version;
        CControl* box = ControlOf(failure.field);
        if (box != nullptr) {
            box->SetWindowText(name ? entries.name : entries.version);
            box->SetFocus();
        }
        return false;
    }
    case CStepEntryFailure::Plain:
        KeepActivePageOnRefusal();
        ShowMessage(m_ctx, failure.message, MessageStyle::Plain);
        return false;
    }
    return CheckUniqueStepName(m_ctx, m_StepName, m_StepVersionName, m_EditedStepID);
}
