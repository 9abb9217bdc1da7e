/*
 * Builds a snapshot of one project in memory and turns it into text. LoadProjectTree reads the
 * project's name and processes, then LoadSteps reads each process's links from the same database
 * and asks the lookup for each step's own database, where LoadUnitProcedures finds the last level.
 * A step without an open database stays in the tree, marked as such and without procedures. The
 * nodes hold copies of what was read, so the finished tree needs neither the statements nor the
 * connections.
 */
#include "ProjectTree.h"

#include "intake/Statement.h"

namespace intake::host {
namespace {

// Gives an empty string for a value that holds no text, so that a NULL name reads as blank where
// std::get would throw.
std::wstring TextOf(const CDbValue& value) {
    if (const auto* text = std::get_if<std::wstring>(&value)) {
        return *text;
    }
    return {};
}

std::vector<CUnitProcedureNode> LoadUnitProcedures(CDatabase& step, int32_t stepID) {
    CStatement query(step.Handle(), "SELECT u.UnitProcedureID, u.UnitProcedureName "
                                    "FROM \"UnitProcedure-To-Step\" l "
                                    "JOIN UnitProcedure u ON u.UnitProcedureID = l.UnitProcedureID "
                                    "WHERE l.StepID = :step ORDER BY u.UnitProcedureID");
    query.Bind(L"step", CDbValue(int64_t{stepID}));
    std::vector<CUnitProcedureNode> procedures;
    while (query.Step()) {
        procedures.push_back({static_cast<int32_t>(query.ColumnInt(0)), TextOf(query.Column(1))});
    }
    return procedures;
}

std::vector<CStepNode> LoadSteps(CDatabase& project, int32_t processID,
                                 const StepDatabaseLookup& stepDatabase) {
    // "StepOrder IS NULL" is 0 for a placed step and 1 for one without a place, which puts the
    // latter last: orders 2, NULL, 1 come out as 1, 2, NULL. Equal orders fall back to rowid.
    CStatement query(project.Handle(), "SELECT StepID, StepName, StepVersionName, StepOrder "
                                       "FROM \"Step-To-Process\" WHERE ProcessID = :process "
                                       "ORDER BY StepOrder IS NULL, StepOrder, rowid");
    query.Bind(L"process", CDbValue(int64_t{processID}));
    std::vector<CStepNode> steps;
    while (query.Step()) {
        CStepNode step;
        step.StepID = static_cast<int32_t>(query.ColumnInt(0));
        step.Name = TextOf(query.Column(1));
        step.Version = TextOf(query.Column(2));
        const CDbValue order = query.Column(3);
        // A NULL order leaves the node's default of -1, which FormatProjectTree prints as "-".
        if (const auto* value = std::get_if<int64_t>(&order)) {
            step.Order = *value;
        }
        steps.push_back(std::move(step));
    }
    for (CStepNode& step : steps) {
        // An empty std::function throws when called, so the lookup is tested before use; without
        // one, each step counts as not open.
        if (CDatabase* db = stepDatabase ? stepDatabase(step.StepID) : nullptr) {
            step.DatabaseOpen = true;
            step.UnitProcedures = LoadUnitProcedures(*db, step.StepID);
        }
    }
    return steps;
}

} // namespace

// The pointer leads into Processes: it is good only while the tree lives and that vector is left
// unchanged.
const CProcessNode* CProjectTree::FindProcess(int32_t processID) const {
    for (const CProcessNode& process : Processes) {
        if (process.ProcessID == processID) {
            return &process;
        }
    }
    return nullptr;
}

CProjectTree LoadProjectTree(CDatabase& project, int32_t projectID,
                             const StepDatabaseLookup& stepDatabase) {
    CProjectTree tree;
    tree.ProjectID = projectID;
    {
        CStatement name(project.Handle(), "SELECT ProjectName FROM Project WHERE ProjectID = :id");
        name.Bind(L"id", CDbValue(int64_t{projectID}));
        if (name.Step()) {
            tree.ProjectName = TextOf(name.Column(0));
        }
    }
    // The LEFT JOIN keeps a link whose process has no row in Process; COALESCE then takes name and
    // version from the link itself. ORDER BY 2 and 3 mean the second and third result columns,
    // with the ID settling ties.
    CStatement processes(
        project.Handle(),
        "SELECT l.ProcessID, COALESCE(p.ProcessName, l.ProcessName), "
        "COALESCE(p.ProcessVersionName, l.ProcessVersionName) "
        "FROM \"Process-To-Project\" l LEFT JOIN Process p ON p.ProcessID = l.ProcessID "
        "WHERE l.ProjectID = :project "
        "ORDER BY 2 COLLATE NOCASE, 3 COLLATE NOCASE, l.ProcessID");
    processes.Bind(L"project", CDbValue(int64_t{projectID}));
    while (processes.Step()) {
        CProcessNode process;
        process.ProcessID = static_cast<int32_t>(processes.ColumnInt(0));
        process.Name = TextOf(processes.Column(1));
        process.Version = TextOf(processes.Column(2));
        tree.Processes.push_back(std::move(process));
    }
    for (CProcessNode& process : tree.Processes) {
        process.Steps = LoadSteps(project, process.ProcessID, stepDatabase);
    }
    return tree;
}

std::wstring FormatProjectTree(const CProjectTree& tree) {
    std::wstring text =
        L"Project \"" + tree.ProjectName + L"\" (" + std::to_wstring(tree.ProjectID) + L")\n";
    if (tree.Processes.empty()) {
        text += L"  no processes\n";
    }
    for (const CProcessNode& process : tree.Processes) {
        text += L"  Process \"" + process.Name + L"\" version " + process.Version + L" (" +
                std::to_wstring(process.ProcessID) + L")\n";
        for (const CStepNode& step : process.Steps) {
            // A step with order 2, name Wash, version A and ID 7 whose database is closed gives:
            // 2. Step "Wash" version A (7), database not open.
            text += L"    " + (step.Order < 0 ? std::wstring(L"-") : std::to_wstring(step.Order)) +
                    L". Step \"" + step.Name + L"\"" +
                    (step.Version.empty() ? L"" : L" version " + step.Version) + L" (" +
                    std::to_wstring(step.StepID) + L")" +
                    (step.DatabaseOpen ? L"" : L", database not open") + L"\n";
            for (const CUnitProcedureNode& procedure : step.UnitProcedures) {
                text += L"         Unit procedure \"" + procedure.Name + L"\" (" +
                        std::to_wstring(procedure.UnitProcedureID) + L")\n";
            }
        }
    }
    return text;
}

} // namespace intake::host
