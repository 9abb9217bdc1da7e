#include "ProjectOnServer.h"

#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/ReadRows.h"

#include <set>
#include <sstream>

using intake::CConnectString;
using intake::CStatement;

namespace {

std::unique_ptr<intake::CDatabase> OpenSchema(const std::wstring& uri, const std::wstring& schema) {
    auto db = std::make_unique<intake::CDatabase>();
    db->OpenFile(CConnectString::WithSchema(uri, schema), L"");
    return db;
}

// The project's schema and its steps' schemas, in order.
std::vector<std::string> ProjectSchemas(intake::CDatabase& db) {
    std::vector<std::string> schemas;
    for (const auto& row : Rows(db, "SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname "
                                    "= 'project' OR nspname ~ '^step_[0-9]+$' ORDER BY nspname")) {
        schemas.push_back(intake::ToUtf8(std::get<std::wstring>(row[0])));
    }
    return schemas;
}

std::set<int64_t> StepSchemas(intake::CDatabase& db) {
    std::set<int64_t> steps;
    for (const std::string& schema : ProjectSchemas(db)) {
        if (schema != "project") {
            steps.insert(std::stoll(schema.substr(5)));
        }
    }
    return steps;
}

} // namespace

CProjectOnServer::CProjectOnServer(const std::wstring& uri, const std::wstring& folder) {
    m_project.OpenFile(CConnectString::WithSchema(uri, L"project"), L"");
    m_host.ProjectDB = &m_project;
    m_host.ProjectDirectory = uri;
    m_host.WorkFolder = folder;
    m_host.HelpFolder = folder;
    m_host.StepTemplateFile = CConnectString::WithSchema(uri, L"step_template");
    m_host.EquipDBFile = CConnectString::WithSchema(uri, L"equipment");
    m_host.MaterialsDBFile = CConnectString::WithSchema(uri, L"materials");
    m_host.CurrentProjectID = 1;
    for (const int32_t id : StepIDs(R"(SELECT "StepID" FROM "ProjectStep" ORDER BY "StepID")")) {
        RegisterStep(id, CConnectString::WithSchema(uri, L"step_" + std::to_wstring(id)), L"");
    }
    Install();
}

std::string ServerProjectContent(const std::wstring& uri) {
    auto project = OpenSchema(uri, L"project");
    std::ostringstream text;
    for (const std::string& schema : ProjectSchemas(*project)) {
        text << "schema " << schema << "\n";
        const std::string quoted = intake::QuoteIdentifier(intake::FromUtf8(schema));
        for (const auto& table :
             Rows(*project, "SELECT relname FROM pg_catalog.pg_class WHERE relnamespace = "
                            "to_regnamespace('" +
                                quoted + "') AND relkind = 'r' ORDER BY relname")) {
            const std::wstring name = std::get<std::wstring>(table[0]);
            text << " table " << intake::ToUtf8(name) << "\n";
            CStatement rows(project->Handle(), "SELECT * FROM " + quoted + "." +
                                                   intake::QuoteIdentifier(name) +
                                                   " ORDER BY \"_rowid_\"");
            while (rows.Step()) {
                text << "  ";
                for (int column = 0; column < rows.ColumnCount(); ++column) {
                    const std::wstring columnName = rows.ColumnName(column);
                    if (columnName != L"StartDateTime" && columnName != L"_rowid_") {
                        text << Show(rows.Column(column)) << " ";
                    }
                }
                text << "\n";
            }
        }
    }
    return text.str();
}

std::vector<std::string> ServerProjectFaults(const std::wstring& uri) {
    std::vector<std::string> faults;
    auto project = OpenSchema(uri, L"project");
    std::set<int64_t> schemas = StepSchemas(*project);
    std::set<int64_t> steps;
    for (const auto& row : Rows(*project, R"(SELECT "StepID" FROM "ProjectStep")")) {
        const int64_t id = Int(row[0]);
        steps.insert(id);
        if (schemas.erase(id) == 0) {
            faults.push_back("step row without schema: " + std::to_string(id));
            continue;
        }
        auto step = OpenSchema(uri, L"step_" + std::to_wstring(id));
        const auto own = Rows(*step, R"(SELECT "StepID" FROM "Step")");
        if (own.size() != 1 || Int(own[0][0]) != id) {
            faults.push_back("step schema without its row: " + std::to_string(id));
        }
        if (Rows(*step, R"(SELECT 1 FROM "UnitProcedure-To-Step" JOIN "UnitProcedure" USING
                           ("UnitProcedureID") WHERE "UnitProcedureName" = 'START' AND "StepID" = )" +
                            std::to_string(id))
                .empty()) {
            faults.push_back("step without its START unit procedure: " + std::to_string(id));
        }
    }
    for (const int64_t id : schemas) {
        faults.push_back("step schema without a step row: " + std::to_string(id));
    }
    for (const auto& row : Rows(*project, R"(SELECT DISTINCT "StepID" FROM "Step-To-Process")")) {
        if (steps.count(Int(row[0])) == 0) {
            faults.push_back("link to a missing step: " + Show(row[0]));
        }
    }
    return faults;
}
