#include "step/StepOptional.h"

#include "forms/PureComponentCombos.h"
#include "forms/SelectStored.h"
#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ResourceSource.h"
#include "records/StepSet.h"
#include "siblings/ActiformCoeffModelDlgMgr.h"
#include "siblings/ActiformResources.h"
#include "siblings/ProctextEntry.h"
#include "step/StepOptionalHelp.h"

#include <algorithm>
#include <vector>

using namespace intake::ui;

namespace {

constexpr wchar_t kCleaning[] = L" Cleaning ";
constexpr wchar_t kStartTime[] = L" Start Time ";
constexpr wchar_t kInput[] = L" Input ";
constexpr wchar_t kOutput[] = L" Output ";
constexpr wchar_t kBasis[] = L" Batch Size Basis";
constexpr wchar_t kMixture[] = L"Step Output Mixture";

// A control inside a group passes the same caption constant as the group's own row, so a caption
// has to be changed in the constant and not in one row. Two check boxes share the label "Exclude
// Vapor Phase"; their group and identifier tell them apart.
CDialogTemplate StepOptionalTemplate() {
    using P = CStepOptional;
    return {
        P::IDD,
        L"Optional",
        {
            {P::IDC_CLEANING_GROUP, ControlKind::Group, kCleaning},
            {P::IDC_CLEANING_STEP, ControlKind::CheckBox, L"Cleaning Step", 0, kCleaning},
            {P::IDC_START_TIME_GROUP, ControlKind::Group, kStartTime},
            {P::IDC_START_TIME, ControlKind::Edit, L"Date and Time:", 0, kStartTime},
            {P::IDC_TEMPLATE, ControlKind::DropList, L"Operating Instructions Template:", 0,
             kStartTime},
            {P::IDC_INPUT_GROUP, ControlKind::Group, kInput},
            {P::IDC_SECOND_INPUT, ControlKind::DropList, L"Second Input :", 0, kInput},
            {P::IDC_PICK_SECOND_INPUT, ControlKind::Button, L"...", 0, kInput, Beside},
            {P::IDC_THIRD_INPUT, ControlKind::DropList, L"Third Input :", 0, kInput},
            {P::IDC_PICK_THIRD_INPUT, ControlKind::Button, L"...", 0, kInput, Beside},
            {P::IDC_OUTPUT_GROUP, ControlKind::Group, kOutput},
            {P::IDC_SECOND_OUTPUT, ControlKind::DropList, L"Second Output :", 0, kOutput},
            {P::IDC_PICK_SECOND_OUTPUT, ControlKind::Button, L"...", 0, kOutput, Beside},
            {P::IDC_THIRD_OUTPUT, ControlKind::DropList, L"Third Output :", 0, kOutput},
            {P::IDC_PICK_THIRD_OUTPUT, ControlKind::Button, L"...", 0, kOutput, Beside},
            {P::IDC_BASIS_GROUP, ControlKind::Group, kBasis},
            {P::IDC_PURE_COMPONENTS, ControlKind::RadioButton,
             L"Pure Components (for Life Sciences or Chemicals)", 0, kBasis},
            {P::IDC_TOTAL_STREAM, ControlKind::RadioButton,
             L"Final Vessel Contents or Total Stream (for Foods or Consumer Products)", 0, kBasis},
            {P::IDC_EXCLUDE_GAS_PHASE, ControlKind::CheckBox, L"Exclude Vapor Phase", 0, kBasis},
            {P::IDC_MIXTURE_GROUP, ControlKind::Group, kMixture},
            {P::IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT, ControlKind::CheckBox,
             L"Exclude Vapor Phase", 0, kMixture},
            {P::IDC_CELLS, ControlKind::Button, L"Cells...", 0, kMixture},
            {P::IDC_EMISSIONS, ControlKind::Button, L"Emissions...", 0, kMixture, Beside},
        }};
}

// IDC_EXCLUDE_GAS_PHASE is left out because its enabling follows the chosen basis, not the
// cleaning flag: OnInitDialog and the two basis handlers set it. The cleaning box is left out too,
// or ticking it would disable the control needed to untick it.
constexpr int32_t kGovernedControls[] = {
    CStepOptional::IDC_SECOND_INPUT,
    CStepOptional::IDC_PICK_SECOND_INPUT,
    CStepOptional::IDC_THIRD_INPUT,
    CStepOptional::IDC_PICK_THIRD_INPUT,
    CStepOptional::IDC_SECOND_OUTPUT,
    CStepOptional::IDC_PICK_SECOND_OUTPUT,
    CStepOptional::IDC_THIRD_OUTPUT,
    CStepOptional::IDC_PICK_THIRD_OUTPUT,
    CStepOptional::IDC_PURE_COMPONENTS,
    CStepOptional::IDC_TOTAL_STREAM,
    CStepOptional::IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT,
    CStepOptional::IDC_CELLS,
};

// The Actiform library's forms are current in the context while its dialog runs.
class CResourceSourceScope {
public:
    CResourceSourceScope(const intake::CIntakeContext& ctx, const CResourceSource& source)
        : m_ctx(ctx), m_previous(ctx.SetResourceSource(&source)) {}
    ~CResourceSourceScope() { m_ctx.SetResourceSource(m_previous); }
    CResourceSourceScope(const CResourceSourceScope&) = delete;
    CResourceSourceScope& operator=(const CResourceSourceScope&) = delete;

private:
    const intake::CIntakeContext& m_ctx;
    const CResourceSource* m_previous;
};

intake::CDatabase* StepDatabase(const intake::CIntakeContext& ctx, int32_t stepID) {
    return stepID == -1 ? nullptr : SessionStepDB(ctx, stepID);
}

} // namespace

