// The translation of the SQLite scripts into the server's form, read as text: what it refuses,
// and the rules the current scripts do not show. What the server makes of the translation is
// checked against a live server in ServerSchemaTest.

#include "RunProgram.h"
#include "ServerQuery.h"
#include "ServerSchema.h"
#include "SqlTokens.h"

#include <gtest/gtest.h>

using intake::CServerTranslationError;

namespace {

const wchar_t* const kTables = LR"(
    CREATE TABLE Unit (UnitID INTEGER PRIMARY KEY AUTOINCREMENT, Tag TEXT COLLATE NOCASE,
                       Rank INTEGER NOT NULL, Note TEXT);
    CREATE TABLE Link (UnitID INTEGER NOT NULL, Rank INTEGER);
)";

std::string Server(const char* query) {
    return intake::ServerQueryText(query, intake::TranslateSchema(kTables, "s").tables);
}

TEST(ServerTranslation, QueriesKeepSQLiteMeaning) {
    struct Case {
        const char* what;
        const char* sqlite;
        const char* server;
    };
    const Case cases[] = {
        {"names take their declared case, aliases keep theirs, rowid is the _rowid_ column",
         "SELECT unit.rowid AS _rowid_, tag AS shownTag FROM unit ORDER BY SHOWNTAG",
         R"(SELECT "Unit"."_rowid_" AS "_rowid_", "Tag" AS "shownTag" FROM "Unit" ORDER BY )"
         R"("shownTag" NULLS FIRST)"},
        {"nulls come first ascending and last descending; never-null columns need no rule",
         "SELECT Note FROM Unit ORDER BY Note DESC, Rank, Unit.UnitID, UnitID, Tag ASC",
         R"(SELECT "Note" FROM "Unit" ORDER BY "Note" DESC NULLS LAST, "Rank" NULLS FIRST, )"
         R"("Unit"."UnitID", "UnitID", "Tag" ASC NULLS FIRST)"},
        {"a column that may be null in one of the tables that have it",
         "SELECT Rank FROM Link ORDER BY Link.Rank, Rank",
         R"(SELECT "Rank" FROM "Link" ORDER BY "Link"."Rank" NULLS FIRST, "Rank" NULLS FIRST)"},
        {"an ORDER BY inside a subquery ends at its LIMIT or parenthesis",
         "SELECT (SELECT Tag FROM Unit ORDER BY Tag LIMIT 1), (SELECT max(Rank) FROM Link "
         "ORDER BY Note) FROM Link",
         R"(SELECT (SELECT "Tag" FROM "Unit" ORDER BY "Tag" NULLS FIRST LIMIT 1), )"
         R"((SELECT max("Rank") FROM "Link" ORDER BY "Note" NULLS FIRST) FROM "Link")"},
        {"IFNULL, ==, collations, comments and parameters",
         "SELECT IFNULL(Note, '') FROM Unit -- the notes\nWHERE Rank == :pRank AND Tag = :Tag "
         "COLLATE BINARY ORDER BY Tag COLLATE NOCASE",
         "SELECT COALESCE(\"Note\", '') FROM \"Unit\" -- the notes\nWHERE \"Rank\" = :pRank AND "
         "\"Tag\" = :Tag COLLATE \"C\" ORDER BY \"Tag\" COLLATE \"nocase\" NULLS FIRST"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Server(c.sqlite), c.server) << c.what;
    }
}

TEST(ServerTranslation, WhatDiffersBetweenTheEnginesIsRefused) {
    struct Case {
        const char* what;
        const wchar_t* script;
        const char* message;
    };
    const Case cases[] = {
        {"LIKE ignores case on SQLite only",
         LR"(CREATE TABLE StoredQuery (Name TEXT, Sql TEXT, BaseTable TEXT);
             INSERT INTO StoredQuery VALUES ('Q', 'SELECT Name FROM StoredQuery WHERE Name LIKE :p', NULL);)",
         "LIKE differs between the engines"},
        {"a stored query that writes",
         LR"(CREATE TABLE StoredQuery (Name TEXT, Sql TEXT, BaseTable TEXT);
             INSERT INTO StoredQuery VALUES ('Q', 'DELETE FROM StoredQuery', NULL);)",
         "only a SELECT can be a stored query"},
        {"a view", L"CREATE VIEW V AS SELECT 1;", "only CREATE TABLE, CREATE INDEX and INSERT"},
        {"a column without a type", L"CREATE TABLE T (A);", "a column without a type"},
        {"a NUMERIC column", L"CREATE TABLE T (A DECIMAL);", "the type DECIMAL"},
        {"a check", L"CREATE TABLE T (A INTEGER CHECK (A > 0));", "column constraint"},
        {"a collation the server has no equivalent of", L"CREATE TABLE T (A TEXT COLLATE RTRIM);",
         "the collation RTRIM"},
        {"a column named as the server's row key", L"CREATE TABLE T (_ROWID_ INTEGER);",
         "is there already"},
        {"rows of an unknown table", L"INSERT INTO Nowhere VALUES (1);", "there is no table"},
        {"INSERT OR REPLACE", L"CREATE TABLE T (A INTEGER); INSERT OR REPLACE INTO T VALUES (1);",
         "expected INTO"},
        {"a value that is an expression",
         L"CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1+1);", "expected )"},
        {"an unterminated string", L"CREATE TABLE T (A TEXT DEFAULT 'x);", "unterminated string"},
    };
    for (const Case& c : cases) {
        try {
            intake::TranslateSchema(c.script, "s");
            ADD_FAILURE() << c.what << ": translated";
        } catch (const CServerTranslationError& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.message), std::string::npos)
                << c.what << ": " << refusal.what();
        }
    }
    for (const char* name : {"Step", "step-1", "1step", "", "a\"b"}) {
        EXPECT_THROW(intake::TranslateSchema(L"", name), CServerTranslationError) << name;
    }
}

TEST(ServerTranslation, TheToolPrintsEachDatabaseAndRefusesOtherNames) {
    for (const char* name : {"project", "materials", "equipment", "step-template"}) {
        const ProgramResult printed = RunProgram({INTAKE_DB_TOOL, "server-ddl", name});
        EXPECT_EQ(printed.status, 0) << name << ": " << printed.output;
        EXPECT_NE(printed.output.find("CREATE TABLE"), std::string::npos) << name;
    }
    const ProgramResult refused = RunProgram({INTAKE_DB_TOOL, "server-ddl", "steps"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("unknown database steps (project, materials, equipment or "
                                  "step-template)"),
              std::string::npos)
        << refused.output;
}

} // namespace
