#pragma once

#include "records/SaveOutcome.h"
#include "step/StepValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace intake {
class CDatabase;
}

class CNewStepFile;
class CStepSet;

// What the save needs of the sheet's pages, called inside the save's transactions.
struct CStepSaveHooks {
    // The Optional page's own rows (cell types, template, coefficient model) of the step.
    std::function<void(int32_t stepID)> Finish;
    // The Comments page's comments of the step.
    std::function<void(int32_t stepID)> SaveComments;
    // The Yes/No question about deleting a removed output's mixture; empty shows it as a
    // message box.
    std::function<bool(const std::wstring& question)> Confirm;
};

// Writes a step in one unit of work: a transaction on the project database and one on the
// step's file, both rolled back on any failure (the failure's message shown first). A new
// step's file is built under a temporary name and takes its own only after the project's rows
// are committed; an edited step's links commit first and its file after, with a marker that
// lets the recovery give the links the file's names back should the process die in between.
// A mixture the user chose to delete goes after the commits. An edited step whose row another
// host changed since it was loaded is not written: the conflict's message names what changed.
class CStepSave {
public:
    explicit CStepSave(CStepSaveHooks hooks = {});
    ~CStepSave();

    CSaveOutcome Save(const CStepValue& value);
    // The new step's identifier (or the edited, copied or linked one) after a save.
    int32_t SavedStepID() const { return m_stepID; }

private:
    bool AddProjectStep();
    bool CreateStepFile(CNewStepFile& file);
    bool WriteStepRecord();
    int32_t PrepareStepRecord(CStepSet& record);
    void WriteOptionalColumns(CStepSet& record);
    bool OutputMixtureInUse(int32_t materialID, const std::wstring& name);
    void DeleteOutputMixture(int32_t mixtureID);
    bool LinkStepToProcess();
    bool LinkStartUnitProcedure();
    bool AdvanceStepCounter();
    // Moves the process's links behind the new step's place down by one and answers that
    // place; `exceptRow` is the new link when it exists already (a copied step), else -1.
    int64_t MakeRoomInOrder(intake::CDatabase& project, int64_t exceptRow);
    // Places a copied step's link, written by the copy without an order.
    bool UpdateStepOrder();
    // Empty while the step's row is as loaded; else the message naming what changed.
    std::wstring ConflictWithStoredStep();
    bool Confirm(const std::wstring& question);

    CStepSaveHooks m_hooks;
    CStepValue m_value;
    int32_t m_stepID = -1;
    std::vector<int32_t> m_mixturesToDelete;
    std::shared_ptr<intake::CDatabase> m_materials; // kept for the save's look-ups
};

// The columns of the current row that the save compares with the loaded ones.
CStepRowImage StepRowImageOf(const CStepSet& row);

// Whether placing a new step at `position` (3 before, 4 after) the reference step would put it
// at order 0 or before: the message is then shown and true answered.
bool RefusesStepPlacement(int32_t processID, int32_t position, int32_t referenceStepID);

// "Step Name (Version) - Output 2", after the given name and version.
std::wstring OutputMixtureName(const std::wstring& stepName, const std::wstring& stepVersionName,
                               int which);
