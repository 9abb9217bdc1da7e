#include "comments/CommentArea.h"
#include "comments/CommentCodec.h"
#include "comments/CommentEditor.h"
#include "comments/StepComments.h"
#include "intake/Files.h"
#include "intake/HelpPortal.h"
#include "intake/HostSession.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/RtfReader.h"
#include "support/SampleProjectFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>

using namespace intake::ui;
using intake::CDbValue;

namespace {

constexpr int32_t kStep = 1;
constexpr int32_t kGeneral = 1; // the sample library's default type
constexpr int32_t kSafety = 2;
constexpr int32_t kEnvironmental = 3;

const std::wstring kGeneralRtf = L"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 General notes\\par}";
const std::wstring kSafetyRtf = L"{\\rtf1\\ansi\\b Wear gloves\\b0\\par}";
const std::wstring kEnvironmentalRtf = L"{\\rtf1\\ansi No emissions\\par}";

std::wstring Shows(const std::wstring& rtf) {
    return ReadRtf(intake::WideToAnsi(rtf)).PlainText();
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement. The bytes
// are on disk before a page starts the editor.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Stands in for the host's main window and records the HostComboFilled messages, so a test can
// tell how often a type list was filled, or that none was.
class CMainWindow : public CHostWindow {
public:
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        if (message == HostComboFilled) {
            filled.push_back(wParam);
        }
        return 0;
    }
    std::vector<intptr_t> filled;
};

// A stored comment row: RTF and text as stored, and the RTF decompressed.
struct CStored {
    std::wstring storedRtf;
    std::wstring text;
    // Works on a copy because DecompressComment changes its argument. storedRtf keeps the exact
    // stored form, which the tests compare to tell an untouched row from a rewritten one.
    std::wstring Rtf() const {
        std::wstring rtf = storedRtf;
        DecompressComment(rtf);
        return rtf;
    }
};

class CommentPagesTest : public ::testing::Test {
protected:
    // The command is the quoted script path followed by two file names: where the script puts a
    // copy of the RTF it was given, and the file whose content it saves as the user's edit. A test
    // that clicks Edit Comment therefore writes Replacement() before it runs the page.
    CommentPagesTest()
        : folder(sample.Folder() + "/comments/"),
          editorSetting("\"" + std::string(INTAKE_TEST_DATA_DIR) +
                        "/comment-editor/fake-comment-editor.sh\" " + Seen() + " " + Replacement()),
          editor("INTAKE_COMMENT_EDITOR", editorSetting.c_str()) {
        std::filesystem::create_directories(folder);
        sample.Host().MainWindow = &window;
        StoreStepComment(kStep, kGeneral, kGeneralRtf, L"General notes", true);
        StoreStepComment(kStep, kSafety, kSafetyRtf, L"Wear gloves", true);
        // Stored uncompressed, so that a rewrite would show.
        StoreStepComment(kStep, kEnvironmental, kEnvironmentalRtf, L"No emissions", false);
    }

    std::string Seen() const { return folder + "seen.rtf"; }
    std::string Replacement() const { return folder + "replacement.rtf"; }
    // Repeats the name the page gives its working file. Tests use it to check the path handed to
    // the editor, and whether the file is gone after an edit or still there after a failed start.
    std::string EditFile() const { return folder + "ZELNCommentEdit.rtf"; }
    std::wstring Folder() const { return intake::FromUtf8(folder); }

    // Takes the RTF by value since CompressComment packs it in place; the caller's constant stays
    // readable for later comparisons.
    void StoreStepComment(int32_t step, int32_t type, std::wstring rtf, const std::wstring& text,
                          bool compress) {
        if (compress) {
            CompressComment(rtf);
        }
        sample.StepDB(step)->Execute(
            L"INSERT INTO TblCommentData (CommentTypeID, CommentRTF, CommentText) VALUES (:t, "
            L":r, :x)",
            {{L"t", CDbValue{int64_t{type}}}, {L"r", CDbValue{rtf}}, {L"x", CDbValue{text}}});
    }

