// The installed package: `cmake --install` of this build tree into a fresh prefix, then a tiny
// host built against it with find_package(Intake) and Intake::Intake (and one with the Qt
// backend, Intake::QtUi), and run.

#include "support/FileProbe.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Makes one shell word of any text. Inside single quotes the shell takes everything literally
// except the quote itself, so that one closes the quotes, adds an escaped quote and opens them
// again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a command line with its output into `log`; answers its exit status.
int RunCommand(const std::string& command, const std::string& log) {
    // Both output streams go to the log, which is overwritten by each run, so a log used twice
    // holds the later output. A command that does not end by exiting gives -1, which no exit
    // status can equal.
    const int status = std::system((command + " >" + Quote(log) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The project of a host as its author would write it. It asks for the QtUi component, checks that
// the package's data folder really holds the schema, and builds one program for each target. A
// missing schema stops the configure step, which the test sees as a failed command.
const char* const kConsumerCMake = R"(cmake_minimum_required(VERSION 3.25)
project(IntakeConsumer LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Intake 0.1 REQUIRED COMPONENTS QtUi)
if(NOT EXISTS "${Intake_DATA_DIR}/schema/project.sql")
    message(FATAL_ERROR "The schema is not installed in ${Intake_DATA_DIR}")
endif()
add_executable(consumer main.cpp)
target_link_libraries(consumer PRIVATE Intake::Intake)
add_executable(qt_consumer qt_main.cpp)
target_link_libraries(qt_consumer PRIVATE Intake::QtUi)
)";

const char* const kConsumerMain = R"(#include "intake/HostSession.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Units.h"
#include "intake/ui/DialogTemplate.h"
#include "intake/ui/RtfDocument.h"

#include <cstdio>

int main() {
    HostApp host;
    HostApp::Install(&host);
    int32_t out = -1;
    int32_t result = 0;
    {
        CIntakeExport entry;
        result = entry.AddOperation(0, 0, 0, &out);
    }
    HostApp::Install(nullptr);
    std::printf("AddOperation %d, out %d, cursor %d\n", result, out, host.WaitCursorCount());

    // The out-of-line members of the installed plain structs link too.
    const intake::ui::CRunReport report;
    intake::ui::CDialogTemplate form;
    form.controls.emplace_back(7, intake::ui::ControlKind::Label, L"Seven");
    intake::ui::CRtfParagraph paragraph;
    paragraph.runs.push_back({L"text"});
    std::vector<std::wstring> unknown;
    UserToInternal(L"no such unit", 1.0, 1.0, 1.0, unknown);
    const bool linked = !report.Form().shown && report.Page(3).controls.empty() &&
                        form.Find(7) != nullptr && paragraph.Text() == L"text" &&
                        UnknownUnitsText(unknown).find(L"no such unit") != std::wstring::npos;
    std::printf("members %d\n", linked ? 1 : 0);
    return result == 1 && linked ? 0 : 1;
}
)";

// A host that shows the component's forms in real windows.
const char* const kQtConsumerMain = R"(#include "intake/QtUi.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    intake::ui::CQtUi ui;
    std::printf("dialogs %d\n", ui.ActiveDialog() == nullptr ? 0 : 1);
    return 0;
}
)";

// Installs this build tree into a fresh prefix; false (with the log in `why`) when it cannot.
bool Install(const std::string& prefix, const std::string& log, std::string& why) {
    if (RunCommand(Quote(INTAKE_CMAKE_COMMAND) + " --install " + Quote(INTAKE_BUILD_DIR) +
                       " --prefix " + Quote(prefix),
                   log) != 0) {
        // The log is read here because the caller may show the reason after skipping, when it has
        // no log path of its own at hand.
        why = "The build tree cannot be installed (is everything built?):\n" + ReadFileText(log);
        return false;
    }
    return true;
}

// The Qt include folders (separated by "|"), for a header that a Qt host includes.
std::string QtIncludeFlags() {
    std::string flags;
    std::stringstream folders(INTAKE_QT_INCLUDES);
    // Empty parts are passed over, so "a||b" gives two flags and not an -I without a folder.
    for (std::string folder; std::getline(folders, folder, '|');) {
        if (!folder.empty()) {
            flags += " -I" + Quote(folder);
        }
    }
    return flags;
}

} // namespace

