#include "siblings/ReplicorEntry.h"

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/ui/TextCompare.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using intake::CDbValue;

std::wstring TextOf(const CDbValue& value) {
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : std::wstring();
}

struct CStepRow {
    CDbValue stepID;
    std::wstring name;
    std::wstring version;
};

std::optional<CStepRow> ReadStepRow(intake::CDatabase& copy) {
    intake::CStatement query(copy.Handle(),
                             "SELECT StepID, StepName, StepVersionName FROM Step LIMIT 1");
    if (!query.Step()) {
        return std::nullopt;
    }
    return CStepRow{query.Column(0), TextOf(query.Column(1)), TextOf(query.Column(2))};
}

std::optional<std::pair<std::wstring, std::wstring>> ReadProcess(intake::CDatabase& project,
                                                                 int32_t processID) {
    intake::CStatement query(
        project.Handle(),
        "SELECT ProcessName, ProcessVersionName FROM Process WHERE ProcessID = ?1");
    query.Bind(1, int64_t{processID});
    if (!query.Step()) {
        return std::nullopt;
    }
    return std::make_pair(TextOf(query.Column(0)), TextOf(query.Column(1)));
}

// "<name> (copy)", or "(copy 2)", "(copy 3)"... : the first that no step of the project has with
// the same version, ignoring case, so the copy and its original can each be saved.
std::wstring NameOfCopy(intake::CDatabase& project, const std::wstring& name,
                        const std::wstring& version) {
    std::vector<std::wstring> taken;
    intake::CStatement names(project.Handle(),
                             "SELECT StepName FROM \"Step-To-Process\" WHERE StepVersionName = ?1 "
                             "COLLATE NOCASE UNION SELECT StepName FROM ProjectStep");
    names.Bind(1, version);
    while (names.Step()) {
        taken.push_back(TextOf(names.Column(0)));
    }
    for (int n = 1;; ++n) {
        const std::wstring candidate =
            name + (n == 1 ? L" (copy)" : L" (copy " + std::to_wstring(n) + L")");
        if (std::none_of(taken.begin(), taken.end(), [&](const std::wstring& other) {
                return intake::ui::EqualsNoCase(other, candidate);
            })) {
            return candidate;
        }
    }
}

bool HasTable(intake::CDatabase& db, const char* table) {
    intake::CStatement query(db.Handle(),
                             "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.Bind(1, intake::CDbValue{intake::FromUtf8(table)});
    return query.Step();
}

} // namespace

int32_t ReplicorEntry::copyStep(const std::wstring& stepCopyPath, int32_t targetProcessID,
                                const std::function<bool(int32_t)>& place) {
    intake::CDatabase* project = SessionProjectDB(m_ctx);
    if (project == nullptr || !project->IsOpen()) {
        return 0;
    }
    try {
        intake::CDatabase copy;
        copy.OpenFile(stepCopyPath, intake::DatabasePassword());
        const std::optional<CStepRow> step = ReadStepRow(copy);
        const auto process = ReadProcess(*project, targetProcessID);
        if (!step || !process) {
            return 0;
        }

        const std::wstring name = NameOfCopy(*project, step->name, step->version);
        intake::CTransaction projectWrites(*project);
        project->Execute(L"INSERT INTO ProjectStep (StepName) VALUES (:name)", {{L"name", name}});
        const int64_t newStepID = project->LastInsertRowid();
        project->Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, "
                         L"ProcessVersionName, StepID, StepName, StepVersionName) VALUES "
                         L"(:process, :processName, :processVersion, :step, :name, :version)",
                         {{L"process", int64_t{targetProcessID}},
                          {L"processName", process->first},
                          {L"processVersion", process->second},
                          {L"step", newStepID},
                          {L"name", name},
                          {L"version", step->version}});

        intake::CTransaction copyWrites(copy);
        const std::map<std::wstring, CDbValue> ids{{L"new", newStepID}, {L"old", step->stepID}};
        copy.Execute(L"UPDATE Step SET StepID = :new, StepName = :name",
                     {{L"new", newStepID}, {L"name", name}});
        copy.Execute(L"UPDATE \"UnitProcedure-To-Step\" SET StepID = :new WHERE StepID IS :old",
                     ids);
        copy.Execute(L"UPDATE \"Operation-To-UnitProcedure\" SET StepID = :new "
                     L"WHERE StepID IS :old",
                     ids);
        // The activity-coefficient model travels with the step.
        for (const char* table : {"TblActivityModel", "TblActivityCoefficient"}) {
            if (HasTable(copy, table)) {
                copy.Execute(L"UPDATE " + intake::FromUtf8(table) +
                                 L" SET StepID = :new WHERE StepID IS :old",
                             ids);
            }
        }
        copyWrites.Commit();
        copy.Close();
        // The copy is put in place before anything is recorded: if that fails, the project's
        // rows roll back and nothing of the copy stays.
        if (place && !place(static_cast<int32_t>(newStepID))) {
            return 0;
        }
        projectWrites.Commit();
        return static_cast<int32_t>(newStepID);
    } catch (const intake::CDbError&) {
        return 0;
    }
}