    // Keyed by comment type, so the size counts distinct types: two rows of one type would
    // collapse into the later one. std::get throws if a column holds another kind of value, such
    // as a null text.
    std::map<int32_t, CStored> StepComments(int32_t step) {
        std::map<int32_t, CStored> rows;
        for (const auto& row :
             sample.Rows(*sample.StepDB(step),
                         L"SELECT CommentTypeID, CommentRTF, CommentText FROM TblCommentData")) {
            rows[static_cast<int32_t>(std::get<int64_t>(row[0]))] = {
                std::get<std::wstring>(row[1]), std::get<std::wstring>(row[2])};
        }
        return rows;
    }

    // Runs the step's comments page in a sheet of its own, then saves it as the step sheet does.
    void RunStepPage(int32_t step, int32_t saveAs, std::function<bool()> viewEnabled = {}) {
        CStepComments page(ctx, Folder(), std::move(viewEnabled));
        CPropertySheet sheet(L"Step");
        sheet.AddPage(page);
        page.SetStep(step);
        if (sheet.DoModal() == IDOK) {
            page.Save(saveAs);
        }
    }

    CSampleProject sample;
    const intake::CIntakeContext& ctx{sample.Context()};
    CMainWindow window;
    CScriptedUi ui;
    std::string folder;
    std::string editorSetting;
    CScopedEnv editor;
};

} // namespace

TEST_F(CommentPagesTest, PageOpensOnTheDefaultTypeOfTheStepsComments) {
    CFormState opened;
    // The state is copied while the sheet is still open, because the page is destroyed when
    // RunStepPage returns. Steps are queued here and played only when the sheet runs.
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Cancel();
    RunStepPage(kStep, kStep);

    EXPECT_EQ(opened.title, L"Comments");
    const CControlState list = opened.Control(L"The Comment Type is :");
    EXPECT_EQ(list.id, IDC_STEP_COMMENT_TYPE);
    EXPECT_EQ(list.entries,
              (std::vector<std::wstring>{L"Environmental", L"General", L"Quality", L"Safety"}));
    // Values run parallel to the entries, which are sorted by name and not by identifier:
    // Environmental is 3, General 1, Quality 4 and Safety 2. A selection must be mapped through
    // this list and never taken as an index.
    EXPECT_EQ(list.values, (std::vector<int32_t>{3, 1, 4, 2}));
    EXPECT_EQ(list.text, L"General");
    EXPECT_EQ(opened.Control(IDC_STEP_QUICK_VIEW).text, Shows(kGeneralRtf));
    EXPECT_TRUE(opened.Control(IDC_STEP_QUICK_VIEW).enabled);
    EXPECT_TRUE(opened.Control(L"Edit Comment").enabled);
    EXPECT_FALSE(opened.Control(L"Link Documents :").visible);
    EXPECT_EQ(window.filled.size(), 1u);
    EXPECT_TRUE(ui.Problems().empty());
}

// A row holds RTF and plain text side by side, and typing in the quick view reaches only the
// second. After "Typed over" the General row still decompresses to its old RTF while its text
// column has the new words. Types that were not shown are compared in stored form, so even a
// harmless recompression would fail.
TEST_F(CommentPagesTest, TypingChangesOnlyThePlainTextAndUntouchedTypesStayAsStored) {
    const auto before = StepComments(kStep);
    ui.Type(IDC_STEP_QUICK_VIEW, L"Typed over").Ok();
    RunStepPage(kStep, kStep);

    const auto after = StepComments(kStep);
    EXPECT_TRUE(IsCompressedComment(after.at(kGeneral).storedRtf));
    EXPECT_EQ(after.at(kGeneral).Rtf(), kGeneralRtf);
    EXPECT_EQ(after.at(kGeneral).text, L"Typed over");
    EXPECT_EQ(after.at(kSafety).storedRtf, before.at(kSafety).storedRtf);
    EXPECT_EQ(after.at(kEnvironmental).storedRtf, kEnvironmentalRtf)
        << "never shown, not rewritten";
    EXPECT_TRUE(ui.Messages().empty());
}

