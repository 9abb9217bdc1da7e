#pragma once

#include "forms/MyComboBox.h"
#include "intake/IntakeContext.h"
#include "step/StepEntryChecks.h"
#include "step/StepSheetContract.h"

#include <cstdint>
#include <string>

namespace intake::ui {
class CEdit;
}

// Control ids of the two Required pages; the controls both have carry the same id.
namespace StepRequiredIds {
constexpr int32_t EnterNew = 1000; // radio, new-step page only
constexpr int32_t StepName = 1001;
constexpr int32_t StepVersion = 1002;
constexpr int32_t Facility = 1003;
constexpr int32_t KeyInput = 1004;
constexpr int32_t KeyInputPick = 1005;
constexpr int32_t KeyOutput = 1006;
constexpr int32_t KeyOutputPick = 1007;
constexpr int32_t InputUomSet = 1008;
constexpr int32_t OutputUomSet = 1009;
constexpr int32_t CopyExisting = 1010; // radio, new-step page only
constexpr int32_t CopyList = 1011;
constexpr int32_t LinkExisting = 1012; // radio, new-step page only
constexpr int32_t LinkList = 1013;
} // namespace StepRequiredIds

// The base of the step sheet's two Required pages: what the sheet and the save read from the
// page, the entry lists both pages have, their enabling by the sheet's flags and the checks of
// entered values.
class CStepRequired : public intake::ui::CPropertyPage {
public:
    // Outcome codes.
    static constexpr int32_t kNothingAccepted = 0;
    static constexpr int32_t kStepEntered = 2;
    static constexpr int32_t kStepCopied = 3;
    static constexpr int32_t kStepLinked = 4;

    CStepRequired(const intake::CIntakeContext& ctx, intake::ui::CDialogTemplate form,
                  CStepSheetFlags& flags, const CStepOptionalValues& optional);

    // The base keeps nothing.
    virtual bool SetStepContext(int32_t stepID, int32_t processID);

    void OnHelp() override;

    int32_t m_NewStepID = -1;    // created, copied or chosen for linking
    int32_t m_EditedStepID = -1; // the sheet's step, -1 for a new one
    int32_t m_StartUnitProcedureID = -1;
    std::wstring m_StepName;
    std::wstring m_StepVersionName;
    std::wstring m_PlantName; // preselects the facility list
    std::wstring m_KeyInputName;
    std::wstring m_KeyOutputName;
    int32_t m_PlantID = -1;
    int32_t m_KeyInputIntermediateID = -1;
    int32_t m_KeyOutputIntermediateID = -1;
    int32_t m_InputUOMSetID = -1;
    int32_t m_OutputUOMSetID = -1;
    int32_t m_LoadedPlantID = -1; // the plant as loaded
    int32_t m_OutcomeCode = kNothingAccepted;

    intake::ui::CEdit* NameBox() const;

protected:
    virtual int32_t HelpTopic() const { return 637; }

    // Name and version always; the list values once the lists are ready.
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

    // Marks the lists ready and fills the facility list and the two key lists.
    void FillEntryLists();
    void FillUomSetLists();
    // The enabling of the entry controls by the sheet's data-entry and cleaning-step flags.
    void EnableEntryControls();
    void EnableKeyLists(bool enable);
    void EnableUomSetLists(bool enable);

    // The checks of entered values, then the uniqueness of name and version; false after the
    // failing check has shown its message and moved page and focus as it should.
    bool CheckEnteredStep();

    intake::ui::CControl* ControlOf(StepEntryField field) const;
    void BringForward();

    CStepSheetFlags& m_flags;
    const CStepOptionalValues& m_optional;
    bool m_listsReady = false;
    bool m_plantsRead = false;   // the facility list holds every plant
    bool m_materialsRead = true; // false when the key intermediates' lists could not be filled
    CMyComboBox m_facilityList;
    CMyComboBox m_keyInputList;
    CMyComboBox m_keyOutputList;
    CMyComboBox m_inputSetList;
    CMyComboBox m_outputSetList;

protected:
    const intake::CIntakeContext& m_ctx;
};
