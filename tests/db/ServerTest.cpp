// What only the server engine has: its address (schema, no password), the record layer's
// placeholders in its numbering, its values and errors as the file engine gives them, and a
// transaction that a failure ends.

#include "ServerDatabase.h"
#include "intake/Database.h"
#include "intake/Recordset.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/PgPlaceholders.h"
#include "platform/db/ServerUri.h"

#include <gmock/gmock.h>

using intake::CDatabase;
using intake::CDbError;
using intake::CDbValue;
using intake::CStatement;

namespace {

TEST(ServerUri, TheSchemaIsTheComponentsAndNoPasswordIsEverTaken) {
    struct Case {
        std::wstring text;
        std::string conninfo, schema; // empty conninfo: refused
    };
    const Case cases[] = {
        {L"postgresql://intake@/projects?host=/tmp/s", "postgresql://intake@/projects?host=/tmp/s",
         "public"},
        {L"postgresql://db.example:5433/p?schema=step_12&sslmode=require",
         "postgresql://db.example:5433/p?sslmode=require", "step_12"},
        {L"POSTGRES://h/p?schema=materials", "POSTGRES://h/p", "materials"},
        {L"postgresql://h/p?schema=a%20b", "postgresql://h/p", "a b"},
        {L"postgresql://user:Secret-9@h/p", "", ""},
        {L"postgresql://h/p?password=Secret-9", "", ""},
        {L"postgresql://h/p?sslmode=disable&PASSWORD=Secret-9", "", ""},
        {L"postgresql://h/p?schema=", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.text));
        EXPECT_TRUE(intake::IsServerUri(c.text));
        if (c.conninfo.empty()) {
            try {
                intake::ParseServerUri(c.text);
                ADD_FAILURE() << "taken";
            } catch (const CDbError& e) {
                EXPECT_EQ(e.Text().find(L"Secret-9"), std::wstring::npos);
            }
            continue;
        }
        const intake::CServerUri uri = intake::ParseServerUri(c.text);
        EXPECT_EQ(uri.conninfo, c.conninfo);
        EXPECT_EQ(uri.schema, c.schema);
        EXPECT_EQ(uri.shown, c.text);
    }
    // The component's connect strings carry a server's URI as their path.
    const std::wstring uri = L"postgresql://intake@/p?host=/tmp/s&schema=step_12";
    const intake::CConnectString parts =
        intake::CConnectString::Parse(intake::CConnectString::Make(uri, L"file-password"));
    EXPECT_EQ(parts.path, uri);
    EXPECT_TRUE(intake::CConnectString::IsServer(parts.path));
    EXPECT_FALSE(intake::IsServerUri(L"/home/a/postgresql://x"));
    EXPECT_FALSE(intake::CConnectString::IsServer(L"C:/Projects/p.db"));
}

TEST(PgPlaceholders, EveryPlaceholderBecomesTheServersAndNothingQuotedDoes) {
    struct Case {
        std::string sql, rewritten;
        int count;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE a = ? AND b = ?", "SELECT * FROM T WHERE a = $1 AND b = $2", 2},
        {"WHERE a <= ?1 AND (b) < (?2)", "WHERE a <= $1 AND (b) < ($2)", 2},
        {"WHERE g = :pG OR :pG = -1 AND n = @n", "WHERE g = $1 OR $1 = -1 AND n = $2", 2},
        {"SELECT '?', ':a', 'it''s ?' FROM \"x?:y\"", "SELECT '?', ':a', 'it''s ?' FROM \"x?:y\"",
         0},
        {"SELECT E'\\' ?' , ?", "SELECT E'\\' ?' , $1", 1},
        {"SELECT x::int, ? -- ? :a\n/* ? */ FROM t", "SELECT x::int, $1 -- ? :a\n/* ? */ FROM t",
         1},
        {"SELECT $2, $1", "SELECT $2, $1", 2},
        {"SELECT a:b", "SELECT a:b", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const intake::CPgPlaceholders out = intake::RewritePlaceholders(c.sql);
        EXPECT_EQ(out.sql, c.rewritten);
        EXPECT_EQ(out.count, c.count);
    }
    EXPECT_EQ(intake::RewritePlaceholders("a = :x AND b = :y AND c = :x").named.at(":y"), 2);
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Available()) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
        db.Open(server.Uri());
        db.Execute(LR"(CREATE TABLE "T" (_rowid_ bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
                       "ID" integer PRIMARY KEY, "Name" text NOT NULL, "Value" double precision,
                       "Big" bigint, "Flag" boolean, "Data" bytea, "Amount" numeric);
                       INSERT INTO "T" ("ID", "Name") VALUES (1, 'one');)");
    }
    void TearDown() override { db.Close(); }

    CServerDatabase server;
    CDatabase db;
};

