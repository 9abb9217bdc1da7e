// The intake-db program as a user runs it.

#include "RunProgram.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

namespace {

class IntakeDbToolTest : public testing::Test {
protected:
    // Runs the tool with no password configured, or with `password` in its environment.
    ProgramResult Run(std::vector<std::string> arguments, const std::string& password = {}) {
        return RunIntakeDb(std::move(arguments), dir.Path(), password);
    }
    static int Queries(const std::string& file) {
        const ProgramResult r = RunProgram({"sqlite3", file, "SELECT count(*) FROM StoredQuery"});
        return r.status == 0 ? std::stoi(r.output) : -1;
    }
    CTempDir dir;
};

TEST_F(IntakeDbToolTest, WrongUseIsReportedWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The last case has a valid command and path, so the unknown option alone must be enough to
    // refuse the run.
    const Case cases[] = {
        {{}, "a command and a path are needed"},
        {{"project"}, "expected one command and one path"},
        {{"project", "a.db", "b.db"}, "expected one command and one path"},
        {{"database", "a.db"}, "unknown command database"},
        {{"project", "a.db", "--overwrite"}, "unknown option --overwrite"},
    };
    for (const Case& c : cases) {
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.output.find(std::string("intake-db: ") + c.message), std::string::npos)
            << result.output;
    }
    // The path is relative and the tool shares the test's working directory, so a database made by
    // mistake would show up here.
    EXPECT_FALSE(std::filesystem::exists("a.db"));
}

TEST_F(IntakeDbToolTest, HelpNamesEveryCommand) {
    const ProgramResult result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* word : {"project", "step-template", "equipment", "materials", "sample",
                             "--force", "INTAKE_DATABASE_PASSWORD"}) {
        EXPECT_NE(result.output.find(word), std::string::npos) << word;
    }
}

TEST_F(IntakeDbToolTest, CreatesEachBlankDatabase) {
    // The number beside each kind is how many rows its blank database must have in StoredQuery. It
    // changes whenever a stored query is added to or dropped from that kind.
    const std::pair<const char*, int> kinds[] = {
        {"project", 4}, {"step-template", 5}, {"equipment", 1}, {"materials", 5}};
    for (const auto& [kind, queries] : kinds) {
        const std::string file = dir.File(std::string(kind) + ".db");
        const ProgramResult result = Run({kind, file});
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(Queries(file), queries) << kind;
    }
}

// A new project is its owner's alone whatever the usual umask: a plain project would otherwise be
// readable by every user of the machine. A stricter umask is kept.
TEST_F(IntakeDbToolTest, NewProjectsArePrivateFilesInAPrivateFolder) {
    namespace fs = std::filesystem;
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        const std::string tag = std::to_string(mask);
        const std::string file = dir.File("blank" + tag + ".db");
        const std::string folder = dir.File("sample" + tag);
        EXPECT_EQ(Run({"project", file}).status, 0);
        EXPECT_EQ(Run({"sample", folder}).status, 0);
        ::umask(before);
        const auto mode = [](const fs::path& path) {
            return static_cast<mode_t>(fs::status(path).permissions() & fs::perms::all);
        };
        EXPECT_EQ(mode(file), 0600 & ~mask);
        EXPECT_EQ(mode(folder), 0700 & ~mask);
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(mode(entry.path()), 0600 & ~mask) << entry.path();
            ++files;
        }
        EXPECT_GE(files, 4u);
    }
}

TEST_F(IntakeDbToolTest, ExistingFileIsRefusedUnlessForced) {
    const std::string file = dir.File("project.db");
    // The unnamed stream is destroyed at the end of the statement, so the four bytes are on disk
    // before the tool starts.
    std::ofstream(file) << "mine";
    const ProgramResult refused = Run({"project", file});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("exists already. Use --force to replace it."), std::string::npos)
        << refused.output;
    // Four bytes is the length of "mine": the refusal must not have truncated or replaced the
    // file.
    EXPECT_EQ(std::filesystem::file_size(file), 4u);
    // Here the option comes before the command, while the sample test puts it last; both places
    // must work.
    const ProgramResult forced = Run({"--force", "project", file});
    EXPECT_EQ(forced.status, 0) << forced.output;
    EXPECT_EQ(Queries(file), 4);
}