// Data entry is needed for both results, and a cleaning step takes away the governed controls
// only. For example (true, true) gives {true, false}, so the user can still untick the box, while
// (false, false) gives {false, false}.
CStepOptionalEnabling StepOptionalEnabling(bool dataEntry, bool cleaningStep) {
    return {dataEntry, dataEntry && !cleaningStep};
}

CStepOptional::CStepOptional(const intake::CIntakeContext& ctx, CStepSheetFlags& flags)
    : CStepOptionalBase(StepOptionalTemplate(), flags), m_cellTypes(ctx), m_ctx(ctx) {
    m_coefficientIDs.fill(kNoCoefficient);
    m_coefficientValues.fill(1e35);
    BindControl(IDC_TEMPLATE, m_templateList);
    BindControl(IDC_SECOND_INPUT, m_secondInputList);
    BindControl(IDC_THIRD_INPUT, m_thirdInputList);
    BindControl(IDC_SECOND_OUTPUT, m_secondOutputList);
    BindControl(IDC_THIRD_OUTPUT, m_thirdOutputList);
    OnClicked(IDC_CLEANING_STEP, [this] { OnCleaningStep(); });
    OnClicked(IDC_PURE_COMPONENTS, [this] { OnPureComponents(); });
    OnClicked(IDC_TOTAL_STREAM, [this] { OnTotalStream(); });
    OnClicked(IDC_PICK_SECOND_INPUT, [this] { OnPickIntermediate(m_secondInputList); });
    OnClicked(IDC_PICK_THIRD_INPUT, [this] { OnPickIntermediate(m_thirdInputList); });
    OnClicked(IDC_PICK_SECOND_OUTPUT, [this] { OnPickIntermediate(m_secondOutputList); });
    OnClicked(IDC_PICK_THIRD_OUTPUT, [this] { OnPickIntermediate(m_thirdOutputList); });
    OnClicked(IDC_CELLS, [this] { m_cellTypes.DoModal(); });
    OnClicked(IDC_EMISSIONS, [this] { OnEmissions(); });
}

// Defined here and not in the header because the unique_ptr needs the complete CCoeffModelDlgMgr
// type to delete it, and the header only declares that class.
CStepOptional::~CStepOptional() = default;

// A new step (-1) has no stored cells, so the cell types dialog keeps its initial state.
bool CStepOptional::SetStep(int32_t stepID) {
    m_stepID = stepID;
    if (stepID != -1) {
        m_cellTypes.Load(stepID);
    }
    return true;
}

// The order is second input, third input, second output, third output. IntermediateMembers, the
// names in OnInitDialog, m_shownIntermediates and m_extraIntermediates are indexed the same way,
// so a change of order here must be made in all of them.
std::array<CComboBox*, 4> CStepOptional::IntermediateLists() {
    return {&m_secondInputList, &m_thirdInputList, &m_secondOutputList, &m_thirdOutputList};
}

