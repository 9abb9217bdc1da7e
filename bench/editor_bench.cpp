// The step editor's saves on projects of a realistic size, each beside the same work done with
// plain SQL on connections kept open:
//
//   BM_NewStepSave/{ours,baseline}/<steps>: a new step entered through the exported editor
//   method (the scripted user types a name and confirms; the sheet opens, fills its lists, checks
//   and saves) on a project of 10 or 100 steps; the baseline reads what the sheet shows and
//   writes the same rows with plain statements. Counter "opens": database files opened per save.
//   The growth from 10 to 100 steps is reported by BM_NewStepSaveGrowth (both sizes timed
//   alternately inside one benchmark).
//
//   BM_StepSave100kMaterials/{ours,baseline}: an edited step saved through the save service (its
//   value as the sheet loads it) when the materials database holds 100 000 materials of ~20
//   properties each; the baseline does the save's reads and writes in plain SQL.
//
// After each new-step save the step is taken out again while the clock is stopped, so every
// repetition sees a project of the same size.

#include "SampleProject.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "step/StepDialog.h"
#include "step/StepSave.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

struct sqlite3;

namespace fs = std::filesystem;

namespace {

int64_t g_opens = 0;

} // namespace

// Counts the database files opened; the executable comes first in symbol lookup, so the
// component's opens pass through here to the engine's.
extern "C" int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    using Open = int (*)(const char*, sqlite3**, int, const char*);
    static const Open real = [] {
        void* symbol = ::dlsym(RTLD_NEXT, "sqlite3_open_v2");
        Open function;
        __builtin_memcpy(&function, &symbol, sizeof function);
        return function;
    }();
    ++g_opens;
    return real(file, db, flags, vfs);
}

namespace {

int64_t Int(intake::CDatabase& db, const std::string& sql) {
    intake::CStatement statement(db.Handle(), sql);
    if (!statement.Step()) {
        return -1;
    }
    const intake::CDbValue value = statement.Column(0);
    const auto* number = std::get_if<int64_t>(&value);
    return number ? *number : -1;
}

// A sample project in a folder of its own, opened as the host opens one (the project database
// and every step's database open and registered), with the process "P" and `steps` steps in
// it besides START, entered through the editor. Installed as the session while it lives.
class CBenchProject {
public:
    explicit CBenchProject(int steps, const std::string& tag = "") {
        m_folder =
            (fs::temp_directory_path() / ("intake-editor-bench-" + std::to_string(::getpid()) +
                                          "-" + std::to_string(steps) + tag))
                .string();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        intake::CreateSampleProject(intake::FromUtf8(m_folder), L"", false);
        const std::wstring wide = intake::FromUtf8(m_folder) + L"/";
        m_project.OpenFile(wide + intake::kSampleProjectFile, L"");
        m_host.ProjectDB = &m_project;
        m_host.ProjectDirectory = wide;
        m_host.WorkFolder = wide;
        m_host.HelpFolder = wide;
        m_host.StepTemplateFile = wide + intake::kSampleStepTemplateFile;
        m_host.EquipDBFile = wide + intake::kSampleEquipmentFile;
        m_host.MaterialsDBFile = wide + intake::kSampleMaterialsFile;
        m_host.CurrentProjectID = intake::kSampleProjectID;
        const std::wstring start = wide + intake::kSampleStartStepFile;
        m_start.OpenFile(start, L"");
        m_host.StepRegistry.Append(1, &m_start, start);
        m_previousHost = HostApp::Install(&m_host);
        m_previousManager = CSessionHubMngr::Install(&m_manager);

        intake::ui::CScriptedUi ui;
        m_exporter = std::make_unique<CIntakeExport>(m_context);
        CIntakeExport& exporter = *m_exporter;
        std::wstring name;
        std::wstring version;
        ui.Type(1047, L"P").Ok();
        exporter.NewOrEditProcess(-1, &m_processID, &name, &version, L"");
        for (int step = 0; step < steps; ++step) {
            ui.Type(L"Step Name:", L"S" + std::to_wstring(step)).Ok();
            int32_t id = -1;
            exporter.NewOrEditStep(m_processID, L"P", L"1.0", -1, &id, &name, &version, L"", 2, -1);
            m_stepIDs.push_back(id);
        }
    }
    ~CBenchProject() {
        m_exporter.reset();
        HostApp::Install(m_previousHost);
        CSessionHubMngr::Install(m_previousManager);
        m_host.StepRegistry = {};
        m_host.OwnedStepDatabases.clear();
        m_start.Close();
        m_project.Close();
        fs::remove_all(m_folder);
    }
    CBenchProject(const CBenchProject&) = delete;
    CBenchProject& operator=(const CBenchProject&) = delete;

