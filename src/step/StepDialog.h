#pragma once

#include "comments/StepComments.h"
#include "platform/ui/PropertySheet.h"
#include "records/SaveOutcome.h"
#include "step/StepOptional.h"
#include "step/StepRequired.h"
#include "step/StepSheetContract.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace intake {
class CDatabase;
}

class CNewStepFile;
class CStepSet;

// The columns of an existing step's [Step] row that the sheet loads and the save writes; kept
// as loaded so that the save can tell a change made meanwhile by someone else.
struct CStepRowImage {
    std::wstring Name;
    std::wstring Version;
    std::vector<int32_t> Ids; // plant, the six intermediates, both unit-of-measure sets
    int32_t CleaningFlag = 0;

    bool operator==(const CStepRowImage&) const = default;
};

// Whether placing a new step at `position` (3 before, 4 after) the reference step would put it
// at order 0 or before: the message is then shown and true answered.
bool RefusesStepPlacement(int32_t processID, int32_t position, int32_t referenceStepID);

// The step sheet: the Required page (new or edit), "Optional" and "Comments", with the context
// the pages and the save share. NewOrEditStep builds it, calls InitStepSheet and runs it; once
// every page has accepted, OK runs SaveStep, and a conflict with another host's change keeps
// the sheet open.
class CStepDialog : public intake::ui::CPropertySheet {
public:
    // A new step when `stepID` is -1 (the new-step page), else an existing one (the edit page).
    CStepDialog(const std::wstring& commentFolder, int32_t stepID, const std::wstring& title);
    ~CStepDialog() override;

    // Gives the pages their step and process and loads an existing step (or seeds a new one
    // with the proposed name and version and the project's preferred unit-of-measure sets).
    // True when everything was loaded; the sheet is shown whatever it answers.
    bool InitStepSheet(int32_t processID, const std::wstring& processName,
                       const std::wstring& processVersionName, int32_t insertPosition,
                       int32_t referenceStepID, const std::wstring& proposedName,
                       const std::wstring& proposedVersion);

    // Writes what the Required page's outcome asks for in one unit of work: a transaction on
    // the project database and one on the step's file (a new step's file is built under a
    // temporary name and takes its own only after the project's rows are committed). Any
    // failure shows its message and leaves every database as it was. A mixture the user chose
    // to delete goes after the commits.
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

    // The operations of the save, in the order SaveStep runs them.
    bool AddProjectStep();
    bool CreateStepFile(CNewStepFile& file);
    int32_t PrepareStepRecord(CStepSet& record);
    void WriteOptionalColumns(CStepSet& record);
    bool OutputMixtureInUse(int32_t stepID, int32_t materialID, const std::wstring& name);
    void DeleteOutputMixture(int which);
    bool LinkStepToProcess();
    bool LinkStartUnitProcedure();
    bool AdvanceStepCounter();
    // Places the new step's link in the process's order (a new, copied or linked step).
    bool UpdateStepOrder();

protected:
    bool OnOK() override;

private:
    bool LoadExistingStep();
    bool LoadIntermediateNames();
    bool LoadPlantName();
    bool WriteStepRecord(int32_t& stepID);
    // Empty while the step's row is as loaded; else the message naming what changed.
    std::wstring ConflictWithStoredStep();
    // "Step Name (Version) - Output 2", after the given name and version.
    static std::wstring OutputMixtureName(const std::wstring& stepName,
                                          const std::wstring& stepVersionName, int which);

    std::unique_ptr<CStepOptional> m_optional;
    std::unique_ptr<CStepComments> m_comments;
    std::unique_ptr<CStepRequired> m_required;
    std::optional<CStepRowImage> m_loaded;
    std::vector<int> m_mixturesToDelete; // output mixtures (2, 3) to delete after the commits
    std::shared_ptr<intake::CDatabase> m_materialsForSave;
    bool m_saveOnOK = false;
    std::optional<CSaveOutcome> m_outcome;
};
