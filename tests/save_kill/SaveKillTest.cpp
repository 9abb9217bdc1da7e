// A child process runs one save and is killed at its first, second, ... statement or file
// operation, or has that one operation fail (an engine error, a full disk, an I/O error); after
// each, the project, as the next host finds it, must hold either nothing of the save or all of
// it, and be sound.

#include "ProjectOnDisk.h"
#include "SampleProject.h"
#include "UserSaves.h"
#include "intake/IntakeExport.h"
#include "intake/MaterialSet.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "step/StepSave.h"
#include "step/StepStorage.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;
using intake::ui::CScriptedUi;

namespace {

constexpr int32_t kStepB = 3;
constexpr int32_t kOtherProcess = 2;
constexpr int32_t kProcedureOfA = 2; // START is the first

// A sample project with the process P (1) holding the steps A (2), B (3) and C (4).
void PrepareProject(const std::string& folder) {
    intake::CreateSampleProject(intake::FromUtf8(folder), L"", false);
    CProjectOnDisk project(folder);
    CScriptedUi ui;
    CIntakeExport exporter;
    int32_t id = -1;
    ASSERT_NO_FATAL_FAILURE(AddProcess(ui, exporter, L"P", id));
    ASSERT_EQ(id, kProcess);
    const auto none = [](CScriptedUi&) {};
    for (const wchar_t* step : {L"A", L"B", L"C"}) {
        ASSERT_EQ(NewStep(ui, exporter, step, 2, -1, none), 2) << intake::ToUtf8(step);
    }
    // A second process, R (2), for a link of A; and a unit procedure of A to edit.
    ASSERT_NO_FATAL_FAILURE(AddProcess(ui, exporter, L"R", id));
    ASSERT_EQ(id, kOtherProcess);
    ui.Type(L"Name :", L"Charge").Choose(L"Primary Equipment Unit :", L"R-101").Ok();
    std::wstring name;
    ASSERT_EQ(exporter.NewOrEditUnitProcedure(kStepA, -1, &id, &name), 1);
    ASSERT_EQ(id, kProcedureOfA);
    ASSERT_TRUE(ui.MessageTexts().empty());
    // A's second output, a mixture of the materials database.
    intake::CDatabase materials;
    materials.OpenFile(intake::FromUtf8(folder + "/") + intake::kSampleMaterialsFile, L"");
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (40, 'A (1.0) - Output 2', 2)");
    materials.Execute(L"INSERT INTO MixtureComponent (MaterialID, ComponentID, Amount) "
                      L"VALUES (40, 1, 0.5)");
    intake::CDatabase stepA;
    stepA.OpenFile(intake::FromUtf8(folder + "/STEP_" + std::to_string(kStepA) + ".WC"), L"");
    stepA.Execute(L"UPDATE Step SET OutputIntermediate2ID = 40");
}

// What the next opener of each file does first: a journal left by a dead writer is rolled back.
void SettleJournals(const std::string& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The whole name must match: STEP_2.WC does, STEP_2.WC.part and STEP_2.WC-journal do not.
        if (std::regex_match(name, std::regex(R"(.*\.(db|WC))"))) {
            intake::CDatabase db;
            db.OpenFile(intake::FromUtf8(entry.path().string()), L"");
            // SQLite looks for a hot journal at the first read, not when the file is opened, so a
            // query is needed to bring about the rollback.
            db.Execute(L"SELECT count(*) FROM sqlite_master");
        }
    }
}

// Runs the save in a child with `fault` at operation `at` (0: never); answers the operations it
// counted when it was not killed, -1 when it was.
int64_t RunChild(const std::string& folder, const CSave& save, int64_t at,
                 CFault fault = CFault::Kill) {
    return RunInChild(
        [&](const CArm& arm) {
            CProjectOnDisk project(folder);
            CScriptedUi ui;
            CIntakeExport exporter;
            save(ui, exporter, arm);
        },
        at, fault);
}

// The project as the next host finds it once it has opened it.
std::string Reopened(const std::string& folder) {
    SettleJournals(folder);
    {
        CProjectOnDisk project(folder);
        StepStorageOf(project.Context())->RecoverInterruptedSaves(project.Context());
    }
    return ProjectContent(folder);
}