TEST_F(ServerTest, ValuesComeBackAsTheFileEngineGivesThem) {
    CStatement insert(db.Handle(),
                      R"(INSERT INTO "T" ("ID", "Name", "Value", "Big", "Flag", "Amount") )"
                      R"(VALUES (:id, :name, :value, :big, :flag, :amount) RETURNING _rowid_)");
    insert.Bind(L"id", CDbValue{int64_t{2}});
    insert.Bind(L"name", CDbValue{std::wstring(L"Łódź ΣΟΦΊΑ")});
    insert.Bind(L"value", CDbValue{0.1});
    insert.Bind(L"big", CDbValue{int64_t{-9007199254740993}});
    insert.Bind(L"flag", CDbValue{std::wstring(L"true")});
    insert.Bind(L"amount", CDbValue{2.5});
    EXPECT_TRUE(insert.Step());
    EXPECT_EQ(db.LastInsertRowid(), 2);

    CStatement read(db.Handle(), R"(SELECT "Name", "Value", "Big", "Flag", "Data", "Amount", )"
                                 R"("ID" FROM "T" WHERE "ID" = ?)");
    read.Bind(1, CDbValue{int64_t{2}});
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Column(0), CDbValue(std::wstring(L"Łódź ΣΟΦΊΑ")));
    EXPECT_EQ(read.Column(1), CDbValue(0.1)); // every bit of the double
    EXPECT_EQ(read.Column(2), CDbValue(int64_t{-9007199254740993}));
    EXPECT_EQ(read.Column(3), CDbValue(int64_t{1})); // a boolean is 0 or 1
    EXPECT_EQ(read.Column(4), CDbValue{});           // null
    EXPECT_EQ(read.Column(5), CDbValue(2.5));        // numeric, read from its text
    EXPECT_EQ(read.ColumnName(6), L"ID");
    EXPECT_EQ(read.ColumnTable(6), L"T");
    EXPECT_EQ(read.ColumnOrigin(6), L"ID");
    EXPECT_FALSE(read.Step());
    EXPECT_THROW(read.Bind(2, CDbValue{}), CDbError);
}

TEST_F(ServerTest, ErrorsCarryTheServersTextAndTheFileEnginesCode) {
    try {
        db.Execute(LR"(INSERT INTO "T" ("ID", "Name") VALUES (1, 'again'))");
        FAIL() << "a duplicate key was taken";
    } catch (const CDbError& e) {
        EXPECT_THAT(intake::ToUtf8(e.Text()), ::testing::HasSubstr("duplicate key"));
        EXPECT_EQ(e.Code(), 19);
    }
    // A row another connection holds: busy, as the file engine says of a lock it cannot take.
    CDatabase other;
    other.Open(server.Uri());
    db.BeginWrite();
    db.Execute(LR"(UPDATE "T" SET "Name" = 'mine' WHERE "ID" = 1)");
    other.Execute(L"SET lock_timeout = '50ms'");
    try {
        other.Execute(LR"(UPDATE "T" SET "Name" = 'theirs' WHERE "ID" = 1)");
        FAIL() << "a held row was written";
    } catch (const CDbError& e) {
        EXPECT_EQ(e.Code(), 5);
    }
    db.CommitTrans();
    EXPECT_THROW(db.Execute(L"SELECT * FROM \"NoSuchTable\""), CDbError);
}

TEST_F(ServerTest, AFailureInsideATransactionEndsItAndItsCommitSaysSo) {
    db.BeginWrite();
    db.Execute(LR"(UPDATE "T" SET "Name" = 'changed')");
    EXPECT_TRUE(db.InEngineTransaction());
    EXPECT_THROW(db.Execute(LR"(INSERT INTO "T" ("ID") VALUES (5))"), CDbError); // NOT NULL
    EXPECT_FALSE(db.InEngineTransaction());
    EXPECT_THROW(db.CommitTrans(), CDbError);
    EXPECT_FALSE(db.InTransaction());
    CStatement name(db.Handle(), R"(SELECT "Name" FROM "T")");
    ASSERT_TRUE(name.Step());
    EXPECT_EQ(name.Column(0), CDbValue(std::wstring(L"one"))); // nothing of it was kept
}

