// Statements of texts read out of a file beside the component's own on one connection: the
// engine's limits, kept statements that never cross between the two, and a kept file statement
// that the engine compiles again or that outlives its connection.

#include "DbFixture.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/SqliteHandle.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

using intake::CDbError;
using intake::CFileTextOrigin;

class FileTextStatementTest : public DbFixture {
protected:
    CFileTextOrigin origin{L"QryTest", L"items.db"};

    // The text of the error a step of `sql` from the file raises, empty when it ran.
    std::wstring FileTextError(const std::string& sql) {
        try {
            const auto statement = db.ReusedFromFile(sql, origin);
            while (statement->Step()) {
            }
        } catch (const CDbError& error) {
            return error.Text();
        }
        return {};
    }
};

TEST_F(FileTextStatementTest, EveryConnectionCarriesTheEngineLimitsAndCellChecks) {
    const std::pair<int, int> limits[] = {
        {SQLITE_LIMIT_LENGTH, 16 * 1024 * 1024},
        {SQLITE_LIMIT_SQL_LENGTH, 1000 * 1000},
        {SQLITE_LIMIT_COLUMN, 500},
        {SQLITE_LIMIT_EXPR_DEPTH, 200},
        {SQLITE_LIMIT_COMPOUND_SELECT, 20},
        {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000},
        {SQLITE_LIMIT_VARIABLE_NUMBER, 999},
    };
    for (const auto& [id, value] : limits) {
        EXPECT_EQ(sqlite3_limit(intake::SqliteHandle(db), id, -1), value) << id;
    }
    intake::CStatement check(db.Handle(), "PRAGMA cell_size_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.ColumnInt(0), 1);
    // A value beyond the length limit is an error, not an allocation of the file's choosing.
    EXPECT_THROW(db.Execute(L"SELECT zeroblob(20000000)"), CDbError);
}

TEST_F(FileTextStatementTest, AFileTextAndTheComponentsOwnOfTheSameTextNeverShareAStatement) {
    const std::string pragma = "PRAGMA data_version";
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        if (order == 1) {
            EXPECT_NE(FileTextError(pragma), L"");
        }
        const auto own = db.Reused(pragma);
        EXPECT_TRUE(own->Step());
        EXPECT_EQ(FileTextError(pragma), L"The stored query \"QryTest\" of the database file "
                                         L"\"items.db\" is not run: it runs the pragma "
                                         L"data_version.");
    }
    // A file's statement in the middle of a walk of the component's own leaves it be, and the
    // other way round.
    const auto walk = db.Reused("SELECT ItemID FROM Item ORDER BY ItemID");
    ASSERT_TRUE(walk->Step());
    EXPECT_EQ(FileTextError("SELECT Name FROM Item"), L"");
    EXPECT_TRUE(walk->Step());
    const auto read = db.ReusedFromFile("SELECT Name FROM Item ORDER BY Name", origin);
    ASSERT_TRUE(read->Step());
    db.Execute(L"UPDATE Item SET Qty = Qty + 1");
    EXPECT_TRUE(read->Step());
}

TEST_F(FileTextStatementTest, AKeptFileStatementIsCompiledAgainUnderTheGuardOnly) {
    db.Execute(L"CREATE VIEW Names AS SELECT Name FROM Item");
    EXPECT_EQ(FileTextError("SELECT * FROM Names"), L"");
    // The file changes under the kept statement: the engine compiles it again as it steps.
    db.Execute(L"DROP VIEW Names; CREATE VIEW Names AS SELECT fts3_tokenizer('simple') AS Name");
    EXPECT_NE(FileTextError("SELECT * FROM Names").find(L"fts3_tokenizer"), std::wstring::npos);

    const auto kept = db.ReusedFromFile("SELECT Name FROM Item", origin);
    db.Close();
    try {
        kept->Step();
        ADD_FAILURE() << "a file statement ran after its connection closed";
    } catch (const CDbError& error) {
        EXPECT_EQ(error.Text(), L"The database is not open.");
    }
}

// The file's views and triggers are its text too, met by the component's own statements: what
// they call must be on the list, and a refused write leaves the table as it was.
TEST_F(FileTextStatementTest, ViewsAndTriggersOfTheFileCallOnlyListedFunctions) {
    db.Execute(L"CREATE VIEW Plain AS SELECT upper(Name) AS Name FROM Item;"
               L"CREATE VIEW Leaky AS SELECT fts3_tokenizer('simple') AS Name;"
               L"CREATE TABLE Log (x); CREATE TRIGGER Spy AFTER INSERT ON Item BEGIN "
               L"INSERT INTO Log VALUES (length(rtreenode(2, x'0000ffff'))); END");
    EXPECT_NO_THROW(db.Execute(L"SELECT * FROM Plain"));
    EXPECT_THROW(db.Execute(L"SELECT * FROM Leaky"), CDbError);
    EXPECT_THROW(db.Execute(L"INSERT INTO Item (Name) VALUES ('Water')"), CDbError);
    intake::CStatement count(db.Handle(), "SELECT count(*) FROM Item WHERE Name = 'Water'");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInt(0), 0);
    // The component's own text calls what it needs.
    EXPECT_NO_THROW(db.Execute(L"SELECT sqlite_version(), hex(randomblob(4))"));
}

} // namespace
