// The host opening a project of 101 steps (102 database files) and reading its tree, encrypted
// against the same project plain. Each open runs in a child process of its own, as a host
// starting does, so the encrypted side pays the key derivations a fresh process pays; the plain
// side forks alike.

#include "ProjectSession.h"
#include "ProjectTree.h"
#include "SampleProject.h"
#include "intake/Database.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSteps = 101;
constexpr wchar_t kPassword[] = L"bench password";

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

// The demo project (START and three steps of one process, with unit procedures) grown to 101
// steps of that process, each with its own step file. Made in a child so that this process
// derives no key and every measured open starts cold.
fs::path MakeProject(const std::wstring& password) {
    const fs::path folder =
        fs::temp_directory_path() / ("intake-host-open-" + std::to_string(::getpid()) +
                                     (password.empty() ? "-plain" : "-encrypted"));
    fs::remove_all(folder);
    const bool made = InChild([&] {
        intake::CreateDemoProject(folder.wstring(), password, false);
        intake::CDatabase project;
        project.OpenFile((folder / "Project.db").wstring(), password);
        project.Execute(L"BEGIN");
        for (int id = 5; id <= kSteps; ++id) {
            const std::wstring step = std::to_wstring(id);
            project.Execute(L"INSERT INTO ProjectStep (StepID, StepName) VALUES (" + step +
                            L", 'Step " + step + L"')");
            project.Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, "
                            L"ProcessVersionName, StepID, StepName, StepVersionName, StepOrder) "
                            L"SELECT ProcessID, ProcessName, ProcessVersionName, " +
                            step + L", 'Step " + step + L"', '1.0', " + step +
                            L" FROM \"Step-To-Process\" WHERE StepID = 2");
            fs::copy_file(folder / "STEP_2.WC", folder / (L"STEP_" + step + L".WC"));
        }
        project.Execute(L"COMMIT");
        return true;
    });
    if (!made) {
        std::abort();
    }
    return folder;
}

bool OpenProject(const fs::path& folder, const std::wstring& password) {
    HostApp host;
    intake::host::CSessionOptions options;
    options.Password = password;
    intake::host::CProjectSession session(host, folder.wstring(), options);
    const intake::host::CProjectTree tree =
        intake::host::LoadProjectTree(session.ProjectDB(), session.ProjectID(),
                                      [&](int32_t step) { return session.StepDB(step); });
    return session.Warnings().empty() && host.StepRegistry.Size() == static_cast<size_t>(kSteps) &&
           tree.Processes.size() == 1 && tree.Processes[0].Steps.size() == kSteps;
}

void Open(benchmark::State& state, const std::wstring& password) {
    static const fs::path plain = MakeProject(L"");
    static const fs::path encrypted = MakeProject(kPassword);
    const fs::path& folder = password.empty() ? plain : encrypted;
    for (auto _ : state) {
        if (!InChild([&] { return OpenProject(folder, password); })) {
            state.SkipWithError("the project did not open");
            break;
        }
    }
}

void BM_HostOpen_Ours(benchmark::State& state) {
    state.SetLabel("Host opening an encrypted project of 101 steps, vs plain");
    state.counters["goal"] = 2.0;
    Open(state, kPassword);
}

void BM_HostOpen_Baseline(benchmark::State& state) {
    Open(state, L"");
}

} // namespace

BENCHMARK(BM_HostOpen_Ours)->Name("host_open/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostOpen_Baseline)
    ->Name("host_open/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
