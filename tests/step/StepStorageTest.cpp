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
        intake::StepStorageFor(project.Host().ProjectDirectory);
    const std::unique_ptr<intake::CDatabase> start = storage->OpenStep(1);
    EXPECT_EQ(Text(*start, LR"(SELECT "StepName" FROM "Step")"), L"START");
    EXPECT_THROW(storage->OpenStep(99), intake::CDbError);
}

} // namespace

INTAKE_ON_BOTH_ENGINES(StepStorageTest);