    HostApp& Host() { return m_host; }
    const intake::CIntakeContext& Context() const { return *m_context; }
    CIntakeExport& Exporter() { return *m_exporter; }
    intake::CDatabase& ProjectDB() { return m_project; }
    int32_t ProcessID() const { return m_processID; }
    const std::vector<int32_t>& StepIDs() const { return m_stepIDs; }
    std::wstring File(const std::wstring& name) const {
        return intake::FromUtf8(m_folder) + L"/" + name;
    }

    // Takes a step the editor added out of the project again: its rows, its file and its
    // connection.
    void RemoveStep(int32_t stepID) {
        const std::wstring id = std::to_wstring(stepID);
        m_project.Execute(L"DELETE FROM \"Step-To-Process\" WHERE StepID = " + id +
                          L"; DELETE FROM ProjectStep WHERE StepID = " + id);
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
        fs::remove(intake::ToUtf8(File(L"STEP_" + id + L".WC")));
    }

    // The host opened every step's database with the project; registers one the baseline made.
    void RegisterStep(int32_t stepID, std::unique_ptr<intake::CDatabase> db,
                      const std::wstring& path) {
        m_host.StepRegistry.Append(stepID, db.get(), path);
        m_host.OwnedStepDatabases.push_back(std::move(db));
    }

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    std::string m_folder;
    intake::CDatabase m_project;
    intake::CDatabase m_start;
    HostApp m_host;
    CManager m_manager;
    // The host keeps one entry object, and so one context, for the project's session.
    std::shared_ptr<intake::CIntakeContext> m_context =
        std::make_shared<intake::CIntakeContext>(&m_host, &m_manager);
    std::unique_ptr<CIntakeExport> m_exporter;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
    int32_t m_processID = -1;
    std::vector<int32_t> m_stepIDs;
};

// One project per size for the whole run: building 100 steps takes a while.
CBenchProject& ProjectOf(int steps) {
    static std::map<int, std::unique_ptr<CBenchProject>> projects;
    auto& project = projects[steps];
    if (!project) {
        project = std::make_unique<CBenchProject>(steps);
    }
    HostApp::Install(&project->Host());
    return *project;
}

// A new step "N" entered and saved through the editor; answers its identifier.
int32_t EnterNewStep(CBenchProject& project) {
    intake::ui::CScriptedUi ui;
    CIntakeExport& exporter = project.Exporter();
    ui.Type(L"Step Name:", L"N").Ok();
    int32_t id = -1;
    std::wstring name;
    std::wstring version;
    if (exporter.NewOrEditStep(project.ProcessID(), L"P", L"1.0", -1, &id, &name, &version, L"", 2,
                               -1) != 2) {
        return -1;
    }
    return id;
}

void BM_NewStepSave_ours(benchmark::State& state) {
    CBenchProject& project = ProjectOf(static_cast<int>(state.range(0)));
    int64_t opens = 0;
    for (auto _ : state) {
        g_opens = 0;
        const int32_t id = EnterNewStep(project);
        opens += g_opens;
        state.PauseTiming();
        if (id == -1) {
            state.SkipWithError("the new step was not saved");
            break;
        }
        project.RemoveStep(id);
        state.ResumeTiming();
    }
    state.counters["opens"] =
        benchmark::Counter(static_cast<double>(opens), benchmark::Counter::kAvgIterations);
    state.counters["steps"] = static_cast<double>(state.range(0));
    state.counters["goal"] = 1.3;
    state.SetLabel("New step save on a " + std::to_string(state.range(0)) + "-step project");
}

// What the sheet reads to show its lists, in plain SQL on connections kept open: the plants, the
// pure component a key list shows first (NITROGEN, found through the names' index), the
// unit-of-measure sets and the project's preferred ones, the existing steps from the links and
// each step's own first row (the copy list shows that, by one statement prepared once per step
// file). Read() adds what is read after the sheet shows: the pure components sorted by name,
// as the key lists hold them once needed (the scripted user's report reads them), and the check
// that no other step has the entered name and version.
class CPlainSheetReads {
public:
    explicit CPlainSheetReads(CBenchProject& project) {
        m_equipment.OpenFile(project.Host().EquipDBFile, L"");
        m_materials.OpenFile(project.Host().MaterialsDBFile, L"");
        for (intake::CDatabase* step : project.Host().StepRegistry.Connections) {
            m_steps.push_back(std::make_unique<intake::CStatement>(
                step->Handle(),
                "SELECT StepID, StepName || ' (' || StepVersionName || ')' FROM Step ORDER BY "
                "rowid LIMIT 1"));
        }
    }

