#include "step/NewStepRequired.h"

#include "forms/ListNotify.h"
#include "forms/MaterialLists.h"
#include "forms/PlantCombo.h"
#include "forms/PureComponentCombos.h"
#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/ui/Button.h"
#include "intake/ui/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "step/CopyStepDialog.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace intake::ui;
namespace ids = StepRequiredIds;

CDialogTemplate NewStepRequiredTemplate() {
    // The same text titles the group box and is given to each control inside it, so it is kept in
    // one string. The copy and link lists start disabled to match the "Enter a New Step" button
    // that OnInitDialog checks.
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

CNewStepRequired::CNewStepRequired(const intake::CIntakeContext& ctx, CStepSheetFlags& flags,
                                   const CStepOptionalValues& optional)
    : CStepRequired(ctx, NewStepRequiredTemplate(), flags, optional) {
    BindControl(ids::CopyList, m_copyList);
    BindControl(ids::LinkList, m_linkList);
    OnClicked(ids::EnterNew, [this] { ChooseEnterNew(); });
    OnClicked(ids::CopyExisting, [this] { ChooseCopy(); });
    OnClicked(ids::LinkExisting, [this] { ChooseLink(); });
    OnClicked(ids::KeyInputPick, [this] { PickKeyIntermediate(m_keyInputList, m_keyOutputList); });
    OnClicked(ids::KeyOutputPick, [this] { PickKeyIntermediate(m_keyOutputList, m_keyInputList); });
}

// The process identifier set here decides which steps can be linked and where AcceptCopy puts the
// copy.
bool CNewStepRequired::SetStepContext(int32_t stepID, int32_t processID) {
    m_EditedStepID = stepID;
    m_ProcessID = processID;
    return true;
}

void CNewStepRequired::DoDataExchange(CDataExchange& dx) {
    CStepRequired::DoDataExchange(dx);
    // The linked step becomes m_NewStepID only when values are read from the page and linking is
    // chosen. With nothing selected (-1) the member keeps its value, and OnAccept then refuses the
    // page.
    if (dx.m_bSaveAndValidate && m_listsReady && m_LinkChoice) {
        const int32_t linked = m_linkList.GetSelectedValue();
        if (linked != -1) {
            m_NewStepID = linked;
        }
    }
}

bool CNewStepRequired::OnInitDialog() {
    CStepRequired::OnInitDialog();
    m_listsReady = true;
    m_plantsRead = FillPlantCombo(m_ctx, &m_facilityList);
    // The key lists show "NITROGEN" at once; their thousands of entries are read only when a
    // list is needed (dropped down, typed into, read), so the page opens at any size.
    CComboBox* const keyLists[] = {&m_keyInputList, &m_keyOutputList};
    m_materialsRead = DeferPureComponentCombos(m_ctx, keyLists, L"NITROGEN");
    SelectStartingFacility();
    FillExistingStepLists();
    GetButton(ids::EnterNew)->SetCheck(BST_CHECKED);
    GetButton(ids::CopyExisting)->SetCheck(BST_UNCHECKED);
    FillUomSetLists();
    NotifyListFilled(m_ctx, &m_linkList);
    NotifyListFilled(m_ctx, &m_copyList);
    GotoDlgCtrl(GetDlgItem(ids::StepName)); // typing starts in the name, not on a choice
    return true;
}

// Tries the given plant name first, then "Generic Plant", then the first facility. When the plants
// could not be read and no name was given, nothing is selected.
void CNewStepRequired::SelectStartingFacility() {
    if (!m_PlantName.empty()) {
        m_facilityList.SelectString(-1, m_PlantName);
        return;
    }
    // The facility list holds the plants as read for it: no second read of the table.
    if (!m_plantsRead) {
        return;
    }
    const auto& entries = m_facilityList.Entries();
    // The whole text must match: a list holding only "Generic Plant 2" falls through to its first
    // entry.
    const bool generic = std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.text == L"Generic Plant";
    });
    if (generic) {
        m_facilityList.SelectString(-1, L"Generic Plant");
    } else if (m_facilityList.GetCount() > 0) {
        m_facilityList.SetCurSel(0);
    }
}

