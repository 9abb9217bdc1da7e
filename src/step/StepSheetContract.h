#pragma once

#include "intake/OleDateTime.h"
#include "intake/ui/PropertyPage.h"
#include "siblings/ActiformCoefficients.h"
#include "step/CellTypeWrite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// What the step sheet (CStepDialog) and its pages share.
//
// The sheet owns one CStepSheetFlags and hands it by reference to every page it creates; a page
// keeps the reference for its lifetime (the sheet outlives its pages' use of it). Pages read both
// flags each time they become active; the Required page writes DataEntry (its three choices), the
// Optional page writes CleaningStep (its "Cleaning Step" box).
//
// The Optional page derives from CStepOptionalBase. The sheet:
//   1. creates it with the flags: CStepOptional(CStepSheetFlags&);
//   2. calls SetStep(step) once from InitStepSheet (-1 for a new step: nothing is loaded);
//   3. for an existing step, fills Values() from the step's [Step] row (and the four names from
//      the materials database) before the page is first shown;
//   4. reads Values() and PageShown() into the value the save writes (the save writes
//      every [Step] column itself; the page writes none);
//   5. reads PagesData() into that value too (cell types, operating-instructions template,
//      coefficient model), which the save writes for a new or edited step only: a linked step is
//      shared by other processes and the page's state was never loaded from it.
// The Required page reads Values() for its comparisons of the key intermediates with the
// second and third inputs and outputs.
//
// The Comments page (CStepComments, from src/comments/) is expected to offer: construction with
// the comment folder text, SetStep(step) -> bool, called from InitStepSheet after the Optional
// page's, and its comments as they stand, which the save writes under the same rule (new or
// edited step only). It can take the flags to enable its view by DataEntry.

// What the Optional page hands the save besides its values: no page object runs inside it.
struct CStepPagesData {
    CStepCells Cells{-1, -1};
    std::optional<CActiformCoefficients> Coefficients; // confirmed in the model's dialog
    std::optional<int32_t> Template;                   // the page was shown: the template chosen
};

// The two flags of the sheet, as 32-bit integers (0 or 1).
struct CStepSheetFlags {
    int32_t DataEntry = 1;    // 1 while "Enter a New Step" is chosen or a step is edited
    int32_t CleaningStep = 0; // loaded from [CleaningFlag]; follows "Cleaning Step"
};

// The Optional page's members that travel to and from the [Step] row.
struct CStepOptionalValues {
    bool CleaningStep = false;
    // Initially the current local date and time, to the second; below 1.0 means a bare time of
    // day, to which the save adds today's date when the page has been shown.
    intake::COleDateTime StartTime = CurrentTimeToTheSecond();
    int32_t InputIntermediate2ID = -1; // -1: none
    int32_t InputIntermediate3ID = -1;
    int32_t OutputIntermediate2ID = -1;
    int32_t OutputIntermediate3ID = -1;
    // Names of the four intermediates, set by the sheet for an existing step; preselect lists.
    std::wstring InputIntermediate2Name;
    std::wstring InputIntermediate3Name;
    std::wstring OutputIntermediate2Name;
    std::wstring OutputIntermediate3Name;
    bool PureComponentsBasis = true; // [BatchSizeBase] "PureComp"
    bool TotalStreamBasis = false;   // [BatchSizeBase] "TotalStream"
    bool ExcludeGasPhase = false;    // [ExcludeGasPhase]
    bool ExcludeGasPhaseFromKeyOutput = false;
    int32_t ActivityCoefficientModel = -1; // -1: none, stored as null

    static intake::COleDateTime CurrentTimeToTheSecond();
};

inline intake::COleDateTime CStepOptionalValues::CurrentTimeToTheSecond() {
    const intake::COleDateTime now = intake::COleDateTime::GetCurrentTime();
    return intake::COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                                now.GetMinute(), now.GetSecond());
}

// The Optional page as the sheet and the Required page see it.
class CStepOptionalBase : public intake::ui::CPropertyPage {
public:
    CStepOptionalBase(intake::ui::CDialogTemplate form, CStepSheetFlags& flags)
        : CPropertyPage(std::move(form)), m_flags(flags) {}

    CStepOptionalValues& Values() { return m_values; }
    const CStepOptionalValues& Values() const { return m_values; }

    // Stores the step (-1 for a new one) and lets the page load what it keeps itself (cells).
    virtual bool SetStep(int32_t stepID) = 0;
    // The page has been displayed at least once.
    virtual bool PageShown() const = 0;
    // Cell types, template and coefficient model as the save is to write them.
    virtual CStepPagesData PagesData() const = 0;

protected:
    CStepSheetFlags& m_flags;
    CStepOptionalValues m_values;
};
