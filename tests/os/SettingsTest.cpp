/*
 * Checks how settings are parsed, where their file is found, how environment variables override
 * it, and how the file and the process are protected. The file tests point XDG_CONFIG_HOME at a
 * temporary folder, so that the lookup leads to an intake/intake.conf the test has written.
 * Variables are changed through scoped objects, which limits each change to its block. The core
 * dump test runs in a child process, because what it changes applies to a whole process.
 */
#include "intake/Settings.h"

#include "intake/Database.h"
#include "intake/Text.h"
#include "support/FileProbe.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Blanks are dropped before the key and around the first '=', but kept at the end of the value: "a
// b " keeps its last blank. A later line replaces an earlier one even when its value is empty, so
// an empty value differs from an absent key.
TEST(SettingsText, OneRuleForBlanksRepeatsAndOtherLines) {
    struct Case {
        const char* label;
        std::string text;
        std::string value; // of DatabasePassword; "-" when absent
    };
    const Case cases[] = {
        {"plain", "DatabasePassword=x\n", "x"},
        {"blanks around '='", "DatabasePassword = x\n", "x"},
        {"tabs and leading blanks", "\t DatabasePassword\t=\tx\n", "x"},
        {"the last line wins", "DatabasePassword=first\nDatabasePassword=last\n", "last"},
        {"an empty value counts", "DatabasePassword=x\nDatabasePassword=\n", ""},
        {"'=' inside the value", "DatabasePassword=a=b;c\n", "a=b;c"},
        {"blanks inside the value", "DatabasePassword=a b \n", "a b "},
        {"CRLF line ends", "DatabasePassword=x\r\nOther=y\r\n", "x"},
        {"no line end", "DatabasePassword=x", "x"},
        {"a line without '='", "DatabasePassword\n", "-"},
        {"a longer key", "DatabasePasswordX=x\n", "-"},
        {"an empty key", "=x\n", "-"},
        {"keys keep their case", "databasepassword=x\n", "-"},
    };
    for (const Case& c : cases) {
        const auto values = intake::ParseSettings(c.text);
        const auto found = values.find("DatabasePassword");
        EXPECT_EQ(found == values.end() ? "-" : found->second, c.value) << c.label;
        // A line such as "=x" must not leave an entry under the empty key.
        EXPECT_EQ(values.count(""), 0u) << c.label;
    }
}