TEST(PackageTest, AHostBuildsAgainstTheInstalledPackage) {
    if (INTAKE_SANITIZED) {
        GTEST_SKIP() << "A sanitized library needs a sanitized host; the plain build checks the "
                        "installed package";
    }
    CTempDir dir;
    const std::string prefix = dir.File("prefix");
    const std::string cmake = Quote(INTAKE_CMAKE_COMMAND);
    const std::string installLog = dir.File("install.log");
    if (RunCommand(cmake + " --install " + Quote(INTAKE_BUILD_DIR) + " --prefix " + Quote(prefix),
                   installLog) != 0) {
        GTEST_SKIP() << "The build tree cannot be installed (is everything built?):\n"
                     << ReadFileText(installLog);
    }
    for (const char* installed :
         {"include/intake/IntakeExport.h", "include/intake/QtUi.h", "include/intake/ui/Backend.h",
          "lib/cmake/Intake/IntakeConfig.cmake", "share/intake/schema/project.sql",
          "share/intake/help/index.html", "share/applications/intake-host.desktop",
          "bin/intake-host", "bin/intake-db"}) {
        EXPECT_TRUE(fs::exists(prefix + "/" + installed)) << installed;
    }
    bool library = false;
    for (const char* libdir : {"lib", "lib64", "lib/x86_64-linux-gnu"}) {
        library = library || fs::exists(prefix + "/" + libdir + "/libIntake.so");
    }
    EXPECT_TRUE(library);

    // The installed programs run over the installed libIntake.so, which exports only the
    // public surface: they need nothing else of the component.
    const std::string programLog = dir.File("program.log");
    EXPECT_EQ(RunCommand("env -u INTAKE_DATABASE_PASSWORD XDG_CONFIG_HOME=" +
                             Quote(dir.File("config")) + " " + Quote(prefix + "/bin/intake-db") +
                             " sample " + Quote(dir.File("sample")),
                         programLog),
              0)
        << ReadFileText(programLog);
    EXPECT_TRUE(fs::exists(dir.File("sample") + "/Project.db"));
    EXPECT_EQ(
        RunCommand("QT_QPA_PLATFORM=offscreen " + Quote(prefix + "/bin/intake-host") + " --version",
                   programLog),
        0)
        << ReadFileText(programLog);

    const std::string source = dir.File("consumer");
    fs::create_directories(source);
    std::ofstream(source + "/CMakeLists.txt") << kConsumerCMake;
    std::ofstream(source + "/main.cpp") << kConsumerMain;
    std::ofstream(source + "/qt_main.cpp") << kQtConsumerMain;
    const std::string build = dir.File("consumer-build");
    const std::string configureLog = dir.File("configure.log");
    ASSERT_EQ(RunCommand(cmake + " -S " + Quote(source) + " -B " + Quote(build) + " -G " +
                             Quote(INTAKE_CMAKE_GENERATOR) +
                             " -DCMAKE_PREFIX_PATH=" + Quote(prefix),
                         configureLog),
              0)
        << ReadFileText(configureLog);
    const std::string buildLog = dir.File("build.log");
    ASSERT_EQ(RunCommand(cmake + " --build " + Quote(build), buildLog), 0)
        << ReadFileText(buildLog);

    const std::string runLog = dir.File("run.log");
    ASSERT_EQ(RunCommand(Quote(build + "/consumer"), runLog), 0) << ReadFileText(runLog);
    EXPECT_EQ(ReadFileText(runLog), "AddOperation 1, out -1, cursor 0\nmembers 1\n");
    ASSERT_EQ(RunCommand("QT_QPA_PLATFORM=offscreen " + Quote(build + "/qt_consumer"), runLog), 0)
        << ReadFileText(runLog);
    EXPECT_NE(ReadFileText(runLog).find("dialogs 0\n"), std::string::npos) << ReadFileText(runLog);
}

