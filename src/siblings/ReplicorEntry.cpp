#include "siblings/ReplicorEntry.h"

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/TextCompare.h"
#include "records/SaveQueries.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

using intake::CDbValue;

// What the copy still says about the original step. stepID stays a database value, so a null
// survives and can be matched as null later.
struct CStepRow {
    CDbValue stepID;
    std::wstring name;
    std::wstring version;
};

// A table of the copy, named with its schema on the project's connection.
std::wstring Table(const intake::CDatabase& copy, const wchar_t* table) {
    return intake::FromUtf8(copy.SchemaPrefix() + intake::QuoteIdentifier(table));
}

std::optional<CStepRow> ReadStepRow(intake::CDatabase& copy) {
    const auto row = QueryRow(copy, L"SELECT \"StepID\", \"StepName\", \"StepVersionName\" FROM " +
                                        Table(copy, L"Step") + L" LIMIT 1");
    if (!row) {
        return std::nullopt;
    }
    return CStepRow{(*row)[0], TextValue((*row)[1]), TextValue((*row)[2])};
}

// "<name> (copy)", or "(copy 2)", "(copy 3)"... : the first that no step of the project has with
// the same version, ignoring case, so the copy and its original can each be saved.
std::wstring NameOfCopy(intake::CDatabase& project, const std::wstring& name,
                        const std::wstring& version) {
    std::vector<std::wstring> taken;
    for (const auto& row : QueryRows(project,
                                     L"SELECT \"StepName\" FROM \"Step-To-Process\" "
                                     L"WHERE lower(\"StepVersionName\") = "
                                     L"lower(:version) UNION SELECT \"StepName\" "
                                     L"FROM \"ProjectStep\"",
                                     {{L"version", version}})) {
        taken.push_back(TextValue(row[0]));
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

bool HasTable(intake::CDatabase& db, const wchar_t* table) {
    intake::CStatement probe(db.Handle(), db.Handle()->TableProbeSql(db.SchemaPrefix()));
    probe.Bind(1, CDbValue{std::wstring(table)});
    return probe.Step();
}

} // namespace

int32_t ReplicorEntry::copyStep(intake::CDatabase& copy, int32_t newStepID,
                                int32_t targetProcessID) {
    intake::CDatabase* project = SessionProjectDB(m_ctx);
    if (project == nullptr || !project->IsOpen()) {
        return 0;
    }
    try {
        const std::optional<CStepRow> step = ReadStepRow(copy);
        const auto process = QueryRow(*project,
                                      L"SELECT \"ProcessName\", \"ProcessVersionName\" FROM "
                                      L"\"Process\" WHERE \"ProcessID\" = :id",
                                      {{L"id", int64_t{targetProcessID}}});
        if (!step || !process) {
            return 0;
        }
        const std::wstring name = NameOfCopy(*project, step->name, step->version);
        const CDbValue id{int64_t{newStepID}};
        project->Execute(L"INSERT INTO \"ProjectStep\" (\"StepID\", \"StepName\") VALUES (:id, "
                         L":name)",
                         {{L"id", id}, {L"name", name}});
        project->Execute(L"INSERT INTO \"Step-To-Process\" (\"ProcessID\", \"ProcessName\", "
                         L"\"ProcessVersionName\", \"StepID\", \"StepName\", \"StepVersionName\") "
                         L"VALUES (:process, :processName, :processVersion, :step, :name, "
                         L":version)",
                         {{L"process", int64_t{targetProcessID}},
                          {L"processName", (*process)[0]},
                          {L"processVersion", (*process)[1]},
                          {L"step", id},
                          {L"name", name},
                          {L"version", step->version}});

        copy.Execute(L"UPDATE " + Table(copy, L"Step") +
                         L" SET \"StepID\" = :new, \"StepName\" = :name",
                     {{L"new", id}, {L"name", name}});
        // The rows of the original's identifier move (of none, where its row had none).
        const bool none = std::holds_alternative<std::monostate>(step->stepID);
        const std::wstring ofOriginal = none ? L"\"StepID\" IS NULL" : L"\"StepID\" = :old";
        std::map<std::wstring, CDbValue> ids{{L"new", id}};
        if (!none) {
            ids[L"old"] = step->stepID;
        }
        std::vector<const wchar_t*> tables = {L"UnitProcedure-To-Step",
                                              L"Operation-To-UnitProcedure"};
        // The activity-coefficient model travels with the step.
        for (const wchar_t* table : {L"TblActivityModel", L"TblActivityCoefficient"}) {
            if (HasTable(copy, table)) {
                tables.push_back(table);
            }
        }
        for (const wchar_t* table : tables) {
            copy.Execute(L"UPDATE " + Table(copy, table) + L" SET \"StepID\" = :new WHERE " +
                             ofOriginal,
                         ids);
        }
        return newStepID;
    } catch (const intake::CDbError&) {
        return 0;
    }
}
