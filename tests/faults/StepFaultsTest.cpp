// Faults while a new step is created or a process is saved: nothing of the failed save stays.

#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "support/SampleProjectFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using intake::CDbValue;

class StepFaults : public ::testing::Test {
protected:
    // Builds a process that already holds step 1, START, so each failed save can be measured
    // against a known state.
    StepFaults() {
        intake::CDatabase& db = project.ProjectDB();
        db.Execute(L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES ('Dry', '1.0')");
        // The row number must be fetched before the next insert, which would replace it with its
        // own.
        process = static_cast<int32_t>(db.LastInsertRowid());
        db.Execute(L"INSERT INTO \"Process-To-Project\" VALUES (1, :id, 'Dry', '1.0')",
                   {{L"id", int64_t{process}}});
        db.Execute(L"INSERT INTO \"Step-To-Process\" VALUES (:id, 'Dry', '1.0', 1, 'START', "
                   L"NULL, 0)",
                   {{L"id", int64_t{process}}});
    }

    // Queues the name and Ok behind anything a test has queued already, then opens the sheet; the
    // -1 asks for a new step. The answer is the result code, 0 when nothing was saved.
    int32_t NewStep(const std::wstring& name) {
        ui.Type(L"Step Name:", name).Ok();
        int32_t id = -1;
        std::wstring stepName, version;
        return exporter.NewOrEditStep(process, L"Dry", L"1.0", -1, &id, &stepName, &version,
                                      project.WFile(""), 2, -1);
    }

    int64_t Number(const std::wstring& sql) {
        return std::get<int64_t>(project.Value(project.ProjectDB(), sql));
    }
    // ProjectSteps and Links both give 1 before a save, for START, and must still give 1 after a
    // failed one.
    int64_t ProjectSteps() { return Number(L"SELECT count(*) FROM ProjectStep"); }
    int64_t Links() {
        return Number(L"SELECT count(*) FROM \"Step-To-Process\" WHERE ProcessID = " +
                      std::to_wstring(process));
    }
    // START has number 1 and the project's StepCounter stands at 1, so the next step would get the
    // file STEP_2.WC.
    std::string StepFile() const { return project.Folder() + "/STEP_2.WC"; }

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
    int32_t process = -1;
};

// Only the end of the message is compared, as the part before it is not the concern of these
// tests.
const std::wstring kCopyFailed = L"\" ! Check if there is enough disk space.";

TEST_F(StepFaults, AMissingTemplateLeavesNothing) {
    project.Host().StepTemplateFile = project.WFile("NoSuchTemplate.WC");
    EXPECT_EQ(NewStep(L"Filter"), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(kCopyFailed), std::wstring::npos);
    EXPECT_EQ(ProjectSteps(), 1);
    EXPECT_EQ(Links(), 1);
    EXPECT_FALSE(std::filesystem::exists(StepFile()));
}

TEST_F(StepFaults, ACorruptTemplateLeavesNothing) {
    const std::string bad = project.Folder() + "/Corrupt.WC";
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file is closed before the editor copies it.
    std::ofstream(bad) << std::string(8192, '\x5a');
    project.Host().StepTemplateFile = intake::FromUtf8(bad);
    EXPECT_EQ(NewStep(L"Filter"), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    // This template can be copied, so the fault shows only when the copy is used as a database.
    // The message therefore names the step file and does not blame the disk space.
    EXPECT_NE(ui.Messages()[0].text.find(L"STEP_2.WC"), std::wstring::npos);
    EXPECT_EQ(ProjectSteps(), 1);
    EXPECT_FALSE(std::filesystem::exists(StepFile()));
    EXPECT_FALSE(std::filesystem::exists(StepFile() + ".part"));
    EXPECT_EQ(Links(), 1); // START only
    // The counter must not advance on failure, so number 2 is still free for the next attempt.
    EXPECT_EQ(Number(L"SELECT StepCounter FROM Project"), 1);
}

// What holds the next step's name is someone else's: the new step takes the next free number
// and leaves it as it was.
TEST_F(StepFaults, ALinkPlantedWhereTheStepFileGoesIsPassedOverNotWrittenThrough) {
    const std::string target = project.Folder() + "/somefile";
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, StepFile());
    std::filesystem::create_symlink(target, StepFile() + "-journal");
    EXPECT_EQ(NewStep(L"Filter"), 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(Number(L"SELECT max(StepID) FROM ProjectStep"), 3);
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(StepFile()));
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(project.Folder() + "/STEP_3.WC")));
    EXPECT_EQ(ProjectSteps(), 2);
}

