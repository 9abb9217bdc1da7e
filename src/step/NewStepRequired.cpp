#include "step/NewStepRequired.h"

#include "forms/ListNotify.h"
#include "forms/PlantCombo.h"
#include "forms/PureComponentCombos.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "records/PlantToProjectSet.h"
#include "records/QueryStepInProjectSet.h"
#include "records/StepInProcessSet.h"
#include "records/StepSet.h"
#include "step/CopyStepDialog.h"

using namespace intake::ui;
namespace ids = StepRequiredIds;

CDialogTemplate NewStepRequiredTemplate() {
    const std::wstring group = L" Please select one ";
    return {
        243,
        L"Required",
        {
            {IDC_STATIC, ControlKind::Group, group},
            {ids::EnterNew, ControlKind::RadioButton, L"Enter a New Step", 0, group},
            {ids::StepName, ControlKind::Edit, L"Step Name:", 0, group},
            {ids::StepVersion, ControlKind::Edit, L"Version:", 0, group},
            {ids::Facility, ControlKind::DropList, L"Facility:", 0, group},
            {ids::KeyInput, ControlKind::DropList, L"Key Input Intermediate:", 0, group},
            {ids::KeyInputPick, ControlKind::Button, L"...", 0, group, Beside},
            {ids::KeyOutput, ControlKind::DropList, L"Key Output Intermediate:", 0, group},
            {ids::KeyOutputPick, ControlKind::Button, L"...", 0, group, Beside},
            {ids::InputUomSet, ControlKind::DropList, L"Input Unit of Measure Set:", 0, group},
            {ids::OutputUomSet, ControlKind::DropList, L"Output Unit of Measure Set:", 0, group},
            {ids::CopyExisting, ControlKind::RadioButton, L"Copy an Existing Step", 0, group},
            {ids::CopyList, ControlKind::DropList, {}, 0, group, Beside | Disabled},
            {ids::LinkExisting, ControlKind::RadioButton, L"Link an Existing Step", 0, group},
            {ids::LinkList, ControlKind::DropList, {}, 0, group, Beside | Disabled},
        }};
}

CNewStepRequired::CNewStepRequired(CStepSheetFlags& flags, const CStepOptionalValues& optional)
    : CStepRequired(NewStepRequiredTemplate(), flags, optional) {
    BindControl(ids::CopyList, m_copyList);
    BindControl(ids::LinkList, m_linkList);
    OnClicked(ids::EnterNew, [this] { ChooseEnterNew(); });
    OnClicked(ids::CopyExisting, [this] { ChooseCopy(); });
    OnClicked(ids::LinkExisting, [this] { ChooseLink(); });
    OnClicked(ids::KeyInputPick, [this] { PickKeyIntermediate(m_keyInputList, m_keyOutputList); });
    OnClicked(ids::KeyOutputPick, [this] { PickKeyIntermediate(m_keyOutputList, m_keyInputList); });
}

bool CNewStepRequired::SetStepContext(int32_t stepID, int32_t processID) {
    m_EditedStepID = stepID;
    m_ProcessID = processID;
    return true;
}

void CNewStepRequired::DoDataExchange(CDataExchange& dx) {
    CStepRequired::DoDataExchange(dx);
    if (dx.m_bSaveAndValidate && m_listsReady && m_LinkChoice) {
        const int32_t linked = m_linkList.GetSelectedValue();
        if (linked != -1) {
            m_NewStepID = linked;
        }
    }
}

bool CNewStepRequired::OnInitDialog() {
    CStepRequired::OnInitDialog();
    FillEntryLists();
    SelectStartingFacility();
    m_keyInputList.SelectString(-1, L"NITROGEN");
    m_keyOutputList.SelectString(-1, L"NITROGEN");
    FillExistingStepLists();
    GetButton(ids::EnterNew)->SetCheck(BST_CHECKED);
    GetButton(ids::CopyExisting)->SetCheck(BST_UNCHECKED);
    FillUomSetLists();
    NotifyListFilled(&m_linkList);
    NotifyListFilled(&m_copyList);
    return true;
}

void CNewStepRequired::SelectStartingFacility() {
    if (!m_PlantName.empty()) {
        m_facilityList.SelectString(-1, m_PlantName);
        return;
    }
    CPlantToProjectSet plants;
    if (!plants.OpenSet()) {
        return;
    }
    bool generic = false;
    plants.Guard([&] {
        for (; !plants.IsEOF(); plants.MoveNext()) {
            if (plants.m_PlantName == L"Generic Plant") {
                generic = true;
                break;
            }
        }
    });
    plants.CloseSet();
    if (generic) {
        m_facilityList.SelectString(-1, L"Generic Plant");
    } else if (m_facilityList.GetCount() > 0) {
        m_facilityList.SetCurSel(0);
    }
}

