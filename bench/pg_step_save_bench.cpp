// A new step saved in a project of 100 steps on the server, beside plain libpq code doing the
// same work:
//
//   pg_new_step/ours       a new step entered through the exported editor method (the scripted
//                          user types a name and confirms; the sheet opens, fills its lists,
//                          checks and saves in one transaction that makes the step's schema),
//                          the host then given the step's connection
//   pg_new_step/baseline   what the sheet reads (the plants, the pure component a key list shows
//                          first, the unit-of-measure sets and the preferred ones, the step
//                          links, each step's first row, the pure components by name, the check
//                          of the name), then one transaction: the step's number, its schema made
//                          from the template, the identity moved on, the project step, the
//                          step's row and START link, the process link at the end of the process;
//                          then a connection to the step's schema for the host. Statements are
//                          prepared once on one connection and kept; those that name the new
//                          step's schema cannot be and are sent with their parameters.
//
// The project is the blank one with a process "P" of 100 steps written as the editors write them
// (each step's schema made from the template, with its row and START link), opened as the host
// opens one (a step's connection when it is first asked for), on a database of its own on the
// test server (INTAKE_TEST_PG_URI, as scripts/pg-cluster.sh gives it) over its Unix socket. After
// each save the step is taken out again (its rows, its schema, its connection) while the clock is
// stopped. Without a server, both sides skip.

#include "BenchDatabase.h"
#include "BenchMain.h"
#include "SampleProject.h"
#include "ServerImport.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/ServerUri.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kSteps = 100;

