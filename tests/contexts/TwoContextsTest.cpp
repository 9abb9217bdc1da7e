// Two entry objects, each with a context of its own (its host session on its own project, its
// own scripted backend and message handler), run their editors at the same time on two
// threads, and each project holds exactly what its own editor saved.

#include "intake/IntakeContext.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "support/SampleProjectFixture.h"

#include <barrier>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

using intake::ui::CScriptedUi;

// One host's session: its project, not installed as the process's, with the context the host
// builds for it once and hands to its entry object.
struct CSession {
    CSession() : context(std::make_shared<intake::CIntakeContext>(&project.Host(), manager())) {
        context->UseBackend(&ui);
        context->UseMessageHandler(&ui);
    }
    CSessionHubMngr* manager() { return project.Context().SessionManager(); }

    CSampleProject project{CSampleProject::CNotInstalled{}};
    CScriptedUi ui{CScriptedUi::CNotInstalled{}};
    std::shared_ptr<intake::CIntakeContext> context;
};

constexpr int32_t kStart = 1; // the sample's step "START"

TEST(TwoContexts, EditorsOnTwoThreadsEachSaveIntoTheirOwnProject) {
    CSession first;
    CSession second;
    // Both modal runs are open at once before either user confirms.
    std::barrier bothOpen(2);
    bool firstBusy = false;
    bool secondBusy = false;
    const auto meet = [&](bool& busy) {
        return [&](CScriptedUi& ui) {
            busy = ui.BusyCursorShown(); // the call's busy cursor, on this thread's backend
            bothOpen.arrive_and_wait();
        };
    };
    first.ui.Then(meet(firstBusy)).Type(L"Process Name :", L"Dryer").Ok();
    second.ui.Then(meet(secondBusy))
        .Type(L"Name :", L"Charge reactor")
        .Choose(L"Primary Equipment Unit :", L"R-102")
        .Ok();

    int32_t processSaved = -1;
    int32_t processID = -1;
    std::wstring processName;
    std::wstring processVersion;
    int32_t procedureSaved = -1;
    int32_t procedureID = -1;
    std::wstring procedureName;
    std::thread processThread([&] {
        CIntakeExport entry(first.context);
        processSaved = entry.NewOrEditProcess(-1, &processID, &processName, &processVersion,
                                              intake::FromUtf8(first.project.Folder()) + L"/");
    });
    std::thread procedureThread([&] {
        CIntakeExport entry(second.context);
        procedureSaved = entry.NewOrEditUnitProcedure(kStart, -1, &procedureID, &procedureName);
    });
    processThread.join();
    procedureThread.join();

    EXPECT_EQ(processSaved, 1);
    EXPECT_EQ(procedureSaved, 1);
    EXPECT_TRUE(firstBusy);
    EXPECT_TRUE(secondBusy);
    for (const CSession* session : {&first, &second}) {
        EXPECT_TRUE(session->ui.Problems().empty());
        EXPECT_TRUE(session->ui.Messages().empty());
        EXPECT_EQ(session->ui.Runs().size(), 1u) << "each run went to its own backend";
    }
    EXPECT_EQ(first.ui.LastRun().title, L"Add a new Process/Version");
    EXPECT_EQ(second.ui.LastRun().title, L"Add a Unit Procedure");

    // The first project holds the new process, the second none; the second's START holds the
    // new unit procedure, the first's does not.
    const auto processes = [](CSampleProject& project) {
        return project.Rows(project.ProjectDB(),
                            L"SELECT ProcessID, ProcessName, ProcessVersionName FROM Process");
    };
    EXPECT_EQ(processes(first.project),
              (std::vector<std::vector<intake::CDbValue>>{
                  {int64_t{processID}, std::wstring(L"Dryer"), std::wstring(L"1.0")}}));
    EXPECT_EQ(processName, L"Dryer");
    EXPECT_TRUE(processes(second.project).empty());
    const auto procedures = [](CSampleProject& project) {
        return project.Rows(*project.StepDB(kStart),
                            L"SELECT UnitProcedureName FROM UnitProcedure ORDER BY "
                            L"UnitProcedureID");
    };
    const auto before = procedures(first.project);
    const auto after = procedures(second.project);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), std::vector<intake::CDbValue>{std::wstring(L"Charge reactor")});
    EXPECT_EQ(procedureName, L"Charge reactor");
}

} // namespace
