#pragma once

#include "step/StepRequired.h"

// The Required page of the step sheet for a new step (dialog 243): enter a new step, copy an
// existing step of the project, or link one into the process.
class CNewStepRequired : public CStepRequired {
public:
    CNewStepRequired(const intake::CIntakeContext& ctx, CStepSheetFlags& flags,
                     const CStepOptionalValues& optional);

    // Keeps the step as the edited step and the process.
    bool SetStepContext(int32_t stepID, int32_t processID) override;

    void OnSetActive() override;
    bool OnAccept() override;

    bool m_EnterNewChoice = true;
    bool m_CopyChoice = false;
    bool m_LinkChoice = false;
    int32_t m_ProcessID = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

private:
    void FillExistingStepLists();
    void SelectStartingFacility();
    void ChooseEnterNew();
    void ChooseCopy();
    void ChooseLink();
    void SetChoice(int32_t radioID);
    void PickKeyIntermediate(CMyComboBox& picked, CMyComboBox& other);
    bool AcceptCopy();

    CMyComboBox m_copyList;
    CMyComboBox m_linkList;
};

intake::ui::CDialogTemplate NewStepRequiredTemplate();
