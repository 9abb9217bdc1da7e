// The engine with its encryption calls, to make files as it makes them.
#define SQLITE_HAS_CODEC 1

#include "DbFixture.h"
#include "intake/Text.h"
#include "platform/db/Criteria.h"
#include "platform/db/KeyDerivation.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sqlcipher/sqlite3.h>

using intake::CConnectString;
using intake::CDatabase;
using intake::CDbError;
using intake::CDbValue;

namespace {

TEST(ConnectString, SplitsPathAndPassword) {
    struct Case {
        std::wstring text, path, password;
    };
    // In the third case the password itself holds a semicolon and an equals sign: it runs up to
    // the closing semicolon, giving "se;cr=et", where splitting at each semicolon would give "se".
    // Missing parts come back empty.
    const Case cases[] = {
        {L";DATABASE=/p/a.db;PWD=secret;", L"/p/a.db", L"secret"},
        {L";DATABASE=/p/a.db;PWD=;", L"/p/a.db", L""},
        {L";DATABASE=/p/a b.db;PWD=se;cr=et;", L"/p/a b.db", L"se;cr=et"},
        {L"DATABASE=/p/a.db", L"/p/a.db", L""},
        {L";PWD=x;", L"", L"x"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        const CConnectString parts = CConnectString::Parse(c.text);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.password, c.password);
    }
    EXPECT_EQ(CConnectString::Make(L"/x.db", L"pw"), L";DATABASE=/x.db;PWD=pw;");
}

TEST(Database, OpeningAMissingFileFailsWithAText) {
    CTempDir dir;
    CDatabase db;
    try {
        db.Open(CConnectString::Make(dir.WFile("missing.db"), L""));
        // Reached only if the open did not throw. The text must name the file, so a user can tell
        // which one is missing.
        FAIL();
    } catch (const CDbError& e) {
        EXPECT_NE(e.Text().find(L"missing.db"), std::wstring::npos);
    }
    EXPECT_FALSE(db.IsOpen());
}

TEST(Database, AFileThatIsNotADatabaseIsRefused) {
    CTempDir dir;
    std::ofstream(dir.File("junk.db")) << "this is not a database file, only some text......";
    CDatabase db;
    EXPECT_THROW(db.OpenFile(dir.WFile("junk.db"), L""), CDbError);
    // A refused open must leave the object closed, not holding a half-open file.
    EXPECT_FALSE(db.IsOpen());
}

TEST(Database, EncryptedFileNeedsItsPassword) {
    CTempDir dir;
    const std::wstring path = dir.WFile("secret.db");
    {
        // The block closes the connection before the raw bytes are read, so what was written is in
        // the file.
        CDatabase db;
        db.OpenFile(path, L"0123456789", true);
        db.Execute(L"CREATE TABLE T (X TEXT); INSERT INTO T VALUES ('hidden value')");
    }
    std::ifstream raw(dir.File("secret.db"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), {});
    EXPECT_EQ(bytes.find("hidden value"), std::string::npos);
    // An unencrypted SQLite file begins with this text, so its absence shows that the header is
    // encrypted too and not just the rows.
    EXPECT_EQ(bytes.find("SQLite format"), std::string::npos);

    // No password and a wrong one are both refused, and neither error may repeat the right one.
    for (const wchar_t* wrong : {L"", L"wrong-pass"}) {
        CDatabase db;
        try {
            db.OpenFile(path, wrong);
            FAIL() << "opened with a wrong password";
        } catch (const CDbError& e) {
            EXPECT_EQ(e.Text().find(L"0123456789"), std::wstring::npos);
        }
    }
    CDatabase db;
    db.Open(CConnectString::Make(path, L"0123456789"));
    EXPECT_EQ(QueryValue(db, L"SELECT X FROM T"), CDbValue(std::wstring(L"hidden value")));
}

// Opens `path` with the engine keyed by the passphrase itself (its own derivation) and runs
// `sql`; false when the engine cannot read the file.
bool EngineKeyedExec(const std::string& path, const std::string& password, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The key has to be set after opening and before the first statement. Setting it does not test
    // it: a wrong key shows when the file is first read, so the result of the statement is what
    // counts.
    sqlite3_key(db, password.data(), static_cast<int>(password.size()));
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

TEST(Database, EncryptedFilesOpenBothWaysWithTheEngineOwnKeying) {
    CTempDir dir;
    // Made by the engine from the passphrase, read through the layer's derived key...
    ASSERT_TRUE(EngineKeyedExec(dir.File("engine.db"), "pässword",
                                "CREATE TABLE T (X); INSERT INTO T VALUES ('by the engine')"));
    CDatabase db;
    // The password has a letter outside ASCII, eight characters in nine UTF-8 bytes, so both sides
    // agree only if the layer derives its key from the same bytes the engine is given.
    db.OpenFile(dir.WFile("engine.db"), L"pässword");
    EXPECT_EQ(QueryValue(db, L"SELECT X FROM T"), CDbValue(std::wstring(L"by the engine")));
    db.Close();
    // ...and made by the layer, read by the engine.
    db.OpenFile(dir.WFile("layer.db"), L"pässword", true);
    db.Execute(L"CREATE TABLE T (X); INSERT INTO T VALUES ('by the layer')");
    db.Close();
    EXPECT_TRUE(EngineKeyedExec(dir.File("layer.db"), "pässword", "SELECT X FROM T"));
    // Shows that the success above depends on the password.
    EXPECT_FALSE(EngineKeyedExec(dir.File("layer.db"), "other", "SELECT X FROM T"));
}

TEST(Database, TheKeyIsDerivedOncePerPasswordAndFile) {
    CTempDir dir;
    for (const char* name : {"a.db", "b.db"}) {
        CDatabase db;
        db.OpenFile(dir.WFile(name), L"secret-1", true);
        db.Execute(L"CREATE TABLE T (X)");
    }
    // Counted after both files are made, so the derivations their making needed are already
    // included.
    const size_t before = intake::KeyDerivationCount();
    for (int i = 0; i < 3; ++i) {
        CDatabase db;
        db.OpenFile(dir.WFile("a.db"), L"secret-1");
    }
    EXPECT_EQ(intake::KeyDerivationCount(), before); // made in this process: known already
    CDatabase other;
    EXPECT_THROW(other.OpenFile(dir.WFile("a.db"), L"secret-2"), CDbError);
    EXPECT_THROW(other.OpenFile(dir.WFile("a.db"), L"secret-2"), CDbError);
    // Two failed attempts add one derivation: the result for a wrong password is remembered as
    // well, and the second try is refused without deriving again.
    EXPECT_EQ(intake::KeyDerivationCount(), before + 1); // a wrong password once, too
    // The same object can be used after failed opens. The two files share a password but not a
    // salt, so each has a key of its own.
    other.OpenFile(dir.WFile("b.db"), L"secret-1");
    EXPECT_EQ(intake::KeyDerivationCount(), before + 1); // its own salt, derived at its making
}

TEST(Database, PlainFileWithoutPasswordIsOrdinarySqlite) {
    CTempDir dir;
    {
        CDatabase db;
        db.OpenFile(dir.WFile("plain.db"), L"", true);
        db.Execute(L"CREATE TABLE T (X)");
    }
    std::ifstream raw(dir.File("plain.db"), std::ios::binary);
    // The SQLite header is 16 bytes, this text and a closing NUL. Reading 15 leaves the NUL out,
    // so the strings compare equal.
    std::string head(15, '\0');
    raw.read(head.data(), 15);
    EXPECT_EQ(head, "SQLite format 3");
}

TEST(Database, ExecuteBindsNamedParameters) {
    CTempDir dir;
    CDatabase db;
    db.OpenFile(dir.WFile("p.db"), L"", true);
    db.Execute(L"CREATE TABLE T (A INTEGER, B TEXT)");
    // The value would end the string and drop the table if it were pasted into the statement.
    // Bound as a parameter, it is stored and read back as it is.
    db.Execute(L"INSERT INTO T VALUES (:a, :b)",
               {{L"a", int64_t{5}}, {L"b", std::wstring(L"x'); DROP TABLE T; --")}});
    EXPECT_EQ(QueryValue(db, L"SELECT B FROM T WHERE A = 5"),
              CDbValue(std::wstring(L"x'); DROP TABLE T; --")));
    EXPECT_THROW(db.Execute(L"SELEKT 1"), CDbError);
}

TEST(Database, StoredQueriesByName) {
    CTempDir dir;
    CDatabase db;
    db.OpenFile(dir.WFile("q.db"), L"", true);
    db.CreateQueryDef({L"QryOne", L"SELECT 1 AS One", L""});
    // Found despite the brackets and the different case, so callers may write a query's name
    // either way.
    EXPECT_EQ(db.GetQueryDef(L"[qryone]").sql, L"SELECT 1 AS One");
    EXPECT_THROW(db.GetQueryDef(L"QryTwo"), CDbError);
}

TEST(DatabasePassword, ComesFromTheEnvironmentThenTheSettingsFile) {
    CTempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    ::unsetenv("INTAKE_DATABASE_PASSWORD");
    // The settings folder points at an empty temporary one, so a settings file of the user running
    // the tests has no effect.
    EXPECT_EQ(intake::DatabasePassword(), L"");
    std::filesystem::create_directories(dir.File("intake"));
    std::ofstream(dir.File("intake/intake.conf")) << "# settings\nDatabasePassword=from-file\n";
    // The call before this one found nothing, so the answer is not remembered: the settings are
    // looked at anew on each call.
    EXPECT_EQ(intake::DatabasePassword(), L"from-file");
    ::setenv("INTAKE_DATABASE_PASSWORD", "from-env", 1);
    // The settings file is still there, so this shows that the environment wins when both are set.
    EXPECT_EQ(intake::DatabasePassword(), L"from-env");
    ::unsetenv("INTAKE_DATABASE_PASSWORD");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Criteria, EvaluatesAgainstARow) {
    const std::map<std::wstring, CDbValue> row = {
        {L"Name", std::wstring(L"Nitrogen")},
        {L"Qty", int64_t{2}},
        {L"Price", CDbValue{}},
        {L"Ratio", 0.5},
        {L"Code", std::wstring(L"N2")},
    };
    const auto lookup = [&](const std::wstring& c) {
        const auto at = row.find(c);
        if (at == row.end()) {
            // An unknown column throws, while a known column without a value returns null. The
            // criteria must keep the two apart: Price gives no match, Unknown gives an error.
            throw CDbError(L"no column " + c);
        }
        return at->second;
    };
    struct Case {
        std::wstring criteria;
        bool matches;
    };
    // Text compares without regard to case. A comparison with null is neither true nor false, and
    // Not leaves it so, so both [Price] = 1 and its negation match nothing. In Like, * stands for
    // any run, ? for one character, # for a digit and [A-N] for a range: "N2" fits [A-N]# because
    // N is in the range and 2 is a digit. A table name before the column is dropped, so Item.Qty
    // looks up Qty.
    const Case cases[] = {
        {L"[Name] = \"NITROGEN\"", true},
        {L"Name = 'nitrogen'", true},
        {L"[Qty] = 2 And [Ratio] < 1", true},
        {L"[Qty] > 2 Or [Ratio] >= 0.5", true},
        {L"Not [Qty] = 2", false},
        {L"[Qty] <> 2", false},
        {L"[Price] Is Null", true},
        {L"[Price] Is Not Null", false},
        {L"[Price] = 1", false},
        {L"Not ([Price] = 1)", false}, // unknown stays unknown
        {L"[Name] Like \"nit*\"", true},
        {L"[Name] Like \"?itrogen\"", true},
        {L"[Name] Not Like \"*gen\"", false},
        {L"[Code] Like \"[A-N]#\"", true},
        {L"[Code] Like \"[!A-N]#\"", false},
        {L"[Qty] = -2", false},
        {L"[T].[Qty] = 2", true},
        {L"Item.Qty = 2", true},
        {L"[Name] = \"Say \"\"hi\"\"\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::CCriteria(c.criteria).Matches(lookup), c.matches)
            << intake::ToUtf8(c.criteria);
    }
    EXPECT_THROW(intake::CCriteria(L"[Unknown] = 1").Matches(lookup), CDbError);
}

TEST(Criteria, RefusesWhatIsOutsideTheGrammar) {
    const wchar_t* bad[] = {
        L"",          L"[Name] =",    L"[Name] = \"open", L"([Qty] = 1", L"[Qty] = 1)",
        L"[Qty] ; 1", L"[Name] Is 3", L"[Qty] = 1 And",   L"[Name",      L"= 1",
    };
    for (const wchar_t* text : bad) {
        // The constructor itself must throw, before any row is seen. The braces matter: with
        // parentheses the statement would declare a new variable called text.
        EXPECT_THROW(intake::CCriteria{text}, CDbError) << intake::ToUtf8(text);
    }
    // Ten thousand open parentheses must end in an ordinary error and not exhaust the stack, so
    // nesting has to be limited.
    std::wstring deep(10000, L'(');
    EXPECT_THROW(intake::CCriteria{deep}, CDbError);
}

TEST(Criteria, LikeIsLinearOnHostilePatterns) {
    // With nine stars over 5000 equal letters and no b to end on, a matcher that retries every way
    // of sharing out the letters would practically never finish. The second pattern differs in its
    // last letter alone and matches.
    const std::wstring text(5000, L'a');
    EXPECT_FALSE(intake::LikeMatch(text, L"*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(intake::LikeMatch(text, L"*a*a*a*a*a*a*a*a*a"));
}

} // namespace
