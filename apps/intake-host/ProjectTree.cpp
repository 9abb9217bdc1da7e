#include "ProjectTree.h"

#include "intake/Statement.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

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

// Each process's step links, all in one read: by process, then StepOrder (steps not yet
// placed last).
void LoadSteps(CDatabase& project, std::vector<CProcessNode>& processes) {
    std::unordered_map<int32_t, size_t> byID;
    for (size_t i = 0; i < processes.size(); ++i) {
        byID.emplace(processes[i].ProcessID, i);
    }
    CStatement query(project.Handle(),
                     "SELECT \"ProcessID\", \"StepID\", \"StepName\", \"StepVersionName\", "
                     "\"StepOrder\" FROM \"Step-To-Process\" ORDER BY \"ProcessID\", "
                     "\"StepOrder\" IS NULL, \"StepOrder\", \"_rowid_\"");
    struct CLink {
        int32_t StepID;
        size_t Process, Step; // positions in processes and in its Steps
    };
    std::vector<CLink> links;
    while (query.Step()) {
        const auto found = byID.find(static_cast<int32_t>(query.ColumnInt(0)));
        if (found == byID.end()) {
            continue; // a process of another project
        }
        CStepNode step;
        step.StepID = static_cast<int32_t>(query.ColumnInt(1));
        step.Name = TextOf(query.Column(2));
        step.Version = TextOf(query.Column(3));
        const CDbValue order = query.Column(4);
        if (const auto* value = std::get_if<int64_t>(&order)) {
            step.Order = *value;
        }
        std::vector<CStepNode>& steps = processes[found->second].Steps;
        links.push_back({step.StepID, found->second, steps.size()});
        steps.push_back(std::move(step));
    }
    // The links of one step next to each other: a run longer than one is a linked step.
    std::sort(links.begin(), links.end(), [](const CLink& a, const CLink& b) {
        return a.StepID != b.StepID ? a.StepID < b.StepID : a.Process < b.Process;
    });
    for (size_t first = 0, last = 0; first < links.size(); first = last) {
        while (last < links.size() && links[last].StepID == links[first].StepID) {
            ++last;
        }
        for (size_t i = first; last - first > 1 && i < last; ++i) {
            CStepNode& step = processes[links[i].Process].Steps[links[i].Step];
            for (size_t j = first; j < last && !step.IsStart(); ++j) {
                const CProcessNode& other = processes[links[j].Process];
                if (links[j].Process != links[i].Process) {
                    step.AlsoIn.push_back(other.Name + L" (" + other.Version + L")");
                }
            }
        }
    }
}

} // namespace

std::vector<CUnitProcedureNode> LoadUnitProcedures(CDatabase& step, int32_t stepID) {
    CStatement query(step.Handle(), "SELECT u.\"UnitProcedureID\", u.\"UnitProcedureName\" "
                                    "FROM \"UnitProcedure-To-Step\" l JOIN \"UnitProcedure\" u "
                                    "ON u.\"UnitProcedureID\" = l.\"UnitProcedureID\" "
                                    "WHERE l.\"StepID\" = :step ORDER BY u.\"UnitProcedureID\"");
    query.Bind(L"step", CDbValue(int64_t{stepID}));
    std::vector<CUnitProcedureNode> procedures;
    while (query.Step()) {
        procedures.push_back({static_cast<int32_t>(query.ColumnInt(0)), TextOf(query.Column(1))});
    }
    return procedures;
}

const CStepNode* CProjectTree::FindStep(int32_t processID, int32_t stepID) const {
    if (const CProcessNode* process = FindProcess(processID)) {
        for (const CStepNode& step : process->Steps) {
            if (step.StepID == stepID) {
                return &step;
            }
        }
    }
    return nullptr;
}

CStepNode* CProjectTree::FindStep(int32_t processID, int32_t stepID) {
    return const_cast<CStepNode*>(std::as_const(*this).FindStep(processID, stepID));
}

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
        CStatement name(project.Handle(),
                        "SELECT \"ProjectName\" FROM \"Project\" WHERE \"ProjectID\" = :id");
        name.Bind(L"id", CDbValue(int64_t{projectID}));
        if (name.Step()) {
            tree.ProjectName = TextOf(name.Column(0));
        }
    }
    // By lower(), not a collation: the names order alike on both engines.
    CStatement processes(project.Handle(),
                         "SELECT l.\"ProcessID\", COALESCE(p.\"ProcessName\", l.\"ProcessName\"), "
                         "COALESCE(p.\"ProcessVersionName\", l.\"ProcessVersionName\") "
                         "FROM \"Process-To-Project\" l LEFT JOIN \"Process\" p "
                         "ON p.\"ProcessID\" = l.\"ProcessID\" WHERE l.\"ProjectID\" = :project "
                         "ORDER BY lower(COALESCE(p.\"ProcessName\", l.\"ProcessName\")), "
                         "lower(COALESCE(p.\"ProcessVersionName\", l.\"ProcessVersionName\")), "
                         "l.\"ProcessID\"");
    processes.Bind(L"project", CDbValue(int64_t{projectID}));
    while (processes.Step()) {
        CProcessNode process;
        process.ProcessID = static_cast<int32_t>(processes.ColumnInt(0));
        process.Name = TextOf(processes.Column(1));
        process.Version = TextOf(processes.Column(2));
        tree.Processes.push_back(std::move(process));
    }
    LoadSteps(project, tree.Processes);
    for (CProcessNode& process : tree.Processes) {
        for (CStepNode& step : process.Steps) {
            if (CDatabase* db = stepDatabase ? stepDatabase(step.StepID) : nullptr) {
                step.DatabaseOpen = true;
                step.UnitProcedures = LoadUnitProcedures(*db, step.StepID);
            }
        }
    }
    return tree;
}

std::wstring JoinTexts(const std::vector<std::wstring>& texts) {
    std::wstring text;
    for (const std::wstring& part : texts) {
        text += (text.empty() ? L"" : L", ") + part;
    }
    return text;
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
            text += L"    " + (step.Order < 0 ? std::wstring(L"-") : std::to_wstring(step.Order)) +
                    L". Step \"" + step.Name + L"\"" +
                    (step.Version.empty() ? L"" : L" version " + step.Version) + L" (" +
                    std::to_wstring(step.StepID) + L")" +
                    (step.AlsoIn.empty() ? L"" : L", also in " + JoinTexts(step.AlsoIn)) + L"\n";
            for (const CUnitProcedureNode& procedure : step.UnitProcedures) {
                text += L"         Unit procedure \"" + procedure.Name + L"\" (" +
                        std::to_wstring(procedure.UnitProcedureID) + L")\n";
            }
        }
    }
    return text;
}

} // namespace intake::host
