// Which database files a save opens: its own, and nothing it does not need.

#include "KillSwitch.h"
#include "ProjectOnDisk.h"
#include "SampleProject.h"
#include "UserSaves.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> FileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        names.push_back(std::filesystem::path(path).filename().string());
    }
    return names;
}

TEST(SaveOpensTest, ANewStepSaveOpensOnlyItsOwnFileForTheHost) {
    CTempDir dir;
    intake::CreateSampleProject(intake::FromUtf8(dir.Path()), L"", false);
    CProjectOnDisk project(dir.Path());
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
    int32_t id = -1;
    ASSERT_NO_FATAL_FAILURE(AddProcess(ui, exporter, L"P", id));
    std::wstring name;
    std::wstring version;
    ui.Type(L"Step Name:", L"N").Then([](intake::ui::CScriptedUi&) { ArmKillAt(0); }).Ok();
    ASSERT_EQ(exporter.NewOrEditStep(id, L"P", L"1.0", -1, &id, &name, &version, L"", 2, -1), 2);
    const std::vector<std::string> opened = FileNames(OpenedSinceArm());
    // The new step's file once its row is committed, for the host. The materials database is
    // read for a mixture named as the missing outputs (there is none, so it joins no
    // transaction) on the connection the sheet's lists keep open, which opens nothing. The save
    // attaches the step's file to the project's connection, which opens no connection. No
    // equipment database, no other step's database.
    EXPECT_EQ(opened, (std::vector<std::string>{"STEP_2.WC"})) << testing::PrintToString(opened);
}

// The save attaches an encrypted step file with its own key (bound, derived with the file's
// salt), as the connections open it.
TEST(SaveOpensTest, AnEncryptedProjectSavesThroughTheAttachedFiles) {
    CTempDir dir;
    ::setenv("INTAKE_DATABASE_PASSWORD", "attach-secret", 1);
    intake::CreateSampleProject(intake::FromUtf8(dir.Path()), L"attach-secret", false);
    {
        CProjectOnDisk project(dir.Path(), L"attach-secret");
        intake::ui::CScriptedUi ui;
        CIntakeExport exporter;
        int32_t id = -1;
        ASSERT_NO_FATAL_FAILURE(AddProcess(ui, exporter, L"P", id));
        std::wstring name;
        std::wstring version;
        const int32_t process = id;
        ui.Type(L"Step Name:", L"N").Ok();
        ASSERT_EQ(
            exporter.NewOrEditStep(process, L"P", L"1.0", -1, &id, &name, &version, L"", 2, -1), 2)
            << testing::PrintToString(ui.MessageTexts());
        ui.Type(L"Step Name :", L"N renamed").Ok();
        EXPECT_EQ(
            exporter.NewOrEditStep(process, L"P", L"1.0", id, &id, &name, &version, L"", 2, -1), 2)
            << testing::PrintToString(ui.MessageTexts());
    }
    ::unsetenv("INTAKE_DATABASE_PASSWORD");
    intake::CDatabase step;
    step.OpenFile(intake::FromUtf8(dir.Path()) + L"/STEP_2.WC", L"attach-secret");
    intake::CStatement name(step.Handle(), "SELECT StepName FROM Step");
    ASSERT_TRUE(name.Step());
    EXPECT_EQ(std::get<std::wstring>(name.Column(0)), L"N renamed");
    intake::CDatabase plain;
    EXPECT_THROW(plain.OpenFile(intake::FromUtf8(dir.Path()) + L"/STEP_2.WC", L""),
                 intake::CDbError);
}

} // namespace