namespace {

// The first row of a step's own [Step] table, as the lists show it.
struct CStepNameRow {
    // Starts as Unreadable, so the early return on a failed query needs no assignment.
    enum { Read, Unreadable, Empty } outcome = Unreadable;
    int32_t stepID = -1;
    std::wstring entry; // "name (version)"
};

CStepNameRow ReadStepName(const intake::CIntakeContext& ctx, int32_t stepID) {
    CStepNameRow row;
    bool any = false;
    static const std::string kFirstStep = "SELECT \"StepID\", \"StepName\", \"StepVersionName\" "
                                          "FROM \"Step\" ORDER BY _rowid_ LIMIT 1";
    if (!QueryRows(ctx, SessionStepDB(ctx, stepID), kFirstStep, {},
                   [&](const intake::CStatement& step) {
                       any = true;
                       row.stepID = ColumnId(step, 0);
                       row.entry = ColumnText(step, 1) + L" (" + ColumnText(step, 2) + L")";
                   })) {
        return row;
    }
    row.outcome = any ? CStepNameRow::Read : CStepNameRow::Empty;
    return row;
}

} // namespace

void CNewStepRequired::FillExistingStepLists() {
    // Every link of the project, then the steps already in this process, each read once and
    // only for the columns the lists need.
    std::vector<std::pair<int32_t, int32_t>> links; // step, process
    if (!QueryStoredColumns(m_ctx, SessionProjectDB(m_ctx), L"[QryStepInProject]",
                            L"\"StepID\", \"ProcessID\"", {}, {},
                            [&](const intake::CStatement& row) {
                                links.emplace_back(ColumnId(row, 0), ColumnId(row, 1));
                            })) {
        ShowMessage(m_ctx, L"Can't open ProjectStep table to set up existing step list!");
        return;
    }
    std::set<int32_t> inProcess;
    bool inProcessRead = false;
    std::vector<intake::ui::CComboBox::Entry> copies;
    std::vector<intake::ui::CComboBox::Entry> linkable;
    int32_t handled = -1;
    bool anyHandled = false;
    for (const auto& [stepID, processID] : links) {
        if (anyHandled && stepID == handled) {
            continue;
        }
        const CStepNameRow step = ReadStepName(m_ctx, stepID);
        if (step.outcome == CStepNameRow::Unreadable) {
            ShowMessage(m_ctx, L"Can't open step table! (ID = " + std::to_wstring(stepID) + L")");
            handled = stepID;
            anyHandled = true;
            continue;
        }
        if (step.outcome == CStepNameRow::Empty) {
            ShowMessage(m_ctx, L"Step table (ID = " + std::to_wstring(stepID) + L") is empty!");
            continue;
        }
        copies.push_back({step.entry, step.stepID});
        if (processID != m_ProcessID) {
            if (!inProcessRead) {
                inProcessRead = true;
                QueryStoredColumns(
                    m_ctx, SessionProjectDB(m_ctx), L"[QryStepInProcessVersion]", L"\"StepID\"", {},
                    {{L"pProcessID", intake::CDbValue{int64_t{m_ProcessID}}}},
                    [&](const intake::CStatement& row) { inProcess.insert(ColumnId(row, 0)); });
            }
            if (inProcess.count(stepID) == 0) {
                linkable.push_back({step.entry, step.stepID});
            }
        }
        handled = stepID;
        anyHandled = true;
    }
    m_copyList.AddEntries(std::move(copies));
    m_linkList.AddEntries(std::move(linkable));
}

void CNewStepRequired::OnSetActive() {
    EnableEntryControls();
}

// Keeps the three choice members and the three buttons in agreement, with exactly one of each set
// for a radio identifier of this page. OnAccept and DoDataExchange read the members, not the
// buttons.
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
    // With CleaningStep set, the key and unit lists are left as they are, so returning to this
    // choice does not open them for a cleaning step.
    if (m_flags.CleaningStep == 0) {
        EnableKeyLists(true);
        EnableUomSetLists(true);
    }
}

// The entry fields are disabled because the name, version and facility are not taken from them for
// a copy. DataEntry goes to 0 to tell users of the flags that nothing is being typed in.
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

// Mirrors ChooseCopy with the link list enabled instead; a control added to the page needs
// handling in all three Choose methods.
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
    PickPureComponent(m_ctx, &picked);
    const int32_t kept = other.GetSelectedValue();
    other.ResetContent();
    FillPureComponentCombos(m_ctx, {&other}, {kept});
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
            ShowMessage(m_ctx, L"Please select an existing step.");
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
        ShowMessage(m_ctx, L"Please select an existing step.");
        return false;
    }
    CCopyStepDialog copy(m_ctx, source, m_ProcessID);
    if (!copy.CopyExistingStep()) {
        return false;
    }
    m_NewStepID = copy.m_NewStepID;
    m_OutcomeCode = kStepCopied;
    return true;
}