void CStepOptional::DoDataExchange(CDataExchange& dx) {
    DDX_Check(dx, IDC_CLEANING_STEP, m_values.CleaningStep);
    DDX_Text(dx, IDC_START_TIME, m_values.StartTime);
    DDX_Check(dx, IDC_EXCLUDE_GAS_PHASE, m_values.ExcludeGasPhase);
    DDX_Check(dx, IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT, m_values.ExcludeGasPhaseFromKeyOutput);
    // An intermediate follows its list, except while an empty list stands for a stored value it
    // cannot show (no name to show it by): merely looking at the page changes nothing stored.
    if (m_listsShown) {
        const auto lists = IntermediateLists();
        const auto members = IntermediateMembers();
        for (size_t i = 0; i < lists.size(); ++i) {
            const int32_t selected = lists[i]->GetSelectedValue();
            // Suppose material 57 is stored without a name: the list showed -1 and still selects
            // -1, so 57 stays. If the list first showed 12 and the user clears it, the selection
            // is -1 but the shown value is not, so -1 is written.
            if (selected != -1 || m_shownIntermediates[i] != -1) {
                *members[i] = selected;
            }
        }
    }
    // Until the page is shown the template list is empty, and m_template stays at -1; Finish tests
    // the same flag before it writes the choice.
    if (m_shown) {
        m_template = m_templateList.GetSelectedValue();
    }
}

bool CStepOptional::OnInitDialog() {
    CStepOptionalBase::OnInitDialog();
    m_shown = true;

    const auto lists = IntermediateLists();
    const auto members = IntermediateMembers();
    FillPureComponentCombos(m_ctx, {lists.begin(), lists.end()});
    const std::wstring* names[] = {
        &m_values.InputIntermediate2Name, &m_values.InputIntermediate3Name,
        &m_values.OutputIntermediate2Name, &m_values.OutputIntermediate3Name};
    std::vector<int32_t> stored;
    for (size_t i = 0; i < lists.size(); ++i) {
        stored.push_back(*members[i]);
        SelectStored(*lists[i], stored[i], *names[i]);
        // A stored material that is no pure component (a mixture, the step's own output
        // mixture) is shown under its name as an entry of its own, so it stays visible and
        // can be removed or replaced like any other choice.
        if (stored[i] != -1 && !names[i]->empty() && lists[i]->GetSelectedValue() != stored[i]) {
            m_extraIntermediates[i] = {*names[i], stored[i]};
        }
    }
    AddExtraIntermediates(stored);
    for (size_t i = 0; i < lists.size(); ++i) {
        m_shownIntermediates[i] = lists[i]->GetSelectedValue();
    }
    m_listsShown = true;

    CButton* pure = GetButton(IDC_PURE_COMPONENTS);
    CButton* total = GetButton(IDC_TOTAL_STREAM);
    if (m_values.PureComponentsBasis) {
        pure->SetCheck(BST_CHECKED);
        total->SetCheck(BST_UNCHECKED);
        m_values.TotalStreamBasis = false;
    } else if (m_values.TotalStreamBasis) {
        total->SetCheck(BST_CHECKED);
        pure->SetCheck(BST_UNCHECKED);
        m_values.PureComponentsBasis = false;
    }
    GetDlgItem(IDC_EXCLUDE_GAS_PHASE)->EnableWindow(!m_values.PureComponentsBasis);
    GetDlgItem(IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT)->EnableWindow(true);

    ProctextEntry(m_ctx).populateOperatingInstructionsTemplateCombo(StepDatabase(m_ctx, m_stepID),
                                                                    &m_templateList);
    return true;
}

// Reads the sheet's flags and not m_values, so a change made to them elsewhere takes effect when
// the user comes back to this page.
void CStepOptional::OnSetActive() {
    const CStepOptionalEnabling enabling =
        StepOptionalEnabling(m_flags.DataEntry != 0, m_flags.CleaningStep != 0);
    GetDlgItem(IDC_CLEANING_STEP)->EnableWindow(enabling.cleaningBox);
    EnableGoverned(enabling.governed);
}

void CStepOptional::EnableGoverned(bool enable) {
    for (int32_t id : kGovernedControls) {
        GetDlgItem(id)->EnableWindow(enable);
    }
}

// The governed controls get the value from before the click, which is the opposite of the new one.
// Ticking the box: false disables them, then the value becomes true and the flag 1. Moving the
// toggle above the first line would reverse the enabling.
void CStepOptional::OnCleaningStep() {
    EnableGoverned(m_values.CleaningStep);
    m_values.CleaningStep = !m_values.CleaningStep;
    m_flags.CleaningStep = m_values.CleaningStep ? 1 : 0;
}

// The radio buttons are not part of DoDataExchange, so this handler and OnTotalStream set the two
// flags and both check marks themselves and keep exactly one basis chosen.
void CStepOptional::OnPureComponents() {
    m_values.PureComponentsBasis = true;
    m_values.TotalStreamBasis = false;
    GetButton(IDC_PURE_COMPONENTS)->SetCheck(BST_CHECKED);
    GetButton(IDC_TOTAL_STREAM)->SetCheck(BST_UNCHECKED);
    GetDlgItem(IDC_EXCLUDE_GAS_PHASE)->EnableWindow(false);
}

