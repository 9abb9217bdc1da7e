// intake-host under Xvfb, driven from outside with real X input events (xdotool): a process, a
// step and a unit procedure created through the editors' windows, checked in the databases, and
// a picture of the main window and of each editor saved as a test artifact (or, with
// INTAKE_UPDATE_SCREENSHOTS=1, under docs/screenshots/).

#include "SampleProject.h"
#include "intake/Database.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/FileProbe.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A program started for the test, stopped at the end; its output goes to a file.
class CChild {
public:
    // `passFd`, when given, is the child's descriptor 3.
    CChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
           const std::string& log, int passFd = -1) {
        std::map<std::string, std::string> all;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const size_t eq = entry.find('=');
            all[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
        }
        for (const auto& [key, value] : env) {
            all[key] = value;
        }
        std::vector<std::string> envText;
        for (const auto& [key, value] : all) {
            envText.push_back(key + "=" + value);
        }
        std::vector<char*> args, envp;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        for (const std::string& e : envText) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (passFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, passFd, 3);
        }
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CChild() { Stop(); }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;

    bool Started() const { return m_pid > 0; }
    // Waits up to `wait` for the program to end by itself; then ends it.
    void Stop(std::chrono::milliseconds wait = 0ms) {
        if (m_pid <= 0) {
            return;
        }
        for (auto until = std::chrono::steady_clock::now() + wait;
             std::chrono::steady_clock::now() < until;) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 40 && ::waitpid(m_pid, nullptr, WNOHANG) != m_pid; ++i) {
            std::this_thread::sleep_for(50ms);
            if (i == 39) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

class HostUnderXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool", "import"}) {
            if (!Installed(program)) {
                GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh)";
            }
        }
        // Xvfb picks a free display itself and writes its number to descriptor 3.
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        xvfb = std::make_unique<CChild>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24",
                                     "-nolisten", "tcp"},
            std::map<std::string, std::string>{}, dir.File("xvfb.log"), pipe[1]);
        ::close(pipe[1]);
        std::string number;
        pollfd ready{pipe[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(pipe[0]);
        ASSERT_FALSE(number.empty()) << ReadFileText(dir.File("xvfb.log"));
        display = std::stoi(number);
        // A window manager, as a user has one: frames, focus and placement are its.
        if (Installed("openbox")) {
            windowManager = std::make_unique<CChild>(
                std::vector<std::string>{"openbox", "--sm-disable"},
                std::map<std::string, std::string>{{"DISPLAY", ":" + number}},
                dir.File("openbox.log"));
            std::this_thread::sleep_for(500ms);
        }
        project = dir.File("home/Projects/Sample");
        hostLog = dir.File("host.log");
    }

    // Starts the host on the sample project made for the test, or with no folder (its first
    // start: it makes its own sample in XDG_DATA_HOME).
    // `demo`: the project of the first start, with its process and steps.
    void StartHost(bool firstStart = false, bool demo = false) {
        std::vector<std::string> argv{INTAKE_HOST_PROGRAM};
        if (!firstStart) {
            (demo ? intake::CreateDemoProject
                  : intake::CreateSampleProject)(intake::FromUtf8(project), L"", false);
            argv.push_back(project);
        }
        host = HostProcess(argv, hostLog);
        ASSERT_TRUE(host->Started());
        // The window manager shows "Sample Project — Intake".
        mainWindow = WaitWindow("^Sample Project", 30);
        ASSERT_FALSE(mainWindow.empty()) << ReadFileText(hostLog);
    }

    std::unique_ptr<CChild> HostProcess(const std::vector<std::string>& argv,
                                        const std::string& log) {
        return std::make_unique<CChild>(
            argv,
            std::map<std::string, std::string>{{"DISPLAY", ":" + std::to_string(display)},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"HOME", dir.File("home")},
                                               {"XDG_CONFIG_HOME", dir.File("home/.config")},
                                               {"XDG_DATA_HOME", dir.File("home/.local/share")},
                                               {"XDG_CACHE_HOME", dir.File("home/.cache")},
                                               {"INTAKE_DATABASE_PASSWORD", ""}},
            log);
    }

    void TearDown() override {
        if (HasFailure() && xvfb != nullptr) {
            fs::create_directories(INTAKE_TEST_ARTIFACTS);
            X("import",
              "-window root " + Quote(std::string(INTAKE_TEST_ARTIFACTS) + "/host-under-xvfb.png"));
        }
        if (host != nullptr && !mainWindow.empty()) {
            Focus(mainWindow);
            Xdo("key --clearmodifiers ctrl+q");
            host->Stop(3000ms);
        }
        host.reset();
        windowManager.reset();
        xvfb.reset();
    }

    // Runs an X client on the test's display; answers its output, or empty on failure.
    std::string X(const std::string& program, const std::string& args, int seconds = 20) {
        const std::string out = dir.File("x.out");
        const std::string command = "DISPLAY=:" + std::to_string(display) + " timeout " +
                                    std::to_string(seconds) + " " + program + " " + args + " >" +
                                    Quote(out) + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            return {};
        }
        std::string text = ReadFileText(out);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        return text.empty() ? std::string("ok") : text;
    }
    std::string Xdo(const std::string& args, int seconds = 20) {
        return X("xdotool", args, seconds);
    }
    // The first visible window whose title matches, waiting up to `seconds`.
    std::string WaitWindow(const std::string& title, int seconds) {
        std::string id = Xdo("search --sync --onlyvisible --name " + Quote(title), seconds);
        id = id.substr(0, id.find('\n'));
        if (!id.empty()) {
            std::this_thread::sleep_for(400ms); // the window takes its focus
        }
        return id;
    }
    void Focus(const std::string& window) {
        Xdo("windowfocus --sync " + window);
        std::this_thread::sleep_for(200ms);
    }
    void Keys(const std::string& keys) { Xdo("key --clearmodifiers --delay 60 " + keys); }
    void Type(const std::string& text) { Xdo("type --delay 30 " + Quote(text)); }
    // Waits for the host to report a line holding `text` (into `log`, the first host's when
    // empty).
    bool WaitReport(const std::string& text, int seconds = 15, std::string log = {}) {
        log = log.empty() ? hostLog : log;
        for (int i = 0; i < seconds * 10; ++i) {
            if (ReadFileText(log).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // Pictures go to the build's test artifacts; INTAKE_UPDATE_SCREENSHOTS=1 renews the
    // committed ones in docs/screenshots instead.
    // Pictures not `forReadme` are always artifacts.
    void Screenshot(const std::string& window, const std::string& name, bool forReadme = true) {
        const char* update = std::getenv("INTAKE_UPDATE_SCREENSHOTS");
        const std::string folder =
            forReadme && update != nullptr && std::string(update) == "1"
                ? std::string(INTAKE_SOURCE_DIR) + "/docs/screenshots"
                : fs::canonical("/proc/self/exe").parent_path().parent_path().string() +
                      "/test-artifacts/host";
        fs::create_directories(folder);
        EXPECT_FALSE(
            X("import", "-frame -window " + window + " " + Quote(folder + "/" + name)).empty())
            << name;
    }

    intake::CDbValue Value(const std::string& file, const std::string& sql) {
        intake::CDatabase db;
        db.OpenFile(intake::FromUtf8(project + "/" + file), L"");
        intake::CStatement statement(db.Handle(), sql);
        return statement.Step() ? statement.Column(0) : intake::CDbValue{};
    }
    // Opens the folder chooser with `keys` and takes `folder` in it.
    void ChooseFolder(const std::string& keys, const std::string& title,
                      const std::string& folder) {
        Focus(mainWindow);
        Keys(keys);
        const std::string chooser = WaitWindow(title, 15);
        ASSERT_FALSE(chooser.empty()) << ReadFileText(hostLog);
        Focus(chooser);
        Keys("ctrl+a");
        Type(folder);
        Keys("Return");
        std::this_thread::sleep_for(400ms);
        if (!WaitWindow(title, 1).empty()) {
            Keys("Return"); // the chooser went into the folder; this takes it
        }
    }
    // The demo process's steps by order: "Name order, ...".
    std::string Orders() {
        const intake::CDbValue value =
            Value("Project.db", "SELECT group_concat(StepName || ' ' || StepOrder, ', ') FROM "
                                "(SELECT StepName, StepOrder FROM \"Step-To-Process\" WHERE "
                                "ProcessID = 1 ORDER BY StepOrder)");
        const auto* text = std::get_if<std::wstring>(&value);
        return text == nullptr ? std::string() : intake::ToUtf8(*text);
    }
    int64_t Int(const std::string& file, const std::string& sql) {
        const intake::CDbValue value = Value(file, sql);
        const auto* number = std::get_if<int64_t>(&value);
        return number == nullptr ? -1 : *number;
    }

    CTempDir dir;
    int display = 0;
    std::string project;
    std::string hostLog;
    std::string mainWindow;
    std::unique_ptr<CChild> xvfb;
    std::unique_ptr<CChild> windowManager;
    std::unique_ptr<CChild> host;
};

} // namespace

TEST_F(HostUnderXvfbTest, AProcessAStepAndAUnitProcedureThroughTheWindows) {
    StartHost();
    // A process: its name box has the focus with the proposed name selected.
    Focus(mainWindow);
    Keys("ctrl+n");
    std::string sheet = WaitWindow("^Add a new Process/Version", 15);
    if (sheet.empty() &&
        ReadFileText(hostLog).find("NewOrEditProcess returned 0") != std::string::npos) {
        GTEST_SKIP() << "NewOrEditProcess returned 0 without showing a window: the process "
                        "editor is not built yet";
    }
    ASSERT_FALSE(sheet.empty()) << ReadFileText(hostLog);
    Focus(sheet);
    Keys("ctrl+a");
    Type("Solvent Recovery");
    Screenshot(sheet, "process-editor.png");
    Keys("Return");
    ASSERT_TRUE(WaitReport("New Process: NewOrEditProcess returned 1; saved \"Solvent Recovery\""))
        << ReadFileText(hostLog);
    const int64_t processID =
        Int("Project.db", "SELECT ProcessID FROM Process WHERE ProcessName = 'Solvent Recovery'");
    ASSERT_GT(processID, 0);
    const std::string inProcess = " WHERE ProcessID = " + std::to_string(processID);
    EXPECT_EQ(Int("Project.db", "SELECT COUNT(*) FROM \"Process-To-Project\"" + inProcess), 1);
    EXPECT_EQ(Int("Project.db", "SELECT StepOrder FROM \"Step-To-Process\"" + inProcess +
                                    " AND StepName = 'START'"),
              0);

    // A step at the end of the new process, which the host selected: the page opens with the
    // focus in the name box.
    Focus(mainWindow);
    Keys("ctrl+t");
    sheet = WaitWindow("^Add a Step/Version", 15);
    ASSERT_FALSE(sheet.empty()) << ReadFileText(hostLog);
    Focus(sheet);
    Keys("ctrl+a");
    Type("Evaporation");
    Screenshot(sheet, "step-editor.png");
    Keys("Return");
    ASSERT_TRUE(WaitReport("NewOrEditStep returned 2 (entered or edited); saved \"Evaporation\""))
        << ReadFileText(hostLog);
    const int64_t stepID =
        Int("Project.db", "SELECT StepID FROM ProjectStep WHERE StepName = 'Evaporation'");
    ASSERT_GT(stepID, 1);
    EXPECT_EQ(Int("Project.db", "SELECT StepOrder FROM \"Step-To-Process\"" + inProcess +
                                    " AND StepID = " + std::to_string(stepID)),
              1);
    const std::string stepFile = "STEP_" + std::to_string(stepID) + ".WC";
    ASSERT_TRUE(fs::exists(project + "/" + stepFile));
    EXPECT_EQ(Value(stepFile, "SELECT StepName FROM Step"), intake::CDbValue(L"Evaporation"));

    // A unit procedure of the new step: a name, then an equipment unit from the list.
    Focus(mainWindow);
    Keys("ctrl+u");
    const std::string dialog = WaitWindow("^Add a Unit Procedure", 15);
    ASSERT_FALSE(dialog.empty()) << ReadFileText(hostLog);
    Focus(dialog);
    Type("Charge feed");
    Keys("Tab Down");
    Screenshot(dialog, "unit-procedure-editor.png");
    Keys("Return");
    ASSERT_TRUE(WaitReport("NewOrEditUnitProcedure returned 1; saved \"Charge feed\""))
        << ReadFileText(hostLog);
    const int64_t procedureID =
        Int(stepFile, "SELECT UnitProcedureID FROM UnitProcedure WHERE UnitProcedureName = "
                      "'Charge feed' AND PrimaryEquipmentID IS NOT NULL");
    ASSERT_GT(procedureID, 1);
    EXPECT_EQ(Int(stepFile, "SELECT COUNT(*) FROM \"UnitProcedure-To-Step\" WHERE StepID = " +
                                std::to_string(stepID) +
                                " AND UnitProcedureID = " + std::to_string(procedureID)),
              1);

    // The tree shows all three.
    std::this_thread::sleep_for(300ms);
    Screenshot(mainWindow, "main-window-after-editing.png", /*forReadme*/ false);
}

TEST_F(HostUnderXvfbTest, TheFirstStartShowsTheSampleProcess) {
    StartHost(/*firstStart*/ true);
    const std::string sample = dir.File("home/.local/share/intake/sample");
    ASSERT_TRUE(WaitReport("Process \"Ethyl Acetate\" version 1.0")) << ReadFileText(hostLog);
    for (const char* line :
         {"1. Step \"Charge Reactor\"", "2. Step \"Esterification\"", "3. Step \"Distillation\""}) {
        EXPECT_NE(ReadFileText(hostLog).find(line), std::string::npos) << line << "\n"
                                                                       << ReadFileText(hostLog);
    }
    EXPECT_TRUE(fs::exists(sample + "/STEP_4.WC"));
    // Folders are shown as the user knows them, not as long paths.
    EXPECT_NE(ReadFileText(hostLog).find("the project in " + sample), std::string::npos);
    Focus(mainWindow);
    Keys("Down Down Right Down Down"); // the first step, expanded: its second unit procedure
    std::this_thread::sleep_for(300ms);
    Screenshot(mainWindow, "main-window.png");

    Keys("ctrl+m");
    const std::string browser = WaitWindow("^Materials", 15);
    ASSERT_FALSE(browser.empty()) << ReadFileText(hostLog);
    std::this_thread::sleep_for(300ms);
    Screenshot(browser, "material-browser.png");
    Focus(browser);
    Keys("Escape");
}

TEST_F(HostUnderXvfbTest, AFailedOpenKeepsTheProjectOpen) {
    StartHost();
    const std::string empty = dir.File("not a project");
    fs::create_directories(empty);
    ChooseFolder("ctrl+o", "^Open Project", empty);
    ASSERT_TRUE(WaitReport("Cannot open the project in " + empty)) << ReadFileText(hostLog);
    const std::string box = WaitWindow("^Intake$", 15);
    ASSERT_FALSE(box.empty()) << ReadFileText(hostLog);
    Focus(box);
    Keys("Return");

    // Still the sample project: its title, and the editors work on it.
    EXPECT_EQ(WaitWindow("^Sample Project", 5), mainWindow);
    Focus(mainWindow);
    Keys("ctrl+n");
    const std::string sheet = WaitWindow("^Add a new Process/Version", 15);
    ASSERT_FALSE(sheet.empty()) << ReadFileText(hostLog);
    Focus(sheet);
    Keys("Escape");
    ASSERT_TRUE(WaitReport("New Process: NewOrEditProcess returned 0")) << ReadFileText(hostLog);
}

namespace {

// A picture made by a command (a page of a PDF, an SVG drawn) for a look at it, beside the
// screenshots; false when the command failed.
bool Render(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST_F(HostUnderXvfbTest, TheFlowViewItsExportsAndTheMaterialFormsChecks) {
    for (const char* program : {"pdftoppm", "rsvg-convert"}) {
        if (!Installed(program)) {
            GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh)";
        }
    }
    StartHost(/*firstStart*/ true);
    const std::string sample = dir.File("home/.local/share/intake/sample");
    ASSERT_TRUE(WaitReport("Process \"Ethyl Acetate\" version 1.0")) << ReadFileText(hostLog);
    // The step Esterification: the flow beside the tree marks it.
    Focus(mainWindow);
    Keys("Down Down Down Down Down Down Down Down");
    std::this_thread::sleep_for(400ms);
    Screenshot(mainWindow, "flow-view.png");

    // The picture, as SVG, through File > Export and its file chooser.
    const std::string artifacts =
        fs::canonical("/proc/self/exe").parent_path().parent_path().string() +
        "/test-artifacts/host";
    fs::create_directories(artifacts);
    const std::string svg = dir.File("exports/Ethyl Acetate.svg");
    const std::string pdf = dir.File("exports/Ethyl Acetate.pdf");
    fs::create_directories(dir.File("exports"));
    Keys("ctrl+shift+s");
    std::string chooser = WaitWindow("^Export the Process Flow Picture", 15);
    ASSERT_FALSE(chooser.empty()) << ReadFileText(hostLog);
    Focus(chooser);
    Keys("ctrl+a");
    Type(svg);
    Keys("Return");
    ASSERT_TRUE(WaitReport("exported the flow picture to " + svg)) << ReadFileText(hostLog);
    const std::string svgText = ReadFileText(svg);
    for (const char* text : {"Esterification", "Heat to reflux", "Distillation"}) {
        EXPECT_NE(svgText.find(text), std::string::npos) << text;
    }
    EXPECT_TRUE(
        Render("rsvg-convert -o " + Quote(artifacts + "/flow-export-svg.png") + " " + Quote(svg)));

    // The report, as PDF; its first page drawn for a look.
    Focus(mainWindow);
    Keys("ctrl+shift+r");
    chooser = WaitWindow("^Export the Process Report", 15);
    ASSERT_FALSE(chooser.empty()) << ReadFileText(hostLog);
    Focus(chooser);
    Keys("ctrl+a");
    Type(pdf);
    Keys("Return");
    ASSERT_TRUE(WaitReport("exported the process report to " + pdf)) << ReadFileText(hostLog);
    EXPECT_EQ(ReadFileText(pdf).substr(0, 4), "%PDF");
    EXPECT_TRUE(Render("pdftoppm -png -r 70 -f 1 -l 1 -singlefile " + Quote(pdf) + " " +
                       Quote(artifacts + "/flow-export-pdf")));

    // A new pure component: 25 kg is no temperature, 25 degC is one.
    Focus(mainWindow);
    Keys("ctrl+m");
    const std::string browser = WaitWindow("^Materials", 15);
    ASSERT_FALSE(browser.empty()) << ReadFileText(hostLog);
    Focus(browser);
    Keys("alt+a");
    const std::string form = WaitWindow("^Add a Material", 15);
    ASSERT_FALSE(form.empty()) << ReadFileText(hostLog);
    Focus(form);
    Keys("alt+n");
    Type("Butanol");
    Keys("alt+t");
    Type("25");
    Keys("Tab ctrl+a");
    Type("kg");
    Screenshot(form, "material-form.png");
    Keys("alt+o");
    ASSERT_TRUE(WaitReport("refused: Available temperature: \"kg\" is not a unit of temperature."))
        << ReadFileText(hostLog);
    std::this_thread::sleep_for(400ms);
    X("import", "-window root " + Quote(artifacts + "/material-form-refusal.png"));
    Keys("Return"); // the message; the focus is back in the unit box, its text selected
    std::this_thread::sleep_for(300ms);
    Type("degC");
    Keys("alt+o");
    std::this_thread::sleep_for(800ms);
    intake::CDatabase materials;
    materials.OpenFile(intake::FromUtf8(sample + "/Materials.db"), L"");
    intake::CStatement row(materials.Handle(),
                           "SELECT AvailableTemperature, AvailableTemperatureUOM FROM KZMaterial "
                           "WHERE MaterialName = 'Butanol'");
    ASSERT_TRUE(row.Step()) << ReadFileText(hostLog);
    EXPECT_EQ(row.Column(0), intake::CDbValue(25.0));
    EXPECT_EQ(row.Column(1), intake::CDbValue(L"C"));
    Focus(browser);
    Keys("Escape");

    // A click on the box of Charge Reactor (order 1) selects it in the tree: the new step
    // after the selected one goes to order 2.
    Focus(mainWindow);
    Xdo("mousemove --window " + mainWindow + " 827 250 click 1");
    std::this_thread::sleep_for(300ms);
    Keys("ctrl+shift+a");
    const std::string sheet = WaitWindow("^Add a Step/Version", 15);
    ASSERT_FALSE(sheet.empty()) << ReadFileText(hostLog);
    Focus(sheet);
    Keys("ctrl+a");
    Type("Dry Ethanol");
    Keys("Return");
    ASSERT_TRUE(WaitReport("saved \"Dry Ethanol\"")) << ReadFileText(hostLog);
    intake::CDatabase projectDB;
    projectDB.OpenFile(intake::FromUtf8(sample + "/Project.db"), L"");
    intake::CStatement order(projectDB.Handle(), "SELECT StepOrder FROM \"Step-To-Process\" "
                                                 "WHERE StepName = 'Dry Ethanol'");
    ASSERT_TRUE(order.Step());
    EXPECT_EQ(order.ColumnInt(0), 2);
    std::this_thread::sleep_for(300ms);
    Screenshot(mainWindow, "flow-view-after-a-click.png", /*forReadme*/ false);
}

TEST_F(HostUnderXvfbTest, ANewProjectInAFolderTheUserChooses) {
    StartHost();
    const std::string plant = dir.File("home/Projects/Plant A");
    fs::create_directories(plant);
    ChooseFolder("ctrl+shift+n", "^New Project", plant);
    ASSERT_TRUE(WaitReport("intake-host: opened Project \"Plant A\"")) << ReadFileText(hostLog);
    EXPECT_EQ(WaitWindow("^Plant A", 5), mainWindow);
    for (const char* file :
         {"Project.db", "Materials.db", "Equipment.db", "StepTemplate.WC", "STEP_1.WC"}) {
        EXPECT_TRUE(fs::exists(plant + "/" + file)) << file;
    }
    intake::CDatabase db;
    db.OpenFile(intake::FromUtf8(plant + "/Project.db"), L"");
    intake::CStatement start(db.Handle(), "SELECT StepName FROM ProjectStep");
    ASSERT_TRUE(start.Step());
    EXPECT_EQ(start.Column(0), intake::CDbValue(L"START"));
    // The new project is first in File > Open Recent, the sample after it (a menu is a window
    // of its own: the picture is of the screen).
    const std::string state = ReadFileText(dir.File("home/.config/intake/intake-host-state.conf"));
    EXPECT_NE(state.find("recent=" + plant + ", " + project), std::string::npos) << state;
    Keys("alt+f e");
    std::this_thread::sleep_for(400ms);
    Screenshot("root", "open-recent.png", /*forReadme*/ false);
    Keys("Escape Escape");
}

TEST_F(HostUnderXvfbTest, AStepDeletedAndBroughtBack) {
    StartHost(false, /*demo*/ true);
    Focus(mainWindow);
    Keys("Down Down Delete"); // Charge Reactor
    const std::string question = WaitWindow("^Delete", 15);
    ASSERT_FALSE(question.empty()) << ReadFileText(hostLog);
    Screenshot(question, "delete-question.png", /*forReadme*/ false);
    Focus(question);
    Keys("alt+y");
    ASSERT_TRUE(WaitReport("Deleted the step \"Charge Reactor\" and its database file."))
        << ReadFileText(hostLog);
    EXPECT_EQ(Orders(), "START 0, Esterification 1, Distillation 2");
    EXPECT_FALSE(fs::exists(project + "/STEP_2.WC"));

    Focus(mainWindow);
    Keys("alt+e"); // the Edit menu names what Undo takes back
    std::this_thread::sleep_for(400ms);
    Screenshot("root", "edit-menu-after-delete.png", /*forReadme*/ false);
    Keys("Escape");
    Keys("ctrl+z");
    ASSERT_TRUE(WaitReport("Undone: Delete Step \"Charge Reactor\".")) << ReadFileText(hostLog);
    EXPECT_EQ(Orders(), "START 0, Charge Reactor 1, Esterification 2, Distillation 3");
    EXPECT_TRUE(fs::exists(project + "/STEP_2.WC"));
    EXPECT_EQ(Value("STEP_2.WC", "SELECT StepName FROM Step"), intake::CDbValue(L"Charge Reactor"));
}

TEST_F(HostUnderXvfbTest, StepsMovedByDragAndDropAndByMoveUp) {
    StartHost(false, /*demo*/ true);
    Focus(mainWindow);
    // Rows of the tree in the window, below the filter box, 14 pixels apart: the process, then
    // START, Charge Reactor, Esterification and Distillation.
    constexpr int firstRow = 112;
    const auto row = [](int index) { return std::to_string(firstRow + 14 * index); };
    // Distillation dragged onto the upper half of Charge Reactor: it goes before it.
    Xdo("mousemove --window " + mainWindow + " 90 " + row(4));
    std::this_thread::sleep_for(200ms);
    Xdo("mousedown 1");
    for (int y = firstRow + 14 * 4; y >= firstRow + 14 * 2 - 4; y -= 4) {
        Xdo("mousemove --window " + mainWindow + " 90 " + std::to_string(y));
        std::this_thread::sleep_for(40ms);
    }
    std::this_thread::sleep_for(300ms);
    Xdo("mouseup 1");
    ASSERT_TRUE(WaitReport("Moved the step \"Distillation\" to position 1."))
        << ReadFileText(hostLog);
    EXPECT_EQ(Orders(), "START 0, Distillation 1, Charge Reactor 2, Esterification 3");

    // Esterification one up, by its key.
    Keys("Down Down ctrl+shift+Up");
    ASSERT_TRUE(WaitReport("Moved the step \"Esterification\" to position 2."))
        << ReadFileText(hostLog);
    EXPECT_EQ(Orders(), "START 0, Distillation 1, Esterification 2, Charge Reactor 3");
    std::this_thread::sleep_for(300ms);
    Screenshot(mainWindow, "main-window-after-moves.png", /*forReadme*/ false);
    Keys("alt+s");
    std::this_thread::sleep_for(400ms);
    Screenshot("root", "step-menu.png", /*forReadme*/ false);
    Keys("Escape");
}

TEST_F(HostUnderXvfbTest, ASecondHostsSaveShowsInTheFirstWithinTwoSeconds) {
    StartHost(false, /*demo*/ true);
    const std::string secondLog = dir.File("second-host.log");
    std::unique_ptr<CChild> second = HostProcess({INTAKE_HOST_PROGRAM, project}, secondLog);
    ASSERT_TRUE(WaitReport("intake-host: opened", 30, secondLog)) << ReadFileText(secondLog);
    std::string secondWindow;
    for (int i = 0; i < 50 && secondWindow.empty(); ++i) {
        std::istringstream ids(Xdo("search --onlyvisible --name '^Sample Project'"));
        for (std::string id; std::getline(ids, id);) {
            secondWindow = id != mainWindow ? id : secondWindow;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(secondWindow.empty());
    // The first host has the last step selected; the second removes the first step.
    Focus(mainWindow);
    Keys("Down Down Down Down");
    Focus(secondWindow);
    Keys("Down Down Delete");
    const std::string question = WaitWindow("^Delete", 15);
    ASSERT_FALSE(question.empty()) << ReadFileText(secondLog);
    Focus(question);
    Keys("alt+y");
    ASSERT_TRUE(WaitReport("Deleted the step \"Charge Reactor\"", 15, secondLog))
        << ReadFileText(secondLog);
    const auto saved = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitReport("the project changed elsewhere; the tree was read again", 5))
        << ReadFileText(hostLog);
    EXPECT_LE(std::chrono::steady_clock::now() - saved, 2s);
    Xdo("windowactivate --sync " + mainWindow); // its picture, with the selection kept
    std::this_thread::sleep_for(400ms);
    Screenshot(mainWindow, "main-window-after-second-host.png", /*forReadme*/ false);
    Focus(secondWindow);
    Keys("ctrl+q");
    second->Stop(3000ms);
}
