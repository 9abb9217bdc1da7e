#pragma once

#include "intake/IntakeContext.h"
#include "records/SaveOutcome.h"
#include "records/SaveQueries.h"
#include "step/StepValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace intake {
class CDatabase;
}

class INewStepDatabase;
enum class CNewStepState;
class CStepSet;

// What the save asks while it runs.
struct CStepSaveHooks {
    // The Yes/No question about deleting a removed output's mixture; empty shows it as a
    // message box.
    std::function<bool(const std::wstring& question)> Confirm;
};

// Writes a step in one unit of work: one transaction on the project connection, which attaches
// the step's file, so that one commit writes the rows of both files or none (the failure's
// message shown first). The write lock is taken first, waiting for another host's save. A new
// step's file is made under the project's write lock as a copy of the template and is a step
// only once its [ProjectStep] row commits; a name already taken (another host's new step, or a dead
// save's leftover) is passed over, never replaced. A removed output's mixture the user chose to
// delete goes in the same unit of work, the materials database attached for it. A step or process
// another host changed since the sheet loaded it is not written: the conflict's message names what
// changed.
class CStepSave {
public:
    CStepSave(const intake::CIntakeContext& ctx, CStepSaveHooks hooks = {});
    ~CStepSave();

    CSaveOutcome Save(const CStepValue& value);
    // The new step's identifier (or the edited, copied or linked one) after a save.
    int32_t SavedStepID() const { return m_stepID; }

private:
    // One try; `retry` is set when another host took the new step's number meanwhile.
    CSaveOutcome SaveOnce(intake::CDatabase& project, bool& retry);
    bool AddProjectStep(intake::CDatabase& project);
    // Whether the new step's database is made so far; else its failure is shown.
    bool ShowUnlessMade(CNewStepState state, const INewStepDatabase& made);
    bool WriteStepRecord();
    // A new step's row, by one statement with the columns the save sets.
    bool AddStepRecord();
    // The edited step's row, through the set (which keeps the columns the save leaves alone).
    bool EditStepRecord();
    int32_t PrepareStepRecord(CStepSet& record);
    void WriteOptionalColumns(CStepSet& record);
    // What a second or third output's column gets: the chosen intermediate, -1 for null (no
    // such output, or its mixture goes with the save), nothing when it keeps what it holds (the
    // step still uses the mixture, or the user keeps it). May ask about the mixture.
    std::optional<int32_t> OutputToStore(int which);
    bool OutputMixtureInUse(int32_t materialID, const std::wstring& name);
    // Whether the materials database holds a mixture named as an output the step has not
    // (any more): only then does the file join the unit of work.
    bool HasOutputMixtureToConsider();
    void DeleteOutputMixture(int32_t mixtureID);
    bool LinkStepToProcess();
    bool LinkStartUnitProcedure();
    // The pages' rows of the step: cell types, coefficient model, template, comments.
    bool WritePagesData();
    bool AdvanceStepCounter();
    // Moves the process's links behind the new step's place down by one and answers that
    // place; `exceptRow` is the new link when it exists already (a copied step), else -1.
    int64_t MakeRoomInOrder(intake::CDatabase& project, int64_t exceptRow);
    // Places a copied step's link, written by the copy without an order.
    bool UpdateStepOrder();
    // Empty while the step's row is as loaded; else the message naming what changed.
    std::wstring ConflictWithStoredStep();
    // Empty while the process has the name and version the sheet was opened with.
    std::wstring ConflictWithStoredProcess(intake::CDatabase& project);
    // The process's names as stored, read once per try under the write lock (none: no such
    // process).
    const std::optional<CQueryRow>& StoredProcess(intake::CDatabase& project);
    bool Confirm(const std::wstring& question);

    CStepSaveHooks m_hooks;
    CStepValue m_value;
    int32_t m_stepID = -1;
    std::vector<int32_t> m_mixturesToDelete;
    std::optional<std::optional<CQueryRow>> m_storedProcess; // unset until read in this try
    // The materials database attached to the save's unit of work when the save may delete an
    // output mixture; null when it may not (or the file cannot be opened).
    intake::CDatabase* m_materials = nullptr;
    const intake::CIntakeContext& m_ctx;
};

// Writes the Optional page's rows of the step (cell types, coefficient model, template); false
// when a write failed (shown).
bool WriteStepPagesData(const intake::CIntakeContext& ctx, int32_t stepID,
                        const CStepPagesData& pages);

// The columns of the current row that the save compares with the loaded ones.
CStepRowImage StepRowImageOf(const CStepSet& row);

// Whether placing a new step at `position` (3 before, 4 after) the reference step would put it
// at order 0 or before: the message is then shown and true answered.
bool RefusesStepPlacement(const intake::CIntakeContext& ctx, int32_t processID, int32_t position,
                          int32_t referenceStepID);

// "Step Name (Version) - Output 2", after the given name and version.
std::wstring OutputMixtureName(const std::wstring& stepName, const std::wstring& stepVersionName,
                               int which);