    // Until the sheet shows.
    size_t ReadUntilShown(intake::CDatabase& db) {
        Entries entries;
        ReadShown(db, entries);
        return entries.size();
    }

    // Everything the sheet and its user's report read.
    size_t Read(intake::CDatabase& db) {
        Entries entries;
        ReadShown(db, entries);
        List(entries, m_materials,
             "SELECT MaterialID, MaterialName FROM KZMaterial WHERE MaterialTypeID = 1 ORDER BY "
             "MaterialID");
        List(entries, db,
             "SELECT DISTINCT StepID, StepName FROM \"Step-To-Process\" WHERE StepName = 'N' "
             "COLLATE NOCASE AND StepVersionName = '1.0' COLLATE NOCASE");
        return entries.size();
    }

private:
    using Entries = std::vector<std::pair<std::wstring, int64_t>>;

    static void List(Entries& entries, intake::CDatabase& from, const char* sql) {
        const size_t first = entries.size();
        intake::CStatement rows(from.Handle(), sql);
        while (rows.Step()) {
            const intake::CDbValue name = rows.Column(1);
            const auto* text = std::get_if<std::wstring>(&name);
            entries.emplace_back(text ? *text : std::wstring(), rows.ColumnInt(0));
        }
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
    }

    void ReadShown(intake::CDatabase& db, Entries& entries) {
        List(entries, m_equipment, "SELECT PlantID, PlantName FROM \"Plant-To-Project\"");
        // The first of the pure components whose names can begin with NITROGEN, in list order.
        const size_t candidates = entries.size();
        List(entries, m_materials,
             "SELECT MaterialID, MaterialName FROM KZMaterial WHERE MaterialTypeID = 1 AND "
             "MaterialID IN (SELECT MaterialID FROM KZMaterial WHERE MaterialName >= 'n' AND "
             "MaterialName < 'o') ORDER BY MaterialID");
        entries.resize(std::min(entries.size(), candidates + 1));
        List(entries, db, "SELECT UOMSetID, UOMSetName FROM TblUOMSet");
        List(entries, db,
             "SELECT InputUOMSetID, OutputUOMSetID FROM \"PREFER-UnitsOfMeasureSet\" LIMIT 1");
        List(entries, db,
             "SELECT StepID, StepName || ' (' || StepVersionName || ')' FROM "
             "\"Step-To-Process\" ORDER BY StepID, rowid");
        const size_t first = entries.size();
        for (const auto& step : m_steps) {
            if (step->Step()) {
                const intake::CDbValue name = step->Column(1);
                const auto* text = std::get_if<std::wstring>(&name);
                entries.emplace_back(text ? *text : std::wstring(), step->ColumnInt(0));
            }
            step->Reset();
        }
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
    }

    intake::CDatabase m_equipment;
    intake::CDatabase m_materials;
    std::vector<std::unique_ptr<intake::CStatement>> m_steps;
};

// The rows a new step save writes, in plain SQL on the kept project connection, in one
// transaction over the project and the new step's file as the save's must be (one COMMIT, the
// engine's multi-file commit): the step's number taken under the write lock, its file copied
// from the template, ATTACHed, the materials looked up for mixtures named as the step's absent
// second and third outputs (a former step's leftover is asked about), BEGIN IMMEDIATE, the
// project step, the process's names read (another host may have renamed it), the step's [Step]
// row and START link, the process link at the end of the process, the project's step counter
// read (it moves on for the proposed name), the Optional page's cell types (none) written into
// the file's cell rows, COMMIT, DETACH; then the file opened for the host. The statements are
// prepared once and kept; the engine prepares them again after each DETACH, which expires every
// statement of the connection, as it does ours.
class CPlainNewStep {
public:
    explicit CPlainNewStep(CBenchProject& project) : m_project(project) {
        m_materials.OpenFile(project.Host().MaterialsDBFile, L"");
        m_mixture = std::make_unique<intake::CStatement>(
            m_materials.Handle(), "SELECT MaterialID FROM KZMaterial WHERE MaterialName = ?1 ORDER "
                                  "BY MaterialID LIMIT 1");
    }