// Traces one round trip. "one" is typed on General, then Safety is chosen and shows its own RTF,
// and "two" is typed there. Going back to General reloads the view from its RTF, so OK stores
// "General notes" as the text and "one" is gone. Safety was not shown again, so "two" survives.
TEST_F(CommentPagesTest, SwitchingTypesKeepsWhatEachTypeShowed) {
    CFormState onSafety;
    CFormState backOnGeneral;
    ui.Type(IDC_STEP_QUICK_VIEW, L"one")
        .Choose(IDC_STEP_COMMENT_TYPE, L"Safety")
        .Then([&](CScriptedUi& u) { onSafety = u.Current(); })
        .Type(IDC_STEP_QUICK_VIEW, L"two")
        .Choose(IDC_STEP_COMMENT_TYPE, L"General")
        .Then([&](CScriptedUi& u) { backOnGeneral = u.Current(); })
        .Ok();
    RunStepPage(kStep, kStep);

    EXPECT_EQ(onSafety.Control(IDC_STEP_QUICK_VIEW).text, Shows(kSafetyRtf));
    // The view shows the stored RTF again: typing never changed it.
    EXPECT_EQ(backOnGeneral.Control(IDC_STEP_QUICK_VIEW).text, Shows(kGeneralRtf));
    const auto after = StepComments(kStep);
    EXPECT_EQ(after.at(kSafety).Rtf(), kSafetyRtf);
    EXPECT_EQ(after.at(kSafety).text, L"two");
    EXPECT_EQ(after.at(kGeneral).text, Shows(kGeneralRtf));
    EXPECT_EQ(after.at(kEnvironmental).storedRtf, kEnvironmentalRtf);
}

TEST_F(CommentPagesTest, EditCommentRunsTheEditorAndKeepsWhatItSaved) {
    // Latin-1 bytes as a word processor writes them.
    const std::string edited = "{\\rtf1\\ansi Caf\xe9 au lait\\par second line\\par}";
    WriteBytes(Replacement(), edited);
    CFormState afterEdit;
    ui.Click(L"Edit Comment").Then([&](CScriptedUi& u) { afterEdit = u.Current(); }).Ok();
    RunStepPage(kStep, kStep);

    // The file holds one byte per character, so the stored RTF is narrowed with WideToAnsi before
    // comparing. In the same way byte E9 of the edit must come back as U+00E9 and not be taken for
    // broken UTF-8.
    EXPECT_EQ(ReadBytes(Seen()), intake::WideToAnsi(kGeneralRtf)) << "the editor got the RTF";
    EXPECT_EQ(ReadBytes(Seen() + ".path"), EditFile() + "\n");
    EXPECT_FALSE(std::filesystem::exists(EditFile()));
    const std::wstring shown = ReadRtf(edited).PlainText();
    EXPECT_EQ(afterEdit.Control(IDC_STEP_QUICK_VIEW).text, shown);
    EXPECT_NE(shown.find(L"Caf\u00e9"), std::wstring::npos);

    const auto after = StepComments(kStep);
    EXPECT_TRUE(IsCompressedComment(after.at(kGeneral).storedRtf));
    EXPECT_EQ(after.at(kGeneral).Rtf(), intake::AnsiToWide(edited));
    EXPECT_EQ(after.at(kGeneral).text, shown);

    // A second run builds a fresh page from the database, which proves that the edit was stored
    // and did not merely stay in the first page's memory.
    CFormState reopened;
    ui.Then([&](CScriptedUi& u) { reopened = u.Current(); }).Cancel();
    RunStepPage(kStep, kStep);
    EXPECT_EQ(reopened.Control(IDC_STEP_QUICK_VIEW).text, shown);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CommentPagesTest, ACommentEmptiedInTheEditorDeletesItsRow) {
    // Replaces the fixture's command for this test. With "-" where the replacement file would
    // stand, the script leaves the comment empty. The General row must then disappear and not stay
    // as an empty one, leaving two of the three rows.
    CScopedEnv emptying("INTAKE_COMMENT_EDITOR",
                        ("\"" + std::string(INTAKE_TEST_DATA_DIR) +
                         "/comment-editor/fake-comment-editor.sh\" " + Seen() + " -")
                            .c_str());
    ui.Click(L"Edit Comment").Ok();
    RunStepPage(kStep, kStep);
    const auto after = StepComments(kStep);
    EXPECT_EQ(after.count(kGeneral), 0u);
    EXPECT_EQ(after.size(), 2u);
}

