// The host opening a project until its tree is shown, at 10 and 5 000 steps of one process, each
// step with a file of its own. Two pairs, both against plain SQLite code reading what the tree's
// first level needs (the project, its processes and their step links) into plain structs, in a
// child process of its own:
//   host_open:  the project session and the tree's model, in a child process (both sides fork
//               alike): what the host's own code costs beside the plain reads;
//   host_start: the program itself, intake-host on the offscreen platform, from its start until
//               it says the project is open (the line scripts wait for, printed once the tree
//               widget is filled): what a user waits for.

#include "ProjectSession.h"
#include "ProjectTree.h"
#include "SampleProject.h"
#include "intake/Database.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs `work` in a child process and waits for it; false when the child failed.
template <typename Work> bool InChild(Work work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = work() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The demo project (START and three steps of one process) grown to `steps` steps of that
// process, each with its own step file (a link to the demo's STEP_2.WC: the open reads none).
fs::path MakeProject(int steps) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("intake-host-open-" + std::to_string(::getpid()) + "-" + std::to_string(steps));
    fs::remove_all(folder);
    intake::CreateDemoProject(folder.wstring(), L"", false);
    intake::CDatabase project;
    project.OpenFile((folder / "Project.db").wstring(), L"");
    project.Execute(L"BEGIN");
    for (int id = 5; id <= steps; ++id) {
        const std::wstring step = std::to_wstring(id);
        project.Execute(L"INSERT INTO ProjectStep (StepID, StepName) VALUES (" + step +
                        L", 'Step " + step + L"')");
        project.Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, "
                        L"ProcessVersionName, StepID, StepName, StepVersionName, StepOrder) "
                        L"SELECT ProcessID, ProcessName, ProcessVersionName, " +
                        step + L", 'Step " + step + L"', '1.0', " + step +
                        L" - 1 FROM \"Step-To-Process\" WHERE StepID = 2");
        fs::create_hard_link(folder / "STEP_2.WC", folder / (L"STEP_" + step + L".WC"));
    }
    project.Execute(L"COMMIT");
    return folder;
}

const fs::path& Project(int steps) {
    static std::map<int, fs::path> made;
    auto found = made.find(steps);
    if (found == made.end()) {
        found = made.emplace(steps, MakeProject(steps)).first;
    }
    return found->second;
}

// What the host does before it fills the tree widget: the session, then the tree's model with
// the step databases open so far (none).
bool HostOpen(const fs::path& folder, int steps) {
    HostApp host;
    intake::host::CProjectSession session(host, folder.wstring(), {});
    const intake::host::CProjectTree tree =
        intake::host::LoadProjectTree(session.ProjectDB(), session.ProjectID(),
                                      [&](int32_t step) { return session.OpenedStepDB(step); });
    return host.StepRegistry.Size() == 0 && session.StepCount() == steps &&
           tree.Processes.size() == 1 &&
           tree.Processes[0].Steps.size() == static_cast<size_t>(steps);
}

// Plain code: the same three reads on one connection, into plain structs.
struct CPlainStep {
    int id;
    std::string name, version;
    long long order;
};
struct CPlainProcess {
    int id;
    std::string name, version;
    std::vector<CPlainStep> steps;
};

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

bool PlainOpen(const fs::path& folder, int steps) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder / "Project.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    const auto each = [&](const char* sql, auto onRow) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            onRow(statement);
        }
        sqlite3_finalize(statement);
    };
    std::string projectName;
    each("SELECT ProjectName FROM Project LIMIT 1",
         [&](sqlite3_stmt* row) { projectName = Text(row, 0); });
    std::vector<CPlainProcess> processes;
    each("SELECT l.ProcessID, p.ProcessName, p.ProcessVersionName FROM \"Process-To-Project\" l "
         "JOIN Process p ON p.ProcessID = l.ProcessID WHERE l.ProjectID = 1",
         [&](sqlite3_stmt* row) {
             processes.push_back({sqlite3_column_int(row, 0), Text(row, 1), Text(row, 2), {}});
         });
    each("SELECT ProcessID, StepID, StepName, StepVersionName, StepOrder FROM \"Step-To-Process\" "
         "ORDER BY ProcessID, StepOrder",
         [&](sqlite3_stmt* row) {
             for (CPlainProcess& process : processes) {
                 if (process.id == sqlite3_column_int(row, 0)) {
                     process.steps.push_back({sqlite3_column_int(row, 1), Text(row, 2),
                                              Text(row, 3), sqlite3_column_int64(row, 4)});
                 }
             }
         });
    sqlite3_close(db);
    return processes.size() == 1 && processes[0].steps.size() == static_cast<size_t>(steps);
}

template <bool (*Open)(const fs::path&, int)> void Run(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const fs::path& folder = Project(steps);
    for (auto _ : state) {
        if (!InChild([&] { return Open(folder, steps); })) {
            state.SkipWithError("the project did not open");
            break;
        }
    }
}

// intake-host of this build tree: <build>/apps/intake-host/intake-host beside <build>/bench.
fs::path HostProgram() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps" / "intake-host" /
           "intake-host";
}

// Starts the host on the project with a home of its own and reads its output until it has said
// the project is open; then ends it. False when it did not say so.
bool HostStart(const fs::path& folder, int) {
    const fs::path home = folder / "home";
    fs::create_directories(home);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(entry);
        }
    }
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        env.push_back(std::string(variable) + "=" + home.string());
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string program = HostProgram().string();
    const std::string project = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(project.c_str()),
                    nullptr};
    int out[2];
    if (::pipe(out) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const bool started =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // main() says where the project is once OpenProject has printed the tree.
    const std::string done = "intake-host: the project in";
    std::string text;
    char buffer[65536];
    bool opened = false;
    for (ssize_t n = 0; started && !opened && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
        opened = text.find(done) != std::string::npos;
    }
    ::close(out[0]);
    if (started) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return opened;
}

void BM_HostStart_Ours(benchmark::State& state) {
    state.SetLabel("intake-host started until the tree of " + std::to_string(state.range(0)) +
                   " steps is shown (goal: 5 000 steps within 100 ms)");
    state.counters["growth_goal"] = 2.0;
    const fs::path& folder = Project(static_cast<int>(state.range(0)));
    if (!fs::exists(HostProgram())) {
        state.SkipWithError("intake-host is not built");
        return;
    }
    for (auto _ : state) {
        if (!HostStart(folder, 0)) {
            state.SkipWithError("the host did not say the project is open");
            break;
        }
    }
}

void BM_HostOpen_Ours(benchmark::State& state) {
    state.SetLabel("Host session and tree model of " + std::to_string(state.range(0)) +
                   " steps, in a fresh process");
    Run<HostOpen>(state);
}

void BM_HostOpen_Baseline(benchmark::State& state) {
    Run<PlainOpen>(state);
}

} // namespace

BENCHMARK(BM_HostOpen_Ours)
    ->Name("host_open/ours")
    ->Arg(10)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HostOpen_Baseline)
    ->Name("host_open/baseline")
    ->Arg(10)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_HostStart_Ours)
    ->Name("host_start/ours")
    ->Arg(10)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HostOpen_Baseline)
    ->Name("host_start/baseline")
    ->Arg(10)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