// Inside a transaction the set keeps its snapshot: another connection's commit does not show,
// its own connection's write does, and after the commit the next window shows the other's too.
TEST_F(ServerTest, ADynasetInATransactionShowsItsOwnWritesAndNotOthersCommits) {
    db.Execute(LR"(INSERT INTO "T" ("ID", "Name") SELECT i, 'n' || i FROM generate_series(2, 200)
                   AS i)");
    struct CTSet : intake::CRecordset {
        using CRecordset::CRecordset;
        int32_t m_ID = 0;
        std::wstring m_Name;
        std::wstring GetDefaultSQL() override { return L"[T]"; }
        void DoFieldExchange(intake::CFieldExchange& fx) override {
            fx.Long(L"[ID]", m_ID);
            fx.Text(L"[Name]", m_Name);
        }
    } set(&db);
    const auto walkTo = [&](int32_t id) {
        while (!set.IsEOF() && set.m_ID != id) {
            set.MoveNext();
        }
    };
    CDatabase other;
    other.Open(server.Uri());
    db.BeginTrans();
    set.Open();
    other.Execute(LR"(UPDATE "T" SET "Name" = 'theirs' WHERE "ID" IN (100, 190))");
    walkTo(100);
    EXPECT_EQ(set.m_Name, L"n100");
    db.Execute(LR"(UPDATE "T" SET "Name" = 'mine' WHERE "ID" = 150)");
    walkTo(150);
    EXPECT_EQ(set.m_Name, L"mine");
    db.CommitTrans();
    walkTo(190);
    EXPECT_EQ(set.m_Name, L"theirs");
}

// An identity column given no value is numbered by the table; one given an id by hand moves the
// numbering on, so that the next numbered row never collides with it.
TEST_F(ServerTest, ANewRowsIdentityIsNumberedByTheTableAfterIdsGivenByHand) {
    db.Execute(LR"(CREATE TABLE "N" (_rowid_ bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
                   "ID" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "Name" text))");
    struct CNSet : intake::CRecordset {
        using CRecordset::CRecordset;
        int32_t m_ID = 0;
        std::wstring m_Name;
        std::wstring GetDefaultSQL() override { return L"[N]"; }
        void DoFieldExchange(intake::CFieldExchange& fx) override {
            fx.Long(L"[ID]", m_ID);
            fx.Text(L"[Name]", m_Name);
        }
    } set(&db);
    set.Open();
    const struct {
        const wchar_t* name;
        int32_t id; // 0: none given
        int32_t numbered;
    } rows[] = {
        {L"first numbered", 0, 1}, {L"by hand", 7, 7},     {L"after it", 0, 8},
        {L"lower by hand", 3, 3},  {L"still after", 0, 9}, {L"negative", -4, -4},
        {L"and after", 0, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(intake::ToUtf8(row.name));
        set.AddNew();
        set.m_Name = row.name;
        if (row.id == 0) {
            set.SetFieldNull(&set.m_ID);
        } else {
            set.m_ID = row.id;
        }
        ASSERT_NO_THROW(set.Update());
        CStatement id(db.Handle(), R"(SELECT "ID" FROM "N" WHERE "Name" = ?)");
        id.Bind(1, CDbValue{std::wstring(row.name)});
        ASSERT_TRUE(id.Step());
        EXPECT_EQ(id.Column(0), CDbValue(int64_t{row.numbered}));
    }
    // A plain insert of another program numbers after them too.
    CDatabase other;
    other.Open(server.Uri());
    other.Execute(LR"(INSERT INTO "N" ("Name") VALUES ('elsewhere'))");
    CStatement last(db.Handle(), R"(SELECT "ID" FROM "N" WHERE "Name" = 'elsewhere')");
    ASSERT_TRUE(last.Step());
    EXPECT_EQ(last.Column(0), CDbValue(int64_t{11}));
}

