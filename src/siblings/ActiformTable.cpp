#include "siblings/ActiformTable.h"

#include "intake/Database.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/DbConnection.h"

#include <map>
#include <optional>
#include <string>

namespace {

bool TableExists(intake::CDatabase& database, const wchar_t* name) {
    intake::CStatement probe(database.Handle(),
                             database.Handle()->TableProbeSql(database.SchemaPrefix()));
    probe.Bind(1, intake::CDbValue{std::wstring(name)});
    return probe.Step();
}

} // namespace

bool ReadActiformTable(intake::CDatabase& database, int32_t stepID, CActiformCoefficients& into) {
    if (!TableExists(database, L"TblActivityModel")) {
        return false;
    }
    intake::CStatement model(
        database.Handle(),
        "SELECT \"UseModel\", \"ModelID\" FROM \"TblActivityModel\" WHERE \"StepID\" = ?");
    model.Bind(1, intake::CDbValue{int64_t{stepID}});
    if (!model.Step()) {
        return false;
    }
    CActiformCoefficients read;
    read.useModel = model.ColumnInt(0) != 0;
    const intake::CDbValue modelID = model.Column(1);
    if (std::holds_alternative<int64_t>(modelID)) {
        read.modelID = static_cast<uint32_t>(std::get<int64_t>(modelID));
    }
    if (TableExists(database, L"TblActivityCoefficient")) {
        intake::CStatement rows(
            database.Handle(),
            "SELECT \"Position\", \"CoefficientValue\" FROM "
            "\"TblActivityCoefficient\" WHERE \"StepID\" = ? ORDER BY \"Position\"");
        rows.Bind(1, intake::CDbValue{int64_t{stepID}});
        while (rows.Step()) {
            const int64_t position = rows.ColumnInt(0);
            const intake::CDbValue value = rows.Column(1);
            if (position >= 1 && position <= CActiformCoefficients::kCount &&
                std::holds_alternative<double>(value)) {
                read.Set(static_cast<int>(position - 1), std::get<double>(value));
            }
        }
    }
    into = read;
    return true;
}

void WriteActiformTable(intake::CDatabase& database, int32_t stepID,
                        const CActiformCoefficients& coefficients) {
    // Inside a save's transaction the table is written as part of it.
    std::optional<intake::CTransaction> transaction;
    if (!database.InTransaction()) {
        transaction.emplace(database);
    }
    // Inside a save the step's file is a schema of the save's connection: its tables are named
    // with it, so that a table made here is made there.
    const std::wstring schema = intake::FromUtf8(database.SchemaPrefix());
    database.Execute(L"CREATE TABLE IF NOT EXISTS " + schema +
                     L"\"TblActivityModel\" (\"StepID\" INTEGER PRIMARY KEY, \"UseModel\" INTEGER, "
                     L"\"ModelID\" INTEGER)");
    database.Execute(L"CREATE TABLE IF NOT EXISTS " + schema +
                     L"\"TblActivityCoefficient\" (\"StepID\" INTEGER NOT NULL, \"Position\" "
                     L"INTEGER NOT NULL, \"CoefficientID\" INTEGER, \"CoefficientValue\" REAL, "
                     L"PRIMARY KEY (\"StepID\", \"Position\"))");
    const intake::CDbValue step{int64_t{stepID}};
    std::map<std::wstring, intake::CDbValue> model{
        {L"step", step}, {L"use", int64_t{coefficients.useModel ? 1 : 0}}, {L"model", {}}};
    if (coefficients.modelID != CActiformCoefficients::kNoID) {
        model[L"model"] = int64_t{coefficients.modelID};
    }
    database.Execute(L"DELETE FROM " + schema + L"\"TblActivityModel\" WHERE \"StepID\" = :step",
                     {{L"step", step}});
    database.Execute(L"INSERT INTO " + schema +
                         L"\"TblActivityModel\" (\"StepID\", \"UseModel\", \"ModelID\") "
                         L"VALUES (:step, :use, :model)",
                     model);
    database.Execute(L"DELETE FROM " + schema +
                         L"\"TblActivityCoefficient\" WHERE \"StepID\" = :step",
                     {{L"step", step}});
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        if (!coefficients.IsSet(i)) {
            continue;
        }
        const auto at = static_cast<std::size_t>(i);
        std::map<std::wstring, intake::CDbValue> row{{L"step", step},
                                                     {L"position", int64_t{i + 1}},
                                                     {L"id", int64_t{coefficients.ids[at]}},
                                                     {L"value", coefficients.values[at]}};
        database.Execute(L"INSERT INTO " + schema +
                             L"\"TblActivityCoefficient\" "
                             L"(\"StepID\", \"Position\", \"CoefficientID\", \"CoefficientValue\") "
                             L"VALUES (:step, :position, :id, :value)",
                         row);
    }
    if (transaction) {
        transaction->Commit();
    }
}
