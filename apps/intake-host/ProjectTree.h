#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The project as the host shows it: processes with their versions, each process's steps in
// their order, each step's unit procedures. Read straight from the databases, so it is always
// what the component has written.

namespace intake::host {

struct CUnitProcedureNode {
    int32_t UnitProcedureID = -1;
    std::wstring Name;
};

struct CStepNode {
    int32_t StepID = -1;
    std::wstring Name;
    std::wstring Version;
    int64_t Order = -1; // -1 while the step has no place in the order yet
    // Whether the unit procedures below were read: only from a step database already open.
    bool DatabaseOpen = false;
    std::vector<CUnitProcedureNode> UnitProcedures;
    // The other processes that link the step, "Name (Version)"; START, in every process, has
    // none.
    std::vector<std::wstring> AlsoIn;

    bool IsStart() const { return Order == 0 && Name == L"START"; }
};

struct CProcessNode {
    int32_t ProcessID = -1;
    std::wstring Name;
    std::wstring Version;
    std::vector<CStepNode> Steps;
};

struct CProjectTree {
    int32_t ProjectID = -1;
    std::wstring ProjectName;
    std::vector<CProcessNode> Processes; // by name, then version, ignoring case

    const CProcessNode* FindProcess(int32_t processID) const;
    const CStepNode* FindStep(int32_t processID, int32_t stepID) const;
    CStepNode* FindStep(int32_t processID, int32_t stepID);
};

// The step database of a step, or null when it is not open (the loader opens none itself).
using StepDatabaseLookup = std::function<intake::CDatabase*(int32_t stepID)>;

// Reads the processes of the project `projectID` ([Process-To-Project], names from [Process]),
// their step links from [Step-To-Process] by StepOrder (steps not yet placed last) and each
// step's unit procedures from its own database ([UnitProcedure-To-Step] with [UnitProcedure],
// in the order they were made). Raises CDbError when a database cannot be read.
CProjectTree LoadProjectTree(intake::CDatabase& project, int32_t projectID,
                             const StepDatabaseLookup& stepDatabase);

// The unit procedures of a step, from its own database, in the order they were made.
std::vector<CUnitProcedureNode> LoadUnitProcedures(intake::CDatabase& step, int32_t stepID);

// The texts joined with ", ".
std::wstring JoinTexts(const std::vector<std::wstring>& texts);

// The tree as indented text, one item a line, for the tour and for logs.
std::wstring FormatProjectTree(const CProjectTree& tree);

} // namespace intake::host
