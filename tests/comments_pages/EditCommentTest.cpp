// "Edit Comment" against a real external program: this test binary stands in for the editor
// (StandInEditor.cpp), records what it was given and saves or fails as each test asks.

#include "comments/CommentCodec.h"
#include "comments/StepComments.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/RtfReader.h"
#include "support/SampleProjectFixture.h"
#include "support/ScopedEnv.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace intake::ui;
using intake::CDbValue;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kStep = 1;
constexpr int32_t kGeneral = 1; // the sample library's default type
// Plain 7-bit RTF, so the tests can compare it byte for byte, both in the file the editor is given
// and in the database afterwards.
const std::wstring kGeneralRtf = L"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 General notes\\par}";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Compares comments by what a reader displays and not by their markup: two RTF texts with
// different escapes or fonts give the same result here when their characters and line breaks
// agree.
std::wstring Shows(const std::wstring& rtf) {
    return ReadRtf(intake::WideToAnsi(rtf)).PlainText();
}

// Splits PATH at each colon and asks the system whether the program can be executed there. An
// unset PATH is read as an empty one, which gives false, and empty entries are passed over.
bool OnPath(const std::string& program) {
    std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string WithoutTrailingBlanks(std::string text) {
    // For text made only of blanks, or empty, find_last_not_of returns npos, and npos + 1 wraps to
    // 0, so the whole text is erased. "ab \r\n" has its last kept character at 1, so erasing
    // starts at 2.
    text.erase(text.find_last_not_of(" \r\n") + 1);
    return text;
}

// Resolved here, in the test process, because the same link read in a child would name the child's
// program. It is both the command to run and part of the expected messages.
const std::string kSelf = fs::read_symlink("/proc/self/exe").string();

class EditCommentTest : public ::testing::Test {
protected:
    EditCommentTest() : work(sample.Folder() + "/work/"), record(sample.Folder() + "/record") {
        fs::create_directories(work);
        // Replaces whatever the umask left with owner-only access, so the folder's permissions are
        // the same wherever the tests run.
        fs::permissions(work, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(record);
        std::wstring stored = kGeneralRtf;
        // Compresses in place, hence the copy of the constant. The row must be compressed because
        // Stored decompresses every row it reads.
        CompressComment(stored);
        sample.StepDB(kStep)->Execute(L"INSERT INTO TblCommentData (CommentTypeID, CommentRTF, "
                                      L"CommentText) VALUES (1, :r, 'General notes')",
                                      {{L"r", CDbValue{stored}}});
    }

    // The next Edit Comment runs the stand-in, which ends as `end` says after saving `saves`
    // (nothing saved without it).
    void Editor(const char* end, const std::optional<std::string>& saves = std::nullopt) {
        // The overrides of the previous call end before new ones for the same names begin. The new
        // ones are kept in m_env because the editor starts later, after this method has returned.
        m_env.clear();
        // The inner quotes keep the path one word of the command, even with a space in it.
        m_env.push_back(
            std::make_unique<CScopedEnv>("INTAKE_COMMENT_EDITOR", ("\"" + kSelf + "\"").c_str()));
        m_env.push_back(std::make_unique<CScopedEnv>("INTAKE_STAND_IN_EDITOR", "1"));
        m_env.push_back(std::make_unique<CScopedEnv>("INTAKE_STAND_IN_RECORD", record.c_str()));
        m_env.push_back(std::make_unique<CScopedEnv>("INTAKE_STAND_IN_END", end));
        if (saves) {
            WriteBytes(record + "/saves", *saves);
        }
        m_env.push_back(std::make_unique<CScopedEnv>(
            "INTAKE_STAND_IN_SAVES", saves ? (record + "/saves").c_str() : nullptr));
    }

    // The next Edit Comment runs `command` (the file is appended as its last argument).
    void Command(const std::string& command) {
        m_env.clear();
        m_env.push_back(std::make_unique<CScopedEnv>("INTAKE_COMMENT_EDITOR", command.c_str()));
    }

    // Opens the step's comments page, optionally picks a type, runs Edit Comment, and saves.
    void EditAndSave(const std::wstring& type = L"") {
        CStepComments page(ctx, intake::FromUtf8(work));
        CPropertySheet sheet(L"Step");
        sheet.AddPage(page);
        page.SetStep(kStep);
        if (!type.empty()) {
            ui.Choose(IDC_STEP_COMMENT_TYPE, type);
        }
        ui.Click(L"Edit Comment").Ok();
        ASSERT_EQ(sheet.DoModal(), IDOK);
        page.Save(kStep);
    }

    // Stored comments by type: the RTF decompressed, and the plain text.
    std::map<int32_t, std::pair<std::wstring, std::wstring>> Stored() {
        std::map<int32_t, std::pair<std::wstring, std::wstring>> rows;
        for (const auto& row :
             sample.Rows(*sample.StepDB(kStep), L"SELECT CommentTypeID, CommentRTF, CommentText "
                                                L"FROM TblCommentData")) {
            std::wstring rtf = std::get<std::wstring>(row[1]);
            // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a
            // value. Decompression works in place on the copy taken above.
            EXPECT_TRUE(DecompressComment(rtf));
            rows[static_cast<int32_t>(std::get<int64_t>(row[0]))] = {
                rtf, std::get<std::wstring>(row[2])};
        }
        return rows;
    }

    // The path the page uses for the file it hands to the editor. Tests need it to plant a
    // leftover file and to check that the file is gone afterwards. The work folder already ends in
    // a slash.
    std::string EditFile() const { return work + "ZELNCommentEdit.rtf"; }

    CSampleProject sample;
    const intake::CIntakeContext& ctx{sample.Context()};
    CScriptedUi ui;
    std::string work;
    std::string record;

private:
    std::vector<std::unique_ptr<CScopedEnv>> m_env;
};

} // namespace

TEST_F(EditCommentTest, TheEditorGetsOnlyTheStandardDescriptorsNoPasswordAndAPrivateFile) {
    const int leaked = ::open("/dev/null", O_RDONLY); // without close-on-exec
    // A number below 3 would be one of the standard descriptors, and its being inherited would
    // then go unnoticed.
    ASSERT_GE(leaked, 3);
    WriteBytes(EditFile(), "left from before");
    // The leftover is readable by others, so the mode 600 expected below can't come from simply
    // overwriting it, which would keep 0644.
    fs::permissions(EditFile(), fs::perms(0644), fs::perm_options::replace);
    CScopedEnv password("INTAKE_DATABASE_PASSWORD", "secret-from-the-environment");
    Editor("exit:0");
    EditAndSave();
    ::close(leaked);

    EXPECT_EQ(ReadBytes(record + "/fds"), "0\n1\n2\n");
    std::vector<std::string> environment;
    std::istringstream entries(ReadBytes(record + "/environ"));
    // Entries in /proc/self/environ are separated by NUL characters, not line ends.
    for (std::string entry; std::getline(entries, entry, '\0');) {
        environment.push_back(entry);
    }
    for (const std::string& entry : environment) {
        // rfind with position 0 looks at the start alone, so it gives 0 for an entry with this
        // name. The next check also catches the value passed under some other name.
        EXPECT_NE(entry.rfind("INTAKE_DATABASE_PASSWORD=", 0), 0u) << entry;
        EXPECT_EQ(entry.find("secret-from-the-environment"), std::string::npos) << entry;
    }
    EXPECT_NE(std::find(environment.begin(), environment.end(), "INTAKE_STAND_IN_EDITOR=1"),
              environment.end())
        << "the rest of the environment is passed on";
    EXPECT_EQ(ReadBytes(record + "/mode"), "600");
    EXPECT_EQ(ReadBytes(record + "/given"), intake::WideToAnsi(kGeneralRtf));
    EXPECT_EQ(ui.Notes(),
              (std::vector<std::wstring>{L"Editing the comment in " +
                                         fs::path(kSelf).filename().wstring() + L"\u2026"}));
    EXPECT_TRUE(ui.Messages().empty()) << testing::PrintToString(ui.MessageTexts());
    EXPECT_FALSE(fs::exists(EditFile()));
    EXPECT_EQ(Stored().at(kGeneral).first, kGeneralRtf) << "saved unchanged, kept as it was";
}

TEST_F(EditCommentTest, AnEditorThatFailsLeavesTheCommentAsItWasAndSaysSo) {
    const std::wstring editor = L"The comment editor \"" + intake::FromUtf8(kSelf) + L"\"";
    const std::wstring crashed =
        editor + L" was ended by signal 11 (Segmentation fault). The comment was not changed.";
    const struct {
        const char* end;
        std::wstring message;
    } cases[] = {
        {"exit:3", editor + L" ended with exit status 3. The comment was not changed."},
        {"crash", crashed},
        {"truncate-then-crash", crashed},
        {"half-then-crash", crashed},
    };
    for (const auto& c : cases) {
        ui.ClearMessages();
        // What is saved matters in two cases: "exit:3" writes all of it before failing, and
        // "half-then-crash" writes the first half. The other two leave the file untouched or
        // empty. In all four the stored comment has to survive.
        Editor(c.end, "{\\rtf1\\ansi A replacement long enough to be cut in half\\par}");
        EditAndSave();
        EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{c.message}) << c.end;
        const auto stored = Stored();
        EXPECT_EQ(stored.at(kGeneral).first, kGeneralRtf) << c.end;
        EXPECT_EQ(stored.at(kGeneral).second, L"General notes") << c.end;
        EXPECT_FALSE(fs::exists(EditFile())) << c.end << ": what the editor left is removed";
    }
}