TEST_F(IntakeDbToolTest, FailureIsAClearMessage) {
    // The parent folder does not exist, and the tool must fail with status 1 rather than create
    // it. Status 2 is kept for wrong use.
    const std::string file = dir.File("no-such-folder/project.db");
    const ProgramResult result = Run({"project", file});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("intake-db: Cannot create the project database \"" + file),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(IntakeDbToolTest, SampleFolderOpensInTheSqliteProgram) {
    // The space in the name needs no quoting, because RunProgram passes arguments directly and no
    // shell splits them.
    const std::string folder = dir.File("Sample Project");
    const ProgramResult made = Run({"sample", folder});
    EXPECT_EQ(made.status, 0) << made.output;
    const ProgramResult plants = RunProgram(
        {"sqlite3", folder + "/Equipment.db", "SELECT PlantName FROM \"Plant-To-Project\""});
    EXPECT_NE(plants.output.find("Generic Plant"), std::string::npos) << plants.output;
    EXPECT_EQ(Queries(folder + "/Project.db"), 4);
    EXPECT_EQ(Queries(folder + "/Materials.db"), 5);
    EXPECT_EQ(Queries(folder + "/StepTemplate.WC"), 5);
    EXPECT_EQ(Queries(folder + "/STEP_1.WC"), 5);
    // The folder is already filled by the first run, so the same command is now refused and
    // succeeds again with --force.
    EXPECT_EQ(Run({"sample", folder}).status, 1);
    EXPECT_EQ(Run({"sample", folder, "--force"}).status, 0);
}

TEST_F(IntakeDbToolTest, PasswordFromTheEnvironmentEncryptsAndIsNeverShown) {
    const std::string folder = dir.File("secret");
    const std::string password = "Pr0ject-Key";
    const ProgramResult made = Run({"sample", folder}, password);
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("encrypted"), std::string::npos);
    EXPECT_EQ(made.output.find(password), std::string::npos);
    // Plain sqlite3 cannot read the encrypted file, hence the -1 from Queries.
    EXPECT_EQ(Queries(folder + "/Project.db"), -1);
    const ProgramResult cipher =
        RunProgram({"sqlcipher", folder + "/Project.db",
                    "PRAGMA key = '" + password + "'; SELECT StepName FROM ProjectStep;"});
    EXPECT_EQ(cipher.status, 0);
    EXPECT_NE(cipher.output.find("START"), std::string::npos) << cipher.output;
    // The second run meets the existing files and so takes the error path, whose message must not
    // contain the password either.
    const ProgramResult refused = Run({"sample", folder}, password);
    EXPECT_EQ(refused.output.find(password), std::string::npos);
}

} // namespace

TEST_F(IntakeDbToolTest, FailuresNameTheFileAndTheSystemsReason) {
    // Makes "a folder" a directory with something in it, so that --force meets a path that is no
    // regular file.
    std::filesystem::create_directories(dir.File("a folder/inside"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The first two cases fix the system's reason word for word. The two under /proc end at the
    // colon, since the reason given there is left open.
    const Case cases[] = {
        {{"project", dir.File("a folder"), "--force"},
         "Cannot replace \"" + dir.File("a folder") + "\": Is a directory."},
        {{"project", dir.File("missing/project.db")},
         "Cannot create the project database \"" + dir.File("missing/project.db") +
             "\": No such file or directory."},
        // An existing file in a folder that takes no new file: made under a temporary name,
        // reported under its own.
        {{"project", "/proc/self/status", "--force"},
         "Cannot create the project database \"/proc/self/status\": "},
        {{"sample", "/proc/self", "--force"},
         "Cannot create the project database \"/proc/self/Project.db\": "},
    };
    for (const Case& c : cases) {
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find("intake-db: " + c.message), std::string::npos)
            << result.output;
        // The name ending in .part is an internal detail the user never typed. "Success" would be
        // the system's text for error number zero, a sign that the real error was lost before the
        // message was built.
        EXPECT_EQ(result.output.find(".part"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Success"), std::string::npos) << result.output;
    }
}

TEST_F(IntakeDbToolTest, VersionIsShown) {
    const ProgramResult result = Run({"--version"});
    EXPECT_EQ(result.status, 0);
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test.
    EXPECT_EQ(result.output.rfind("intake-db ", 0), 0u) << result.output;
}