    int32_t Save() {
        intake::CDatabase& db = m_project.ProjectDB();
        intake::IDbConnection* handle = db.Handle();
        Run(Kept(m_begin, handle, "BEGIN IMMEDIATE"));
        intake::CStatement& next = Kept(
            m_next, handle,
            "SELECT max(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'ProjectStep'), "
            "0), COALESCE((SELECT max(StepID) FROM ProjectStep), 0)) + 1");
        next.Reset();
        next.Step();
        const int64_t id = next.ColumnInt(0);
        next.Reset();
        Run(Kept(m_rollback, handle, "ROLLBACK"));

        const std::wstring file = m_project.File(L"STEP_" + std::to_wstring(id) + L".WC");
        fs::copy_file(intake::ToUtf8(m_project.Host().StepTemplateFile), intake::ToUtf8(file),
                      fs::copy_options::overwrite_existing);
        intake::CStatement& attach = Kept(m_attach, handle, "ATTACH ?1 AS step");
        attach.Bind(1, intake::CDbValue{file});
        Run(attach);
        for (const wchar_t* output : {L"N (1.0) - Output 2", L"N (1.0) - Output 3"}) {
            m_mixture->Bind(1, intake::CDbValue{std::wstring(output)});
            Run(*m_mixture);
        }
        Run(Kept(m_begin, handle, "BEGIN IMMEDIATE"));
        intake::CStatement& projectStep = Kept(
            m_projectStep, handle, "INSERT INTO ProjectStep (StepID, StepName) VALUES (?1, 'N')");
        projectStep.Bind(1, intake::CDbValue{id});
        Run(projectStep);
        intake::CStatement& process =
            Kept(m_process, handle,
                 "SELECT ProcessName, ProcessVersionName FROM Process WHERE ProcessID = ?1");
        process.Bind(1, intake::CDbValue{int64_t{m_project.ProcessID()}});
        process.Step();
        const intake::CDbValue processName = process.Column(0);
        const intake::CDbValue processVersion = process.Column(1);
        process.Reset();
        intake::CStatement& row = Kept(
            m_stepRow, handle,
            "INSERT INTO step.Step (StepID, StepName, StepVersionName, PlantID, InputUOMSetID, "
            "OutputUOMSetID, ScaleFactor) VALUES (?1, 'N', '1.0', 1, 1, 1, 1.0)");
        row.Bind(1, intake::CDbValue{id});
        Run(row);
        intake::CStatement& start =
            Kept(m_start, handle,
                 "INSERT INTO step.\"UnitProcedure-To-Step\" (StepID, UnitProcedureID) SELECT ?1, "
                 "UnitProcedureID FROM step.UnitProcedure WHERE UnitProcedureName = 'START' "
                 "LIMIT 1");
        start.Bind(1, intake::CDbValue{id});
        Run(start);
        intake::CStatement& link = Kept(
            m_link, handle,
            "INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, ProcessVersionName, StepID, "
            "StepName, StepVersionName, StepOrder) SELECT ?1, ?3, ?4, ?2, 'N', '1.0', "
            "COALESCE(MAX(StepOrder), 0) + 1 FROM \"Step-To-Process\" WHERE ProcessID = ?1");
        link.Bind(1, intake::CDbValue{int64_t{m_project.ProcessID()}});
        link.Bind(2, intake::CDbValue{id});
        link.Bind(3, processName);
        link.Bind(4, processVersion);
        Run(link);
        intake::CStatement& counter = Kept(
            m_counter, handle, "SELECT rowid, StepCounter FROM Project ORDER BY rowid LIMIT 1");
        counter.Step();
        benchmark::DoNotOptimize(counter.ColumnInt(1));
        counter.Reset();
        Run(Kept(m_cells, handle,
                 "UPDATE step.CellType SET CellID = NULL WHERE rowid IN (SELECT rowid FROM "
                 "step.CellType ORDER BY rowid LIMIT 2)"));
        Run(Kept(m_commit, handle, "COMMIT"));
        Run(Kept(m_detach, handle, "DETACH step"));

        auto step = std::make_unique<intake::CDatabase>();
        step->OpenFile(file, L"");
        m_project.RegisterStep(static_cast<int32_t>(id), std::move(step), file);
        return static_cast<int32_t>(id);
    }

private:
    static intake::CStatement& Kept(std::unique_ptr<intake::CStatement>& kept,
                                    intake::IDbConnection* db, const char* sql) {
        if (!kept) {
            kept = std::make_unique<intake::CStatement>(db, sql);
        }
        return *kept;
    }
    static void Run(intake::CStatement& statement) {
        statement.Step();
        statement.Reset();
    }