// The page opens with step -1, which has no comments to load, and is saved as step 2. The step's
// file has to be copied and registered before Save, or there would be no database to write to.
// General gets the edit and Quality is only shown, so a single row is expected, and step 1 keeps
// its three.
TEST_F(CommentPagesTest, ANewStepWritesItsTouchedCommentsUnderItsNewIdentifier) {
    const std::wstring path = sample.WFile("STEP_2.WC");
    std::wstring error;
    ASSERT_TRUE(intake::CopyFileOver(sample.Host().StepTemplateFile, path, error));
    sample.RegisterStep(2, path);
    WriteBytes(Replacement(), "{\\rtf1\\ansi First comment\\par}");
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); })
        .Click(L"Edit Comment")
        .Choose(IDC_STEP_COMMENT_TYPE, L"Quality")
        .Ok();
    RunStepPage(-1, 2);

    EXPECT_EQ(opened.Control(IDC_STEP_QUICK_VIEW).text, L"");
    const auto written = StepComments(2);
    ASSERT_EQ(written.size(), 1u) << "an empty touched comment is not written";
    EXPECT_EQ(written.at(kGeneral).Rtf(), L"{\\rtf1\\ansi First comment\\par}");
    EXPECT_EQ(StepComments(kStep).size(), 3u);
}

TEST_F(CommentPagesTest, AnOversizedCommentCannotBeSwitchedAwayFromOrLeft) {
    // The fixed seed gives the same text on every run. Characters come from 75 values, '0' to 'z',
    // or about 6.2 bits each, so 100,000 of them cannot be packed losslessly into much less than
    // 78,000 bytes on average. Repetitive text would shrink too far to reach the limit on the
    // stored form.
    std::mt19937 random(7);
    std::wstring noise;
    for (int i = 0; i < 100000; ++i) {
        noise += static_cast<wchar_t>(L'0' + random() % 75);
    }
    CFormState refused;
    CStepComments* page = nullptr;
    ui.Then([&](CScriptedUi& u) {
          // RunStepPage owns its page, so the script fetches it from the open sheet, and the
          // pointer is good only while that sheet runs. The RTF is set directly because typing
          // would change just the plain text, which is not what the limit measures.
          page = dynamic_cast<CStepComments*>(u.CurrentModal()->ActiveForm());
          page->Comments().QuickView().SetRTF(noise);
      })
        .Choose(IDC_STEP_COMMENT_TYPE, L"Safety")
        .Then([&](CScriptedUi& u) { refused = u.Current(); })
        .Ok()
        .Cancel();
    RunStepPage(kStep, kStep);

    EXPECT_EQ(refused.Control(IDC_STEP_COMMENT_TYPE).text, L"General");
    // One message comes from choosing Safety and one from OK; both are refused and the list stays
    // on General. Cancel adds none, so an oversized comment can still be abandoned.
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::wstring>(2, L"The comment is beyond the maximum size allowed.")));
    EXPECT_EQ(ui.LastRun().result, IDCANCEL);
}

TEST_F(CommentPagesTest, WithoutTheDefaultTypeTheViewShowsTheFirstListedType) {
    // No default flag, and no type 1 to fall back on.
    sample.ProjectDB().Execute(L"DELETE FROM TblCommentLibrary WHERE CommentTypeID = 1");
    sample.ProjectDB().Execute(L"UPDATE TblCommentLibrary SET \"Default\" = 0");
    WriteBytes(Replacement(), "{\\rtf1 Edited\\par}");
    CFormState opened;
    // With General gone the list starts at Environmental, and no entry is marked as default. The
    // selected entry, the text in the view and the type that receives the edit must all agree on
    // 3. If they drifted apart, the edit would land under a type the user never saw.
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Click(L"Edit Comment").Ok();
    RunStepPage(kStep, kStep);

    EXPECT_EQ(opened.Control(IDC_STEP_COMMENT_TYPE).text, L"Environmental");
    EXPECT_EQ(opened.Control(IDC_STEP_QUICK_VIEW).text, Shows(kEnvironmentalRtf));
    EXPECT_EQ(StepComments(kStep).at(kEnvironmental).Rtf(), L"{\\rtf1 Edited\\par}")
        << "what the user edited is what gets stored";
}

