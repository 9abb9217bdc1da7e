// A step save as one unit of work: what another host does meanwhile, and writes the database
// refuses half-way.

#include "StepEditorFixture.h"
#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "records/SaveUnit.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Step A in the process, on the engine of `Base`.
template <class Base> class CUnitOfWorkTest : public Base {
protected:
    using Base::AddStep;
    using Base::process;
    using Base::project;
    using Base::Text;
    using Base::ui;

    CUnitOfWorkTest() {
        a = AddStep(process, L"A");
        ui.ClearMessages();
    }

    std::wstring ProjectFile() const { return project.WFile("Project.db"); }
    std::wstring LinkName(int32_t step) {
        return Text(project.ProjectDB(),
                    LR"(SELECT "StepName" FROM "Step-To-Process" WHERE "StepID" = )" +
                        std::to_wstring(step));
    }

    int32_t a = -1;
};

// What only files meet: their locks, their names in the folder, their journals.
using UnitOfWorkTest = CUnitOfWorkTest<CStepEditorTest>;
using UnitOfWorkOnBothTest = CUnitOfWorkTest<StepEditorTest>;

TEST_P(UnitOfWorkOnBothTest, ARefusedCellTypeWriteRollsTheWholeSaveBack) {
    // A write of the step's database refused after the project's link was renamed.
    StepDB(a).Execute(OnServer() ? LR"(CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql
                         AS $$ BEGIN RAISE EXCEPTION 'cell types are refused'; END $$;
                         CREATE TRIGGER "NoCells" BEFORE UPDATE ON "CellType"
                         FOR EACH ROW EXECUTE FUNCTION refuse())"
                                 : LR"(CREATE TRIGGER "NoCells" BEFORE UPDATE ON "CellType"
                         BEGIN SELECT RAISE(ABORT, 'cell types are refused'); END)");
    ui.Type(L"Step Name :", L"A renamed").Ok();
    EXPECT_EQ(EditStep(process, a).code, 0);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find(L"cell types are refused"), std::wstring::npos)
        << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(Text(StepDB(a), LR"(SELECT "StepName" FROM "Step")"), L"A");
    EXPECT_EQ(LinkName(a), L"A");
}

TEST_F(UnitOfWorkTest, ARefusedCommentWriteRollsTheWholeSaveBack) {
    const std::string folder = project.Folder() + "/comments/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "replacement.rtf") << "{\\rtf1 A new comment}";
    const std::string editor = "\"" + std::string(INTAKE_TEST_DATA_DIR) +
                               "/comment-editor/fake-comment-editor.sh\" " + folder + "seen.rtf " +
                               folder + "replacement.rtf";
    ::setenv("INTAKE_COMMENT_EDITOR", editor.c_str(), 1);
    StepDB(a).Execute(L"CREATE TRIGGER NoComments BEFORE INSERT ON TblCommentData "
                      L"BEGIN SELECT RAISE(ABORT, 'comments are refused'); END");
    ui.Type(L"Step Name :", L"A renamed").SwitchPage(L"Comments").Click(L"Edit Comment").Ok();
    const CResult result = EditStep(process, a);
    ::unsetenv("INTAKE_COMMENT_EDITOR");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{L"comments are refused"});
    EXPECT_EQ(Number(StepDB(a), L"SELECT count(*) FROM TblCommentData"), 0);
    EXPECT_EQ(Text(StepDB(a), L"SELECT StepName FROM Step"), L"A");
    EXPECT_EQ(LinkName(a), L"A");
}