    CBenchProject& m_project;
    intake::CDatabase m_materials;
    std::unique_ptr<intake::CStatement> m_mixture;
    std::unique_ptr<intake::CStatement> m_begin, m_next, m_rollback, m_attach, m_projectStep,
        m_process, m_stepRow, m_start, m_link, m_counter, m_cells, m_commit, m_detach;
};

// The baseline before the save was one transaction over both files, kept for comparison: the
// same rows in plain SQL on the open project connection, each file in a transaction of its own
// (so nothing is attached or detached, and no statement expires), the file named last.
int32_t PlainNewStepTwoTransactions(CBenchProject& project) {
    intake::CDatabase& db = project.ProjectDB();
    db.Execute(L"BEGIN IMMEDIATE; INSERT INTO ProjectStep (StepName) VALUES ('N')");
    const int64_t id = Int(db, "SELECT last_insert_rowid()");
    const std::wstring sid = std::to_wstring(id);
    const std::wstring file = project.File(L"STEP_" + sid + L".WC");
    const std::wstring part = file + L".part";
    fs::copy_file(intake::ToUtf8(project.Host().StepTemplateFile), intake::ToUtf8(part),
                  fs::copy_options::overwrite_existing);
    auto step = std::make_unique<intake::CDatabase>();
    step->OpenFile(part, L"");
    step->Execute(L"BEGIN IMMEDIATE;"
                  L"INSERT INTO Step (StepID, StepName, StepVersionName, PlantID, "
                  L"InputUOMSetID, OutputUOMSetID) VALUES (" +
                  sid +
                  L", 'N', '1.0', 1, 1, 1);"
                  L"INSERT INTO \"UnitProcedure-To-Step\" (StepID, UnitProcedureID) SELECT " +
                  sid +
                  L", UnitProcedureID FROM UnitProcedure WHERE UnitProcedureName = 'START' "
                  L"LIMIT 1;");
    const std::wstring process = std::to_wstring(project.ProcessID());
    db.Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, ProcessVersionName, "
               L"StepID, StepName, StepVersionName, StepOrder) SELECT " +
               process + L", 'P', '1.0', " + sid +
               L", 'N', '1.0', COALESCE(MAX(StepOrder), 0) + 1 FROM \"Step-To-Process\" WHERE "
               L"ProcessID = " +
               process);
    db.Execute(L"COMMIT");
    step->Execute(L"COMMIT");
    step->Close();
    fs::rename(intake::ToUtf8(part), intake::ToUtf8(file));
    step->OpenFile(file, L"");
    project.RegisterStep(static_cast<int32_t>(id), std::move(step), file);
    return static_cast<int32_t>(id);
}

void BM_NewStepSave_baseline(benchmark::State& state) {
    CBenchProject& project = ProjectOf(static_cast<int>(state.range(0)));
    CPlainSheetReads reads(project);
    CPlainNewStep save(project);
    int64_t opens = 0;
    for (auto _ : state) {
        g_opens = 0;
        benchmark::DoNotOptimize(reads.Read(project.ProjectDB()));
        const int32_t id = save.Save();
        opens += g_opens;
        state.PauseTiming();
        project.RemoveStep(id);
        state.ResumeTiming();
    }
    state.counters["opens"] =
        benchmark::Counter(static_cast<double>(opens), benchmark::Counter::kAvgIterations);
    state.counters["steps"] = static_cast<double>(state.range(0));
}

