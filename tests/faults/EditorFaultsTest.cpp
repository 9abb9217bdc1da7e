// Faults under the unit procedure and comment editors: a step database that went bad while
// open, an external editor that crashes or is missing.

#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "support/SampleProjectFixture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Sets the comment editor's command for the lifetime of the object, so it is removed even when an
// ASSERT leaves the test early. The destructor unsets the variable and does not bring back an
// earlier value.
class CScopedEditor {
public:
    explicit CScopedEditor(const char* command) { ::setenv("INTAKE_COMMENT_EDITOR", command, 1); }
    ~CScopedEditor() { ::unsetenv("INTAKE_COMMENT_EDITOR"); }
};

class EditorFaults : public ::testing::Test {
protected:
    // The comment is edited before Ok, so a failing editor strikes while the process form is still
    // open and the save is yet to come.
    int32_t NewProcessWithComment() {
        ui.Type(L"Process Name :", L"Mixer").Click(L"Edit Comment").Ok();
        int32_t id = -1;
        std::wstring name, version;
        return exporter.NewOrEditProcess(-1, &id, &name, &version, project.WFile(""));
    }
    int64_t Number(const std::wstring& sql) {
        return std::get<int64_t>(project.Value(project.ProjectDB(), sql));
    }

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
};

TEST_F(EditorFaults, AStepDatabaseCorruptedWhileOpenIsShownAndNothingIsSaved) {
    {
        // Opening for both reading and writing overwrites the file in place without truncating it,
        // so a connection that already has it open meets the damaged bytes, the database header
        // included.
        std::fstream file(project.Folder() + "/STEP_1.WC",
                          std::ios::in | std::ios::out | std::ios::binary);
        file << std::string(65536, '\x5a');
    }
    ui.Type(L"Name :", L"Reactor charge").ChooseIndex(L"Primary Equipment Unit :", 0).Ok();
    int32_t id = -1;
    std::wstring name = L"unset";
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(1, -1, &id, &name), 0);
    // The values set before the call serve as markers: a failed save must leave both output
    // arguments untouched.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(name, L"unset");
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_NE(ui.Messages()[0].text.find(L"not a database"), std::wstring::npos)
        << testing::PrintToString(ui.MessageTexts());
}

TEST_F(EditorFaults, AnEditorThatCrashesLeavesTheCommentAsItWas) {
    // The shell replaces $$ with its own process number, so it dies from the signal instead of
    // ending with an exit code.
    CScopedEditor crashing("sh -c \"kill -SEGV $$\"");
    EXPECT_NE(NewProcessWithComment(), 0);
    EXPECT_EQ(Number(L"SELECT count(*) FROM TblProcessCommentData"), 0);
}

TEST_F(EditorFaults, AMissingEditorIsReportedAndTheProcessIsStillSaved) {
    CScopedEditor missing("/no/such/rich-text-editor");
    // This failure is looked for on standard output, so capturing has to start before the editor
    // is launched.
    testing::internal::CaptureStdout();
    EXPECT_NE(NewProcessWithComment(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CreateProcess failed ("), std::string::npos);
    EXPECT_EQ(Number(L"SELECT count(*) FROM Process WHERE ProcessName = 'Mixer'"), 1);
}

} // namespace