// The project on a database of its own, installed as the session while it lives; dropped at the
// end.
class CBenchProject {
public:
    CBenchProject() {
        if (!m_database.Available()) {
            return;
        }
        intake::CreateServerProject(m_uri, false);
        m_project.OpenFile(Schema(L"project"), L"");
        m_host.ProjectDB = &m_project;
        m_host.ProjectDirectory = m_uri;
        m_host.WorkFolder = L"/tmp/";
        m_host.HelpFolder = L"/tmp/";
        m_host.StepTemplateFile = Schema(L"step_template");
        m_host.EquipDBFile = Schema(L"equipment");
        m_host.MaterialsDBFile = Schema(L"materials");
        m_host.CurrentProjectID = intake::kSampleProjectID;
        m_start.OpenFile(Schema(L"step_1"), L"");
        m_host.StepRegistry.Append(1, &m_start, Schema(L"step_1"));
        // The process "P" and its steps as the editors write them, each step with its schema
        // made from the template, its row and its link to START.
        m_project.Execute(LR"(BEGIN;
INSERT INTO "Process" ("ProcessID", "ProcessName", "ProcessVersionName", "OutputUOMSetID")
VALUES (1, 'P', '1.0', 1);
SELECT setval(pg_get_serial_sequence('"Process"', 'ProcessID'), 1);
INSERT INTO "Process-To-Project" VALUES (1, 1, 'P', '1.0');
INSERT INTO "Step-To-Process" VALUES (1, 'P', '1.0', 1, 'START', NULL, 0);
INSERT INTO "ProjectStep" ("StepID", "StepName")
SELECT id, 'S' || id FROM generate_series(2, )" +
                          std::to_wstring(kSteps + 1) + LR"() AS id;
INSERT INTO "Step-To-Process"
SELECT 1, 'P', '1.0', id, 'S' || id, '1.0', id - 1 FROM generate_series(2, )" +
                          std::to_wstring(kSteps + 1) + LR"() AS id;
SELECT setval(pg_get_serial_sequence('"ProjectStep"', 'StepID'), max("StepID"))
FROM "ProjectStep";
COMMIT;)");
        for (int32_t id = 2; id <= kSteps + 1; ++id) {
            const std::wstring step = L"step_" + std::to_wstring(id);
            const std::map<std::wstring, intake::CDbValue> values = {{L"id", int64_t{id}}};
            m_project.BeginTrans();
            m_project.Execute(L"SELECT step_template.make_step_schema(:id)", values);
            m_project.Execute(L"INSERT INTO " + step +
                                  LR"(."Step" ("StepID", "StepName", "StepVersionName", "PlantID",
"InputUOMSetID", "OutputUOMSetID", "ScaleFactor") VALUES (:id, :name, '1.0', 1, 1, 1, 1.0))",
                              {{L"id", int64_t{id}}, {L"name", L"S" + std::to_wstring(id)}});
            m_project.Execute(L"INSERT INTO " + step +
                                  LR"(."UnitProcedure-To-Step" ("StepID", "UnitProcedureID")
SELECT :id, "UnitProcedureID" FROM )" +
                                  step + LR"(."UnitProcedure" WHERE "UnitProcedureName" = 'START'
LIMIT 1)",
                              values);
            m_project.CommitTrans();
        }
        m_processID = 1;
        // As the host does: a step's connection is opened when it is first asked for.
        m_host.StepRegistry.OpenOnDemand = [this](int32_t stepID) {
            intake::CStatement known(m_project.Handle(),
                                     R"(SELECT 1 FROM "ProjectStep" WHERE "StepID" = ?1)");
            known.Bind(1, int64_t{stepID});
            if (!known.Step()) {
                return;
            }
            auto db = std::make_shared<intake::CDatabase>();
            const std::wstring address = Schema(L"step_" + std::to_wstring(stepID));
            db->OpenFile(address, L"");
            m_host.StepRegistry.Append(stepID, db.get(), address);
            m_host.OwnedStepDatabases.push_back(std::move(db));
        };
        m_previousHost = HostApp::Install(&m_host);
        m_previousManager = CSessionHubMngr::Install(&m_manager);
        m_exporter = std::make_unique<CIntakeExport>(m_context);
        m_ready = true;
    }
    ~CBenchProject() {
        if (!m_database.Available()) {
            return;
        }
        m_exporter.reset();
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
        m_host.StepRegistry = {};
        m_host.OwnedStepDatabases.clear();
        m_start.Close();
        m_project.Close();
    }
    CBenchProject(const CBenchProject&) = delete;
    CBenchProject& operator=(const CBenchProject&) = delete;

    bool Ready() const { return m_ready; }
    HostApp& Host() { return m_host; }
    CIntakeExport& Exporter() { return *m_exporter; }
    int32_t ProcessID() const { return m_processID; }
    // The project database's address as libpq takes it, and that of one of its schemas.
    std::string Uri() const { return intake::ToUtf8(m_uri); }
    std::wstring Schema(const std::wstring& schema) const {
        return intake::CConnectString::WithSchema(m_uri, schema);
    }

    // Takes a step the editor added out of the project again: its rows, its schema and its
    // connection.
    void RemoveStep(int32_t stepID) {
        const std::wstring id = std::to_wstring(stepID);
        m_project.Execute(LR"(DELETE FROM "Step-To-Process" WHERE "StepID" = )" + id +
                          LR"(; DELETE FROM "ProjectStep" WHERE "StepID" = )" + id +
                          L"; DROP SCHEMA step_" + id + L" CASCADE");
        CStepRegistry& registry = m_host.StepRegistry;
        const int at = registry.Find(stepID);
        if (at >= 0) {
            intake::CDatabase* connection = registry.Connections[static_cast<size_t>(at)];
            registry.StepIDs.erase(registry.StepIDs.begin() + at);
            registry.Connections.erase(registry.Connections.begin() + at);
            registry.Paths.erase(registry.Paths.begin() + at);
            std::erase_if(m_host.OwnedStepDatabases,
                          [&](const auto& owned) { return owned.get() == connection; });
        }
    }

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };
    CBenchDatabase m_database{"intake_bench_step_save_"};
    std::wstring m_uri = intake::FromUtf8(m_database.Uri());
    intake::CDatabase m_project;
    intake::CDatabase m_start;
    HostApp m_host;
    CManager m_manager;
    std::shared_ptr<intake::CIntakeContext> m_context =
        std::make_shared<intake::CIntakeContext>(&m_host, &m_manager);
    std::unique_ptr<CIntakeExport> m_exporter;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
    int32_t m_processID = -1;
    bool m_ready = false;
};

CBenchProject& Project() {
    static CBenchProject project;
    HostApp::Install(&project.Host());
    return project;
}

bool Skip(benchmark::State& state) {
    if (!Project().Ready()) {
        state.SkipWithError("INTAKE_TEST_PG_URI is not set, or the project was not made");
        return true;
    }
    return false;
}

// A new step "N" entered and saved through the editor; answers its identifier, or -1 and the
// first message shown.
int32_t EnterNewStep(CBenchProject& project, std::wstring& shown) {
    intake::ui::CScriptedUi ui;
    ui.Type(L"Step Name:", L"N").Ok();
    int32_t id = -1;
    std::wstring name, version;
    if (project.Exporter().NewOrEditStep(project.ProcessID(), L"P", L"1.0", -1, &id, &name,
                                         &version, L"", 2, -1) != 2) {
        const std::vector<std::wstring> texts = ui.MessageTexts();
        shown = texts.empty() ? L"(no message)" : texts.front();
        return -1;
    }
    return id;
}