TEST_F(EditCommentTest, EveryCharacterTypedSurvivesTheRoundTripInEachFormTheEditorSaves) {
    // Mixes characters that windows-1252 has (degree, micro, u-umlaut) with two it lacks (Delta,
    // Zhe), so a conversion through that code page would lose some. The line break inside must
    // survive, while the one that ends each saved form must not become an extra line.
    const std::wstring typed = L"35 \u00b0C, 5 \u00b5m\n\u0394T \u00fcber 3 K \u0416";
    const struct {
        const char* form;
        std::string saved;
    } cases[] = {
        {"UTF-8 text", intake::ToUtf8(typed) + "\n"},
        {"UTF-8 text with a byte-order mark and CR LF",
         "\xEF\xBB\xBF" + intake::ToUtf8(L"35 \u00b0C, 5 \u00b5m\r\n\u0394T \u00fcber 3 K "
                                         L"\u0416\r\n")},
        {"RTF with \\u escapes",
         "{\\rtf1\\ansi\\uc1 35 \\u176?C, 5 \\u181?m\\par \\u916?T \\u252?ber 3 K \\u1046?\\par}"},
        {"RTF with \\'hh escapes",
         "{\\rtf1\\ansi\\ansicpg1252 35 \\'b0C, 5 \\'b5m\\par \\u916?T \\'fcber 3 K "
         "\\u1046?\\par}"},
    };
    for (const auto& c : cases) {
        Editor("exit:0", c.saved);
        EditAndSave();
        const auto [rtf, text] = Stored().at(kGeneral);
        EXPECT_EQ(text, typed) << c.form;
        EXPECT_EQ(Shows(rtf), typed) << c.form << ": " << intake::ToUtf8(rtf);
        for (wchar_t ch : rtf) {
            ASSERT_LT(static_cast<unsigned>(ch), 0x80u) << c.form << ": stored RTF is 7-bit";
        }
        EXPECT_TRUE(ui.Messages().empty()) << c.form;
    }
}