TEST_F(UnitOfWorkTest, AnotherHostReadingTheMaterialsDoesNotHoldUpAStepSave) {
    // Another host in the middle of a walk of the materials, its read open throughout.
    intake::CDatabase& materials = Other(project.WFile("Materials.db"));
    intake::CStatement walk(materials.Handle(), "SELECT MaterialName FROM KZMaterial");
    ASSERT_TRUE(walk.Step());
    EXPECT_GT(AddStep(process, L"B"), 0);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    ui.Type(L"Step Name :", L"A renamed").Ok();
    EXPECT_EQ(EditStep(process, a).code, 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(LinkName(a), L"A renamed");
}

TEST_F(UnitOfWorkTest, AnotherHostHoldingTheWriteLockDelaysTheSaveAndDoesNotFailIt) {
    std::atomic<bool> holding = false;
    std::atomic<bool> released = false;
    std::thread other([&] {
        intake::CDatabase db;
        db.OpenFile(ProjectFile(), L"");
        db.Execute(L"BEGIN IMMEDIATE");
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        released = true;
        db.Execute(L"COMMIT");
    });
    while (!holding) {
        std::this_thread::yield();
    }
    ui.Type(L"Step Name :", L"A renamed").Ok();
    const CResult result = EditStep(process, a);
    const bool afterRelease = released;
    other.join();
    EXPECT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    EXPECT_TRUE(afterRelease);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{});
    EXPECT_EQ(Text(StepDB(a), L"SELECT StepName FROM Step"), L"A renamed");
    EXPECT_EQ(LinkName(a), L"A renamed");
}

TEST_F(UnitOfWorkTest, AProjectThatStaysLockedIsAnotherUsersSave) {
    intake::CDatabase& other = Other(ProjectFile());
    ui.Type(L"Step Name :", L"A renamed")
        .Then([&](intake::ui::CScriptedUi&) { other.Execute(L"BEGIN IMMEDIATE"); })
        .Ok()
        .Cancel();
    EXPECT_EQ(EditStep(process, a).code, 0);
    other.Execute(L"ROLLBACK");
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{kProjectBusyText});
    EXPECT_EQ(Text(StepDB(a), L"SELECT StepName FROM Step"), L"A");
}

TEST_P(UnitOfWorkOnBothTest, AProcessRenamedByAnotherHostIsAConflictForANewStep) {
    intake::CDatabase& other = Other(ProjectAddress());
    ui.Type(L"Step Name:", L"N")
        .Then([&](intake::ui::CScriptedUi&) {
            other.Execute(
                LR"(UPDATE "Process" SET "ProcessName" = 'Renamed' WHERE "ProcessID" = )" +
                std::to_wstring(process));
        })
        .Ok()
        .Cancel();
    EXPECT_EQ(NewStep(process).code, 0);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find(L"its name and version are now \"Renamed\" \"1.0\""),
              std::wstring::npos)
        << intake::ToUtf8(ui.MessageTexts()[0]);
    EXPECT_EQ(Number(project.ProjectDB(), LR"(SELECT count(*) FROM "ProjectStep")"), 2);
    EXPECT_FALSE(StepDatabaseExists(a + 1));
}

struct CColumnCase {
    const char* title;
    const wchar_t* change;
    const wchar_t* named;
};

// Columns the sheet loads and writes beyond names, identifiers and the cleaning flag.
const CColumnCase kColumns[] = {
    {"GasPhase", LR"(UPDATE "Step" SET "ExcludeGasPhase" = 1)", L"its gas phase choice"},
    {"BatchBasis", LR"(UPDATE "Step" SET "BatchSizeBase" = 'TotalStream')",
     L"its batch size basis"},
    {"ActivityModel", LR"(UPDATE "Step" SET "ActivityCoefficientModel" = 7)",
     L"its activity coefficient model"},
    {"StartTime", LR"(UPDATE "Step" SET "StartDateTime" = 40000.5)", L"its start date and time"},
};

using ColumnConflictTest = CUnitOfWorkTest<CStepEditorCaseTest<CColumnCase>>;

TEST_P(ColumnConflictTest, AnotherHostsChangeIsAConflictNotReverted) {
    const CColumnCase& c = TestCase();
    intake::CDatabase& other = Other(StepAddress(a));
    ui.Type(L"Step Name :", L"A renamed")
        .Then([&](intake::ui::CScriptedUi&) { other.Execute(c.change); })
        .Ok()
        .Cancel();
    EXPECT_EQ(EditStep(process, a).code, 0);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find(c.named), std::wstring::npos)
        << intake::ToUtf8(ui.MessageTexts()[0]);
    EXPECT_EQ(Text(StepDB(a), LR"(SELECT "StepName" FROM "Step")"), L"A");
}

INTAKE_CASES_ON_BOTH_ENGINES(ColumnConflictTest, kColumns);

