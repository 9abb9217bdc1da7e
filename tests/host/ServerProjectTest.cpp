// The host on a project that lives in a database of the test server: the same tree as from the
// folder it was made from, steps' schemas opened on demand, the host's own edits, and the
// commits of other hosts heard through the server's notices.

#include "ProcessFlow.h"
#include "ProjectEdits.h"
#include "ProjectSession.h"
#include "ProjectTree.h"
#include "SampleProject.h"
#include "ServerAddress.h"
#include "ServerImport.h"
#include "intake/Database.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <poll.h>

using namespace intake::host;

namespace {

// The tree with every step's database opened, as a user who expands them all sees it.
std::wstring WholeTree(CProjectSession& session) {
    return FormatProjectTree(LoadProjectTree(session.ProjectDB(), session.ProjectID(),
                                             [&](int32_t id) { return session.StepDB(id); }));
}

// Whether the session's listener has something to read within `ms` milliseconds.
bool NoticeArrives(const CProjectSession& session, int ms) {
    pollfd watched{session.CommitSocket(), POLLIN, 0};
    return session.CommitSocket() >= 0 && ::poll(&watched, 1, ms) == 1;
}

// The sample project of the host's first start ("Ethyl Acetate"), imported into a database of
// its own on the test server, and a host session on it.
class ServerProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Available()) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        uri = server.Uri();
        intake::CreateServerProject(uri, true);
        session = std::make_unique<CProjectSession>(host, uri, CSessionOptions{});
    }

    CServerDatabase server;
    std::wstring uri;
    CHostApplication host;
    std::unique_ptr<CProjectSession> session;
};

} // namespace

TEST_F(ServerProjectTest, TheTreeIsTheFoldersAndTheStepsSchemasOpenWhenAskedFor) {
    EXPECT_EQ(host.ProjectDB, &session->ProjectDB());
    EXPECT_EQ(host.ProjectDirectory, uri);
    const struct {
        const std::wstring& value;
        const wchar_t* schema;
    } addresses[] = {{host.MaterialsDBFile, L"materials"},
                     {host.EquipDBFile, L"equipment"},
                     {host.StepTemplateFile, L"step_template"},
                     {session->Files().StepFile(3), L"step_3"}};
    for (const auto& address : addresses) {
        EXPECT_EQ(address.value, intake::CConnectString::WithSchema(uri, address.schema));
    }
    EXPECT_TRUE(session->Warnings().empty());

    const CProjectTree before =
        LoadProjectTree(session->ProjectDB(), session->ProjectID(),
                        [&](int32_t id) { return session->OpenedStepDB(id); });
    ASSERT_EQ(before.Processes.size(), 1u);
    for (const CStepNode& step : before.Processes[0].Steps) {
        EXPECT_FALSE(step.DatabaseOpen) << intake::ToUtf8(step.Name); // nothing opened yet
        EXPECT_EQ(session->StepState(step.StepID), StepFileState::NotOpened);
    }

    // Every step opened, the tree is the one of the folder the project was made from.
    CTempDir dir;
    const std::wstring folder = intake::FromUtf8(dir.File("demo"));
    intake::CreateDemoProject(folder, L"", false);
    CHostApplication fileHost;
    CProjectSession files(fileHost, folder, CSessionOptions{});
    EXPECT_EQ(WholeTree(*session), WholeTree(files));
    // The process report too: the project, every step and the materials read for it.
    const auto report = [](CProjectSession& on) {
        const CProjectTree tree = LoadProjectTree(on.ProjectDB(), on.ProjectID(),
                                                  [&](int32_t id) { return on.StepDB(id); });
        intake::CDatabase materials;
        materials.OpenFile(on.Files().Materials, {});
        return ProcessReportHtml(LoadProcessFlow(
            on.ProjectDB(), tree, 1, [&](int32_t id) { return on.StepDB(id); }, &materials));
    };
    EXPECT_EQ(report(*session), report(files));
    EXPECT_NE(report(*session).find(L"Ethyl Acetate"), std::wstring::npos);
    EXPECT_EQ(session->StepState(3), StepFileState::Open);
    EXPECT_EQ(session->StepCount(), files.StepCount());

    // A step the project names without its schema is missing, not an error of the tree.
    session->ProjectDB().Execute(
        L"INSERT INTO \"ProjectStep\" (\"StepID\", \"StepName\") VALUES (99, 'Lost')");
    EXPECT_EQ(session->StepDB(99), nullptr);
    EXPECT_EQ(session->StepState(99), StepFileState::Missing);
    EXPECT_NE(session->StepError(99).find(L"step_99"), std::wstring::npos);
}