// Both sizes saved alternately, so a slow moment of the machine falls on both alike: the
// ratio of the medians, 100 steps to 10. The plain SQL's own growth is measured beside it
// ("baseline_ratio"): the sheet reads each step's file, and that read grows with the steps
// whoever does it.
void BM_NewStepSaveGrowth(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::map<int, std::vector<double>> ours;
    std::map<int, std::vector<double>> plain;
    std::map<int, std::unique_ptr<CPlainSheetReads>> reads;
    std::map<int, std::unique_ptr<CPlainNewStep>> saves;
    for (const int steps : {10, 100}) {
        reads[steps] = std::make_unique<CPlainSheetReads>(ProjectOf(steps));
        saves[steps] = std::make_unique<CPlainNewStep>(ProjectOf(steps));
    }
    for (auto _ : state) {
        for (const int steps : {10, 100}) {
            CBenchProject& project = ProjectOf(steps);
            auto begin = Clock::now();
            const int32_t id = EnterNewStep(project);
            ours[steps].push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            state.PauseTiming();
            if (id == -1) {
                state.SkipWithError("the new step was not saved");
                return;
            }
            project.RemoveStep(id);
            begin = Clock::now();
            benchmark::DoNotOptimize(reads[steps]->Read(project.ProjectDB()));
            const int32_t plainID = saves[steps]->Save();
            plain[steps].push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            project.RemoveStep(plainID);
            state.ResumeTiming();
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["ratio"] = median(ours[100]) / median(ours[10]);
    state.counters["goal"] = 1.2;
    state.counters["ms_10"] = median(ours[10]) * 1e3;
    state.counters["ms_100"] = median(ours[100]) * 1e3;
    state.counters["baseline_ratio"] = median(plain[100]) / median(plain[10]);
    state.counters["plain_ms_extra"] = (median(plain[100]) - median(plain[10])) * 1e3;
    state.counters["ms_extra"] = (median(ours[100]) - median(ours[10])) * 1e3;
    state.SetLabel("New step save, 100 steps against 10");
}

BENCHMARK(BM_NewStepSave_ours)
    ->Name("BM_NewStepSave/ours")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_NewStepSave_baseline)
    ->Name("BM_NewStepSave/baseline")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_NewStepSaveGrowth)->Unit(benchmark::kMillisecond)->Iterations(20);

