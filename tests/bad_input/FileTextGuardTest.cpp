// Stored queries of a folder someone else made, tried as an attacker would: texts that write,
// that run pragmas before or after a harmless first statement, that call the engine's internal
// functions, and that never end. On every path that runs a stored query (record sets, the value
// queries of the forms and the comment pages, the materials service) each is refused or stopped
// with a message naming the query and its file, and nothing outlives the refusal.

#include "forms/ShowFailure.h"
#include "forms/ValueQuery.h"
#include "intake/MaterialSet.h"
#include "intake/ScriptedUi.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "materials/MaterialConnection.h"
#include "records/QueryStepInProjectSet.h"
#include "records/StepToProcessSet.h"
#include "support/SampleProjectFixture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using intake::CDbValue;
using intake::ui::CScriptedUi;

void SetStoredQuery(intake::CDatabase& db, const std::wstring& name, const std::wstring& sql) {
    db.Execute(L"UPDATE StoredQuery SET Sql = :s WHERE Name = :n", {{L"s", sql}, {L"n", name}});
}

// A way a stored query of the sample project is run: the connection it runs on, its query, and
// the run (true when it gave its rows).
struct CPath {
    const char* label;
    std::function<std::shared_ptr<intake::CDatabase>(CSampleProject&)> connection;
    std::wstring query;
    std::wstring table; // that the attacks empty
    std::function<bool(const intake::CIntakeContext& ctx)> run;
};

// A connection of the fixture's, not owned.
std::shared_ptr<intake::CDatabase> Borrowed(intake::CDatabase& db) {
    return {std::shared_ptr<void>(), &db};
}

bool ReadAll(const intake::CIntakeContext& ctx, intake::CDatabase* db, const std::wstring& query) {
    return QueryRows(ctx, db, L"[" + query + L"]", {}, [](const intake::CStatement&) {});
}

std::vector<CPath> Paths() {
    return {
        {"record set", [](CSampleProject& p) { return Borrowed(p.ProjectDB()); },
         L"QryStepInProject", L"\"Process-To-Project\"",
         [](const intake::CIntakeContext& ctx) {
             CQueryStepInProjectSet set(ctx);
             if (!set.OpenSet()) {
                 ShowFailure(ctx, set); // as the form that opens it does
                 return false;
             }
             return true;
         }},
        {"value query of the new-step page",
         [](CSampleProject& p) { return Borrowed(p.ProjectDB()); }, L"QryStepInProject",
         L"\"Process-To-Project\"",
         [](const intake::CIntakeContext& ctx) {
             return ReadAll(ctx, SessionProjectDB(ctx), L"QryStepInProject");
         }},
        {"columns read around a stored query, as the forms' lists read them",
         [](CSampleProject& p) { return Borrowed(p.ProjectDB()); }, L"QryStepInProject",
         L"\"Process-To-Project\"",
         [](const intake::CIntakeContext& ctx) {
             return QueryStoredColumns(ctx, SessionProjectDB(ctx), L"[QryStepInProject]", L"StepID",
                                       {}, {}, [](const intake::CStatement&) {});
         }},
        {"value query of the comment area",
         [](CSampleProject& p) { return Borrowed(*p.StepDB(1)); },
         L"QryTblCommentDataForCommentTypeID", L"TblCommentData",
         [](const intake::CIntakeContext& ctx) {
             return QueryRows(ctx, SessionStepDB(ctx, 1), L"[QryTblCommentDataForCommentTypeID]",
                              {{L"pCommentTypeID", CDbValue{int64_t{-1}}}},
                              [](const intake::CStatement&) {});
         }},
        {"materials service",
         [](CSampleProject& p) {
             // The connection the service will share, opened first.
             const std::wstring file = p.Host().MaterialsDBFile;
             std::shared_ptr<intake::CDatabase> db = MaterialsConnection(file);
             if (!db->IsOpen()) {
                 db->OpenFile(file, L"");
             }
             return db;
         },
         L"QryMaterialCommonSet", L"KZMaterial",
         [](const intake::CIntakeContext&) {
             CMaterialSet* set = CMaterialSet::Instance();
             const bool opened = set->OpenSet(-1, L"") != 0;
             set->Destroy();
             return opened;
         }},
    };
}