void CStepOptional::OnTotalStream() {
    m_values.PureComponentsBasis = false;
    m_values.TotalStreamBasis = true;
    GetButton(IDC_TOTAL_STREAM)->SetCheck(BST_CHECKED);
    GetButton(IDC_PURE_COMPONENTS)->SetCheck(BST_UNCHECKED);
    GetDlgItem(IDC_EXCLUDE_GAS_PHASE)->EnableWindow(true);
}

void CStepOptional::OnPickIntermediate(CComboBox& list) {
    const auto lists = IntermediateLists();
    const auto picked = std::find(lists.begin(), lists.end(), &list) - lists.begin();
    // The picker reselects pure components only: a list's own entry is kept here.
    const int32_t before = list.GetSelectedValue();
    PickPureComponent(m_ctx, &list);
    std::vector<int32_t> keep;
    for (size_t i = 0; i < lists.size(); ++i) {
        const bool ownEntry = static_cast<ptrdiff_t>(i) == picked && before != -1 &&
                              before == m_extraIntermediates[i].second;
        keep.push_back(ownEntry ? before : lists[i]->GetSelectedValue());
        lists[i]->ResetContent();
    }
    FillPureComponentCombos(m_ctx, {lists.begin(), lists.end()}, keep);
    AddExtraIntermediates(keep);
}

// Lists without an own entry are skipped. A `select` shorter than the four lists is allowed: the
// entry is then added without being selected.
void CStepOptional::AddExtraIntermediates(const std::vector<int32_t>& select) {
    const auto lists = IntermediateLists();
    for (size_t i = 0; i < lists.size(); ++i) {
        const auto& [name, materialID] = m_extraIntermediates[i];
        if (materialID == -1) {
            continue;
        }
        lists[i]->AddEntry(name, materialID);
        if (i < select.size() && select[i] == materialID) {
            lists[i]->SelectValue(materialID);
        }
    }
}

std::array<int32_t*, 4> CStepOptional::IntermediateMembers() {
    return {&m_values.InputIntermediate2ID, &m_values.InputIntermediate3ID,
            &m_values.OutputIntermediate2ID, &m_values.OutputIntermediate3ID};
}

void CStepOptional::OnEmissions() {
    CResourceSourceScope resources(m_ctx, ActiformResources());
    m_coefficientManager = std::make_unique<CCoeffModelDlgMgr>(m_ctx, m_stepID, -1, -1, 1,
                                                               static_cast<unsigned long>(-1));
    CCoeffModelDlgMgr& manager = *m_coefficientManager;
    if (m_values.ActivityCoefficientModel == -1) {
        CStepSet step(m_ctx);
        if (step.OpenSet(m_stepID)) {
            if (!step.Guard([&] {
                    if (!step.IsEOF()) {
                        const bool none = step.IsFieldNull(&step.m_ActivityCoefficientModel);
                        manager.setModelID(static_cast<unsigned long>(
                            none ? -1 : step.m_ActivityCoefficientModel));
                    }
                })) {
                ShowFailure(m_ctx, step);
            }
            step.CloseSet();
        } else {
            ShowFailure(m_ctx, step);
        }
    } else {
        manager.setStepModelID(static_cast<unsigned long>(m_values.ActivityCoefficientModel));
    }
    manager.setStepArrays(m_coefficientIDs.data(), m_coefficientValues.data());
    manager.SetSaveMng(m_coefficientsConfirmed);
    manager.loadDialog();
    if (manager.DoModal() != 1) {
        return;
    }
    m_values.ActivityCoefficientModel =
        manager.getUseCorvane() ? static_cast<int32_t>(manager.getModelID()) : -1;
    manager.getCoefficientArrays(m_coefficientIDs.data(), m_coefficientValues.data());
    m_coefficientsConfirmed = true;
    manager.SetSaveMng(true);
}

CStepPagesData CStepOptional::PagesData() const {
    CStepPagesData data;
    if (!m_values.CleaningStep) {
        data.Cells = m_cellTypes.Cells();
    }
    if (m_coefficientManager && m_coefficientManager->Confirmed()) {
        data.Coefficients = m_coefficientManager->Values();
    }
    if (m_shown) {
        data.Template = m_template;
    }
    return data;
}

void CStepOptional::OnHelp() {
    ShowStepOptionalHelp(m_ctx, kHelpTopic);
}
