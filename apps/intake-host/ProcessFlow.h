#pragma once

#include "ProjectTree.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One process as the flow view draws it and the process report writes it: its steps in their
// order with their key intermediates and unit procedures, and the values and comments of each.

namespace intake::host {

using CLabelledText = std::pair<std::wstring, std::wstring>; // label, text

struct CFlowStep {
    int32_t StepID = -1;
    std::wstring Name;
    std::wstring Version;
    int64_t Order = -1;
    std::wstring KeyInput; // material names, empty when none
    std::wstring KeyOutput;
    std::vector<std::wstring> UnitProcedures;
    std::vector<std::wstring> AlsoIn;    // the other processes that link the step: "Name 1.0"
    std::vector<CLabelledText> Values;   // what the step's record holds, for the report
    std::vector<CLabelledText> Comments; // comment type, plain text
    bool DatabaseOpen = false;

    bool Linked() const { return !AlsoIn.empty(); }
};

struct CProcessFlow {
    int32_t ProcessID = -1;
    std::wstring Name;
    std::wstring Version;
    std::wstring ProjectName;
    std::vector<CLabelledText> Values;
    std::vector<CLabelledText> Comments;
    std::vector<CFlowStep> Steps;
};

// The flow of `processID` of `tree`, with the values from the project database, each step's
// own database and the materials database (`materials` may be null: material names are then
// left out). An unknown process gives an empty flow (ProcessID -1). Raises CDbError when a
// database cannot be read.
CProcessFlow LoadProcessFlow(intake::CDatabase& project, const CProjectTree& tree,
                             int32_t processID, const StepDatabaseLookup& stepDatabase,
                             intake::CDatabase* materials);

// The process report as a whole HTML page: the process with its values and comments, then each
// step in order with its values, comments and unit procedures. `picture`, when not empty, is the
// source of an image of the flow placed after the heading.
std::wstring ProcessReportHtml(const CProcessFlow& flow, const std::wstring& picture = {});

} // namespace intake::host