namespace {

// True when the process has a link to the step.
bool StepIsInProcess(int32_t stepID, int32_t processID) {
    CStepInProcessSet steps;
    if (!steps.OpenSet(processID)) {
        return false;
    }
    bool found = false;
    steps.Guard([&] {
        for (; !steps.IsEOF(); steps.MoveNext()) {
            if (steps.m_StepID == stepID) {
                found = true;
                break;
            }
        }
    });
    steps.CloseSet();
    return found;
}

} // namespace

void CNewStepRequired::FillExistingStepLists() {
    CQueryStepInProjectSet links;
    if (!links.OpenSet()) {
        ShowMessage(L"Can't open ProjectStep table to set up existing step list!");
        return;
    }
    int32_t handled = -1;
    bool anyHandled = false;
    links.Guard([&] {
        for (; !links.IsEOF(); links.MoveNext()) {
            const int32_t stepID = links.m_StepID;
            if (anyHandled && stepID == handled) {
                continue;
            }
            CStepSet step;
            if (!step.OpenSet(stepID)) {
                ShowMessage(L"Can't open step table! (ID = " + std::to_wstring(stepID) + L")");
                handled = stepID;
                anyHandled = true;
                continue;
            }
            if (step.IsEOF()) {
                ShowMessage(L"Step table (ID = " + std::to_wstring(stepID) + L") is empty!");
                step.CloseSet();
                continue;
            }
            const std::wstring entry = step.m_StepName + L" (" + step.m_StepVersionName + L")";
            m_copyList.AddEntry(entry, step.m_StepID);
            if (links.m_ProcessID != m_ProcessID && !StepIsInProcess(stepID, m_ProcessID)) {
                m_linkList.AddEntry(entry, step.m_StepID);
            }
            step.CloseSet();
            handled = stepID;
            anyHandled = true;
        }
    });
    links.CloseSet();
}

void CNewStepRequired::OnSetActive() {
    EnableEntryControls();
}

void CNewStepRequired::SetChoice(int32_t radioID) {
    m_EnterNewChoice = radioID == ids::EnterNew;
    m_CopyChoice = radioID == ids::CopyExisting;
    m_LinkChoice = radioID == ids::LinkExisting;
    for (int32_t id : {ids::EnterNew, ids::CopyExisting, ids::LinkExisting}) {
        GetButton(id)->SetCheck(id == radioID ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CNewStepRequired::ChooseEnterNew() {
    SetChoice(ids::EnterNew);
    for (int32_t id : {ids::StepName, ids::StepVersion, ids::Facility}) {
        GetDlgItem(id)->EnableWindow(true);
    }
    m_copyList.EnableWindow(false);
    m_linkList.EnableWindow(false);
    m_flags.DataEntry = 1;
    if (m_flags.CleaningStep == 0) {
        EnableKeyLists(true);
        EnableUomSetLists(true);
    }
}

void CNewStepRequired::ChooseCopy() {
    SetChoice(ids::CopyExisting);
    for (int32_t id : {ids::StepName, ids::StepVersion, ids::Facility}) {
        GetDlgItem(id)->EnableWindow(false);
    }
    EnableKeyLists(false);
    EnableUomSetLists(false);
    m_copyList.EnableWindow(true);
    m_linkList.EnableWindow(false);
    m_flags.DataEntry = 0;
}

void CNewStepRequired::ChooseLink() {
    SetChoice(ids::LinkExisting);
    for (int32_t id : {ids::StepName, ids::StepVersion, ids::Facility}) {
        GetDlgItem(id)->EnableWindow(false);
    }
    EnableKeyLists(false);
    EnableUomSetLists(false);
    m_copyList.EnableWindow(false);
    m_linkList.EnableWindow(true);
    m_flags.DataEntry = 0;
}

void CNewStepRequired::PickKeyIntermediate(CMyComboBox& picked, CMyComboBox& other) {
    PickPureComponent(&picked);
    const int32_t kept = other.GetSelectedValue();
    other.ResetContent();
    FillPureComponentCombos({&other}, {kept});
}

bool CNewStepRequired::OnAccept() {
    if (!UpdateData(true)) {
        return false;
    }
    if (m_CopyChoice) {
        return AcceptCopy();
    }
    if (m_LinkChoice) {
        // Linking nothing would save nothing; ask for a step as the copy does.
        if (m_linkList.GetSelectedValue() == -1) {
            ShowMessage(L"Please select an existing step.");
            return false;
        }
        m_OutcomeCode = kStepLinked;
        return true;
    }
    if (!CheckEnteredStep()) {
        return false;
    }
    m_OutcomeCode = kStepEntered;
    return true;
}

bool CNewStepRequired::AcceptCopy() {
    const int32_t source = m_copyList.GetSelectedValue();
    if (source == -1) {
        ShowMessage(L"Please select an existing step.");
        return false;
    }
    CCopyStepDialog copy(source, m_ProcessID);
    if (!copy.CopyExistingStep()) {
        return false;
    }
    m_NewStepID = copy.m_NewStepID;
    m_OutcomeCode = kStepCopied;
    return true;
}
