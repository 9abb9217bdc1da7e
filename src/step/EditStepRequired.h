#pragma once

#include "step/StepRequired.h"

// The Required page of the step sheet for an existing step (dialog 244). A facility the user
// chose in place of the one shown moves the step to it when the page accepts, before the step is
// saved; left as shown, the step keeps the plant it was loaded with.
class CEditStepRequired : public CStepRequired {
public:
    CEditStepRequired(const intake::CIntakeContext& ctx, CStepSheetFlags& flags,
                      const CStepOptionalValues& optional);

    void OnSetActive() override;
    bool OnAccept() override;

protected:
    int32_t HelpTopic() const override { return 20096; }
    bool OnInitDialog() override;

private:
    // "..." beside a key list: pick in `picked`, then refill both lists keeping their choices,
    // `other` first.
    void PickKeyIntermediate(CMyComboBox& picked, CMyComboBox& other);
    void MoveToFacility();

    int32_t m_ShownPlantID = -1; // the facility selected when the page was first shown
};

intake::ui::CDialogTemplate EditStepRequiredTemplate();
