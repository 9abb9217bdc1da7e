#include "intake/Files.h"

#include "intake/Text.h"
#include "platform/os/NewFile.h"
#include "platform/os/Program.h"
#include "support/FileProbe.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using intake::CopyFileOver;
using intake::RunAndWait;

namespace {

TEST(CopyFileOver, CopiesAndReplaces) {
    CTempDir dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is copied.
    std::ofstream(dir.File("a")) << std::string(200000, 'a');
    std::ofstream(dir.File("b")) << "old and longer than nothing";
    std::wstring error;
    ASSERT_TRUE(CopyFileOver(dir.WFile("a"), dir.WFile("b"), error)) << intake::ToUtf8(error);
    EXPECT_EQ(ReadFileText(dir.File("b")), std::string(200000, 'a'));
}

TEST(CopyFileOver, FailuresSayWhatAndLeaveNoPartialFile) {
    CTempDir dir;
    std::ofstream(dir.File("a")) << std::string(100000, 'a');
    std::wstring error;
    EXPECT_FALSE(CopyFileOver(dir.WFile("missing"), dir.WFile("b"), error));
    EXPECT_NE(error.find(L"missing"), std::wstring::npos);
    EXPECT_FALSE(CopyFileOver(dir.WFile("a"), dir.WFile("no/such/folder/b"), error));
    EXPECT_NE(error.find(L"folder"), std::wstring::npos);
    // A device that is always full stands for a full disk.
    std::filesystem::create_symlink("/dev/full", dir.File("full"));
    EXPECT_FALSE(CopyFileOver(dir.WFile("a"), dir.WFile("full"), error));
    EXPECT_NE(error.find(L"Cannot write"), std::wstring::npos);
    // symlink_status looks at the link itself. A plain exists would follow it to /dev/full and be
    // true even after the link was removed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("full"))));
}

// What may stand at the name of a file the component makes for itself (the copy's temporary
// file, the comment editor's file): each is replaced by a new private file and a link's target
// is never touched, or, for a folder, the copy is refused with a text.
TEST(CopyToNewFile, NothingAtTheNameIsWrittenThrough) {
    namespace fs = std::filesystem;
    CTempDir dir;
    std::ofstream(dir.File("step")) << "step database";
    const auto plantNothing = [](const std::string&, const std::string&) {};
    const auto plantFile = [](const std::string& name, const std::string&) {
        std::ofstream(name) << "left from before, and longer";
    };
    const auto plantLink = [](const std::string& name, const std::string& target) {
        fs::create_symlink(target, name);
    };
    const auto plantHardLink = [](const std::string& name, const std::string& target) {
        fs::create_hard_link(target, name);
    };
    const auto plantDangling = [](const std::string& name, const std::string& target) {
        fs::create_symlink(target + ".none", name);
    };
    const auto plantFolder = [](const std::string& name, const std::string&) {
        fs::create_directory(name);
    };
    struct Case {
        const char* label;
        std::function<void(const std::string&, const std::string&)> plant;
        bool copies;
    };
    const Case cases[] = {
        {"nothing", plantNothing, true},
        {"a file left from before", plantFile, true},
        {"a link", plantLink, true},
        {"a hard link", plantHardLink, true},
        {"a link to nowhere", plantDangling, true},
        {"a folder", plantFolder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = dir.File(std::string("COPY_S.TMP.") + c.label);
        const std::string target = dir.File(std::string("mine.") + c.label);
        std::ofstream(target) << "the user's own";
        c.plant(name, target);
        std::wstring error;
        ASSERT_EQ(intake::CopyToNewFile(dir.WFile("step"), intake::FromUtf8(name), 0600, error),
                  c.copies)
            << intake::ToUtf8(error);
        EXPECT_EQ(ReadFileText(target), "the user's own");
        EXPECT_FALSE(fs::exists(target + ".none"));
        if (c.copies) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(ReadFileText(name), "step database");
            EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        } else {
            EXPECT_NE(error.find(L"Cannot create"), std::wstring::npos);
        }
    }
}

TEST(JoinPath, PutsOneSeparatorBetween) {
    EXPECT_EQ(intake::JoinPath(L"/p", L"f"), L"/p/f");
    EXPECT_EQ(intake::JoinPath(L"/p/", L"f"), L"/p/f");
    EXPECT_EQ(intake::JoinPath(L"", L"f"), L"f");
}

TEST(RunAndWait, PassesArgumentsAsTheyAreWithoutAShell) {
    CTempDir dir;
    const std::string out = dir.File("out; rm -rf $HOME `x` \"y\"");
    int error = 0;
    // With sh -c, the argument after the script becomes $0, so the text arrives as $1 and the
    // output path as $2. Quotes, semicolons or $(...) in them would change the result if another
    // shell parsed the list.
    const int status = RunAndWait({L"sh", L"-c", L"printf '%s' \"$1\" > \"$2\"", L"sh",
                                   L"a b; $(echo no) | c", intake::FromUtf8(out)},
                                  error);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFileText(out), "a b; $(echo no) | c");
}

TEST(RunAndWait, ReportsExitStatusAndAMissingProgram) {
    int error = 0;
    EXPECT_EQ(RunAndWait({L"sh", L"-c", L"exit 3"}, error), 3);
    EXPECT_EQ(RunAndWait({L"/no/such/program"}, error), -1);
    EXPECT_EQ(error, ENOENT);
    // An empty list has no program to start and gives -1 too.
    EXPECT_EQ(RunAndWait({}, error), -1);
}

} // namespace