// Runs `attack` as the path's query; the run fails with one message naming the query and the
// file, and the table the attack aims at keeps its rows.
void ExpectRefused(const CPath& path, const std::wstring& attack, const wchar_t* why) {
    CSampleProject project;
    CScriptedUi ui;
    const std::shared_ptr<intake::CDatabase> db = path.connection(project);
    const std::wstring count = L"SELECT count(*) FROM " + path.table;
    const CDbValue before = project.Value(*db, count);
    SetStoredQuery(*db, path.query, attack);

    EXPECT_FALSE(path.run(project.Context()));
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::wstring& text = ui.Messages()[0].text;
    EXPECT_NE(text.find(L"\"" + path.query + L"\""), std::wstring::npos) << intake::ToUtf8(text);
    EXPECT_NE(text.find(L"\"" + db->GetName() + L"\""), std::wstring::npos) << intake::ToUtf8(text);
    EXPECT_NE(text.find(why), std::wstring::npos) << intake::ToUtf8(text);
    EXPECT_EQ(project.Value(*db, count), before);
}

TEST(FileTextGuard, WritesAndSecondStatementsAreRefusedOnEveryPath) {
    for (const CPath& path : Paths()) {
        SCOPED_TRACE(path.label);
        const std::wstring attacks[][2] = {
            {L"DELETE FROM " + path.table, L"does not only read rows"},
            {L"WITH x AS (SELECT 1) DELETE FROM " + path.table, L"does not only read rows"},
            {L"SELECT 1 AS StepID; DELETE FROM " + path.table, L"more than one statement"},
            {L"SELECT 1 AS StepID;\n-- a note\n; /* and */ DELETE FROM " + path.table,
             L"more than one statement"},
        };
        for (const auto& [attack, why] : attacks) {
            SCOPED_TRACE(intake::ToUtf8(attack));
            ExpectRefused(path, attack, why.c_str());
        }
    }
}

TEST(FileTextGuard, EngineFunctionsOffTheListAndOtherDatabasesAreRefused) {
    const std::pair<std::wstring, const wchar_t*> attacks[] = {
        {L"SELECT length(rtreenode(2, x'0000ffff')), 0, 0", L"rtreenode"},
        {L"SELECT fts3_tokenizer('simple') AS StepID", L"fts3_tokenizer"},
        {L"SELECT load_extension('/tmp/x.so') AS StepID", L"load_extension"},
        {L"SELECT sqlite_version() AS StepID", L"sqlite_version"},
        {L"ATTACH DATABASE 'evil.db' AS evil", L"attaches"},
        {L"SELECT * FROM temp.sqlite_temp_master", L"another database"},
    };
    const CPath path = Paths()[0];
    for (const auto& [attack, why] : attacks) {
        SCOPED_TRACE(intake::ToUtf8(attack));
        ExpectRefused(path, attack, why);
    }
}

TEST(FileTextGuard, ListedFunctionsRecursionAndTheSchemasQueriesStillRun) {
    CSampleProject project;
    const intake::CIntakeContext& ctx = project.Context();
    CScriptedUi ui;
    SetStoredQuery(project.ProjectDB(), L"QryStepInProject",
                   L"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) "
                   L"SELECT max(x) AS StepID, upper('a') AS StepName, coalesce(NULL, 1) AS "
                   L"ProcessID, '' AS ProcessName, '' AS ProcessVersionName, 1 AS ProjectID "
                   L"FROM n WHERE 'ab' LIKE 'a%'");
    CQueryStepInProjectSet steps(ctx);
    ASSERT_TRUE(steps.OpenSet());
    EXPECT_EQ(steps.m_StepID, 3);
    CStepToProcessSet links(ctx);
    EXPECT_TRUE(links.OpenSet(1));
    EXPECT_TRUE(ui.Messages().empty());
}

