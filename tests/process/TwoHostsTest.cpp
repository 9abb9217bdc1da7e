// Two hosts on one project, each with its own connections and context, saving at the same time:
// saves of different rows both succeed; of the same row, the second waits for the first and
// its conflict check then sees what the first committed.

#include "intake/IntakeContext.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "process/ProcessSave.h"
#include "records/SaveUnit.h"
#include "support/SampleProjectFixture.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using intake::CDbValue;
using intake::ui::CScriptedUi;

constexpr int32_t kStart = 1; // the sample's step "START"

// One host's session on the project: its connections, its scripted backend and its context.
struct CHost {
    explicit CHost(std::unique_ptr<CSampleProject> opened) : project(std::move(opened)) {
        context = std::make_shared<intake::CIntakeContext>(&project->Host(),
                                                           project->Context().SessionManager());
        context->UseBackend(&ui);
        context->UseMessageHandler(&ui);
    }

    std::unique_ptr<CSampleProject> project;
    CScriptedUi ui{CScriptedUi::CNotInstalled{}};
    std::shared_ptr<intake::CIntakeContext> context;
};

class TwoHostsTest : public ::testing::TestWithParam<CEngine> {
protected:
    void SetUp() override {
        if (!CSampleProject::Available(GetParam())) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        first = std::make_unique<CHost>(
            std::make_unique<CSampleProject>(GetParam(), CSampleProject::CNotInstalled{}));
        second = std::make_unique<CHost>(
            std::make_unique<CSampleProject>(*first->project, CSampleProject::CNotInstalled{}));
    }
    void TearDown() override {
        second.reset(); // before the project's databases go
        first.reset();
    }

    std::vector<std::vector<CDbValue>> Rows(const std::wstring& sql) {
        return first->project->Rows(first->project->ProjectDB(), sql);
    }

    std::unique_ptr<CHost> first;
    std::unique_ptr<CHost> second;
};

TEST_P(TwoHostsTest, AProcessAndAUnitProcedureSavedAtOnceAreBothSaved) {
    // Both modal runs are open before either user confirms, so the saves run side by side.
    std::barrier bothOpen(2);
    const auto meet = [&](CScriptedUi&) { bothOpen.arrive_and_wait(); };
    first->ui.Then(meet).Type(L"Process Name :", L"Dryer").Ok();
    second->ui.Then(meet)
        .Type(L"Name :", L"Charge reactor")
        .Choose(L"Primary Equipment Unit :", L"R-102")
        .Ok();
    int processSaved = -1;
    int procedureSaved = -1;
    int32_t processID = -1;
    int32_t procedureID = -1;
    std::thread processThread([&] {
        CIntakeExport entry(first->context);
        std::wstring name, version;
        processSaved = entry.NewOrEditProcess(-1, &processID, &name, &version,
                                              intake::FromUtf8(first->project->Folder()) + L"/");
    });
    std::thread procedureThread([&] {
        CIntakeExport entry(second->context);
        std::wstring name;
        procedureSaved = entry.NewOrEditUnitProcedure(kStart, -1, &procedureID, &name);
    });
    processThread.join();
    procedureThread.join();

    EXPECT_EQ(processSaved, 1);
    EXPECT_EQ(procedureSaved, 1);
    for (const CHost* host : {first.get(), second.get()}) {
        EXPECT_TRUE(host->ui.Problems().empty());
        EXPECT_TRUE(host->ui.MessageTexts().empty())
            << testing::PrintToString(host->ui.MessageTexts());
    }
    EXPECT_EQ(Rows(LR"(SELECT "ProcessID", "ProcessName" FROM "Process")"),
              (std::vector<std::vector<CDbValue>>{{int64_t{processID}, std::wstring(L"Dryer")}}));
    CSampleProject& project = *first->project;
    EXPECT_EQ(
        project.Rows(*project.StepDB(kStart), LR"(SELECT "UnitProcedureName" FROM "UnitProcedure" )"
                                              LR"(WHERE "UnitProcedureID" = )" +
                                                  std::to_wstring(procedureID)),
        (std::vector<std::vector<CDbValue>>{{std::wstring(L"Charge reactor")}}));
}

TEST_P(TwoHostsTest, OfTwoSavesOfOneProcessTheSecondWaitsAndThenSeesTheFirstsChange) {
    CSampleProject& project = *first->project;
    intake::CDatabase& db = project.ProjectDB();
    db.Execute(LR"(INSERT INTO "Process" ("ProcessID", "ProcessName", "ProcessVersionName")
                   VALUES (40, 'Dryer', '1.0'))");
    db.Execute(LR"(INSERT INTO "Process-To-Project" ("ProjectID", "ProcessID", "ProcessName",
                   "ProcessVersionName") VALUES (1, 40, 'Dryer', '1.0'))");
    // Both hosts loaded the process as it is now.
    CProcessValue value;
    value.ProcessID = 40;
    value.Name = L"Dryer B";
    value.Version = L"1.0";
    CProcessRow loaded;
    loaded.Name = L"Dryer";
    loaded.Version = L"1.0";
    value.Loaded = loaded;

    // The first host's save is under way: it holds the write lock and renamed the process.
    CSaveUnit firstSave(db);
    ASSERT_TRUE(firstSave.Begin());
    db.Execute(LR"(UPDATE "Process" SET "ProcessName" = 'Kiln' WHERE "ProcessID" = 40)");

    std::atomic<bool> done{false};
    auto secondSave = std::async(std::launch::async, [&] {
        CProcessSave save(*second->context);
        const CSaveOutcome outcome = save.Save(value);
        done = true;
        return outcome;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the second save did not wait for the first";
    ASSERT_TRUE(firstSave.Commit());

    EXPECT_EQ(secondSave.get(), CSaveOutcome::Conflict);
    ASSERT_EQ(second->ui.MessageTexts().size(), 1u);
    EXPECT_NE(second->ui.MessageTexts()[0].find(L"its name and version are now \"Kiln\" \"1.0\""),
              std::wstring::npos)
        << intake::ToUtf8(second->ui.MessageTexts()[0]);
    EXPECT_EQ(Rows(LR"(SELECT "ProcessName" FROM "Process" WHERE "ProcessID" = 40)"),
              (std::vector<std::vector<CDbValue>>{{std::wstring(L"Kiln")}}));
}

INTAKE_ON_BOTH_ENGINES(TwoHostsTest);

} // namespace