TEST_F(EditCommentTest, AnEmptyCommentGoesOutAsRtfAndStaysEmptyWhenSavedUnchanged) {
    Editor("exit:0");
    EditAndSave(L"Quality");
    const std::string given = ReadBytes(record + "/given");
    EXPECT_EQ(given.rfind("{\\rtf1", 0), 0u) << given;
    EXPECT_EQ(ReadRtf(given).PlainText(), L"");
    // Type 4 is Quality in the sample library. The constructor stores a General comment only, so a
    // row here could come from nothing but this edit.
    EXPECT_EQ(Stored().count(4), 0u) << "an untouched empty comment writes no row";

    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the C
    // would be read as part of \xB0.
    Editor("exit:0", "Sample at 20 \xC2\xB0"
                     "C\n");
    EditAndSave(L"Quality");
    EXPECT_EQ(Stored().at(4).second, L"Sample at 20 \u00b0C");
}

TEST_F(EditCommentTest, AbiWordReadsWhatItIsGivenAndWhatItSavesIsKept) {
    if (!OnPath("abiword")) {
        GTEST_SKIP() << "abiword is not installed";
    }
    const std::wstring typed = L"35 \u00b0C, 5 \u00b5m\n\u0394T \u00fcber 3 K \u0416";
    WriteBytes(record + "/typed.txt", intake::ToUtf8(typed) + "\n");
    // AbiWord converts what it is given to text (what a user would see), then saves the typed
    // text as its own RTF in the file's place.
    // Its profile goes into the test's folder.
    const std::string abiword = "sh -c \"export HOME=" + record + " XDG_CONFIG_HOME=" + record +
                                "; abiword --to=txt --to-name=" + record +
                                "/seen.txt $1 && abiword --to=rtf --to-name=$1 " + record +
                                "/typed.txt\" abiword";

    // An empty comment: AbiWord opens the minimal document it is given.
    Command(abiword);
    // In the command, the word after the script becomes $0 of sh, so the file appended behind it
    // arrives as $1. The && makes the save depend on the first conversion having worked.
    EditAndSave(L"Quality");
    EXPECT_EQ(WithoutTrailingBlanks(ReadBytes(record + "/seen.txt")), "");
    const auto [rtf, text] = Stored().at(4);
    EXPECT_EQ(text, typed);
    // The stored markup is AbiWord's own and can't be predicted, so the displayed text is
    // compared.
    EXPECT_EQ(Shows(rtf), typed) << intake::ToUtf8(rtf);

    // A comment that came back as UTF-8 text: AbiWord reads its escapes as the characters.
    Editor("exit:0", intake::ToUtf8(typed));
    // This edit stores the typed text as RTF; the one after it gives that RTF to AbiWord, which
    // overwrites the empty seen.txt of the first part.
    EditAndSave();
    Command(abiword);
    EditAndSave();
    EXPECT_EQ(WithoutTrailingBlanks(ReadBytes(record + "/seen.txt")), intake::ToUtf8(typed));
    EXPECT_EQ(Stored().at(kGeneral).second, typed);
    EXPECT_TRUE(ui.Messages().empty()) << testing::PrintToString(ui.MessageTexts());
}