// Not paired: the former baseline (each file its own transaction), for the ratio it gave.
void BM_NewStepSaveTwoTransactions(benchmark::State& state) {
    CBenchProject& project = ProjectOf(static_cast<int>(state.range(0)));
    CPlainSheetReads reads(project);
    for (auto _ : state) {
        benchmark::DoNotOptimize(reads.Read(project.ProjectDB()));
        const int32_t id = PlainNewStepTwoTransactions(project);
        state.PauseTiming();
        project.RemoveStep(id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewStepSaveTwoTransactions)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// 100 000 materials of ~20 properties each in the project's materials database, and one step
// "A" whose second and third outputs are absent, so the save looks up both output mixtures by
// name.
class CLargeMaterialsProject {
public:
    CLargeMaterialsProject() : m_project(1) {
        intake::CDatabase materials;
        materials.OpenFile(m_project.Host().MaterialsDBFile, L"");
        materials.Execute(
            L"BEGIN;"
            L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, Alias, CASCode, "
            L"Description, DataSource) SELECT 1000 + i, 'MATERIAL ' || i, 1 + i % 5, 'M' || i, "
            L"i || '-00-0', 'Material number ' || i, 'Thermova Pure Components' FROM n;"
            L"WITH RECURSIVE p(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM p WHERE id < 20) "
            L"INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, DoubleValue, "
            L"ValueUOM) SELECT MaterialID, 460 + p.id, MaterialID % 97 + p.id, 'K' FROM "
            L"KZMaterial, p WHERE MaterialID > 1000;"
            L"COMMIT;");
        m_stepID = m_project.StepIDs().front();
        m_sheet = std::make_unique<CStepDialog>(m_project.Context(), L"", m_stepID,
                                                L"Edit a Step/Version");
        m_sheet->InitStepSheet(m_project.ProcessID(), L"P", L"1.0", 2, -1, L"", L"");
        m_value = m_sheet->Value();
        m_value.OutcomeCode = CStepRequired::kStepEntered;
    }

    CBenchProject& Project() { return m_project; }
    const CStepValue& Value() const { return m_value; }
    int32_t StepID() const { return m_stepID; }

private:
    CBenchProject m_project;
    int32_t m_stepID = -1;
    std::unique_ptr<CStepDialog> m_sheet;
    CStepValue m_value;
};

CLargeMaterialsProject& LargeMaterials() {
    static CLargeMaterialsProject project;
    HostApp::Install(&project.Project().Host());
    return project;
}

void BM_StepSave100kMaterials_ours(benchmark::State& state) {
    CLargeMaterialsProject& project = LargeMaterials();
    for (auto _ : state) {
        CStepSave save(project.Project().Context());
        if (save.Save(project.Value()) != CSaveOutcome::Saved) {
            state.SkipWithError("the step was not saved");
            break;
        }
    }
    // The goal is absolute: at most 0.1 s.
    state.SetLabel("Step save with 100 000 materials (goal: at most 100 ms)");
}

// The save's work in plain SQL on open connections: both absent outputs' mixtures looked up by
// name, the links renamed in the project and the step's row written, one transaction each.
void BM_StepSave100kMaterials_baseline(benchmark::State& state) {
    CLargeMaterialsProject& project = LargeMaterials();
    intake::CDatabase materials;
    materials.OpenFile(project.Project().Host().MaterialsDBFile, L"");
    intake::CDatabase& db = project.Project().ProjectDB();
    intake::CDatabase* step = SessionStepDB(project.Project().Context(), project.StepID());
    const CStepValue& value = project.Value();
    const std::string id = std::to_string(project.StepID());
    intake::CStatement find(materials.Handle(), "SELECT MaterialID FROM KZMaterial WHERE "
                                                "MaterialName = ?1 ORDER BY MaterialID LIMIT 1");
    for (auto _ : state) {
        for (const int which : {2, 3}) {
            find.Reset();
            find.Bind(1, intake::CDbValue{value.StepName + L" (" + value.StepVersionName +
                                          L") - Output " + std::to_wstring(which)});
            benchmark::DoNotOptimize(find.Step());
        }
        db.Execute(L"BEGIN IMMEDIATE");
        intake::CStatement links(db.Handle(), "UPDATE \"Step-To-Process\" SET StepName = ?1, "
                                              "StepVersionName = ?2 WHERE StepID = " +
                                                  id);
        links.Bind(1, intake::CDbValue{value.StepName});
        links.Bind(2, intake::CDbValue{value.StepVersionName});
        links.Step();
        db.Execute(L"COMMIT");
        step->Execute(L"BEGIN IMMEDIATE");
        intake::CStatement row(step->Handle(),
                               "UPDATE Step SET StepName = ?1, StepVersionName = ?2, PlantID = "
                               "?3, KeyInputIntermediateID = ?4, KeyOutputIntermediateID = ?5, "
                               "InputUOMSetID = ?6, OutputUOMSetID = ?7, "
                               "OutputIntermediate2ID = NULL, OutputIntermediate3ID = NULL");
        row.Bind(1, intake::CDbValue{value.StepName});
        row.Bind(2, intake::CDbValue{value.StepVersionName});
        row.Bind(3, intake::CDbValue{int64_t{value.PlantID}});
        row.Bind(4, intake::CDbValue{int64_t{value.KeyInputIntermediateID}});
        row.Bind(5, intake::CDbValue{int64_t{value.KeyOutputIntermediateID}});
        row.Bind(6, intake::CDbValue{int64_t{value.InputUOMSetID}});
        row.Bind(7, intake::CDbValue{int64_t{value.OutputUOMSetID}});
        row.Step();
        step->Execute(L"COMMIT");
    }
}

// The whole edit for comparison: the sheet opens (its lists hold every material), the scripted
// user confirms, the step is saved. Not paired: no plain code shows a sheet.
void BM_StepEdit100kMaterials(benchmark::State& state) {
    CLargeMaterialsProject& project = LargeMaterials();
    CBenchProject& bench = project.Project();
    for (auto _ : state) {
        intake::ui::CScriptedUi ui;
        CIntakeExport exporter;
        ui.Ok();
        int32_t id = -1;
        std::wstring name;
        std::wstring version;
        if (exporter.NewOrEditStep(bench.ProcessID(), L"P", L"1.0", project.StepID(), &id, &name,
                                   &version, L"", 2, -1) != 2) {
            state.SkipWithError("the step was not saved");
            break;
        }
    }
}

// A project of one step whose materials database holds `materials` materials, a fifth of them
// pure components, for the new-step sheet's lists.
class CSheetMaterialsProject {
public:
    explicit CSheetMaterialsProject(int materials)
        : m_project(1, "-sheet-" + std::to_string(materials)) {
        intake::CDatabase db;
        db.OpenFile(m_project.Host().MaterialsDBFile, L"");
        db.Execute(L"BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                   L"i < " +
                   std::to_wstring(materials) +
                   L") INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, Alias, "
                   L"CASCode, Description, DataSource) SELECT 1000 + i, 'MATERIAL ' || i, 1 + i "
                   L"% 5, 'M' || i, i || '-00-0', 'Material number ' || i, 'Thermova Pure "
                   L"Components' FROM n; COMMIT;");
        m_reads = std::make_unique<CPlainSheetReads>(m_project);
    }
    CBenchProject& Project() { return m_project; }
    CPlainSheetReads& Reads() { return *m_reads; }

private:
    CBenchProject m_project;
    std::unique_ptr<CPlainSheetReads> m_reads;
};

CSheetMaterialsProject& SheetMaterials(int materials) {
    static std::map<int, std::unique_ptr<CSheetMaterialsProject>> projects;
    auto& project = projects[materials];
    if (!project) {
        project = std::make_unique<CSheetMaterialsProject>(materials);
    }
    HostApp::Install(&project->Project().Host());
    return *project;
}

// The new-step sheet opened through the exported editor, until the scripted user has it before
// him (its pages built, its lists showing), in seconds; then cancelled. What follows the showing
// (the run's report, which reads every list, and the cancel) is not counted. Below zero when the
// sheet did not open and close cleanly.
double OpenNewStepSheet(CBenchProject& project) {
    using Clock = std::chrono::steady_clock;
    intake::ui::CScriptedUi ui;
    CIntakeExport& exporter = project.Exporter();
    const auto begin = Clock::now();
    Clock::time_point shown{};
    ui.Then([&](intake::ui::CScriptedUi&) { shown = Clock::now(); }).Cancel();
    int32_t id = -1;
    std::wstring name;
    std::wstring version;
    const bool clean = exporter.NewOrEditStep(project.ProcessID(), L"P", L"1.0", -1, &id, &name,
                                              &version, L"", 2, -1) == 0 &&
                       ui.Problems().empty() && ui.MessageTexts().empty() &&
                       shown != Clock::time_point{};
    return clean ? std::chrono::duration<double>(shown - begin).count() : -1.0;
}

void BM_NewStepSheet_ours(benchmark::State& state) {
    CSheetMaterialsProject& project = SheetMaterials(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const double seconds = OpenNewStepSheet(project.Project());
        if (seconds < 0) {
            state.SkipWithError("the sheet did not open and close");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel("New-step sheet shown with " + std::to_string(state.range(0)) +
                   " materials, vs its reads in plain SQL");
}

// What the sheet reads before it shows, in plain SQL on connections kept open.
void BM_NewStepSheet_baseline(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CSheetMaterialsProject& project = SheetMaterials(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto begin = Clock::now();
        benchmark::DoNotOptimize(project.Reads().ReadUntilShown(project.Project().ProjectDB()));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

// Both sizes opened alternately, so a slow moment falls on both alike: what 100 000 materials
// cost beyond 100 until the sheet shows, in milliseconds (goal: at most 5), beside the same for
// the plain reads.
void BM_NewStepSheetGrowth(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::map<int, std::vector<double>> ours;
    std::map<int, std::vector<double>> plain;
    for (auto _ : state) {
        for (const int materials : {100, 100000}) {
            CSheetMaterialsProject& project = SheetMaterials(materials);
            const double seconds = OpenNewStepSheet(project.Project());
            if (seconds < 0) {
                state.SkipWithError("the sheet did not open and close");
                return;
            }
            ours[materials].push_back(seconds);
            const auto begin = Clock::now();
            benchmark::DoNotOptimize(project.Reads().ReadUntilShown(project.Project().ProjectDB()));
            plain[materials].push_back(std::chrono::duration<double>(Clock::now() - begin).count());
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["ratio"] = (median(ours[100000]) - median(ours[100])) * 1e3;
    state.counters["goal"] = 5;
    state.counters["baseline_ratio"] = (median(plain[100000]) - median(plain[100])) * 1e3;
    state.counters["ms_100"] = median(ours[100]) * 1e3;
    state.counters["ms_100000"] = median(ours[100000]) * 1e3;
    state.SetLabel("New-step sheet, 100 000 materials against 100: milliseconds more");
}

BENCHMARK(BM_NewStepSheet_ours)
    ->Name("BM_NewStepSheet/ours")
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStepSheet_baseline)
    ->Name("BM_NewStepSheet/baseline")
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStepSheetGrowth)->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK(BM_StepSave100kMaterials_ours)
    ->Name("BM_StepSave100kMaterials/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSave100kMaterials_baseline)
    ->Name("BM_StepSave100kMaterials/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepEdit100kMaterials)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