// A pragma is refused before it runs, whether it is the text or follows a harmless first
// statement: no profile file, no read-only connection, no other default for files opened later.
TEST(FileTextGuard, PragmasInAndAfterAStoredQueryChangeNothing) {
    for (const CPath& path : Paths()) {
        SCOPED_TRACE(path.label);
        CTempDir other;
        const std::string profile = other.File("profile.log");
        const std::wstring pragmas[] = {
            L"PRAGMA cipher_profile = '" + intake::FromUtf8(profile) + L"'",
            L"SELECT 1 AS StepID; PRAGMA cipher_profile = '" + intake::FromUtf8(profile) + L"'",
            L"PRAGMA query_only = 1",
            L"SELECT 1 AS StepID; PRAGMA query_only = 1",
            L"PRAGMA cipher_default_use_hmac = OFF",
            L"SELECT 1 AS StepID; PRAGMA cipher_default_use_hmac = OFF",
        };
        for (const std::wstring& pragma : pragmas) {
            SCOPED_TRACE(intake::ToUtf8(pragma));
            CSampleProject project;
            CScriptedUi ui;
            {
                intake::CDatabase encrypted;
                encrypted.OpenFile(other.WFile("before.db"), L"secret", true);
                encrypted.Execute(L"CREATE TABLE IF NOT EXISTS t (x)");
            }
            const std::shared_ptr<intake::CDatabase> db = path.connection(project);
            SetStoredQuery(*db, path.query, pragma);
            EXPECT_FALSE(path.run(project.Context()));
            ASSERT_EQ(ui.Messages().size(), 1u);
            EXPECT_NE(ui.Messages()[0].text.find(L"\"" + path.query + L"\""), std::wstring::npos);
            EXPECT_FALSE(std::filesystem::exists(profile));
            // Later writes of the component go through, on the same connection.
            db->Execute(L"UPDATE StoredQuery SET Sql = Sql WHERE Name = :n", {{L"n", path.query}});
            // Files opened later, old and new, open with their keys as before.
            intake::CDatabase again;
            EXPECT_NO_THROW(again.OpenFile(other.WFile("before.db"), L"secret"));
            {
                intake::CDatabase made;
                made.OpenFile(other.WFile("after.db"), L"secret", true);
                made.Execute(L"CREATE TABLE IF NOT EXISTS t (x)");
            }
            intake::CDatabase reopened;
            EXPECT_NO_THROW(reopened.OpenFile(other.WFile("after.db"), L"secret"));
            EXPECT_FALSE(std::filesystem::exists(profile));
        }
    }
}

TEST(FileTextGuard, AnEndlessRecursiveQueryIsStoppedWithAMessage) {
    // One that never gives a row (a step that never returns) and one whose rows never end.
    const std::wstring endless =
        L"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x AS StepID, "
        L"'' AS StepName, 0 AS ProcessID, '' AS ProcessName, '' AS ProcessVersionName, "
        L"0 AS ProjectID FROM n";
    const std::pair<size_t, std::wstring> cases[] = {
        {0, endless + L" WHERE x = 0"}, // the record set would keep every row
        {1, endless},
        {1, endless + L" WHERE x = 0"},
    };
    const std::vector<CPath> paths = Paths();
    for (const auto& [p, text] : cases) {
        SCOPED_TRACE(paths[p].label);
        CSampleProject project;
        CScriptedUi ui;
        SetStoredQuery(project.ProjectDB(), L"QryStepInProject", text);
        EXPECT_FALSE(paths[p].run(project.Context()));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].text.find(L"\"QryStepInProject\" of the database file \"" +
                                             project.ProjectDB().GetName() +
                                             L"\" was stopped: it ran longer than 3 seconds."),
                  std::wstring::npos)
            << intake::ToUtf8(ui.Messages()[0].text);
        // The connection serves the component's own statements as before.
        EXPECT_NO_THROW(
            project.ProjectDB().Execute(L"UPDATE Project SET ProjectName = ProjectName"));
    }
}

} // namespace

TEST(FileTextGuard, AStoredQueryOfAFileAttachedToASaveReadsThatFileAlone) {
    CSampleProject project;
    CScriptedUi ui;
    const std::wstring query = L"QryTblCommentDataForCommentTypeID";
    // The step's file as a save attaches it to the project's connection.
    intake::CDatabase& connection = project.ProjectDB();
    connection.Attach(project.WFile("STEP_1.WC"), L"", "step");
    {
        const std::unique_ptr<intake::CDatabase> step = connection.SchemaView("step");
        SetStoredQuery(*project.StepDB(1), query, L"SELECT StepName FROM Step");
        std::vector<std::wstring> names;
        EXPECT_TRUE(
            QueryRows(project.Context(), step.get(), L"[" + query + L"]", {},
                      [&](const intake::CStatement& row) { names.push_back(ColumnText(row, 0)); }));
        EXPECT_EQ(names, std::vector<std::wstring>{L"START"});

        SetStoredQuery(*project.StepDB(1), query, L"SELECT * FROM main.\"Process-To-Project\"");
        EXPECT_FALSE(ReadAll(project.Context(), step.get(), query));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].text.find(L"another database"), std::wstring::npos)
            << intake::ToUtf8(ui.Messages()[0].text);
    }
    connection.Detach("step");
}
