// Two hosts make a new step in one project folder at the same moment, phase by phase as their
// saves do it: each makes the new step's file under the project's write lock, attaches it and
// lets the lock go, then begins its unit of work. The second must not take the first one's file
// away while the first save holds it: an attach meeting the gap between the removal and the copy
// fails, and the engine names a file's rollback journal by its path, so two files that have
// been at one path share one journal.

#include "HostSession.h"
#include "SampleProject.h"
#include "intake/Text.h"
#include "records/SaveUnit.h"
#include "step/StepStorage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// One host's new step, its unit of work on the host's own project connection.
struct CNewStepSave {
    explicit CNewStepSave(CHostSession& host)
        : unit(host.Project()), storage(StepStorageOf(host.Context())),
          step(storage->NewStep(host.Context(), host.Context().Host()->StepTemplateFile)) {}

    CSaveUnit unit;
    std::unique_ptr<CStepStorage> storage;
    std::unique_ptr<INewStepDatabase> step;
};

TEST(ConcurrencyNewStepFiles, TwoHostsMakingNewStepsAtOnceEachKeepTheFileTheyMade) {
    CTempDir dir;
    const std::wstring folder = intake::FromUtf8(dir.Path()) + L"/project";
    intake::CreateSampleProject(folder, L"", false);
    CHostSession firstHost(folder);
    CHostSession secondHost(folder);
    CNewStepSave first(firstHost);
    CNewStepSave second(secondHost);

    ASSERT_EQ(first.step->Prepare(first.unit), CNewStepState::Ready);
    ASSERT_EQ(second.step->Prepare(second.unit), CNewStepState::Ready);
    EXPECT_TRUE(first.step->StillOurs()) << "the first host's STEP_" << first.step->StepID()
                                         << ".WC was replaced while its save held it";

    // Each save then goes on with the file it made.
    ASSERT_TRUE(second.unit.Begin());
    EXPECT_EQ(second.step->Make(second.unit), CNewStepState::Ready);
    EXPECT_TRUE(second.unit.Commit());
    ASSERT_TRUE(first.unit.Begin());
    EXPECT_EQ(first.step->Make(first.unit), CNewStepState::Ready);
    EXPECT_NE(first.step->StepID(), second.step->StepID());
}

} // namespace
