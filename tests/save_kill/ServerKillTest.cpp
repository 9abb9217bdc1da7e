// A child process runs one save on a project on the test server and is killed at its first,
// second, ... request to the server, or has that one request fail (the client cannot send it).
// The server rolls back a dead connection's transaction, the save its own failed one: the
// project, as the next host finds it, holds either nothing of the save or all of it (a new
// step's schema included), and is sound.

#include "ProjectOnServer.h"
#include "ServerImport.h"
#include "UserSaves.h"
#include "intake/IntakeExport.h"
#include "intake/Text.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

using intake::ui::CScriptedUi;

namespace {

// The server's maintenance database, where databases are made and dropped.
void Maintain(const std::wstring& sql) {
    intake::CDatabase db;
    db.OpenFile(intake::FromUtf8(std::getenv("INTAKE_TEST_PG_URI")), L"");
    db.Execute(sql);
}

// The sample project on the server with the process P (1) holding the step A (2).
void PrepareProject(const std::wstring& uri, const std::wstring& folder) {
    intake::CreateServerProject(uri, false);
    CProjectOnServer project(uri, folder);
    CScriptedUi ui;
    CIntakeExport exporter;
    int32_t id = -1;
    ASSERT_NO_FATAL_FAILURE(AddProcess(ui, exporter, L"P", id));
    ASSERT_EQ(id, kProcess);
    ASSERT_EQ(NewStep(ui, exporter, L"A", 2, -1, [](CScriptedUi&) {}), 2);
    ASSERT_TRUE(ui.MessageTexts().empty()) << testing::PrintToString(ui.MessageTexts());
}

const CKillCase kServerKillCases[] = {
    {"NewStep",
     [](CScriptedUi& ui, CIntakeExport& e, const CArm& arm) { NewStep(ui, e, L"N", 2, -1, arm); }},
    {"CopyStep", CopyStep},
    {"StepRename", RenameStep},
};

// Kill points are dealt round to shards, so that the shards of one save run side by side.
constexpr int kShards = 4;

class ServerKillTest : public ::testing::TestWithParam<std::tuple<CKillCase, int>> {
protected:
    void SetUp() override {
        if (!pristine.Available()) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        PrepareProject(pristine.Uri(), folder);
    }
    void TearDown() override { DropWork(); }

    // A fresh copy of the prepared project, made from it as a template.
    void MakeWork() {
        DropWork();
        Maintain(L"CREATE DATABASE " + WorkName() + L" TEMPLATE " + Name(pristine.Uri()));
        m_workMade = true;
    }
    void DropWork() {
        if (m_workMade) {
            Maintain(L"DROP DATABASE " + WorkName() + L" WITH (FORCE)");
            m_workMade = false;
        }
    }
    std::wstring WorkUri() const {
        const std::wstring uri = pristine.Uri();
        const std::wstring name = Name(uri);
        return uri.substr(0, uri.find(name)) + WorkName() +
               uri.substr(uri.find(name) + name.size());
    }
    int64_t Run(int64_t at, CFault fault) {
        const std::wstring uri = WorkUri();
        return RunInChild(
            [&](const CArm& arm) {
                CProjectOnServer project(uri, folder);
                CScriptedUi ui;
                CIntakeExport exporter;
                std::get<0>(GetParam()).save(ui, exporter, arm);
            },
            at, fault);
    }
    // Runs the save with `fault` at each of its requests in turn (of this shard's).
    void FaultAtEveryRequest(CFault fault);

    CServerDatabase pristine;
    CTempDir dir;
    std::wstring folder = dir.WFile("");

private:
    // The database a URI names: what follows the host part up to the parameters.
    static std::wstring Name(const std::wstring& uri) {
        const size_t from = uri.find(L'/', uri.find(L"//") + 2) + 1;
        return uri.substr(from, uri.find(L'?', from) - from);
    }
    std::wstring WorkName() const { return Name(pristine.Uri()) + L"_work"; }

    bool m_workMade = false;
};

void ServerKillTest::FaultAtEveryRequest(CFault fault) {
    MakeWork();
    const std::string before = ServerProjectContent(WorkUri());
    const int64_t operations = Run(0, fault);
    ASSERT_GT(operations, 0);
    const std::string after = ServerProjectContent(WorkUri());
    ASSERT_NE(after, before) << "the save wrote nothing";
    ASSERT_EQ(ServerProjectFaults(WorkUri()), std::vector<std::string>{});

    int kills = 0;
    int tried = 0;
    for (int64_t at = 1 + std::get<1>(GetParam()); at <= operations; at += kShards) {
        ++tried;
        SCOPED_TRACE(std::string(fault == CFault::Kill ? "killed" : "failed") + " at request " +
                     std::to_string(at) + " of " + std::to_string(operations));
        MakeWork();
        kills += Run(at, fault) == -1 ? 1 : 0;
        const std::string found = ServerProjectContent(WorkUri());
        EXPECT_TRUE(found == before || found == after) << found;
        EXPECT_EQ(ServerProjectFaults(WorkUri()), std::vector<std::string>{});
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(kills, fault == CFault::Kill ? tried : 0);
}

TEST_P(ServerKillTest, AKilledSaveLeavesNothingOrEverything) {
    FaultAtEveryRequest(CFault::Kill);
}

TEST_P(ServerKillTest, ARequestThatCannotBeSentLeavesNothingOrEverything) {
    FaultAtEveryRequest(CFault::Fail);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Saves, ServerKillTest,
                         ::testing::Combine(::testing::ValuesIn(kServerKillCases),
                                            ::testing::Range(0, kShards)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).title) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });
