#pragma once

#include "comments/CommentArea.h"
#include "intake/IntakeContext.h"
#include "intake/ui/PropertyPage.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int32_t IDC_STEP_COMMENT_TYPE = 1058;
inline constexpr int32_t IDC_STEP_QUICK_VIEW = 1057;
inline constexpr int32_t IDC_STEP_EDIT_COMMENT = 1068;
inline constexpr int32_t kStepCommentsHelpTopic = 421;

// Dialog 246: the controls of the step sheet's page "Comments".
intake::ui::CDialogTemplate StepCommentsTemplate();

// The step sheet's page "Comments": the step's comments, one per comment type, in the step's own
// database. The sheet
//   1. creates it with the comment folder and, optionally, a test of its DataEntry flag;
//   2. calls SetStep(step) from InitStepSheet (-1 for a new step);
//   3. after the step is written (new or edited step only), calls Save(step).
// A page never shown saves nothing.
class CStepComments : public intake::ui::CPropertyPage {
public:
    // `viewEnabled` answers, each time the page becomes active, whether the QuickView may be
    // used (the sheet's DataEntry flag: entering a new step or editing one); empty means always.
    CStepComments(const intake::CIntakeContext& ctx, const std::wstring& commentFolder,
                  std::function<bool()> viewEnabled = {});

    // The step whose comments the page shows; -1 for a new step. Always true.
    bool SetStep(int32_t stepID);
    int32_t StepID() const { return m_StepID; }
    // Writes the touched comments under `stepID` (the new step's identifier for a new step);
    // false when one could not be written (the failure shown).
    bool Save(int32_t stepID) { return m_Comments.Save(stepID); }

    CCommentArea& Comments() { return m_Comments; }

    void OnSetActive() override;
    // Reads the controls (which stores the QuickView), then the size check.
    bool OnKillActive() override;
    void OnHelp() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;

private:
    int32_t m_StepID = -1;
    std::function<bool()> m_ViewEnabled;
    CCommentArea m_Comments;
    const intake::CIntakeContext& m_ctx;
};