TEST(CommentSizeCheck, LimitsTheRtfAndItsStoredForm) {
    CScriptedUi ui;
    std::mt19937 random(11);
    auto noise = [&](size_t n) {
        std::wstring text;
        for (size_t i = 0; i < n; ++i) {
            text += static_cast<wchar_t>(L'0' + random() % 75);
        }
        return text;
    };
    struct Case {
        const char* name;
        std::wstring rtf;
        bool fits;
    };
    const Case cases[] = {
        {"empty", L"", true},
        {"longest RTF", std::wstring(CCommentArea::kMaxRtfLength, L'a'), true},
        {"one character longer", std::wstring(CCommentArea::kMaxRtfLength + 1, L'a'), false},
        {"stored form fits", noise(40000), true},
        {"stored form too long", noise(100000), false},
    };
    const intake::CIntakeContext ctx; // no session: the page is only built
    for (const Case& c : cases) {
        CStepComments page(ctx, L"/tmp/");
        page.Comments().QuickView().SetRTF(c.rtf);
        ui.ClearMessages();
        EXPECT_EQ(page.Comments().CheckSize(), c.fits) << c.name;
        EXPECT_EQ(page.Comments().QuickView().GetRTF(), c.rtf) << c.name << ": left as it was";
        EXPECT_EQ(ui.Messages().size(), c.fits ? 0u : 1u) << c.name;
    }
}

TEST_F(CommentPagesTest, AnEditorThatCannotStartIsNamedInAMessageAndOnStandardOutput) {
    CScopedEnv missing("INTAKE_COMMENT_EDITOR", "/nonexistent/rich-text-editor");
    CFormState after;
    ui.Click(L"Edit Comment").Then([&](CScriptedUi& u) { after = u.Current(); }).Cancel();
    // Capture has to start before the page runs, since the line is printed while the script plays.
    // The 2 in it is ENOENT, the same error the message box spells out as "No such file or
    // directory".
    testing::internal::CaptureStdout();
    RunStepPage(kStep, kStep);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CreateProcess failed (2).\n");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text,
              L"Cannot start the comment editor \"/nonexistent/rich-text-editor\": No such file "
              L"or directory.\nThe editor is set by CommentEditor= in the settings file or by "
              L"the environment variable INTAKE_COMMENT_EDITOR.");
    EXPECT_TRUE(ui.Notes().empty()) << "nothing ran, so nothing was waited for";
    EXPECT_EQ(after.Control(IDC_STEP_QUICK_VIEW).text, Shows(kGeneralRtf));
    // Unlike a completed edit, which removes the working file, a failed start leaves it in place
    // with the RTF that was meant for the editor.
    EXPECT_EQ(ReadBytes(EditFile()), intake::WideToAnsi(kGeneralRtf)) << "the file stays";
}

TEST_F(CommentPagesTest, ACommentFolderWithoutSeparatorStillHoldsTheFile) {
    WriteBytes(Replacement(), "{\\rtf1 x\\par}");
    std::filesystem::create_directories(sample.Folder() + "/comments");
    const std::string inside = sample.Folder() + "/comments/ZELNCommentEdit.rtf";
    CStepComments page(ctx, intake::FromUtf8(sample.Folder() + "/comments"));
    CPropertySheet sheet(L"Step");
    sheet.AddPage(page);
    page.SetStep(kStep);
    ui.Click(L"Edit Comment").Ok();
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(ReadBytes(Seen() + ".path"), inside + "\n");
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_EQ(page.Comments().QuickView().GetRTF(), L"{\\rtf1 x\\par}");
}

