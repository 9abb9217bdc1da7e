#pragma once

#include "forms/MyComboBox.h"
#include "intake/IntakeContext.h"
#include "intake/OleDateTime.h"
#include "intake/ui/PropertyPage.h"

#include <cstdint>

inline constexpr int32_t IDC_PROCESS_START_DATE_TIME = 1052;
inline constexpr int32_t IDC_PROCESS_OUTPUT_UOM_SET = 1056;

// Dialog 248: the controls of the process sheet's optional page.
intake::ui::CDialogTemplate ProcessOptionalTemplate();

// The process sheet's page "Optional": the start date and time and the output unit-of-measure
// set. Both have defaults, so the save reads them whether or not the user opened the page.
class CProcessOptional : public intake::ui::CPropertyPage {
public:
    // The start date-time is now, to the second (invalid when the local time is unknown).
    explicit CProcessOptional(const intake::CIntakeContext& ctx);

    void OnHelp() override;

    bool m_Shown = false;          // the page's window has been built
    int32_t m_OutputUOMSetID = -1; // -1: none chosen
    intake::COleDateTime m_StartDateTime;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

private:
    CMyComboBox m_OutputUOMSetList;
    const intake::CIntakeContext& m_ctx;
};