void CopyFolder(const std::string& from, const std::string& to) {
    // Without this, files left by the run before, such as a half-built step file, would stay in
    // the copy.
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// Kill points are dealt round to shards, so that the shards of one save run side by side.
constexpr int kShards = 4;

void FaultAtEveryOperation(const CSave& save, int shard, CFault fault) {
    CTempDir dir;
    const std::string pristine = dir.File("pristine");
    const std::string work = dir.File("work");
    fs::create_directory(pristine);
    PrepareProject(pristine);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string before = ProjectContent(pristine);

    CopyFolder(pristine, work);
    const int64_t operations = RunChild(work, save, 0);
    ASSERT_GT(operations, 0);
    const std::string after = Reopened(work);
    ASSERT_NE(after, before) << "the save wrote nothing";
    ASSERT_EQ(ProjectFaults(work), std::vector<std::string>{});

    int kills = 0;
    int tried = 0;
    for (int64_t at = 1 + shard; at <= operations; at += kShards) {
        ++tried;
        SCOPED_TRACE(std::string(fault == CFault::Kill ? "killed" : "failed") + " at operation " +
                     std::to_string(at) + " of " + std::to_string(operations));
        CopyFolder(pristine, work);
        kills += RunChild(work, save, at, fault) == -1 ? 1 : 0;
        const std::string found = Reopened(work);
        EXPECT_TRUE(found == before || found == after) << found;
        EXPECT_EQ(ProjectFaults(work), std::vector<std::string>{});
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(kills, fault == CFault::Kill ? tried : 0);
}

const CKillCase kKillCases[] = {
    {"NewStepFirst",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) { NewStep(ui, e, L"N", 1, -1, arm); }},
    {"NewStepLast",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) { NewStep(ui, e, L"N", 2, -1, arm); }},
    {"NewStepBefore", [](CScriptedUi& ui, CIntakeExport& e,
                         const auto& arm) { NewStep(ui, e, L"N", 3, kStepB, arm); }},
    {"NewStepAfter", [](CScriptedUi& ui, CIntakeExport& e,
                        const auto& arm) { NewStep(ui, e, L"N", 4, kStepB, arm); }},
    {"CopyStep", CopyStep},
    {"NewProcess",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         ui.Type(1047, L"Q").Then(arm).Ok();
         int32_t id = -1;
         std::wstring name;
         std::wstring version;
         e.NewOrEditProcess(-1, &id, &name, &version, L"");
     }},
    {"ProcessRename",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         ui.Type(1047, L"P renamed").Then(arm).Ok();
         int32_t id = -1;
         std::wstring name;
         std::wstring version;
         e.NewOrEditProcess(kProcess, &id, &name, &version, L"");
     }},
    {"StepRename", RenameStep},
    {"LinkStep",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         ui.Click(L"Link an Existing Step").Choose(1013, L"A (1.0)").Then(arm).Ok();
         int32_t id = -1;
         std::wstring name;
         std::wstring version;
         e.NewOrEditStep(kOtherProcess, L"R", L"1.0", -1, &id, &name, &version, L"", 2, -1);
     }},
    {"StepEditWithAComment",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         // The user writes a comment in the editor (a stand-in that saves a given file). Its
         // files and the comment's work file stay beside the project's folder, in the test's
         // own temporary folder, one folder for each run.
         const std::string folder = intake::ToUtf8(SessionProjectDirectory(e.Context())) +
                                    "../editor-" + std::to_string(::getpid()) + "/";
         fs::create_directories(folder);
         const std::string data = INTAKE_TEST_DATA_DIR;
         const std::string editor = "\"" + data + "/comment-editor/fake-comment-editor.sh\" " +
                                    folder + "seen.rtf " + data + "/rtf/plain.rtf";
         ::setenv("INTAKE_COMMENT_EDITOR", editor.c_str(), 1);
         ui.Type(L"Step Name :", L"A commented")
             .SwitchPage(L"Comments")
             .Click(L"Edit Comment")
             .Then(arm)
             .Ok();
         int32_t id = -1;
         std::wstring name;
         std::wstring version;
         e.NewOrEditStep(kProcess, L"P", L"1.0", kStepA, &id, &name, &version,
                         intake::FromUtf8(folder), 2, -1);
     }},
    {"UnitProcedureEdit",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         ui.Type(L"Name :", L"Charge 2")
             .Choose(L"Primary Equipment Unit :", L"R-102")
             .Then(arm)
             .Ok();
         int32_t id = -1;
         std::wstring name;
         e.NewOrEditUnitProcedure(kStepA, kProcedureOfA, &id, &name);
     }},
    {"StepDropsItsOutputMixture",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         CStepValue value;
         value.OutcomeCode = 2;
         value.EditedStepID = kStepA;
         value.StepName = L"A";
         value.StepVersionName = L"1.0";
         value.ProcessID = kProcess;
         value.ProcessName = L"P";
         value.ProcessVersionName = L"1.0";
         value.Optional.OutputIntermediate2ID = -1; // removed: its mixture goes too
         CStepSave save(e.Context(), {[](const std::wstring&) { return true; }});
         arm(ui);
         save.Save(value);
     }},
    {"UnitProcedure",
     [](CScriptedUi& ui, CIntakeExport& e, const auto& arm) {
         ui.Type(L"Name :", L"Charge").Choose(L"Primary Equipment Unit :", L"R-101").Then(arm).Ok();
         int32_t id = -1;
         std::wstring name;
         e.NewOrEditUnitProcedure(kStepA, -1, &id, &name);
     }},
    {"Material",
     [](CScriptedUi& ui, CIntakeExport&, const auto& arm) {
         CMaterialSet& service = *CMaterialSet::Instance();
         service.OpenSet(-1, L"");
         while (!service.IsEOF()) {
             service.MoveNext();
         }
         service.Intake();
         service.MaterialID = 900;
         service.MaterialName = L"MATERIAL KILLED";
         service.Prop30Text = L"K";
         arm(ui);
         service.Update();
     }},
};

class SaveKillTest : public ::testing::TestWithParam<std::tuple<CKillCase, int>> {};

} // namespace

TEST_P(SaveKillTest, AKilledSaveLeavesNothingOrEverything) {
    FaultAtEveryOperation(std::get<0>(GetParam()).save, std::get<1>(GetParam()), CFault::Kill);
}

TEST_P(SaveKillTest, AFailedOperationLeavesNothingOrEverything) {
    FaultAtEveryOperation(std::get<0>(GetParam()).save, std::get<1>(GetParam()), CFault::Fail);
}

// Ten saves times four shards give 40 tests, with names such as CopyStep_2.
INSTANTIATE_TEST_SUITE_P(Saves, SaveKillTest,
                         ::testing::Combine(::testing::ValuesIn(kKillCases),
                                            ::testing::Range(0, kShards)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).title) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });
