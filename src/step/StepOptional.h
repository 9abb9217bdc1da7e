#pragma once

#include "forms/MyComboBox.h"
#include "intake/IntakeContext.h"
#include "step/CellTypeDialog.h"
#include "step/StepSheetContract.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCoeffModelDlgMgr;

// Which controls of the Optional page may be used, by the sheet's two flags. The governed
// controls are the four intermediate lists with their "..." buttons, both basis buttons, the
// output mixture's "Exclude Vapor Phase" and "Cells...".
struct CStepOptionalEnabling {
    bool cleaningBox = false;
    bool governed = false;
    bool operator==(const CStepOptionalEnabling&) const = default;
};
CStepOptionalEnabling StepOptionalEnabling(bool dataEntry, bool cleaningStep);

// "Optional" (dialog 245), the second page of the step sheet: cleaning step, start time,
// operating-instructions template, second and third inputs and outputs, batch size basis, the
// two vapour-phase choices, the step's cells ("Cells...") and its activity-coefficient model
// ("Emissions..."). The sheet loads and stores Values() (see StepSheetContract.h); after the
// [Step] row is saved, Finish writes what the cell types dialog and the sibling libraries hold.
// Showing the page changes no stored intermediate: each list selects its stored material by
// identifier, shows one that is no pure component as an entry of its own under the name the
// sheet loaded, and leaves a stored material without a name (not found) unshown but kept until
// the user chooses in that list.
class CStepOptional : public CStepOptionalBase {
public:
    enum : int32_t {
        IDD = 245,
        IDC_CLEANING_GROUP = 1230,
        IDC_CLEANING_STEP = 1231,
        IDC_START_TIME_GROUP = 1232,
        IDC_START_TIME = 1233,
        IDC_TEMPLATE = 1234,
        IDC_INPUT_GROUP = 1235,
        IDC_SECOND_INPUT = 1236,
        IDC_PICK_SECOND_INPUT = 1237,
        IDC_THIRD_INPUT = 1238,
        IDC_PICK_THIRD_INPUT = 1239,
        IDC_OUTPUT_GROUP = 1240,
        IDC_SECOND_OUTPUT = 1241,
        IDC_PICK_SECOND_OUTPUT = 1242,
        IDC_THIRD_OUTPUT = 1243,
        IDC_PICK_THIRD_OUTPUT = 1244,
        IDC_BASIS_GROUP = 1245,
        IDC_PURE_COMPONENTS = 1246,
        IDC_TOTAL_STREAM = 1247,
        IDC_EXCLUDE_GAS_PHASE = 1248,
        IDC_MIXTURE_GROUP = 1249,
        IDC_EXCLUDE_GAS_PHASE_FROM_KEY_OUTPUT = 1250,
        IDC_CELLS = 1251,
        IDC_EMISSIONS = 1252,
    };
    static constexpr int32_t kHelpTopic = 638;
    static constexpr int kCoefficients = 20;
    static constexpr uint32_t kNoCoefficient = 0xFFFFFFFFu;

    CStepOptional(const intake::CIntakeContext& ctx, CStepSheetFlags& flags);
    ~CStepOptional() override;

    bool SetStep(int32_t stepID) override;
    bool PageShown() const override { return m_shown; }
    CStepPagesData PagesData() const override;

    void OnSetActive() override;
    void OnHelp() override;

    int32_t StepID() const { return m_stepID; }
    // Item value of the template chosen, taken once the page has been shown; -1 for none.
    int32_t TemplateChoice() const { return m_template; }
    CCellTypeDialog& CellTypes() { return m_cellTypes; }
    // The manager made by the last "Emissions...", or null.
    CCoeffModelDlgMgr* CoefficientManager() const { return m_coefficientManager.get(); }
    const std::array<uint32_t, kCoefficients>& CoefficientIDs() const { return m_coefficientIDs; }
    const std::array<double, kCoefficients>& CoefficientValues() const {
        return m_coefficientValues;
    }
    bool CoefficientsConfirmed() const { return m_coefficientsConfirmed; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

private:
    std::array<intake::ui::CComboBox*, 4> IntermediateLists();
    // The four intermediate members, in the order of the lists.
    std::array<int32_t*, 4> IntermediateMembers();
    // Adds each list's own entry (see m_extraIntermediates), selecting it where `select` holds
    // its material.
    void AddExtraIntermediates(const std::vector<int32_t>& select);
    void EnableGoverned(bool enable);
    void OnCleaningStep();
    void OnPureComponents();
    void OnTotalStream();
    void OnPickIntermediate(intake::ui::CComboBox& list);
    void OnEmissions();

    bool m_shown = false;
    bool m_listsShown = false;
    // Per list: what the page selected when it was first shown (-1 keeps a stored value the
    // list cannot show until the user chooses), and the stored material that is no pure
    // component, shown as an entry of its own (name, identifier; -1 for none).
    std::array<int32_t, 4> m_shownIntermediates{-1, -1, -1, -1};
    std::array<std::pair<std::wstring, int32_t>, 4> m_extraIntermediates{
        {{L"", -1}, {L"", -1}, {L"", -1}, {L"", -1}}};
    int32_t m_stepID = -1;
    int32_t m_template = -1;
    std::array<uint32_t, kCoefficients> m_coefficientIDs;
    std::array<double, kCoefficients> m_coefficientValues;
    bool m_coefficientsConfirmed = false;

    CMyComboBox m_templateList;
    CMyComboBox m_secondInputList;
    CMyComboBox m_thirdInputList;
    CMyComboBox m_secondOutputList;
    CMyComboBox m_thirdOutputList;
    CCellTypeDialog m_cellTypes;
    std::unique_ptr<CCoeffModelDlgMgr> m_coefficientManager;
    const intake::CIntakeContext& m_ctx;
};