// The plain code's connection: statements prepared once by name, results in binary.
class CPlainConnection {
public:
    explicit CPlainConnection(const std::string& uri) : m_conn(PQconnectdb(uri.c_str())) {
        Exec("SET search_path TO project");
    }
    ~CPlainConnection() { PQfinish(m_conn); }
    CPlainConnection(const CPlainConnection&) = delete;
    CPlainConnection& operator=(const CPlainConnection&) = delete;

    void Exec(const char* sql) { PQclear(Checked(PQexec(m_conn, sql))); }
    void Prepare(const std::string& name, const std::string& sql) {
        PQclear(Checked(PQprepare(m_conn, name.c_str(), sql.c_str(), 0, nullptr)));
    }
    // Runs a prepared statement with text parameters; the caller clears the result.
    PGresult* Run(const std::string& name, const std::vector<std::string>& values = {}) {
        std::vector<const char*> params;
        for (const std::string& value : values) {
            params.push_back(value.c_str());
        }
        return PQexecPrepared(m_conn, name.c_str(), static_cast<int>(params.size()), params.data(),
                              nullptr, nullptr, 1);
    }
    // Sends a statement with its text parameters (one that cannot be prepared ahead).
    void Send(const std::string& sql, const std::vector<std::string>& values) {
        std::vector<const char*> params;
        for (const std::string& value : values) {
            params.push_back(value.c_str());
        }
        PQclear(Checked(PQexecParams(m_conn, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                     params.data(), nullptr, nullptr, 1)));
    }

private:
    // The result, unless the server refused the statement: then its text is raised.
    PGresult* Checked(PGresult* result) const {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string text = PQerrorMessage(m_conn);
            PQclear(result);
            throw std::runtime_error(text);
        }
        return result;
    }

    PGconn* m_conn;
};

int32_t Integer(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) {
        return -1;
    }
    const auto* at = reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column));
    uint64_t value = 0;
    for (int i = 0; i < PQgetlength(result, row, column); ++i) {
        value = (value << 8) | at[i];
    }
    return PQgetlength(result, row, column) == 8 ? static_cast<int32_t>(int64_t(value))
                                                 : static_cast<int32_t>(uint32_t(value));
}

std::wstring Text(const PGresult* result, int row, int column) {
    return intake::FromUtf8(std::string_view(
        PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column))));
}

