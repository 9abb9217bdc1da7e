// The host opening a project on the server until its tree's model is filled, beside plain libpq
// code doing the same work:
//
//   pg_host_open/ours       the host's project session on the server address (its connection,
//                           the host's values, the listening for other hosts' commits) and the
//                           tree's model of the project's 101 steps, then the session closed
//   pg_host_open/baseline   one connection that listens for the commits, the three reads the
//                           tree's first level needs (the project, its processes, their step
//                           links by order) as statements with binary results decoded into plain
//                           structs, one transaction, closed
//
// The project is the demo (START and three steps of one process) grown to 101 steps of that
// process, each with its schema, on a database of its own on the test server
// (INTAKE_TEST_PG_URI, as scripts/pg-cluster.sh gives it) over its Unix socket. Without it, both
// sides skip.

#include "BenchDatabase.h"
#include "BenchMain.h"
#include "ProjectSession.h"
#include "ProjectTree.h"
#include "ServerImport.h"
#include "intake/CommitListener.h"
#include "intake/Database.h"
#include "intake/Text.h"
#include "platform/db/ServerUri.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSteps = 101;

struct CBenchServer {
    CBenchDatabase database{"intake_bench_host_open_"};
    std::string uri = database.Uri();
    bool ready = false;

    CBenchServer() {
        if (!database.Available()) {
            return;
        }
        intake::CreateServerProject(intake::FromUtf8(uri), true);
        intake::CDatabase project;
        project.Open(intake::FromUtf8(uri + "&schema=project"));
        project.Execute(LR"(BEGIN;
INSERT INTO "ProjectStep" ("StepID", "StepName")
SELECT id, 'Step ' || id FROM generate_series(5, )" +
                        std::to_wstring(kSteps) + LR"() AS id;
INSERT INTO "Step-To-Process" ("ProcessID", "ProcessName", "ProcessVersionName", "StepID",
    "StepName", "StepVersionName", "StepOrder")
SELECT l."ProcessID", l."ProcessName", l."ProcessVersionName", id, 'Step ' || id, '1.0', id - 1
FROM "Step-To-Process" l, generate_series(5, )" +
                        std::to_wstring(kSteps) + LR"() AS id WHERE l."StepID" = 2;
SELECT step_template.make_step_schema(id) FROM generate_series(5, )" +
                        std::to_wstring(kSteps) + LR"() AS id;
SELECT setval(pg_get_serial_sequence('"ProjectStep"', 'StepID'), max("StepID"))
FROM "ProjectStep";
COMMIT;
ANALYZE;)");
        ready = true;
    }
};

CBenchServer& Server() {
    static CBenchServer server;
    return server;
}

bool Skip(benchmark::State& state) {
    return SkipWithoutServer(state, Server().ready);
}

bool HostOpen() {
    HostApp host;
    intake::host::CProjectSession session(host, intake::FromUtf8(Server().uri), {});
    const intake::host::CProjectTree tree =
        intake::host::LoadProjectTree(session.ProjectDB(), session.ProjectID(),
                                      [&](int32_t step) { return session.OpenedStepDB(step); });
    return session.StepCount() == kSteps && tree.Processes.size() == 1 &&
           tree.Processes[0].Steps.size() == static_cast<size_t>(kSteps);
}

struct CPlainStep {
    int32_t id;
    std::wstring name, version;
    int32_t order;
};
struct CPlainProcess {
    int32_t id;
    std::wstring name, version;
    std::vector<CPlainStep> steps;
};

int32_t Integer(const PGresult* result, int row, int column) {
    const auto* at = reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column));
    return PQgetisnull(result, row, column)
               ? 0
               : static_cast<int32_t>((uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) |
                                      (uint32_t{at[2]} << 8) | uint32_t{at[3]});
}

std::wstring Text(const PGresult* result, int row, int column) {
    return intake::FromUtf8(std::string_view(
        PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column))));
}

bool PlainOpen() {
    PGconn* conn = PQconnectdb(Server().uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        return false;
    }
    const auto each = [&](const char* sql, auto onRow) {
        PGresult* result = PQexecParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 1);
        for (int r = 0; r < PQntuples(result); ++r) {
            onRow(result, r);
        }
        PQclear(result);
    };
    // Told of other hosts' commits, as the host is (on its one connection here).
    PQclear(PQexec(conn, (std::string("LISTEN ") + intake::kCommitChannel).c_str()));
    PQclear(PQexec(conn, "BEGIN"));
    std::wstring projectName;
    int32_t projectID = 0;
    each(R"(SELECT "ProjectID", "ProjectName" FROM project."Project" LIMIT 1)",
         [&](const PGresult* r, int row) {
             projectID = Integer(r, row, 0);
             projectName = Text(r, row, 1);
         });
    std::vector<CPlainProcess> processes;
    each(R"(SELECT l."ProcessID", p."ProcessName", p."ProcessVersionName"
FROM project."Process-To-Project" l JOIN project."Process" p ON p."ProcessID" = l."ProcessID"
WHERE l."ProjectID" = 1)",
         [&](const PGresult* r, int row) {
             processes.push_back({Integer(r, row, 0), Text(r, row, 1), Text(r, row, 2), {}});
         });
    each(R"(SELECT "ProcessID", "StepID", "StepName", "StepVersionName", "StepOrder"
FROM project."Step-To-Process" ORDER BY "ProcessID", "StepOrder" NULLS LAST)",
         [&](const PGresult* r, int row) {
             for (CPlainProcess& process : processes) {
                 if (process.id == Integer(r, row, 0)) {
                     process.steps.push_back({Integer(r, row, 1), Text(r, row, 2), Text(r, row, 3),
                                              Integer(r, row, 4)});
                 }
             }
         });
    PQclear(PQexec(conn, "COMMIT"));
    PQfinish(conn);
    return projectID == 1 && processes.size() == 1 &&
           processes[0].steps.size() == static_cast<size_t>(kSteps);
}

void PgHostOpenOurs(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    state.SetLabel("Server: host session and tree model of a 101-step project");
    state.counters["goal"] = 1.5;
    for (auto _ : state) {
        if (!HostOpen()) {
            state.SkipWithError("the project did not open");
            break;
        }
    }
}

void PgHostOpenBaseline(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    for (auto _ : state) {
        if (!PlainOpen()) {
            state.SkipWithError("the plain reads did not give the project");
            break;
        }
    }
}

BENCHMARK(PgHostOpenOurs)->Name("pg_host_open/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PgHostOpenBaseline)->Name("pg_host_open/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunInterleaved(argc, argv);
}
