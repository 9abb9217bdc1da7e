#include "step/EditStepRequired.h"

#include "forms/PlantCombo.h"
#include "forms/PureComponentCombos.h"
#include "forms/SelectStored.h"
#include "intake/HostSession.h"
#include "platform/ui/DataExchange.h"
#include "siblings/SitewiseEntry.h"

using namespace intake::ui;
namespace ids = StepRequiredIds;

CDialogTemplate EditStepRequiredTemplate() {
    return {244,
            L"Required",
            {
                {ids::StepName, ControlKind::Edit, L"Step Name :"},
                {ids::StepVersion, ControlKind::Edit, L"Version :"},
                {ids::Facility, ControlKind::DropList, L"Facility :"},
                {ids::KeyInput, ControlKind::DropList, L"Key Input Intermediate :"},
                {ids::KeyInputPick, ControlKind::Button, L"...", 0, {}, Beside},
                {ids::KeyOutput, ControlKind::DropList, L"Key Output Intermediate :"},
                {ids::KeyOutputPick, ControlKind::Button, L"...", 0, {}, Beside},
                {ids::InputUomSet, ControlKind::DropList, L"Input Unit of Measure Set :"},
                {ids::OutputUomSet, ControlKind::DropList, L"Output Unit of Measure Set :"},
            }};
}

CEditStepRequired::CEditStepRequired(const intake::CIntakeContext& ctx, CStepSheetFlags& flags,
                                     const CStepOptionalValues& optional)
    : CStepRequired(ctx, EditStepRequiredTemplate(), flags, optional) {
    OnClicked(ids::KeyInputPick, [this] { PickKeyIntermediate(m_keyInputList, m_keyOutputList); });
    OnClicked(ids::KeyOutputPick, [this] { PickKeyIntermediate(m_keyOutputList, m_keyInputList); });
}

bool CEditStepRequired::OnInitDialog() {
    CStepRequired::OnInitDialog();
    FillEntryLists();
    // The stored plant by its identifier, so a plant name that could not be loaded (or a name
    // two plants share) still shows the step's own facility.
    if (m_LoadedPlantID == -1 || m_facilityList.SelectValue(m_LoadedPlantID) == CB_ERR) {
        // Reached when no plant was loaded or its identifier is not in the list: the name is tried
        // next, and without a name the first facility is shown.
        if (m_PlantName.empty()) {
            if (m_facilityList.GetCount() > 0) {
                m_facilityList.SetCurSel(0);
            }
        } else {
            m_facilityList.SelectString(-1, m_PlantName);
        }
    }
    // Has to follow the selection above, fallback included, since OnAccept treats this value as
    // "left as shown".
    m_ShownPlantID = m_facilityList.GetSelectedValue();
    SelectStored(m_keyInputList, m_KeyInputIntermediateID, m_KeyInputName);
    SelectStored(m_keyOutputList, m_KeyOutputIntermediateID, m_KeyOutputName);
    FillUomSetLists();
    return true;
}

void CEditStepRequired::OnSetActive() {
    EnableEntryControls();
}

void CEditStepRequired::PickKeyIntermediate(CMyComboBox& picked, CMyComboBox& other) {
    PickPureComponent(m_ctx, &picked);
    const int32_t otherValue = other.GetSelectedValue();
    const int32_t pickedValue = picked.GetSelectedValue();
    other.ResetContent();
    picked.ResetContent();
    FillPureComponentCombos(m_ctx, {&other, &picked}, {otherValue, pickedValue});
}

bool CEditStepRequired::OnAccept() {
    // The page is read first, so that the check and the plant comparison below work on what was
    // entered.
    if (!UpdateData(true) || !CheckEnteredStep()) {
        return false;
    }
    // A facility the page chose in place of the stored one is not the user's choice: only a
    // facility the user picked moves the step.
    if (m_PlantID == m_ShownPlantID && m_LoadedPlantID != -1) {
        m_PlantID = m_LoadedPlantID;
    }
    // Example: plant 7 was loaded but is not listed, so the page shows 3. Accepting 3 restores 7
    // and nothing moves; choosing 5 moves the step. With no plant loaded (-1) nothing is restored,
    // and the shown facility itself goes into the move.
    if (m_PlantID != m_LoadedPlantID) {
        MoveToFacility();
    }
    m_OutcomeCode = kStepEntered;
    return true;
}

void CEditStepRequired::MoveToFacility() {
    SitewiseEntry sitewise;
    if (sitewise.moveStepToFacility(SessionEquipDBFile(m_ctx), SessionStepDB(m_ctx, m_EditedStepID),
                                    m_PlantID) != 0) {
        SessionNoteStepChanged(m_ctx);
    } else {
        m_PlantID = m_LoadedPlantID;
    }
}