// The sheet's reads and the save's rows, in plain libpq code on one connection kept open.
class CPlainNewStep {
public:
    explicit CPlainNewStep(CBenchProject& project) : m_project(project), m_db(project.Uri()) {
        m_db.Prepare("plants",
                     R"(SELECT "PlantID", "PlantName" FROM equipment."Plant-To-Project")");
        m_db.Prepare("first",
                     R"(SELECT "MaterialID", "MaterialName" FROM materials."KZMaterial"
WHERE "MaterialTypeID" = 1 AND "MaterialID" IN (SELECT "MaterialID" FROM materials."KZMaterial"
WHERE "MaterialName" >= 'n' AND "MaterialName" < 'o') ORDER BY "MaterialID")");
        m_db.Prepare("sets", R"(SELECT "UOMSetID", "UOMSetName" FROM "TblUOMSet")");
        m_db.Prepare("preferred", R"(SELECT "InputUOMSetID", "OutputUOMSetID"
FROM "PREFER-UnitsOfMeasureSet" LIMIT 1)");
        m_db.Prepare("links",
                     R"(SELECT "StepID", "StepName" || ' (' || "StepVersionName" || ')'
FROM "Step-To-Process" ORDER BY "StepID", "_rowid_")");
        m_db.Prepare("pure", R"(SELECT "MaterialID", "MaterialName" FROM materials."KZMaterial"
WHERE "MaterialTypeID" = 1 ORDER BY "MaterialID")");
        m_db.Prepare("named", R"(SELECT DISTINCT "StepID", "StepName" FROM "Step-To-Process"
WHERE "StepName" = 'N' AND "StepVersionName" = '1.0')");
        for (int32_t id = 1; id <= kSteps + 1; ++id) {
            const std::string name = "step" + std::to_string(id);
            m_db.Prepare(name, R"(SELECT "StepID", "StepName" || ' (' || "StepVersionName" || ')'
FROM step_)" + std::to_string(id) + R"(."Step" ORDER BY "_rowid_" LIMIT 1)");
            m_steps.push_back(name);
        }
        m_db.Prepare("next",
                     R"(SELECT greatest(COALESCE(max("StepID"), 0), COALESCE((SELECT
max(substr(nspname, 6)::bigint) FROM pg_catalog.pg_namespace WHERE nspname ~ '^step_[0-9]{1,18}$'),
0))::integer + 1 FROM "ProjectStep")");
        m_db.Prepare("make", "SELECT step_template.make_step_schema($1::integer)");
        m_db.Prepare("move",
                     R"(SELECT setval(pg_get_serial_sequence('"ProjectStep"', 'StepID'), $1))");
        m_db.Prepare("projectStep",
                     R"(INSERT INTO "ProjectStep" ("StepID", "StepName") VALUES ($1, 'N'))");
        m_db.Prepare("link", R"(INSERT INTO "Step-To-Process" ("ProcessID", "ProcessName",
"ProcessVersionName", "StepID", "StepName", "StepVersionName", "StepOrder")
SELECT $1, 'P', '1.0', $2, 'N', '1.0', COALESCE(MAX("StepOrder"), 0) + 1 FROM "Step-To-Process"
WHERE "ProcessID" = $1)");
    }

    // Everything the sheet and its user's report read.
    size_t Read() {
        Entries entries;
        List(entries, "plants");
        const size_t candidates = entries.size();
        List(entries, "first");
        entries.resize(std::min(entries.size(), candidates + 1));
        List(entries, "sets");
        List(entries, "preferred");
        List(entries, "links");
        const size_t first = entries.size();
        for (const std::string& step : m_steps) {
            PGresult* row = m_db.Run(step);
            if (PQntuples(row) > 0) {
                entries.emplace_back(Text(row, 0, 1), Integer(row, 0, 0));
            }
            PQclear(row);
        }
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
        List(entries, "pure");
        List(entries, "named");
        return entries.size();
    }

    int32_t Save() {
        m_db.Exec("BEGIN");
        PGresult* next = m_db.Run("next");
        const int32_t id = Integer(next, 0, 0);
        PQclear(next);
        const std::string sid = std::to_string(id);
        PQclear(m_db.Run("make", {sid}));
        PQclear(m_db.Run("move", {sid}));
        PQclear(m_db.Run("projectStep", {sid}));
        const std::string schema = "step_" + sid;
        m_db.Send(R"(INSERT INTO )" + schema + R"(."Step" ("StepID", "StepName",
"StepVersionName", "PlantID", "InputUOMSetID", "OutputUOMSetID", "ScaleFactor")
VALUES ($1, 'N', '1.0', 1, 1, 1, 1.0))",
                  {sid});
        m_db.Send(R"(INSERT INTO )" + schema + R"(."UnitProcedure-To-Step" ("StepID",
"UnitProcedureID") SELECT $1, "UnitProcedureID" FROM )" +
                      schema + R"(."UnitProcedure" WHERE "UnitProcedureName" = 'START' LIMIT 1)",
                  {sid});
        PQclear(m_db.Run("link", {std::to_string(m_project.ProcessID()), sid}));
        m_db.Exec("COMMIT");
        // The host's connection to the new step.
        auto step = std::make_shared<intake::CDatabase>();
        const std::wstring address = m_project.Schema(intake::FromUtf8(schema));
        step->OpenFile(address, L"");
        m_project.Host().StepRegistry.Append(id, step.get(), address);
        m_project.Host().OwnedStepDatabases.push_back(std::move(step));
        return id;
    }

private:
    using Entries = std::vector<std::pair<std::wstring, int64_t>>;

    void List(Entries& entries, const std::string& statement) {
        const size_t first = entries.size();
        PGresult* rows = m_db.Run(statement);
        for (int r = 0; r < PQntuples(rows); ++r) {
            entries.emplace_back(Text(rows, r, 1), Integer(rows, r, 0));
        }
        PQclear(rows);
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
    }

    CBenchProject& m_project;
    CPlainConnection m_db;
    std::vector<std::string> m_steps;
};

void PgNewStepOurs(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    CBenchProject& project = Project();
    for (auto _ : state) {
        std::wstring shown;
        const int32_t id = EnterNewStep(project, shown);
        state.PauseTiming();
        if (id == -1) {
            static std::string reason; // the message outlives the benchmark's report
            reason = "the new step was not saved: " + intake::ToUtf8(shown);
            state.SkipWithError(reason.c_str());
            break;
        }
        project.RemoveStep(id);
        state.ResumeTiming();
    }
    state.counters["goal"] = 1.5;
    state.SetLabel("Server: new step save on a 100-step project");
}

void PgNewStepBaseline(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    CBenchProject& project = Project();
    CPlainNewStep plain(project);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain.Read());
        const int32_t id = plain.Save();
        state.PauseTiming();
        project.RemoveStep(id);
        state.ResumeTiming();
    }
}

BENCHMARK(PgNewStepOurs)->Name("pg_new_step/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PgNewStepBaseline)->Name("pg_new_step/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunInterleaved(argc, argv);
}