TEST_F(ServerProjectTest, AnotherHostsCommitIsHeardAndTheSessionsOwnAndARollbackAreNot) {
    ASSERT_GE(session->CommitSocket(), 0);
    ASSERT_NE(session->StepDB(2), nullptr);
    EXPECT_FALSE(session->ChangedElsewhere());

    // The session's own writes, on the project and on a step, notify too; they are its own.
    session->ProjectDB().Execute(L"UPDATE \"Project\" SET \"Description\" = 'own'");
    session->StepDB(2)->Execute(L"UPDATE \"Step\" SET \"Description\" = 'own'");
    EXPECT_TRUE(NoticeArrives(*session, 2000));
    do {
        EXPECT_FALSE(session->ChangedElsewhere());
    } while (NoticeArrives(*session, 300)); // two commits: the second may come later

    // What another connection rolls back is never told.
    {
        intake::CDatabase other;
        other.OpenFile(session->Files().Project, {});
        intake::CTransaction undone(other);
        other.Execute(L"UPDATE \"Project\" SET \"Description\" = 'undone'");
    }
    EXPECT_FALSE(NoticeArrives(*session, 300));
    EXPECT_FALSE(session->ChangedElsewhere());

    // A second host's saves: the host's own command, and plain writes of a project table and
    // of a step's schema (made by make_step_schema when the project was imported).
    CHostApplication secondHost;
    CProjectSession second(secondHost, uri, CSessionOptions{});
    const struct {
        const char* what;
        std::function<void()> save;
    } saves[] = {
        {"a step moved", [&] { MoveStep(second, 1, 4, 1); }},
        {"a process renamed",
         [&] { second.ProjectDB().Execute(L"UPDATE \"Process\" SET \"ProcessName\" = 'Ester'"); }},
        {"a unit procedure renamed",
         [&] {
             second.StepDB(4)->Execute(
                 L"UPDATE \"UnitProcedure\" SET \"UnitProcedureName\" = 'Distil' "
                 L"WHERE \"UnitProcedureID\" = 2");
         }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        save.save();
        EXPECT_TRUE(NoticeArrives(*session, 2000));
        EXPECT_TRUE(session->ChangedElsewhere());
        EXPECT_FALSE(session->ChangedElsewhere()); // told once
    }
}

TEST_F(ServerProjectTest, TheHostsDeletesAndMovesAreUndoneOnTheServer) {
    const std::wstring original = WholeTree(*session);
    const struct {
        const char* what;
        std::function<CProjectChange()> change;
    } changes[] = {
        {"a step moved", [&] { return MoveStep(*session, 1, 4, 1); }},
        {"a step removed", [&] { return DeleteStepLink(*session, 1, 3); }},
        {"a unit procedure deleted", [&] { return DeleteUnitProcedure(*session, 4, 2); }},
        {"the process deleted", [&] { return DeleteProcess(*session, 1); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const CProjectChange change = c.change();
        EXPECT_NE(WholeTree(*session), original);
        UndoChange(*session, change);
        EXPECT_EQ(WholeTree(*session), original);
    }
}

TEST_F(ServerProjectTest, AStepThatGoesTakesItsSchemaAndTheUndoMakesItAgain) {
    const auto schemas = [&] {
        intake::CStatement count(session->ProjectDB().Handle(),
                                 "SELECT COUNT(*) FROM pg_catalog.pg_namespace "
                                 "WHERE nspname = 'step_3'");
        return count.Step() ? count.ColumnInt(0) : -1;
    };
    EXPECT_EQ(PlanDeleteStepLink(*session, 1, 3).Question,
              L"Remove the step \"Esterification\" from the process \"Ethyl Acetate\" (1.0)?\n\n"
              L"No other process links it, so the step goes with its database schema step_3.");
    ASSERT_NE(session->StepDB(3), nullptr); // open in the host: it is let go
    const CProjectChange change = DeleteStepLink(*session, 1, 3);
    EXPECT_EQ(change.Summary, L"Deleted the step \"Esterification\" and its database schema.");
    EXPECT_EQ(schemas(), 0);
    EXPECT_EQ(session->StepState(3), StepFileState::NotOpened);

    UndoChange(*session, change);
    EXPECT_EQ(schemas(), 1);
    intake::CDatabase* step = session->StepDB(3);
    ASSERT_NE(step, nullptr);
    const int64_t before = LoadUnitProcedures(*step, 3).back().UnitProcedureID;
    // Its identities go on past the rows put back.
    step->Execute(L"INSERT INTO \"UnitProcedure\" (\"UnitProcedureName\") VALUES ('New')");
    intake::CStatement added(step->Handle(),
                             "SELECT MAX(\"UnitProcedureID\") FROM \"UnitProcedure\"");
    ASSERT_TRUE(added.Step());
    EXPECT_EQ(added.ColumnInt(0), before + 1);
}

TEST(ServerAddressTest, TheTitleNamesTheDatabaseAndTheServerAndNothingElse) {
    const struct {
        const wchar_t* uri;
        const wchar_t* title;
    } cases[] = {
        {L"postgresql://ana@db.example.com/plant_a?sslmode=verify-full",
         L"plant_a on db.example.com"},
        {L"postgres://db.example.com:5433/plant%20b", L"plant b on db.example.com:5433"},
        {L"postgresql://intake@/plant?host=%2Ftmp%2Fpg&schema=project", L"plant on /tmp/pg"},
        {L"postgresql:///plant", L"plant on the local server"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerTitle(c.uri), c.title) << intake::ToUtf8(c.uri);
    }
    for (const wchar_t* withPassword :
         {L"postgresql://ana:s3cret@db/plant", L"postgresql://ana@db/plant?password=s3cret"}) {
        try {
            ServerTitle(withPassword);
            ADD_FAILURE() << intake::ToUtf8(withPassword);
        } catch (const intake::CDbError& refused) {
            EXPECT_NE(refused.Text().find(L"holds no password"), std::wstring::npos);
            EXPECT_EQ(refused.Text().find(L"s3cret"), std::wstring::npos);
        }
    }
}