// An XDG_CONFIG_HOME that is unset, empty or relative is passed over in favour of .config under
// HOME. When HOME is no absolute path either, the answer is an empty path.
TEST(SettingsFile, FoundByTheXdgRules) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home; // null: unset
        std::string path;
    };
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/intake/intake.conf"},
        {nullptr, "/home/u", "/home/u/.config/intake/intake.conf"},
        {"", "/home/u", "/home/u/.config/intake/intake.conf"},
        {"relative/cfg", "/home/u", "/home/u/.config/intake/intake.conf"},
        {"relative/cfg", nullptr, ""},
        {nullptr, "relative-home", ""},
    };
    for (const Case& c : cases) {
        CScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        CScopedEnv home("HOME", c.home);
        EXPECT_EQ(intake::SettingsFilePath(), c.path)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(SettingsFile, TheEnvironmentTakesPrecedenceEvenWhenEmpty) {
    CTempDir dir;
    CScopedEnv xdg("XDG_CONFIG_HOME", dir.Path().c_str());
    std::filesystem::create_directories(dir.File("intake"));
    std::ofstream(dir.File("intake/intake.conf"))
        << "CommentEditor = ed -x\nDatabasePassword = from-file\n";
    struct Case {
        const char* key;
        const char* variable;
    };
    for (const Case c : {Case{"DatabasePassword", "INTAKE_DATABASE_PASSWORD"},
                         Case{"CommentEditor", "INTAKE_COMMENT_EDITOR"}}) {
        EXPECT_STREQ(intake::SettingVariable(c.key), c.variable);
        // Starts as true so that the first EXPECT_FALSE proves the call has written it. The false
        // left by that call does the same for the first value from the environment.
        bool fromEnvironment = true;
        {
            CScopedEnv none(c.variable, nullptr);
            EXPECT_NE(intake::SettingValue(c.key, &fromEnvironment), L"");
            EXPECT_FALSE(fromEnvironment);
        }
        // An empty variable still counts as set: it gives an empty value and hides the one in the
        // file.
        for (const char* value : {"from-env", ""}) {
            CScopedEnv set(c.variable, value);
            EXPECT_EQ(intake::SettingValue(c.key, &fromEnvironment), intake::FromUtf8(value));
            EXPECT_TRUE(fromEnvironment);
        }
    }
    // With the variable unset again, the password comes from the file, without the blanks around
    // its '='.
    CScopedEnv none("INTAKE_DATABASE_PASSWORD", nullptr);
    EXPECT_EQ(intake::ReadSetting("CommentEditor"), L"ed -x");
    EXPECT_EQ(intake::DatabasePassword(), L"from-file");
    // A key that has no environment variable gives null, so callers must check before using the
    // name.
    EXPECT_EQ(intake::SettingVariable("AtmosphericPressure"), nullptr);
}

TEST(SettingsFile, ReadingMakesAnOpenFileAndFolderPrivate) {
    CTempDir dir;
    CScopedEnv xdg("XDG_CONFIG_HOME", dir.Path().c_str());
    const std::string folder = dir.File("intake");
    const std::string file = folder + "/intake.conf";
    ::mkdir(folder.c_str(), 0755);
    // The file mode is set by a separate chmod after this, since the mode of a newly created file
    // depends on the umask.
    std::ofstream(file) << "DatabasePassword=x\n";
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(intake::ReadSetting("DatabasePassword"), L"x");
    // Reading alone is enough to narrow both modes, from 0755 to 0700 for the folder and from 0644
    // to 0600 for the file.
    EXPECT_EQ(FileMode(folder), 0700u);
    EXPECT_EQ(FileMode(file), 0600u);
}

// Only the bits of group and others are cleared, and the owner gains nothing: 0770 becomes 0700,
// while 0500 and 0400 stay as they are.
TEST(MakePrivate, TakesAwayWhatOthersMayDo) {
    CTempDir dir;
    struct Case {
        const char* name;
        bool folder;
        mode_t before, after;
    };
    const Case cases[] = {
        {"open folder", true, 0755, 0700},     {"shared folder", true, 0770, 0700},
        {"own folder", true, 0700, 0700},      {"read-only folder", true, 0500, 0500},
        {"open file", false, 0644, 0600},      {"own file", false, 0600, 0600},
        {"read-only file", false, 0400, 0400},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.folder) {
            ::mkdir(path.c_str(), 0700);
        } else {
            std::ofstream(path) << "x";
        }
        ::chmod(path.c_str(), c.before);
        EXPECT_TRUE(intake::MakePrivate(path)) << c.name;
        EXPECT_EQ(FileMode(path), c.after) << c.name;
    }
    // A path that does not exist counts as success, and the call must not create it.
    EXPECT_TRUE(intake::MakePrivate(dir.File("missing")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

// Runs `body` in a child process (its effects on the process stay there) and answers its exit
// status.
template <typename Body> int InChild(Body body) {
    const pid_t pid = ::fork();
    // _exit ends the child at once, without the exit handlers and static destructors it shares
    // with the test program. Without it the child would go on to run the remaining tests as well.
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status. It gives -1, which no normal exit can, as
    // those lie between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DatabasePassword, AProcessThatReadsOneWritesNoCoreDump) {
    // Bit 0: the process is dumpable; bit 1: its core files may not exceed 0 bytes.
    const auto reading = [](const char* password) {
        // Each reading needs its own child: a lowered hard limit cannot be raised again without
        // privileges, so it would stay for the tests that follow. Dumpable is switched on first,
        // which gives bit 0 a known start.
        return InChild([&] {
            ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
            CScopedEnv env("INTAKE_DATABASE_PASSWORD", password);
            intake::DatabasePassword();
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            return (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 ? 1 : 0) |
                   (core.rlim_cur == 0 && core.rlim_max == 0 ? 2 : 0);
        });
    };
    // Only bit 0 is compared, because the core limit is inherited and may already be 0 where the
    // tests run. An empty password leaves the process dumpable.
    EXPECT_EQ(reading("") & 1, 1);
    // The value 2 means that bit 0 is clear and bit 1 set: the process is no longer dumpable, and
    // both the soft and the hard limit are 0.
    EXPECT_EQ(reading("Secret0042"), 2);
}

} // namespace