// A connection keeps its statements prepared; one of the same text made after its tables changed
// reads them as they are now, outside a transaction at once, inside one after it ends.
TEST_F(ServerTest, AStatementKeptPreparedReadsTheTablesAsTheyAreAfterTheyChange) {
    const auto read = [&](const wchar_t* sql) {
        CStatement statement(db.Handle(), intake::ToUtf8(sql));
        std::vector<std::wstring> names;
        if (statement.Step()) {
            for (int c = 0; c < statement.ColumnCount(); ++c) {
                names.push_back(statement.ColumnName(c) + L"=" + statement.ColumnOrigin(c));
            }
        }
        return names;
    };
    const wchar_t* every = LR"(SELECT * FROM "T" WHERE "ID" = 1)";
    const wchar_t* two = LR"(SELECT "ID", "Name" FROM "T" WHERE "ID" = 1)";
    ASSERT_EQ(read(every).size(), 8u);
    ASSERT_EQ(read(two), (std::vector<std::wstring>{L"ID=ID", L"Name=Name"}));

    // Changed by another program: outside a transaction the statement is prepared again.
    CDatabase other;
    other.Open(server.Uri());
    other.Execute(LR"(ALTER TABLE "T" ADD COLUMN "Extra" text)");
    EXPECT_EQ(read(every).size(), 9u);
    other.Execute(LR"(ALTER TABLE "T" RENAME TO "Old")");
    other.Execute(LR"(CREATE TABLE "T" ("ID" integer, "Name" text);
                      INSERT INTO "T" VALUES (1, 'again'))");
    EXPECT_EQ(read(two), (std::vector<std::wstring>{L"ID=ID", L"Name=Name"}));
    // ... and inside one: a statement no object holds is not kept, so it is prepared anew.
    other.Execute(LR"(ALTER TABLE "T" ADD COLUMN "Later" text)");
    db.BeginTrans();
    EXPECT_EQ(read(every).size(), 3u);
    db.Rollback();
    EXPECT_EQ(read(every).size(), 3u);
    // Its own connection's change, inside a transaction, is read at once.
    db.BeginTrans();
    db.Execute(LR"(ALTER TABLE "T" ADD COLUMN "Own" text)");
    EXPECT_EQ(read(every).size(), 4u);
    db.Rollback();

    // Texts made once each (a new step's schema names its own tables) do not pile up on the
    // server for the connection's life.
    for (int n = 0; n < 1200; ++n) {
        read((L"SELECT " + std::to_wstring(n)).c_str());
    }
    CStatement kept(db.Handle(), "SELECT count(*) FROM pg_catalog.pg_prepared_statements");
    ASSERT_TRUE(kept.Step());
    EXPECT_LE(kept.ColumnInt(0), 600);
}

TEST_F(ServerTest, AStoredQueryIsWrittenAndReadByNameInAnyCase) {
    db.Execute(LR"(CREATE TABLE "StoredQuery" (_rowid_ bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
                   "Name" text PRIMARY KEY, "Sql" text NOT NULL, "BaseTable" text))");
    db.CreateQueryDef({L"[QryT]", L"SELECT 1", L""});
    db.CreateQueryDef({L"qryt", LR"(SELECT "T"._rowid_ AS _rowid_, "ID" FROM "T")", L"T"});
    const intake::CQueryDefinition read = db.GetQueryDef(L"[QRYT]");
    EXPECT_EQ(read.sql, LR"(SELECT "T"._rowid_ AS _rowid_, "ID" FROM "T")");
    EXPECT_EQ(read.baseTable, L"T");
    EXPECT_THROW(db.GetQueryDef(L"QryNone"), CDbError);
}

TEST_F(ServerTest, AConnectionWorksInTheSchemaItsAddressNames) {
    db.Execute(LR"(CREATE SCHEMA step_12; CREATE TABLE step_12."T" ("Only" integer);)");
    CDatabase step;
    step.Open(server.Uri("step_12"));
    CStatement columns(step.Handle(), R"(SELECT * FROM "T")");
    EXPECT_EQ(columns.ColumnCount(), 1);
    EXPECT_EQ(step.GetName(), server.Uri("step_12"));
    try {
        CDatabase missing;
        missing.Open(server.Uri("step_13"));
        FAIL() << "a missing schema was opened";
    } catch (const CDbError& e) {
        EXPECT_THAT(intake::ToUtf8(e.Text()), ::testing::HasSubstr("\"step_13\" does not exist"));
    }
    EXPECT_THROW(db.Attach(L"/tmp/a.db", L"", "other"), CDbError); // files only
}

} // namespace
