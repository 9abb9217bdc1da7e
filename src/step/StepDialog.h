#pragma once

#include "comments/StepComments.h"
#include "intake/IntakeContext.h"
#include "intake/ui/PropertySheet.h"
#include "records/SaveOutcome.h"
#include "step/StepOptional.h"
#include "step/StepRequired.h"
#include "step/StepSheetContract.h"
#include "step/StepValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The step sheet: the Required page (new or edit), "Optional" and "Comments", with the context
// the pages and the save share. NewOrEditStep builds it, calls InitStepSheet and runs it; once
// every page has accepted, OK runs SaveStep, and a conflict with another host's change keeps
// the sheet open.
class CStepDialog : public intake::ui::CPropertySheet {
public:
    // A new step when `stepID` is -1 (the new-step page), else an existing one (the edit page).
    CStepDialog(const intake::CIntakeContext& ctx, const std::wstring& commentFolder,
                int32_t stepID, const std::wstring& title);
    ~CStepDialog() override;

    // Gives the pages their step and process and loads an existing step (or seeds a new one
    // with the proposed name and version and the project's preferred unit-of-measure sets).
    // True when everything was loaded; the sheet is shown whatever it answers.
    bool InitStepSheet(int32_t processID, const std::wstring& processName,
                       const std::wstring& processVersionName, int32_t insertPosition,
                       int32_t referenceStepID, const std::wstring& proposedName,
                       const std::wstring& proposedVersion);

    // What the pages hold, as the save takes it.
    CStepValue Value() const;
    // Writes the value with CStepSave (the pages' own rows and the comments inside its unit of
    // work) and gives the Required page the saved step's identifier.
    CSaveOutcome SaveStep();
    // When OK ran the save: its outcome.
    const std::optional<CSaveOutcome>& SaveOutcome() const { return m_outcome; }
    // Runs the save from OK (NewOrEditStep does); otherwise OK only checks the pages.
    void SaveOnOK(bool save) { m_saveOnOK = save; }

    // Null only when the page could not be created.
    CStepRequired* RequiredPage() const { return m_required.get(); }
    CStepOptionalBase& OptionalPage() { return *m_optional; }

    int32_t m_StepID;
    int32_t m_ProcessID = -1;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;
    int32_t m_InsertPosition = 2; // 1 first, 2 last, 3 before, 4 after the reference step
    int32_t m_ReferenceStepID = -1;
    CStepSheetFlags m_Flags;

protected:
    bool OnOK() override;

private:
    bool LoadExistingStep();
    bool LoadIntermediateNames();

    std::unique_ptr<CStepOptional> m_optional;
    std::unique_ptr<CStepComments> m_comments;
    std::unique_ptr<CStepRequired> m_required;
    std::optional<CStepRowImage> m_loaded;
    bool m_saveOnOK = false;
    std::optional<CSaveOutcome> m_outcome;
    const intake::CIntakeContext& m_ctx;
};
