/*
 * Offers two optional settings, a cleaning check box and a start time. A click on the box flips
 * the value in m_values and copies it as 1 or 0 to the flags shared through the sheet, while the
 * start time travels through DoDataExchange.
 */
#include "step/StepPagePlaceholders.h"

#include "platform/ui/DataExchange.h"

using namespace intake::ui;

namespace {
constexpr int32_t kCleaningStep = 1100;
constexpr int32_t kStartTime = 1101;
} // namespace

CStepOptionalPlaceholder::CStepOptionalPlaceholder(CStepSheetFlags& flags)
    : CStepOptionalBase(
          {245,
           L"Optional",
           {
               {IDC_STATIC, ControlKind::Group, L" Cleaning "},
               {kCleaningStep, ControlKind::CheckBox, L"Cleaning Step", 0, L" Cleaning "},
               {IDC_STATIC, ControlKind::Group, L" Start Time "},
               {kStartTime, ControlKind::Edit, {}, 0, L" Start Time "},
           }},
          flags) {
    OnClicked(kCleaningStep, [this] {
        m_values.CleaningStep = !m_values.CleaningStep;
        m_flags.CleaningStep = m_values.CleaningStep ? 1 : 0;
    });
}

bool CStepOptionalPlaceholder::SetStep(int32_t stepID) {
    m_stepID = stepID;
    return true;
}

bool CStepOptionalPlaceholder::OnInitDialog() {
    m_shown = true;
    return CStepOptionalBase::OnInitDialog();
}

void CStepOptionalPlaceholder::OnSetActive() {
    GetDlgItem(kCleaningStep)->EnableWindow(m_flags.DataEntry != 0);
}

void CStepOptionalPlaceholder::DoDataExchange(CDataExchange& dx) {
    // The exchange works on a local copy, so reading the box back does not change m_values; the
    // click handler does that.
    bool cleaning = m_values.CleaningStep;
    DDX_Check(dx, kCleaningStep, cleaning);
    DDX_Text(dx, kStartTime, m_values.StartTime);
}
