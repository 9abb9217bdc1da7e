#include "siblings/ReplicorEntry.h"

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "platform/db/Statement.h"

#include <optional>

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

} // namespace

int32_t ReplicorEntry::copyStep(const std::wstring& stepCopyPath, int32_t targetProcessID) {
    intake::CDatabase* project = SessionProjectDB();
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

        intake::CTransaction projectWrites(*project);
        project->Execute(L"INSERT INTO ProjectStep (StepName) VALUES (:name)",
                         {{L"name", step->name}});
        const int64_t newStepID = project->LastInsertRowid();
        project->Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, "
                         L"ProcessVersionName, StepID, StepName, StepVersionName) VALUES "
                         L"(:process, :processName, :processVersion, :step, :name, :version)",
                         {{L"process", int64_t{targetProcessID}},
                          {L"processName", process->first},
                          {L"processVersion", process->second},
                          {L"step", newStepID},
                          {L"name", step->name},
                          {L"version", step->version}});

        intake::CTransaction copyWrites(copy);
        const std::map<std::wstring, CDbValue> ids{{L"new", newStepID}, {L"old", step->stepID}};
        copy.Execute(L"UPDATE Step SET StepID = :new", ids);
        copy.Execute(L"UPDATE \"UnitProcedure-To-Step\" SET StepID = :new WHERE StepID IS :old",
                     ids);
        copy.Execute(L"UPDATE \"Operation-To-UnitProcedure\" SET StepID = :new "
                     L"WHERE StepID IS :old",
                     ids);
        copyWrites.Commit();
        projectWrites.Commit();
        return static_cast<int32_t>(newStepID);
    } catch (const intake::CDbError&) {
        return 0;
    }
}
