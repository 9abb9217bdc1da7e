// The server project's commit notices: every table of the project's and of each step's schema
// tells its commits on the commit channel, and a listener hears them, with the schema's name.

#include "ServerImport.h"
#include "intake/CommitListener.h"
#include "intake/Database.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <set>

namespace {

// The schemas told by the notices that arrive within `ms` milliseconds of quiet.
std::set<std::wstring> Heard(intake::CCommitListener& listener, int ms = 500) {
    std::set<std::wstring> schemas;
    pollfd watched{listener.Socket(), POLLIN, 0};
    while (::poll(&watched, 1, ms) == 1) {
        for (const intake::CCommitNotice& notice : listener.Take()) {
            schemas.insert(notice.Schema);
        }
    }
    return schemas;
}

class CommitNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Available()) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        intake::CreateServerProject(server.Uri(), true);
        db.OpenFile(server.Uri("project"), {});
    }

    CServerDatabase server;
    intake::CDatabase db;
};

} // namespace

TEST_F(CommitNoticeTest, EveryTableOfTheProjectAndOfEachStepTellsItsCommits) {
    db.Execute(L"SELECT step_template.make_step_schema(77)"); // a step made after the import
    intake::CStatement tables(db.Handle(), R"(
        SELECT n.nspname, count(*), count(t.tgname) FROM pg_class c
        JOIN pg_namespace n ON n.oid = c.relnamespace
        LEFT JOIN pg_trigger t ON t.tgrelid = c.oid AND t.tgname = 'notify_commit'
        WHERE c.relkind = 'r' AND n.nspname IN ('project', 'step_template', 'step_1', 'step_77',
                                                'materials', 'equipment')
        GROUP BY n.nspname ORDER BY n.nspname)");
    std::vector<std::string> counts;
    while (tables.Step()) {
        const int64_t all = tables.ColumnInt(1);
        const int64_t told = tables.ColumnInt(2);
        counts.push_back(intake::ToUtf8(std::get<std::wstring>(tables.Column(0))) +
                         (told == all ? " all"
                          : told == 0 ? " none"
                                      : " some"));
    }
    // Materials and equipment are not in the tree: their commits are nobody's news.
    EXPECT_EQ(counts, (std::vector<std::string>{"equipment none", "materials none", "project all",
                                                "step_1 all", "step_77 all", "step_template all"}));
}

TEST_F(CommitNoticeTest, AListenerHearsEachCommitsSchemasOnceAndNoRollback) {
    intake::CCommitListener listener(server.Uri());
    ASSERT_GE(listener.Socket(), 0);
    EXPECT_TRUE(listener.Take().empty());

    const struct {
        const char* what;
        const wchar_t* sql;
        std::set<std::wstring> heard;
    } commits[] = {
        {"a project row", L"UPDATE \"Process\" SET \"Description\" = 'x'", {L"project"}},
        {"rows of two schemas in one transaction, more than one statement each",
         L"BEGIN; UPDATE \"Process\" SET \"Description\" = 'y'; "
         L"UPDATE \"Project\" SET \"Description\" = 'y'; "
         L"UPDATE step_2.\"Step\" SET \"Description\" = 'y'; COMMIT",
         {L"project", L"step_2"}},
        {"a new step and its rows",
         L"BEGIN; SELECT step_template.make_step_schema(78); "
         L"UPDATE step_78.\"Step\" SET \"StepID\" = 78; COMMIT",
         {L"step_78"}},
        {"rolled back", L"BEGIN; UPDATE \"Process\" SET \"Description\" = 'z'; ROLLBACK", {}},
        {"a material", L"UPDATE materials.\"KZMaterial\" SET \"Description\" = 'm'", {}},
    };
    for (const auto& commit : commits) {
        SCOPED_TRACE(commit.what);
        db.Execute(commit.sql);
        const std::set<std::wstring> heard = Heard(listener);
        EXPECT_EQ(heard, commit.heard);
    }
}

TEST_F(CommitNoticeTest, AListenerThatLostItsConnectionSaysSo) {
    intake::CCommitListener listener(server.Uri("project"));
    intake::CDatabase other;
    other.OpenFile(server.Uri(), {});
    // The listener's server process is the one that listens.
    intake::CStatement ended(other.Handle(),
                             "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                             "WHERE datname = current_database() AND query LIKE 'LISTEN%'");
    ASSERT_TRUE(ended.Step());
    ASSERT_EQ(ended.ColumnInt(0), 1);
    // The server's last word, then the end of the connection: each makes the socket readable.
    bool lost = false;
    for (int i = 0; i < 20 && !lost; ++i) {
        pollfd watched{listener.Socket(), POLLIN, 0};
        ::poll(&watched, 1, 100);
        try {
            EXPECT_TRUE(listener.Take().empty());
        } catch (const intake::CDbError& failure) {
            EXPECT_NE(failure.Text().find(L"lost its connection"), std::wstring::npos);
            lost = true;
        }
    }
    EXPECT_TRUE(lost);
    EXPECT_EQ(listener.Socket(), -1);
    EXPECT_THROW(listener.Take(), intake::CDbError);

    EXPECT_THROW(intake::CCommitListener(L"postgresql://a:b@/nowhere"), intake::CDbError);
}