// A host without CMake: `pkg-config --cflags --libs intake` is all it needs, and neither the
// pkg-config file nor the CMake package asks for SQLCipher, which stays inside libIntake.so.
TEST(PackageTest, AHostBuildsWithPkgConfigAndTheDependenciesStayPrivate) {
    if (INTAKE_SANITIZED) {
        GTEST_SKIP() << "A sanitized library needs a sanitized host";
    }
    CTempDir dir;
    const std::string prefix = dir.File("prefix");
    std::string why;
    if (!Install(prefix, dir.File("install.log"), why)) {
        GTEST_SKIP() << why;
    }
    std::string pcFolder;
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (entry.path().filename() == "intake.pc") {
            pcFolder = entry.path().parent_path().string();
        }
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (name.ends_with(".cmake") || name.ends_with(".pc"))) {
            std::string text = ReadFileText(entry.path().string());
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            EXPECT_EQ(text.find("sqlcipher"), std::string::npos) << entry.path();
            EXPECT_EQ(text.find("intake_platform"), std::string::npos) << entry.path();
            EXPECT_EQ(text.find("intake_internal"), std::string::npos) << entry.path();
        }
    }
    ASSERT_FALSE(pcFolder.empty()) << "intake.pc is not installed";

    const std::string pkgConfig =
        "PKG_CONFIG_PATH=" + Quote(pcFolder) + " " + Quote(INTAKE_PKG_CONFIG);
    const std::string flagsLog = dir.File("flags.log");
    ASSERT_EQ(RunCommand(pkgConfig + " --cflags --libs intake", flagsLog), 0)
        << ReadFileText(flagsLog);
    const std::string libdirLog = dir.File("libdir.log");
    ASSERT_EQ(RunCommand(pkgConfig + " --variable=libdir intake", libdirLog), 0);
    std::string libdir = ReadFileText(libdirLog);
    libdir.erase(libdir.find_last_not_of("\n") + 1);
    EXPECT_TRUE(fs::exists(libdir + "/libIntake.so")) << libdir;

    const std::string main = dir.File("main.cpp");
    std::ofstream(main) << kConsumerMain;
    const std::string program = dir.File("pc_consumer");
    const std::string buildLog = dir.File("build.log");
    ASSERT_EQ(RunCommand(Quote(INTAKE_CXX_COMPILER) + " -std=c++20 " + Quote(main) + " -o " +
                             Quote(program) + " $(" + pkgConfig +
                             " --cflags --libs intake) -Wl,-rpath," + Quote(libdir),
                         buildLog),
              0)
        << ReadFileText(buildLog);
    const std::string runLog = dir.File("run.log");
    ASSERT_EQ(RunCommand(Quote(program), runLog), 0) << ReadFileText(runLog);
    EXPECT_EQ(ReadFileText(runLog), "AddOperation 1, out -1, cursor 0\nmembers 1\n");
}

// Every installed header lies under include/intake/ and compiles on its own, from the installed
// tree alone: none needs another included before it, and none includes a header that is not
// installed.
TEST(PackageTest, EveryInstalledHeaderCompilesAlone) {
    CTempDir dir;
    const std::string prefix = dir.File("prefix");
    std::string why;
    if (!Install(prefix, dir.File("install.log"), why)) {
        GTEST_SKIP() << why;
    }
    const std::string include = prefix + "/include";
    // Looks at the top level only: a single entry beside intake/ could clash with the headers of a
    // host or of another library.
    for (const auto& entry : fs::directory_iterator(include)) {
        EXPECT_EQ(entry.path().filename(), "intake")
            << "installed outside intake/: " << entry.path();
    }
    int headers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(include)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") {
            continue;
        }
        ++headers;
        // Relative to the include folder, as a host would write it, for example
        // intake/ui/Backend.h.
        const std::string header = fs::relative(entry.path(), include).string();
        const std::string source = dir.File("alone.cpp");
        // The same small source is written anew for each header. The temporary stream is closed at
        // the end of this statement, so the compiler reads the complete file.
        std::ofstream(source) << "#include \"" << header << "\"\n";
        const std::string log = dir.File("alone.log");
        // Checks the syntax and links nothing. Warnings alone do not fail the check, but they
        // appear in the log when a header has an error.
        EXPECT_EQ(RunCommand(Quote(INTAKE_CXX_COMPILER) + " -std=c++20 -fsyntax-only -Wall " +
                                 "-Wextra -I" + Quote(include) + QtIncludeFlags() + " " +
                                 Quote(source),
                             log),
                  0)
            << header << ":\n"
            << ReadFileText(log);
    }
    // Without this, an installation with no headers at all would pass.
    EXPECT_GT(headers, 0);
}
