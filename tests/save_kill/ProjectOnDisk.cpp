#include "ProjectOnDisk.h"

#include "SampleProject.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/ReadRows.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using intake::CStatement;

namespace {

// The files of the folder, the engine's journals aside: one that is not hot (a dead writer's
// that was emptied, or of a transaction that only read) holds nothing of the project, nor does a
// multi-file commit's master journal ("<main file>-mj<hex>") that no hot journal names any more.
// The step copy's work file (the work folder is the project's here) is no part of it either.
std::vector<std::string> DatabaseFiles(const std::string& folder) {
    static const std::regex masterJournal(R"(.*-mj[0-9A-F]+)");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if ((name.size() < 8 || name.compare(name.size() - 8, 8, "-journal") != 0) &&
            !std::regex_match(name, masterJournal) && name != "COPY_S.TMP") {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<intake::CDatabase> OpenPlain(const std::string& path) {
    auto db = std::make_unique<intake::CDatabase>();
    db->OpenFile(intake::FromUtf8(path), L"");
    return db;
}

// A step file without its [ProjectStep] row: a dead save's new file, which no reader opens and
// new steps pass over; it is no part of the project.
bool IsLeftOverStepFile(const std::string& folder, const std::string& name) {
    static const std::regex stepFile(R"(STEP_(\d+)\.WC)");
    std::smatch match;
    if (!std::regex_match(name, match, stepFile)) {
        return false;
    }
    auto project = OpenPlain(folder + "/" + intake::ToUtf8(intake::kSampleProjectFile));
    return Rows(*project, "SELECT 1 FROM ProjectStep WHERE StepID = " + match[1].str()).empty();
}

} // namespace

CProjectOnDisk::CProjectOnDisk(const std::string& folder, const std::wstring& password) {
    const std::wstring wide = intake::FromUtf8(folder) + L"/";
    m_project.OpenFile(wide + intake::kSampleProjectFile, password);
    m_host.ProjectDB = &m_project;
    m_host.ProjectDirectory = wide;
    m_host.WorkFolder = wide;
    m_host.HelpFolder = wide;
    m_host.StepTemplateFile = wide + intake::kSampleStepTemplateFile;
    m_host.EquipDBFile = wide + intake::kSampleEquipmentFile;
    m_host.MaterialsDBFile = wide + intake::kSampleMaterialsFile;
    m_host.CurrentProjectID = intake::kSampleProjectID;
    for (const int32_t id : StepIDs("SELECT StepID FROM ProjectStep ORDER BY StepID")) {
        const std::wstring path = wide + L"STEP_" + std::to_wstring(id) + L".WC";
        if (fs::exists(intake::ToUtf8(path))) { // the host skips a step without its file
            RegisterStep(id, path, password);
        }
    }
    Install();
}

std::string ProjectContent(const std::string& folder) {
    std::ostringstream text;
    for (const std::string& name : DatabaseFiles(folder)) {
        if (IsLeftOverStepFile(folder, name)) {
            continue;
        }
        text << "file " << name << "\n";
        if (name.find(".db") == std::string::npos && name.find(".WC") == std::string::npos) {
            continue;
        }
        if (name.find(".WC.") != std::string::npos || name.find("-journal") != std::string::npos) {
            continue;
        }
        auto owned = OpenPlain(folder + "/" + name);
        intake::CDatabase& db = *owned;
        for (const auto& table :
             Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            const std::string tableName = intake::ToUtf8(std::get<std::wstring>(table[0]));
            CStatement rows(db.Handle(), "SELECT * FROM " +
                                             intake::QuoteIdentifier(intake::FromUtf8(tableName)));
            text << " table " << tableName << "\n";
            while (rows.Step()) {
                text << "  ";
                for (int column = 0; column < rows.ColumnCount(); ++column) {
                    if (rows.ColumnName(column) != L"StartDateTime") {
                        text << Show(rows.Column(column)) << " ";
                    }
                }
                text << "\n";
            }
        }
    }
    return text.str();
}

std::vector<std::string> ProjectFaults(const std::string& folder) {
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& what) { faults.push_back(what); };
    static const std::regex stepFile(R"(STEP_(\d+)\.WC)");
    std::set<int64_t> files;
    for (const std::string& name : DatabaseFiles(folder)) {
        std::smatch match;
        if (std::regex_match(name, match, stepFile)) {
            files.insert(std::stoll(match[1].str()));
        } else if (name.find(".WC.") != std::string::npos ||
                   name.find("-journal") != std::string::npos) {
            fault("left over: " + name);
        }
        if (name.find(".db") != std::string::npos || std::regex_match(name, stepFile)) {
            auto owned = OpenPlain(folder + "/" + name);
            intake::CDatabase& db = *owned;
            const auto check = Rows(db, "PRAGMA integrity_check");
            if (check.size() != 1 || Show(check[0][0]) != "'ok'") {
                fault("integrity: " + name);
            }
        }
    }
    auto ownedProject = OpenPlain(folder + "/" + intake::ToUtf8(intake::kSampleProjectFile));
    intake::CDatabase& project = *ownedProject;
    std::map<int64_t, std::pair<std::string, std::string>> stepNames;
    for (const auto& row : Rows(project, "SELECT StepID FROM ProjectStep")) {
        const int64_t id = Int(row[0]);
        if (!files.count(id)) {
            fault("step row without file: " + std::to_string(id));
            continue;
        }
        files.erase(id);
        auto ownedStep = OpenPlain(folder + "/STEP_" + std::to_string(id) + ".WC");
        intake::CDatabase& step = *ownedStep;
        const auto own = Rows(step, "SELECT StepID, StepName, StepVersionName FROM Step");
        if (own.size() != 1 || Int(own[0][0]) != id) {
            fault("step file without its row: " + std::to_string(id));
            continue;
        }
        stepNames[id] = {Show(own[0][1]), Show(own[0][2])};
        if (Rows(step, "SELECT 1 FROM \"UnitProcedure-To-Step\" JOIN UnitProcedure USING "
                       "(UnitProcedureID) WHERE StepID = " +
                           std::to_string(id) + " AND UnitProcedureName = 'START'")
                .empty()) {
            fault("step without its START unit procedure: " + std::to_string(id));
        }
        if (id != 1 &&
            Rows(project, "SELECT 1 FROM \"Step-To-Process\" WHERE StepID = " + std::to_string(id))
                .empty()) {
            fault("step in no process: " + std::to_string(id));
        }
    }
    std::map<int64_t, std::pair<std::string, std::string>> processNames;
    for (const auto& row :
         Rows(project, "SELECT ProcessID, ProcessName, ProcessVersionName FROM Process")) {
        processNames[Int(row[0])] = {Show(row[1]), Show(row[2])};
    }
    for (const auto& [id, names] : processNames) {
        const std::string where = " WHERE ProcessID = " + std::to_string(id);
        const auto projectLinks = Rows(
            project, "SELECT ProcessName, ProcessVersionName FROM \"Process-To-Project\"" + where);
        if (projectLinks.empty()) {
            fault("process without project link: " + std::to_string(id));
        }
        for (const auto& link : projectLinks) {
            if (std::make_pair(Show(link[0]), Show(link[1])) != names) {
                fault("project link with an old name: " + std::to_string(id));
            }
        }
        std::vector<int64_t> orders;
        bool start = false;
        for (const auto& link : Rows(project, "SELECT StepID, StepOrder, ProcessName, "
                                              "ProcessVersionName, StepName, StepVersionName FROM "
                                              "\"Step-To-Process\"" +
                                                  where)) {
            const int64_t step = Int(link[0]);
            if (std::make_pair(Show(link[2]), Show(link[3])) != names) {
                fault("step link with an old process name: " + std::to_string(id));
            }
            if (!stepNames.count(step)) {
                fault("link to a missing step: " + std::to_string(step));
            } else if (step != 1 &&
                       std::make_pair(Show(link[4]), Show(link[5])) != stepNames[step]) {
                fault("link with an old step name: " + std::to_string(step));
            }
            if (!std::holds_alternative<int64_t>(link[1])) {
                fault("link without order: " + std::to_string(step));
            } else if (step == 1 && Int(link[1]) == 0) {
                start = true;
            } else {
                orders.push_back(Int(link[1]));
            }
        }
        std::sort(orders.begin(), orders.end());
        for (size_t i = 0; i < orders.size(); ++i) {
            if (orders[i] != static_cast<int64_t>(i + 1)) {
                fault("orders not 1..n in process " + std::to_string(id));
                break;
            }
        }
        if (!start) {
            fault("process without START at 0: " + std::to_string(id));
        }
    }
    for (const auto& row : Rows(project, "SELECT ProcessID FROM \"Step-To-Process\" UNION "
                                         "SELECT ProcessID FROM \"Process-To-Project\"")) {
        if (!processNames.count(Int(row[0]))) {
            fault("link to a missing process: " + Show(row[0]));
        }
    }
    return faults;
}