// Someone who may write to the comment folder plants a link at the file's name, to have the
// comment written over a file of the user's: the link goes, the file stays as it was, and the
// editor still gets the comment.
TEST_F(EditCommentTest, ALinkPlantedAtTheFileNameIsNeverWrittenThrough) {
    const std::string target = sample.Folder() + "/precious.txt";
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        WriteBytes(target, "the user's own file");
        if (symbolic) {
            fs::create_symlink(target, EditFile());
        } else {
            fs::create_hard_link(target, EditFile());
        }
        Editor("exit:0", std::string("{\\rtf1 edited}"));
        EditAndSave();
        EXPECT_EQ(ReadBytes(target), "the user's own file");
        EXPECT_EQ(ReadBytes(record + "/given"), intake::WideToAnsi(kGeneralRtf));
        EXPECT_TRUE(ui.Messages().empty()) << testing::PrintToString(ui.MessageTexts());
        EXPECT_EQ(Stored().at(kGeneral).first, L"{\\rtf1 edited}");
        fs::remove(EditFile());
        sample.StepDB(kStep)->Execute(L"UPDATE TblCommentData SET CommentRTF = :r",
                                      {{L"r", CDbValue{[] {
                                            std::wstring stored = kGeneralRtf;
                                            CompressComment(stored);
                                            return stored;
                                        }()}}});
    }
}
