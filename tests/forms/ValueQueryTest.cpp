#include "forms/ValueQuery.h"

#include "intake/IntakeContext.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class ValueQueryTest : public ::testing::Test {
protected:
    ValueQueryTest() {
        db.OpenFile(dir.WFile("values.db"), L"", true);
        db.Execute(L"CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (1), (2), (3)");
        other.OpenFile(dir.WFile("values.db"), L"");
    }

    // A commit of the other connection, which a read left open on `db` would lock out.
    void OtherConnectionWrites() {
        EXPECT_NO_THROW(other.Execute(L"BEGIN IMMEDIATE; INSERT INTO T VALUES (9); COMMIT"));
    }

    intake::ui::CScriptedUi ui;
    CTempDir dir;
    intake::CDatabase db;
    intake::CDatabase other;
    const intake::CIntakeContext ctx; // no session: the reads are given their connection
};

// The statement a read keeps for the next same read is never shared with a walk still running.
TEST_F(ValueQueryTest, ANestedWalkOfTheSameReadGetsAStatementOfItsOwn) {
    const std::string sql = "SELECT X FROM T ORDER BY X";
    std::vector<int32_t> seen;
    EXPECT_TRUE(QueryRows(ctx, &db, sql, {}, [&](const intake::CStatement& outer) {
        seen.push_back(ColumnId(outer, 0));
        int inner = 0;
        EXPECT_TRUE(QueryRows(ctx, &db, sql, {}, [&](const intake::CStatement&) { ++inner; }));
        EXPECT_EQ(inner, 3);
    }));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
    OtherConnectionWrites();
}

// However a walk ends (done, stopped by a failing row, or a statement that fails), the kept
// statement leaves the file free for a writer.
TEST_F(ValueQueryTest, AKeptStatementHoldsNoReadOpenAfterTheWalk) {
    int rows = 0;
    EXPECT_TRUE(QueryRows(ctx, &db, std::wstring(L"SELECT X FROM T WHERE X >= :from"),
                          {{L"from", intake::CDbValue{int64_t{2}}}},
                          [&](const intake::CStatement&) { ++rows; }));
    EXPECT_EQ(rows, 2);
    OtherConnectionWrites();
    EXPECT_FALSE(
        QueryRows(ctx, &db, std::wstring(L"SELECT X FROM T"), {}, [](const intake::CStatement&) {
            throw intake::CDbError(L"stopped at the first row");
        }));
    OtherConnectionWrites();
    EXPECT_FALSE(QueryRows(ctx, &db,
                           std::wstring(L"SELECT CAST(X AS TEXT) FROM T WHERE X IN (SELECT "
                                        L"X FROM Missing)"),
                           {}, [](const intake::CStatement&) {}));
    OtherConnectionWrites();
    EXPECT_EQ(ui.MessageTexts().size(), 2u);
}

} // namespace

namespace {

// Some columns of a stored query's rows, in its order, whatever the text around its statement;
// a text that is not one reading statement is not run.
TEST_F(ValueQueryTest, SomeColumnsOfAStoredQueryComeInItsOrder) {
    db.Execute(L"CREATE TABLE StoredQuery (Name TEXT, Sql TEXT, BaseTable TEXT)");
    const struct {
        const char* name;
        const wchar_t* sql;
        std::vector<int32_t> rows; // empty: refused
        size_t messages;
    } cases[] = {
        {"plain", L"SELECT X, X * 10 AS Y FROM T WHERE X >= :from ORDER BY X DESC", {3, 2}, 0},
        {"trailing semicolon",
         L"SELECT X, X * 10 AS Y FROM T WHERE X >= :from ORDER BY X DESC; ",
         {3, 2},
         0},
        {"line comment at the end",
         L"SELECT X, X * 10 AS Y FROM T WHERE X >= :from ORDER BY X DESC -- newest first",
         {3, 2},
         0},
        {"block comment",
         L"SELECT X, X * 10 AS Y /* ) */ FROM T WHERE X >= :from ORDER BY X DESC",
         {3, 2},
         0},
        {"a write after it", L"SELECT X, X * 10 AS Y FROM T; DELETE FROM T", {}, 1},
        {"a write", L"DELETE FROM T", {}, 1},
        {"no statement of its own", L"SELECT X FROM T) UNION SELECT (1", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearMessages();
        db.Execute(L"DELETE FROM StoredQuery");
        db.Execute(L"INSERT INTO StoredQuery VALUES ('Q', :sql, '')",
                   {{L"sql", intake::CDbValue{std::wstring(c.sql)}}});
        std::vector<int32_t> rows;
        const bool read = QueryStoredColumns(ctx, &db, L"[Q]", L"Y, X", L"X > 1",
                                             {{L"from", intake::CDbValue{int64_t{2}}}},
                                             [&](const intake::CStatement& row) {
                                                 EXPECT_EQ(ColumnId(row, 0), ColumnId(row, 1) * 10);
                                                 rows.push_back(ColumnId(row, 1));
                                             });
        EXPECT_EQ(read, !c.rows.empty());
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(ui.MessageTexts().size(), c.messages);
        intake::CStatement count(db.Handle(), "SELECT count(*) FROM T");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.ColumnInt(0), 3);
    }
}

} // namespace
