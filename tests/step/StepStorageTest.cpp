// The step storage a project's address chooses: where its steps' databases are, and opening them.

#include "intake/StepStorage.h"

#include "StepEditorFixture.h"
#include "intake/Database.h"

namespace {

struct CAddressCase {
    const char* title;
    const wchar_t* project;
    const wchar_t* step7;
};

const CAddressCase kAddresses[] = {
    {"FolderWithSeparator", L"/data/plant_a/", L"/data/plant_a/STEP_7.WC"},
    {"FolderWithoutSeparator", L"/data/plant_a", L"/data/plant_a/STEP_7.WC"},
    {"Server", L"postgresql://ana@db.example.com/plant_a",
     L"postgresql://ana@db.example.com/plant_a?schema=step_7"},
    {"ServerWithParameters", L"postgresql://ana@db.example.com:5433/plant_a?sslmode=verify-full",
     L"postgresql://ana@db.example.com:5433/plant_a?sslmode=verify-full&schema=step_7"},
};

class StepAddressTest : public ::testing::TestWithParam<CAddressCase> {};

TEST_P(StepAddressTest, TheProjectsAddressChoosesWhereItsStepsAre) {
    EXPECT_EQ(intake::StepStorageFor(GetParam().project)->StepAddress(7), GetParam().step7);
}

INSTANTIATE_TEST_SUITE_P(Projects, StepAddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.title); });

using StepStorageTest = StepEditorTest;

TEST_P(StepStorageTest, AnExistingStepOpensAndAMissingOneIsAnError) {
    const std::unique_ptr<intake::IStepStorage> storage =
        intake::StepStorageFor(project.Host().ProjectDirectory, &project.ProjectDB());
    const std::unique_ptr<intake::CDatabase> start = storage->OpenStep(1);
    EXPECT_EQ(Text(*start, LR"(SELECT "StepName" FROM "Step")"), L"START");
    EXPECT_THROW(storage->OpenStep(99), intake::CDbError);
}

// A host keeps one connection to a server project: its steps are views of it, which add no
// connection, run in its transaction and name their own schema's tables in plain SQL.
TEST_P(StepStorageTest, AServersStepsAreViewsOfTheProjectsConnection) {
    if (!OnServer()) {
        GTEST_SKIP() << "a folder's steps are files of their own";
    }
    intake::CDatabase& projectDB = project.ProjectDB();
    const auto connections = [&] {
        return project.Value(projectDB, LR"(SELECT count(*) FROM pg_catalog.pg_stat_activity
                                            WHERE datname = current_database())");
    };
    const intake::CDbValue before = connections();
    const int32_t a = AddStep(process, L"A");
    const int32_t b = AddStep(process, L"B");
    const std::unique_ptr<intake::IStepStorage> storage =
        intake::StepStorageFor(project.Host().ProjectDirectory, &projectDB);
    std::vector<std::unique_ptr<intake::CDatabase>> steps;
    for (const int32_t id : {1, a, b}) {
        steps.push_back(storage->OpenStep(id));
        EXPECT_EQ(steps.back()->GetName(), StepAddress(id));
    }
    EXPECT_EQ(connections(), before);
    EXPECT_EQ(Text(*steps[1], LR"(SELECT "StepName" FROM "Step")"), L"A");
    EXPECT_EQ(Text(*steps[2], LR"(SELECT "StepName" FROM "Step")"), L"B");

    // Written through a view inside the project's transaction, rolled back with it.
    projectDB.BeginTrans();
    EXPECT_TRUE(steps[2]->InTransaction());
    steps[2]->Execute(LR"(UPDATE "Step" SET "StepName" = 'not kept')");
    EXPECT_EQ(Text(*steps[2], LR"(SELECT "StepName" FROM "Step")"), L"not kept");
    projectDB.Rollback();
    EXPECT_FALSE(steps[2]->InTransaction());
    EXPECT_EQ(Text(*steps[2], LR"(SELECT "StepName" FROM "Step")"), L"B");
    EXPECT_EQ(Text(*steps[1], LR"(SELECT "StepName" FROM "Step")"), L"A");

    // A table made through a view is the step's, as on a connection of its own.
    steps[2]->Execute(LR"(CREATE TABLE "Made ""here""" ("ID" INTEGER))");
    steps[2]->Execute(LR"(INSERT INTO "Made ""here""" VALUES (7))");
    EXPECT_EQ(project.Rows(projectDB, LR"(SELECT n.nspname FROM pg_catalog.pg_class c JOIN
                                          pg_catalog.pg_namespace n ON n.oid = c.relnamespace
                                          WHERE c.relname = 'Made "here"')"),
              (std::vector<std::vector<intake::CDbValue>>{{L"step_" + std::to_wstring(b)}}));
    EXPECT_EQ(project.Value(*steps[2], LR"(SELECT "ID" FROM "Made ""here""")"),
              intake::CDbValue{int64_t{7}});
}

} // namespace

INTAKE_ON_BOTH_ENGINES(StepStorageTest);
