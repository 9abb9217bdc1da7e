#include "intake/IntakeExport.h"

#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "materials/MaterialServices.h"
#include "platform/ui/ResourceSource.h"

#include <gtest/gtest.h>

namespace {

struct CountingHost : HostApp {
    int busyOn = 0, busyOff = 0;
    // The conditional yields the member itself, so the increment counts in the host.
    void OnBusyCursor(bool busy) override { ++(busy ? busyOn : busyOff); }
};

TEST(IntakeExport, AddOperationAnswersOneAndLeavesItsOutArgumentAlone) {
    CountingHost host;
    HostApp* previous = HostApp::Install(&host);
    CIntakeExport entry;
    // An arbitrary start value, so that a write to the argument would show.
    int32_t out = 77;
    EXPECT_EQ(entry.AddOperation(1, 2, 3, &out), 1);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(entry.AddOperation(0, 0, 0, nullptr), 1);
    EXPECT_EQ(host.busyOn, 2);
    EXPECT_EQ(host.busyOff, 2);
    EXPECT_EQ(host.WaitCursorCount(), 0);
    HostApp::Install(previous);
}

TEST(IntakeExport, FindsItsModuleAmongTheLoadedOnes) {
    CIntakeExport entry;
    EXPECT_NE(entry.ModuleHandle().find(L"libIntake.so"), std::wstring::npos);
}

TEST(IntakeExport, MakesItsResourcesCurrentForItsLifetimeAndRestoresTheCallers) {
    const intake::ui::CResourceSource callers{L"Host"};
    const auto ctx = std::make_shared<intake::CIntakeContext>();
    ctx->SetResourceSource(&callers);
    {
        CIntakeExport entry(ctx);
        ASSERT_NE(ctx->ResourceSource(), nullptr);
        EXPECT_EQ(ctx->ResourceSource()->name, L"Intake");
        CIntakeExport copy(ctx);
        copy = entry;
        EXPECT_EQ(&copy.Context(), ctx.get()) << "a copy shares the context";
    }
    EXPECT_EQ(ctx->ResourceSource(), &callers);
}

TEST(IntakeExport, DestructorReleasesTheMaterialServicesEvenWithoutACall) {
    // The count runs on across tests, so only its difference means something.
    const int before = MaterialServicesReleaseCount();
    { CIntakeExport entry; }
    EXPECT_EQ(MaterialServicesReleaseCount(), before + 1);
}

} // namespace

#include "support/SampleProjectFixture.h"

namespace {

TEST(SampleProjectFixture, RegistersTheStepsOfTheProject) {
    CSampleProject project;
    const intake::CIntakeContext& ctx = project.Context();
    EXPECT_EQ(HostApp::Get(), &project.Host());
    EXPECT_EQ(SessionProjectDB(ctx), &project.ProjectDB());
    ASSERT_NE(SessionStepDB(ctx, 1), nullptr);
    EXPECT_NE(SessionStepDBFile(ctx, 1).find(L"STEP_1.WC"), std::wstring::npos);
    EXPECT_EQ(SessionStepDB(ctx, 99), nullptr);
}

} // namespace