TEST_F(CommentPagesTest, QuickViewIsDisabledInTheSheetsCopyAndLinkModes) {
    bool dataEntry = false;
    CFormState copying;
    ui.Then([&](CScriptedUi& u) { copying = u.Current(); }).Cancel();
    // The callback reads dataEntry by reference, so the second run sees the changed flag. Pages
    // opened without a callback count as enabled, as the first test of this fixture shows.
    RunStepPage(kStep, kStep, [&] { return dataEntry; });
    EXPECT_FALSE(copying.Control(IDC_STEP_QUICK_VIEW).enabled);

    dataEntry = true;
    CFormState entering;
    ui.Then([&](CScriptedUi& u) { entering = u.Current(); }).Cancel();
    RunStepPage(kStep, kStep, [&] { return dataEntry; });
    EXPECT_TRUE(entering.Control(IDC_STEP_QUICK_VIEW).enabled);
}

TEST_F(CommentPagesTest, HelpShowsTheCommentsTopic) {
    std::vector<std::pair<std::wstring, int32_t>> shown;
    // The viewer is shared by the whole program, and SetViewer hands back the one it replaces. It
    // must be put back before the test ends, because the lambda refers to the local list.
    HelpPortal::Viewer previous = HelpPortal::SetViewer(
        [&](const std::wstring& file, int32_t topic) { shown.emplace_back(file, topic); });
    ui.Help().Cancel();
    RunStepPage(kStep, kStep);
    HelpPortal::SetViewer(previous);
    EXPECT_EQ(shown, (std::vector<std::pair<std::wstring, int32_t>>{
                         {sample.Host().HelpFolder + L"\\USERMANUAL.CHM", 421}}));
}

TEST_F(CommentPagesTest, AStepWithoutADatabaseBuildsNoComments) {
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Ok();
    // Step 99 is not registered, so there is no database to read. The list stays empty, no fill
    // message is sent, and saving after OK must neither fail nor touch step 1.
    RunStepPage(99, 99);
    EXPECT_TRUE(opened.Control(IDC_STEP_COMMENT_TYPE).entries.empty());
    EXPECT_TRUE(window.filled.empty());
    EXPECT_EQ(StepComments(kStep).size(), 3u);
}

namespace {

// A page shaped like the process sheet's required page, holding only its comment area.
class CProcessCommentsPage : public CPropertyPage {
public:
    CProcessCommentsPage(const intake::CIntakeContext& ctx, int32_t processID,
                         const std::wstring& folder)
        : CPropertyPage({247,
                         L"Required",
                         {{1058, ControlKind::DropList, L"Comment Type :"},
                          {1022, ControlKind::RichText},
                          {1068, ControlKind::Button, L"Edit Comment"}}}),
          m_ProcessID(processID),
          m_Comments(ctx, *this, CommentOwner::Process, {1058, 1022, 1068}) {
        BindControl(1022, m_Comments.QuickView());
        m_Comments.SetCommentFolder(folder);
    }
    CCommentArea& Comments() { return m_Comments; }
    bool OnKillActive() override { return UpdateData(true) && m_Comments.CheckSize(); }

protected:
    bool OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        // Build comes after the base class call because it fills the list and view, which need the
        // page's controls to be ready.
        m_Comments.Build(m_ProcessID);
        return true;
    }
    void DoDataExchange(CDataExchange& dx) override {
        // Only the saving direction does anything. In the other direction the view is filled by
        // Build and by a change of type, and storing here would overwrite the comment with what
        // the view happened to hold.
        if (dx.m_bSaveAndValidate) {
            m_Comments.StoreQuickView();
        }
    }

private:
    int32_t m_ProcessID;
    CCommentArea m_Comments;
};

} // namespace

