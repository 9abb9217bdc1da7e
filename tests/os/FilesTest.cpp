/*
 * Checks copying a file over another, joining paths and running a program to its end, using real
 * files in a temporary folder and real child processes. The copy reports failure through its
 * return value and an error text, while RunAndWait returns the exit status, or -1 with an error
 * number.
 */
#include "intake/Files.h"

#include "intake/Text.h"
#include "platform/os/Program.h"
#include "support/FileProbe.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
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
