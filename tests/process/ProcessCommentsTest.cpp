#include "ProcessFixture.h"
#include "comments/CommentCodec.h"
#include "intake/Text.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// The comments of a process, typed into the external editor and kept with the process.
class ProcessCommentsTest : public ProcessEditorTest {
protected:
    // The base class is built first, so project.Folder() can be used here. The environment
    // variable belongs to the whole test program, which is why the destructor removes it again: a
    // later test would otherwise start a script from this fixture's folder.
    ProcessCommentsTest() {
        // A stand-in editor: it saves the RTF of editor.rtf over the file it is given.
        editorScript = project.Folder() + "/editor.sh";
        // The stream is a temporary, so the script is written and closed when this statement ends,
        // before an editor can be started. The script overwrites the file named by its first
        // argument.
        std::ofstream(editorScript) << "cat \"" << project.Folder() << "/editor.rtf\" > \"$1\"\n";
        ::setenv("INTAKE_COMMENT_EDITOR", ("/bin/sh " + editorScript).c_str(), 1);
    }
    ~ProcessCommentsTest() override { ::unsetenv("INTAKE_COMMENT_EDITOR"); }

    // What the editor saves the next time it runs.
    void EditorSaves(const std::string& rtf) {
        std::ofstream(project.Folder() + "/editor.rtf", std::ios::binary) << rtf;
    }

    void StoreComment(int32_t processID, int32_t type, const std::wstring& rtf,
                      const std::wstring& text) {
        std::wstring stored = rtf;
        CompressComment(stored);
        project.ProjectDB().Execute(
            L"INSERT INTO \"TblProcessCommentData\" (\"ProcessID\", \"CommentTypeID\", "
            L"\"CommentRTF\", "
            L"\"CommentText\") VALUES (:p, :t, :r, :x)",
            {{L"p", int64_t{processID}}, {L"t", int64_t{type}}, {L"r", stored}, {L"x", text}});
    }

    std::wstring StoredRtf(int32_t processID, int32_t type) {
        std::wstring rtf = Text(Of(L"\"CommentRTF\"", processID, type));
        EXPECT_TRUE(IsCompressedComment(rtf));
        DecompressComment(rtf);
        return rtf;
    }
    std::wstring StoredText(int32_t processID, int32_t type) {
        return Text(Of(L"\"CommentText\"", processID, type));
    }
    std::wstring Of(const std::wstring& column, int32_t processID, int32_t type) {
        return L"SELECT " + column + L" FROM \"TblProcessCommentData\" WHERE \"ProcessID\" = " +
               std::to_wstring(processID) + LR"( AND "CommentTypeID" = )" + std::to_wstring(type);
    }

    std::string editorScript;
};

constexpr int32_t kGeneral = 1;
constexpr int32_t kSafety = 2;
constexpr int32_t kEnvironmental = 3;

TEST_P(ProcessCommentsTest, ANewProcessKeepsTheCommentEditedForItCompressed) {
    EditorSaves("{\\rtf1 Dry at 60 C.}");
    ui.Then([](CScriptedUi& scripted) {
          const CControlState& types = scripted.Current().Control(L"Comment Type :");
          EXPECT_EQ(types.entries, (std::vector<std::wstring>{L"Environmental", L"General",
                                                              L"Quality", L"Safety"}));
          EXPECT_EQ(types.text, L"General"); // the default type
      })
        .Click(L"Edit Comment")
        .Then([](CScriptedUi& scripted) {
            EXPECT_EQ(scripted.Current().Control(1022).text, L"Dry at 60 C.");
        })
        .Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Count(L"TblProcessCommentData"), 1);
    EXPECT_EQ(StoredRtf(newID, kGeneral), L"{\\rtf1 Dry at 60 C.}");
    EXPECT_EQ(StoredText(newID, kGeneral), L"Dry at 60 C.");
}

TEST_P(ProcessCommentsTest, OnlyTheCommentTypesLookedAtAreWrittenBack) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    StoreComment(dryer, kGeneral, L"{\\rtf1 Keep dry.}", L"stale general text");
    StoreComment(dryer, kSafety, L"{\\rtf1 Wear gloves.}", L"Wear gloves.");
    StoreComment(dryer, kEnvironmental, L"{\\rtf1 No vapours.}", L"stale environmental text");
    EditorSaves(""); // the user empties the safety comment

    ui.Then([](CScriptedUi& scripted) {
          EXPECT_EQ(scripted.Current().Control(1022).text, L"Keep dry.");
      })
        .Choose(1058, L"Safety")
        .Then([](CScriptedUi& scripted) {
            EXPECT_EQ(scripted.Current().Control(1022).text, L"Wear gloves.");
        })
        .Click(1068)
        .Ok();
    EXPECT_EQ(Run(dryer), 1);
    EXPECT_TRUE(ui.Messages().empty());

    // General was shown, so it is stored again as the view showed it.
    EXPECT_EQ(StoredRtf(dryer, kGeneral), L"{\\rtf1 Keep dry.}");
    EXPECT_EQ(StoredText(dryer, kGeneral), L"Keep dry.");
    // Safety was emptied: its row is gone.
    EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"TblProcessCommentData\" WHERE \"CommentTypeID\" = 2"),
              0);
    // Environmental was never shown: untouched.
    EXPECT_EQ(StoredText(dryer, kEnvironmental), L"stale environmental text");
}

TEST_P(ProcessCommentsTest, TypingChangesThePlainTextButNotTheRtf) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    StoreComment(dryer, kGeneral, L"{\\rtf1 Keep dry.}", L"Keep dry.");
    ui.Type(1022, L"Keep very dry.").Ok();
    EXPECT_EQ(Run(dryer), 1);
    EXPECT_EQ(StoredRtf(dryer, kGeneral), L"{\\rtf1 Keep dry.}");
    EXPECT_EQ(StoredText(dryer, kGeneral), L"Keep very dry.");
}

TEST_P(ProcessCommentsTest, ACommentTooLargeKeepsThePageOpen) {
    // Random-looking text does not compress below the stored limit.
    std::string rtf = "{\\rtf1 ";
    uint32_t state = 12345;
    while (rtf.size() < 70000) {
        state = state * 1103515245 + 12345;
        rtf += static_cast<char>('!' + (state >> 16) % 90);
    }
    rtf += "}";
    EditorSaves(rtf);
    ui.Click(1068).Ok().Cancel();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{L"The comment is beyond the maximum size allowed."});
    EXPECT_EQ(ui.LastRun().activePage, 0);
    EXPECT_EQ(Count(L"Process"), 0);
}

INTAKE_ON_BOTH_ENGINES(ProcessCommentsTest);

} // namespace