TEST_F(CommentPagesTest, ProcessCommentsAreReadAndWrittenInTheProjectDatabase) {
    std::wstring stored = kSafetyRtf;
    CompressComment(stored);
    sample.ProjectDB().Execute(L"INSERT INTO TblProcessCommentData VALUES (5, 2, :r, 'Wear')",
                               {{L"r", CDbValue{stored}}});
    WriteBytes(Replacement(), "{\\rtf1 Process note\\par}");
    CFormState onSafety;
    ui.Choose(L"Comment Type :", L"Safety")
        .Then([&](CScriptedUi& u) { onSafety = u.Current(); })
        .Click(L"Edit Comment")
        .Ok();
    CProcessCommentsPage page(ctx, 5, Folder());
    CPropertySheet sheet(L"Process");
    sheet.AddPage(page);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    page.Comments().Save(-1);

    EXPECT_EQ(onSafety.Control(1022).text, Shows(kSafetyRtf));
    const auto rows = sample.Rows(sample.ProjectDB(), L"SELECT ProcessID, CommentTypeID, "
                                                      L"CommentRTF, CommentText FROM "
                                                      L"TblProcessCommentData");
    ASSERT_EQ(rows.size(), 1u) << "the empty General comment the page opened on writes nothing";
    std::wstring rtf = std::get<std::wstring>(rows[0][2]);
    ASSERT_TRUE(DecompressComment(rtf));
    EXPECT_EQ(rtf, L"{\\rtf1 Process note\\par}");
    EXPECT_EQ(rows[0][0], CDbValue{int64_t{5}});
    EXPECT_EQ(rows[0][1], CDbValue{int64_t{kSafety}});
}

TEST_F(CommentPagesTest, ANewProcessSavesUnderTheIdentifierHandedIn) {
    WriteBytes(Replacement(), "{\\rtf1 New process\\par}");
    auto run = [&](int32_t saveAs) {
        ui.Click(L"Edit Comment").Ok();
        CProcessCommentsPage page(ctx, -1, Folder());
        CPropertySheet sheet(L"Process");
        sheet.AddPage(page);
        ASSERT_EQ(sheet.DoModal(), IDOK);
        page.Comments().Save(saveAs);
    };
    run(-1); // no identifier at all: nothing is saved
    EXPECT_EQ(sample.Value(sample.ProjectDB(), L"SELECT COUNT(*) FROM TblProcessCommentData"),
              CDbValue{int64_t{0}});
    run(8);
    EXPECT_EQ(sample.Rows(sample.ProjectDB(),
                          L"SELECT ProcessID, CommentTypeID FROM TblProcessCommentData"),
              (std::vector<std::vector<CDbValue>>{{int64_t{8}, int64_t{kGeneral}}}));
}

TEST(CommentEditorSetting, ComesFromTheEnvironmentTheSettingsFileOrTheDefault) {
    CTempDir config;
    std::filesystem::create_directories(config.File("intake"));
    // Points the settings lookup at an empty temporary folder, and the next line clears the
    // variable, so neither the developer's own settings nor their environment can affect the
    // result. The sources are then added from weakest to strongest: built-in default, settings
    // file, environment. The edited file is the last word in all three.
    CScopedEnv xdg("XDG_CONFIG_HOME", config.Path().c_str());
    CScopedEnv none("INTAKE_COMMENT_EDITOR", nullptr);
    const std::wstring file = L"/c/ZELNCommentEdit.rtf";
    EXPECT_EQ(CommentEditorCommand(file), (std::vector<std::wstring>{L"abiword", file}));

    WriteBytes(config.File("intake/intake.conf"),
               "DatabasePassword=\nCommentEditor=\"/opt/my editor/edit\" --no-splash\n");
    EXPECT_EQ(CommentEditorCommand(file),
              (std::vector<std::wstring>{L"/opt/my editor/edit", L"--no-splash", file}));

    CScopedEnv env("INTAKE_COMMENT_EDITOR", "wordproc -x");
    EXPECT_EQ(CommentEditorCommand(file), (std::vector<std::wstring>{L"wordproc", L"-x", file}));
}

TEST(CommentEditorSetting, WordsSplitAtBlanksOutsideQuotes) {
    // Quotes group characters but do not end a word, so c"d e"f becomes the single word "cd ef".
    // An empty pair of quotes yields one empty word, while blanks alone yield none. The semicolon
    // and tilde come through as ordinary characters, since no shell rules apply to the split.
    const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"abiword", {L"abiword"}},
        {L"  ed  -a\t-b ", {L"ed", L"-a", L"-b"}},
        {L"\"a b\" c\"d e\"f", {L"a b", L"cd ef"}},
        {L"\"\"", {L""}},
        {L"x; rm -rf ~", {L"x;", L"rm", L"-rf", L"~"}},
    };
    for (const auto& [setting, words] : cases) {
        EXPECT_EQ(SplitCommandWords(setting), words) << intake::ToUtf8(setting);
    }
}