TEST_F(StepFaults, AFolderWhereTheStepFileGoesIsPassedOver) {
    std::filesystem::create_directory(StepFile());
    EXPECT_EQ(NewStep(L"Filter"), 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(Number(L"SELECT max(StepID) FROM ProjectStep"), 3);
    EXPECT_EQ(ProjectSteps(), 2);
    EXPECT_EQ(Links(), 2);
    EXPECT_TRUE(std::filesystem::is_directory(StepFile()));
}

TEST_F(StepFaults, MaterialsThatCannotBeOpenedAreReportedOnce) {
    const std::string bad = project.Folder() + "/Corrupt.db";
    std::ofstream(bad) << std::string(8192, '\x5a');
    project.Host().MaterialsDBFile = intake::FromUtf8(bad);
    ui.Type(L"Step Name:", L"Filter").Ok().Cancel(); // OK is refused: the sheet stays
    int32_t id = -1;
    std::wstring stepName, version;
    EXPECT_EQ(exporter.NewOrEditStep(process, L"Dry", L"1.0", -1, &id, &stepName, &version,
                                     project.WFile(""), 2, -1),
              0);
    ASSERT_FALSE(ui.MessageTexts().empty());
    EXPECT_NE(ui.MessageTexts()[0].find(L"Corrupt.db"), std::wstring::npos)
        << testing::PrintToString(ui.MessageTexts());
    for (const std::wstring& text : ui.MessageTexts()) {
        EXPECT_EQ(text.find(L"Please select Key"), std::wstring::npos) << intake::ToUtf8(text);
    }
    EXPECT_EQ(ProjectSteps(), 1);
}

TEST_F(StepFaults, AProjectDirectoryWhereNoFileCanBeMadeLeavesNothing) {
    // Root writes into any directory whatever its mode; no file can be made in /proc/self.
    CTempDir readOnly;
    // Without the write permission the directory can still be listed and entered, but no file can
    // be created in it.
    std::filesystem::permissions(readOnly.Path(), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
    project.Host().ProjectDirectory =
        ::geteuid() == 0 ? L"/proc/self" : intake::FromUtf8(readOnly.Path());
    EXPECT_EQ(NewStep(L"Filter"), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(kCopyFailed), std::wstring::npos);
    EXPECT_EQ(ProjectSteps(), 1);
    std::filesystem::permissions(readOnly.Path(), std::filesystem::perms::owner_all);
}

TEST_F(StepFaults, AProjectDatabaseLockedByAnotherConnectionStopsTheSave) {
    intake::CDatabase other;
    other.OpenFile(project.WFile("Project.db"), L"");
    other.Execute(L"BEGIN EXCLUSIVE");
    EXPECT_EQ(NewStep(L"Filter"), 0);
    // The lock has to go before ProjectSteps reads through the project's own connection, which the
    // exclusive transaction could block.
    other.Execute(L"ROLLBACK");
    // All messages are searched, because the one about the lock need not be the first or the only
    // one.
    bool locked = false;
    for (const auto& m : ui.Messages()) {
        locked = locked || m.text.find(L"locked") != std::wstring::npos;
    }
    EXPECT_TRUE(locked) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(ProjectSteps(), 1);
    EXPECT_FALSE(std::filesystem::exists(StepFile()));
}

TEST_F(StepFaults, AProcessSaveAgainstALockedDatabaseWritesNothing) {
    intake::CDatabase other;
    other.OpenFile(project.WFile("Project.db"), L"");
    other.Execute(L"BEGIN EXCLUSIVE");
    ui.Type(L"Process Name :", L"Mixer").Ok();
    int32_t id = -1;
    std::wstring name, version;
    EXPECT_EQ(exporter.NewOrEditProcess(-1, &id, &name, &version, project.WFile("")), 0);
    other.Execute(L"ROLLBACK");
    // The caller's -1 must stay: an identifier here would point to a process that was never
    // written.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Number(L"SELECT count(*) FROM Process WHERE ProcessName = 'Mixer'"), 0);
    EXPECT_FALSE(ui.Messages().empty());
}

} // namespace
