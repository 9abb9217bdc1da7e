// The host program started with INTAKE_DATABASE_PASSWORD opens a project encrypted with that
// password although its settings file names none, and, holding the password, writes no core dump.
// Its settings dialog shows such values as set from outside and keeps them.

#include "SampleProject.h"
#include "SettingsDialog.h"
#include "intake/Text.h"
#include "support/QtTestKit.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono;

// The value of a "Max core file size" line of /proc/<pid>/limits: its soft and hard limit.
std::string CoreLimits(pid_t pid) {
    // The kernel gives each process's limits as a table, one line per limit, so another process
    // can read them without the host's help.
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind("Max core file size", 0) == 0) {
            // The label is 18 characters long. The two words after it are the soft and the hard
            // limit, so a process that may write no core gives "0 0"; the unit that follows is
            // left unread.
            std::istringstream words(line.substr(18));
            std::string soft, hard;
            words >> soft >> hard;
            return soft + " " + hard;
        }
    }
    // Empty when the process is gone or has no such line, which makes the caller's comparison with
    // "0 0" fail.
    return {};
}

TEST(HostPasswordFromEnvironment, OpensAnEncryptedProjectAndDumpsNoCore) {
    CTempDir dir;
    const std::string project = dir.File("project");
    intake::CreateSampleProject(intake::FromUtf8(project), L"Secret0042", false);
    std::filesystem::create_directories(dir.File("config/intake"));
    std::ofstream(dir.File("config/intake/intake.conf")) << "DatabasePassword=\n";

    // The host gets the test's own environment without the variables that would steer it. An
    // INTAKE_ or XDG_ value from the user's session could otherwise decide the result, and a name
    // listed twice would leave it open which value counts.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("INTAKE_", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(entry);
        }
    }
    for (const char* entry : {"QT_QPA_PLATFORM=offscreen", "INTAKE_DATABASE_PASSWORD=Secret0042"}) {
        env.emplace_back(entry);
    }
    for (const char* xdg : {"CONFIG", "DATA", "CACHE"}) {
        env.push_back(std::string("XDG_") + xdg + "_HOME=" + dir.File(xdg));
    }
    // The pointers are taken only once `env` is complete: another push_back could move the strings
    // and leave them dangling. `env` must also live until the spawn.
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string program = INTAKE_HOST_PROGRAM;
    std::vector<char*> argv{program.data(), const_cast<char*>(project.c_str()), nullptr};

    // The host writes to out[1] and the test reads from out[0]. The test closes its own copy of
    // the write end after the spawn; while that stayed open, a host that exits early would not
    // show as end of file.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // The host says so on its output once the project is open; a failure shows a message box
    // instead and says nothing.
    const std::string opened = "intake-host: the project in";
    std::string said;
    const auto deadline = steady_clock::now() + seconds(60);
    pollfd ready{out[0], POLLIN, 0};
    // Poll waits at most one second at a time, so the 60-second deadline is checked again even
    // when the host says nothing.
    while (said.find(opened) == std::string::npos && steady_clock::now() < deadline &&
           ::poll(&ready, 1, 1000) >= 0) {
        char buffer[256];
        // After a timeout `revents` is 0 and the read is skipped, as it would block. POLLHUP is
        // read as well: it yields what is left in the pipe and then 0, which ends the loop.
        if ((ready.revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            said.append(buffer, static_cast<size_t>(n));
        }
    }
    EXPECT_NE(said.find(opened), std::string::npos) << said;
    // The limits are read while the host still runs, since its entry in /proc goes away once it
    // has been ended and waited for.
    EXPECT_EQ(CoreLimits(pid), "0 0");

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
}

TEST(HostPasswordFromEnvironment, TheSettingsDialogShowsItAsSetAndKeepsIt) {
    TestApplication();
    intake::host::CHostSettings settings;
    settings.DatabasePassword = L"Secret0042";
    settings.DatabasePasswordFromEnvironment = true;
    settings.CommentEditor = L"env-editor";
    settings.CommentEditorFromEnvironment = true;
    intake::host::CSettingsDialog dialog(settings, QStringLiteral("/x/intake.conf"), nullptr);
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("databasePassword"));
    auto* editor = dialog.findChild<QLineEdit*>(QStringLiteral("commentEditor"));
    ASSERT_NE(password, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(password->isEnabled());
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isEnabled());
    // The box names the variable the password comes from but must not show the password itself.
    EXPECT_TRUE(password->placeholderText().contains(QStringLiteral("INTAKE_DATABASE_PASSWORD")));
    EXPECT_FALSE(password->placeholderText().contains(QStringLiteral("Secret0042")));
    // The dialog must hand back both the values and the flags that tell where they came from,
    // although the boxes are disabled and the password box does not show its value.
    const intake::host::CHostSettings kept = dialog.Settings();
    EXPECT_EQ(kept.DatabasePassword, L"Secret0042");
    EXPECT_TRUE(kept.DatabasePasswordFromEnvironment);
    EXPECT_EQ(kept.CommentEditor, L"env-editor");
    EXPECT_TRUE(kept.CommentEditorFromEnvironment);
}

} // namespace
