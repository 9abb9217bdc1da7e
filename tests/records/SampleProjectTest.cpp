// The sample project on either engine, opened at the addresses a host gives the component.

#include "intake/Text.h"
#include "support/SampleProjectFixture.h"

#include <gmock/gmock.h>

namespace {

using SampleProjectAddresses = SampleProjectTest;

TEST_P(SampleProjectAddresses, EveryStepIsOpenAtItsAddressAndTheHostNamesTheSchemas) {
    HostApp& host = Project().Host();
    const std::wstring& at = Project().Address();
    if (OnServer()) {
        EXPECT_EQ(host.ProjectDB->GetName(), intake::CConnectString::WithSchema(at, L"project"));
        EXPECT_EQ(host.EquipDBFile, intake::CConnectString::WithSchema(at, L"equipment"));
        EXPECT_EQ(host.MaterialsDBFile, intake::CConnectString::WithSchema(at, L"materials"));
        EXPECT_EQ(host.StepTemplateFile, intake::CConnectString::WithSchema(at, L"step_template"));
        EXPECT_TRUE(host.ProjectDB->OnServer());
    }
    const auto steps = Project().Rows(Project().ProjectDB(),
                                      LR"(SELECT "StepID" FROM "ProjectStep" ORDER BY "StepID")");
    ASSERT_FALSE(steps.empty());
    ASSERT_EQ(host.StepRegistry.Size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto id = static_cast<int32_t>(std::get<int64_t>(steps[i][0]));
        SCOPED_TRACE(id);
        EXPECT_EQ(host.StepRegistry.StepIDs[i], id);
        EXPECT_EQ(host.StepRegistry.Paths[i], Project().StepAddress(id));
        // Each step's connection reads its own schema (or file): its START operation.
        EXPECT_EQ(
            Project().Value(*Project().StepDB(id),
                            LR"(SELECT COUNT(*) FROM "Operation" WHERE "OperationTypeID" = 1)"),
            intake::CDbValue{int64_t{1}});
    }
    intake::CDatabase other;
    Project().OpenProjectAgain(other);
    EXPECT_EQ(Project().Value(other, LR"(SELECT COUNT(*) FROM "ProjectStep")"),
              intake::CDbValue{static_cast<int64_t>(steps.size())});
}

INTAKE_ON_BOTH_ENGINES(SampleProjectAddresses);

} // namespace