// What may have the next step's name while no row has its number: a dead save's file, or another
// host's new step not yet committed. Either may have an owner still at work on it.
struct CTakenNameCase {
    const char* title;
    std::vector<const char*> suffixes; // the entries made under the step file's name
    bool link;                         // made as links to a file of the folder
};

const CTakenNameCase kTakenNames[] = {
    {"AFileAndItsJournal", {"", "-journal"}, false},
    {"AJournalAlone", {"-journal"}, false},
    {"AWriteAheadLogAlone", {"-wal"}, false},
    {"ALink", {""}, true},
};

using TakenStepNameTest = CUnitOfWorkTest<CStepEditorCaseTest<CTakenNameCase>>;

TEST_P(TakenStepNameTest, IsPassedOverAndKeptAsItWas) {
    const CTakenNameCase& c = TestCase();
    const std::string target = project.Folder() + "/somefile";
    std::ofstream(target) << "keep";
    const int32_t next = a + 1;
    const std::string taken = intake::ToUtf8(StepFile(next));
    for (const char* suffix : c.suffixes) {
        if (c.link) {
            std::filesystem::create_symlink(target, taken + suffix);
        } else {
            std::ofstream(taken + suffix) << std::string(512, '\x5a');
        }
    }
    const int32_t n = AddStep(process, L"N");
    EXPECT_EQ(n, next + 1);
    EXPECT_EQ(Text(StepDB(n), L"SELECT StepName FROM Step"), L"N");
    for (const char* suffix : c.suffixes) {
        const std::string left = taken + suffix;
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(left))) << left;
        std::ifstream kept(left);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
                  c.link ? std::string("keep") : std::string(512, '\x5a'))
            << left;
    }
    // The next step after it takes the number after its own, past nothing.
    EXPECT_EQ(AddStep(process, L"M"), n + 1);
}

// Names in a folder: files only.
INSTANTIATE_TEST_SUITE_P(Files, TakenStepNameTest,
                         ::testing::Combine(::testing::Values(CEngine::File),
                                            ::testing::ValuesIn(kTakenNames)),
                         [](const auto& info) { return EngineCaseName(info); });

TEST_F(UnitOfWorkTest, ANewStepFileHasTheProjectsPermissionBits) {
    std::filesystem::permissions(project.Folder() + "/Project.db",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write);
    const int32_t n = AddStep(process, L"N");
    EXPECT_EQ(std::filesystem::status(intake::ToUtf8(StepFile(n))).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(UnitOfWorkTest, LeftoversOfEarlierVersionsNeitherReplaceAStepNorFollowALink) {
    const std::string folder = project.Folder() + "/";
    const std::string target = folder + "somefile";
    std::ofstream(target) << "keep";
    // A stray built copy of a registered step, and links planted under leftover names.
    std::ofstream(intake::ToUtf8(StepFile(a)) + ".part") << std::string(4096, '\x5a');
    std::filesystem::create_symlink(target, intake::ToUtf8(StepFile(a)) + ".saving");
    std::filesystem::create_symlink(target, folder + "STEP_1000000000.WC.part");
    std::filesystem::create_symlink(target, folder + "STEP_99999999999999.WC.saving");
    ui.Cancel();
    NewStep(process);
    EXPECT_EQ(Text(StepDB(a), L"SELECT StepName FROM Step"), L"A");
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    for (const std::string& left :
         {intake::ToUtf8(StepFile(a)) + ".part", intake::ToUtf8(StepFile(a)) + ".saving",
          folder + "STEP_1000000000.WC.part", folder + "STEP_99999999999999.WC.saving"}) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left))) << left;
    }
}

TEST_F(UnitOfWorkTest, AStepFileDeletedUnderTheOpenFormReadsAsMissing) {
    const std::string file = intake::ToUtf8(StepFile(a));
    ui.Type(L"Step Name :", L"A renamed")
        .Then([&](intake::ui::CScriptedUi&) { std::filesystem::remove(file); })
        .Ok();
    EXPECT_EQ(EditStep(process, a).code, 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{L"The database file of the step \"" + StepFile(a) +
                                        L"\" is missing. Nothing was saved."});
    EXPECT_EQ(LinkName(a), L"A");
    EXPECT_FALSE(std::filesystem::exists(file));
}

INTAKE_ON_BOTH_ENGINES(UnitOfWorkOnBothTest);

} // namespace
