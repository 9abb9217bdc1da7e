// intake-db's server commands as a user runs them, against a throw-away PostgreSQL cluster named
// by INTAKE_TEST_PG_URI (a libpq URI of a maintenance database, as a superuser): project and
// sample into an empty database, a file project imported and exported back, and the refusals.
// Each test makes a database of its own there and drops it at the end; the results are read
// through the record layer on both engines.

#include "PgConnection.h"
#include "RunProgram.h"
#include "SampleProject.h"
#include "intake/Database.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/ServerUri.h"
#include "support/TempDir.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A value with the type the engine gave it, so an integer 1 and a floating 1.0 differ.
std::string Typed(const intake::CDbValue& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return "i" + std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        char text[40];
        std::snprintf(text, sizeof text, "r%.17g", *d);
        return text;
    }
    if (const auto* s = std::get_if<std::wstring>(&value)) {
        return "t'" + intake::ToUtf8(*s) + "'";
    }
    return "null";
}

std::vector<std::string> TypedRows(intake::CDatabase& db, const std::string& sql) {
    intake::CStatement statement(db.Handle(), sql);
    std::vector<std::string> rows;
    while (statement.Step()) {
        std::string row;
        for (int c = 0; c < statement.ColumnCount(); ++c) {
            row += (c == 0 ? "" : "|") + Typed(statement.Column(c));
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Names(intake::CDatabase& db, const std::string& sql) {
    std::vector<std::string> names;
    intake::CStatement statement(db.Handle(), sql);
    while (statement.Step()) {
        names.push_back(intake::ToUtf8(std::get<std::wstring>(statement.Column(0))));
    }
    return names;
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Every table of a database file: its rows with their row keys and typed values, in row-key
// order (the id counters by name, their order being the engine's own).
std::map<std::string, std::vector<std::string>> FileTables(const std::string& path,
                                                           const std::string& password) {
    intake::CDatabase db;
    db.OpenFile(intake::FromUtf8(path), intake::FromUtf8(password));
    std::map<std::string, std::vector<std::string>> tables;
    for (const std::string& table :
         Names(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        tables[table] =
            TypedRows(db, table == "sqlite_sequence"
                              ? "SELECT name, seq FROM sqlite_sequence ORDER BY name"
                              : "SELECT rowid, * FROM " + Quoted(table) + " ORDER BY rowid");
    }
    return tables;
}

// A file project's databases by file name.
std::map<std::string, std::map<std::string, std::vector<std::string>>>
FolderTables(const std::string& folder, const std::string& password) {
    std::map<std::string, std::map<std::string, std::vector<std::string>>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = FileTables(entry.path().string(), password);
    }
    return files;
}

std::string SchemaOf(const std::string& file) {
    if (file == "Project.db" || file == "Materials.db" || file == "Equipment.db") {
        std::string schema = file.substr(0, file.size() - 3);
        schema[0] = static_cast<char>(std::tolower(schema[0]));
        return schema;
    }
    if (file == "StepTemplate.WC") {
        return "step_template";
    }
    return "step_" + file.substr(5, file.size() - 8);
}

class IntakeDbServerTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string uri = TestServerUri();
        if (uri.empty()) {
            GTEST_SKIP() << kNoTestServer;
        }
        m_server.emplace(uri);
        m_uri = intake::WithDatabase(uri, m_server->Name());
    }

    // The tool, with no database password configured unless `password` is given.
    ProgramResult Tool(std::vector<std::string> arguments, const std::string& password = {}) {
        return RunIntakeDb(std::move(arguments), dir.Path(), password);
    }

    // The server's database through the record layer, working in `schema`.
    std::unique_ptr<intake::CDatabase> Server(const std::string& schema) {
        auto db = std::make_unique<intake::CDatabase>();
        db->Open(intake::FromUtf8(m_uri + (m_uri.find('?') == std::string::npos ? "?" : "&") +
                                  "schema=" + schema));
        return db;
    }

    // What the database holds beside the server's own: schemas, and tables of public.
    std::vector<std::string> Held() {
        return m_server->Connection()
            .Query("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND "
                   "nspname NOT IN ('information_schema', 'public') UNION ALL "
                   "SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace")
            .rows;
    }

    // Every table of every database of the folder has its rows on the server with the same
    // row keys (_rowid_), ids, values and types, in the same order; the stored queries are the
    // server's own texts and are only counted.
    void ExpectServerHolds(const std::string& folder, const std::string& password = {}) {
        for (const auto& [file, tables] : FolderTables(folder, password)) {
            const std::unique_ptr<intake::CDatabase> server = Server(SchemaOf(file));
            for (const auto& [table, rows] : tables) {
                if (table == "sqlite_sequence") {
                    continue;
                }
                SCOPED_TRACE(file + " " + table);
                intake::CDatabase db;
                db.OpenFile(intake::FromUtf8(folder + "/" + file), intake::FromUtf8(password));
                intake::CStatement columns(db.Handle(), "SELECT * FROM " + Quoted(table));
                std::string list = "\"_rowid_\"";
                for (int c = 0; c < columns.ColumnCount(); ++c) {
                    list += ", " + Quoted(intake::ToUtf8(columns.ColumnName(c)));
                }
                const std::vector<std::string> held = TypedRows(
                    *server, "SELECT " + list + " FROM " + Quoted(table) + " ORDER BY \"_rowid_\"");
                if (table == "StoredQuery") {
                    EXPECT_EQ(held.size(), rows.size());
                } else {
                    EXPECT_EQ(held, rows);
                }
            }
        }
    }

    CTempDir dir;
    std::optional<CPgScratchDatabase> m_server;
    std::string m_uri;
};

// The sample as files, on the server, and back as files: every row of every table of every
// database, step files included, as the file engine reads them; plain and encrypted.
TEST_F(IntakeDbServerTest, SampleImportedAndExportedBackKeepsEveryRowOfEveryDatabase) {
    for (const std::string password : {"", "correct horse"}) {
        SCOPED_TRACE("password \"" + password + "\"");
        if (!password.empty()) {
            SetUp(); // a database of its own
        }
        const std::string original = dir.File("original" + password.substr(0, 1));
        const std::string exported = dir.File("exported" + password.substr(0, 1));
        ASSERT_EQ(Tool({"sample", original}, password).status, 0);

        const ProgramResult imported = Tool({"import", original, m_uri}, password);
        ASSERT_EQ(imported.status, 0) << imported.output;
        EXPECT_NE(imported.output.find("Imported the project"), std::string::npos);
        ExpectServerHolds(original, password);

        const ProgramResult back = Tool({"export", m_uri, exported}, password);
        ASSERT_EQ(back.status, 0) << back.output;
        const auto before = FolderTables(original, password);
        const auto after = FolderTables(exported, password);
        ASSERT_EQ(after.size(), 8u); // four databases, the template and four steps
        ASSERT_GT(before.at("STEP_2.WC").at("UnitProcedure").size(), 1u);
        ASSERT_GT(before.at("Materials.db").at("KZMaterial").size(), 1u);
        for (const auto& [file, tables] : before) {
            ASSERT_TRUE(after.contains(file)) << file;
            for (const auto& [table, rows] : tables) {
                ASSERT_TRUE(after.at(file).contains(table)) << file << " " << table;
                EXPECT_EQ(after.at(file).at(table), rows) << file << " " << table;
            }
            EXPECT_EQ(after.at(file).size(), tables.size()) << file;
        }
        // Private as the tool's other projects; nothing left beside it.
        EXPECT_EQ(fs::status(exported).permissions() & fs::perms::all, fs::perms::owner_all);
        for (const auto& entry : fs::directory_iterator(exported)) {
            EXPECT_EQ(entry.status().permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << entry.path();
        }
        size_t beside = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) {
            ++beside;
        }
        EXPECT_EQ(beside, password.empty() ? 2u : 4u);
    }
}

// New rows on the server take ids and row keys past those the file used.
TEST_F(IntakeDbServerTest, ImportedIdentitiesGoOnPastTheFilesIds) {
    const std::string folder = dir.File("sample");
    ASSERT_EQ(Tool({"sample", folder}).status, 0);
    ASSERT_EQ(Tool({"import", folder, m_uri}).status, 0);
    const std::unique_ptr<intake::CDatabase> project = Server("project");
    project->Execute(
        L"INSERT INTO \"TblUOMSet\" (\"UOMSetName\", \"ReadOnly\") VALUES ('Mine', 0)");
    project->Execute(L"INSERT INTO \"TblCommentLibrary\" (\"Description\") VALUES ('Mine')");
    intake::CDatabase file;
    file.OpenFile(intake::FromUtf8(folder + "/Project.db"), L"");
    file.Execute(L"INSERT INTO TblUOMSet (UOMSetName, ReadOnly) VALUES ('Mine', 0)");
    file.Execute(L"INSERT INTO TblCommentLibrary (Description) VALUES ('Mine')");
    const std::pair<const char*, const char*> reads[] = {
        {"SELECT _rowid_, UOMSetID FROM TblUOMSet WHERE UOMSetName = 'Mine'",
         "SELECT \"_rowid_\", \"UOMSetID\" FROM \"TblUOMSet\" WHERE \"UOMSetName\" = 'Mine'"},
        {"SELECT _rowid_, CommentTypeID FROM TblCommentLibrary WHERE Description = 'Mine'",
         "SELECT \"_rowid_\", \"CommentTypeID\" FROM \"TblCommentLibrary\" "
         "WHERE \"Description\" = 'Mine'"},
    };
    for (const auto& [onFile, onServer] : reads) {
        EXPECT_EQ(TypedRows(*project, onServer), TypedRows(file, onFile)) << onFile;
        EXPECT_EQ(TypedRows(file, onFile).size(), 1u) << onFile;
    }
}

// project URI and sample URI: the blank project the host makes in a folder, and the sample, on
// the server with every row their files have.
TEST_F(IntakeDbServerTest, ProjectAndSampleAreWhatTheirFoldersHold) {
    struct Case {
        const char* command;
        void (*make)(const std::wstring& folder, const std::wstring& password, bool replace);
        const char* message;
        size_t steps;
    };
    const Case cases[] = {
        {"project", intake::CreateSampleProject, "Created the blank project in the server database",
         1},
        {"sample", intake::CreateDemoProject, "Created the sample project in the server database",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetUp(); // a database of its own
        const ProgramResult made = Tool({c.command, m_uri});
        ASSERT_EQ(made.status, 0) << made.output;
        EXPECT_NE(made.output.find(c.message), std::string::npos) << made.output;
        const std::string folder = dir.File(c.command);
        c.make(intake::FromUtf8(folder), L"", false);
        ExpectServerHolds(folder);
        const std::unique_ptr<intake::CDatabase> project = Server("project");
        EXPECT_EQ(TypedRows(*project, "SELECT count(*) FROM \"ProjectStep\""),
                  std::vector<std::string>{"i" + std::to_string(c.steps)});
        const std::unique_ptr<intake::CDatabase> start = Server("step_1");
        EXPECT_EQ(TypedRows(*start, "SELECT \"UnitProcedureName\" FROM \"UnitProcedure\""),
                  std::vector<std::string>{"t'START'"});
    }
}

// Two imports into one empty database at once: one project arrives whole, the other import is
// refused and leaves nothing of its own.
TEST_F(IntakeDbServerTest, OfTwoImportsAtOnceOneArrivesWhole) {
    const std::string first = dir.File("first");
    const std::string second = dir.File("second");
    ASSERT_EQ(Tool({"sample", first}).status, 0);
    ASSERT_EQ(Tool({"sample", second}).status, 0);
    {
        // The second folder's project differs, so the rows show whose import arrived.
        intake::CDatabase db;
        db.OpenFile(intake::FromUtf8(second + "/Project.db"), L"");
        db.Execute(L"UPDATE Project SET ProjectName = 'Second'");
    }
    ProgramResult results[2];
    std::thread other([&] { results[1] = Tool({"import", second, m_uri}); });
    results[0] = Tool({"import", first, m_uri});
    other.join();
    EXPECT_EQ(results[0].status + results[1].status, 1) << results[0].output << results[1].output;
    const std::string& winner = results[0].status == 0 ? first : second;
    const ProgramResult& loser = results[0].status == 0 ? results[1] : results[0];
    EXPECT_NE(loser.output.find("is not empty: it holds the schema"), std::string::npos)
        << loser.output;
    ExpectServerHolds(winner);
}

// What is refused changes nothing: the database stays as it was, the folder too.
TEST_F(IntakeDbServerTest, RefusalsChangeNothing) {
    const std::string sample = dir.File("sample");
    ASSERT_EQ(Tool({"sample", sample}).status, 0);
    const std::string full = dir.File("full");
    fs::create_directory(full);
    std::ofstream(full + "/note.txt") << "mine";
    // The test's URI with a password beside its user.
    std::string withPassword = m_uri;
    const size_t authority = withPassword.find("://") + 3;
    const size_t at = withPassword.find('@', authority);
    if (at != std::string::npos && at < withPassword.find('/', authority)) {
        withPassword.insert(at, ":s3cret");
    } else {
        withPassword.insert(authority, "intake:s3cret@");
    }
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"a URI with a password", {"project", withPassword}, "holds no password"},
        {"import with a password", {"import", sample, withPassword}, "holds no password"},
        {"export with a password", {"export", withPassword, dir.File("out")}, "holds no password"},
        {"export of an empty database", {"export", m_uri, dir.File("out")}, "holds no project"},
        {"import of no project", {"import", full, m_uri}, "holds no project"},
    };
    for (const Case& c : cases) {
        const ProgramResult result = Tool(c.arguments);
        EXPECT_EQ(result.status, 1) << c.what << ": " << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.what << result.output;
        EXPECT_EQ(result.output.find("s3cret"), std::string::npos) << c.what;
        EXPECT_EQ(Held(), std::vector<std::string>{}) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir.File("out")));

    // A database that holds anything is no target, a table of public as much as a project.
    m_server->Connection().Execute("CREATE TABLE public.notes (line text)");
    for (const auto& arguments :
         {std::vector<std::string>{"project", m_uri}, std::vector<std::string>{"sample", m_uri},
          std::vector<std::string>{"import", sample, m_uri}}) {
        const ProgramResult result = Tool(arguments);
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_NE(result.output.find("is not empty: it holds the table \"public.notes\""),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(Held(), std::vector<std::string>{"notes"});
    }
    m_server->Connection().Execute("DROP TABLE public.notes");
    ASSERT_EQ(Tool({"import", sample, m_uri}).status, 0);
    const std::vector<std::string> project = Held();
    const ProgramResult again = Tool({"project", m_uri});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("it holds the schema"), std::string::npos) << again.output;
    EXPECT_EQ(Held(), project);

    // An export never goes into a folder that holds something, nor over a file.
    std::ofstream(dir.File("file.txt")) << "mine";
    for (const std::string& target : {full, dir.File("file.txt")}) {
        const ProgramResult result = Tool({"export", m_uri, target});
        EXPECT_EQ(result.status, 1) << target;
        EXPECT_NE(result.output.find("exists and is not an empty folder"), std::string::npos)
            << result.output;
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(full), fs::directory_iterator()),
              std::vector<fs::path>{full + "/note.txt"});
    // An empty folder is taken.
    fs::create_directory(dir.File("empty"));
    EXPECT_EQ(Tool({"export", m_uri, dir.File("empty")}).status, 0);
    EXPECT_TRUE(fs::exists(dir.File("empty/STEP_4.WC")));

    // A failure half way through the files leaves no folder, nor anything beside it.
    const std::vector<fs::path> before(fs::directory_iterator(dir.Path()),
                                       fs::directory_iterator());
    m_server->Connection().Execute("INSERT INTO step_3.\"StoredQuery\" (\"Name\", \"Sql\") "
                                   "VALUES ('QryMine', 'SELECT 1')");
    const ProgramResult strange = Tool({"export", m_uri, dir.File("out")});
    EXPECT_EQ(strange.status, 1);
    EXPECT_NE(strange.output.find("The stored query \"QryMine\" of the schema \"step_3\" is not "
                                  "one of the component's own"),
              std::string::npos)
        << strange.output;
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.Path()), fs::directory_iterator()),
              before);
    m_server->Connection().Execute("DELETE FROM project.\"ProjectStep\" WHERE \"StepID\" = 4");
    const ProgramResult orphan = Tool({"export", m_uri, dir.File("out")});
    EXPECT_NE(orphan.output.find("The schema \"step_4\" belongs to no step of the project"),
              std::string::npos)
        << orphan.output;
    EXPECT_FALSE(fs::exists(dir.File("out")));
}

// A step and its file go together: one without the other, or a file that cannot be read half
// way through, and the server database stays empty.
TEST_F(IntakeDbServerTest, AnImportThatCannotBeWholeLeavesTheDatabaseEmpty) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& folder);
        const char* message;
    };
    const Case cases[] = {
        {"a step without its file",
         [](const std::string& folder) { fs::remove(folder + "/STEP_3.WC"); },
         "The step 3 of the project has no step file"},
        {"a step file of no step",
         [](const std::string& folder) {
             fs::copy_file(folder + "/STEP_2.WC", folder + "/STEP_9.WC");
         },
         "STEP_9.WC\" belongs to no step of the project"},
        {"the last step file corrupt",
         [](const std::string& folder) {
             std::ofstream(folder + "/STEP_4.WC", std::ios::trunc) << std::string(8192, 'x');
         },
         "STEP_4.WC"},
        {"a text where the server keeps numbers",
         [](const std::string& folder) {
             intake::CDatabase db;
             db.OpenFile(intake::FromUtf8(folder + "/Equipment.db"), L"");
             db.Execute(L"UPDATE \"Plant-To-Project\" SET PlantID = 'seven' WHERE rowid = "
                        L"(SELECT max(rowid) FROM \"Plant-To-Project\")");
         },
         "Equipment.db"},
        {"a table the project does not have",
         [](const std::string& folder) {
             intake::CDatabase db;
             db.OpenFile(intake::FromUtf8(folder + "/Materials.db"), L"");
             db.Execute(L"CREATE TABLE Extra (Line TEXT)");
         },
         "The table \"Extra\""},
    };
    for (const Case& c : cases) {
        const std::string folder = dir.File(std::string("spoilt ") + c.what);
        ASSERT_EQ(Tool({"sample", folder}).status, 0);
        c.spoil(folder);
        const ProgramResult result = Tool({"import", folder, m_uri});
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.what << result.output;
        EXPECT_NE(result.output.find("Nothing was imported."), std::string::npos)
            << c.what << result.output;
        EXPECT_EQ(Held(), std::vector<std::string>{}) << c.what;
    }
}

} // namespace

namespace {

// The server commands' help and wrong uses need no server.
TEST(IntakeDbServerUsageTest, HelpSaysHowAndWrongUseIsStatus2) {
    const ProgramResult help = RunProgram({INTAKE_DB_TOOL, "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* words :
         {"project <URI>", "sample <URI>", "import <folder> <URI>", "export <URI> <folder>",
          "postgresql://[user@]host[:port]/dbname", "PGPASSWORD", "~/.pgpass", "service file"}) {
        EXPECT_NE(help.output.find(words), std::string::npos) << words;
    }
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"import", "folder"}, "expected import <folder> <URI>"},
        {{"export", "postgresql://h/db", "a", "b"}, "expected export <URI> <folder>"},
        {{"import", "folder", "other-folder"}, "\"other-folder\" is no server URI"},
        {{"export", "folder", "other-folder"}, "\"folder\" is no server URI"},
        {{"import", "folder", "postgresql://h/db", "--force"}, "--force does not apply"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = c.arguments;
        argv.insert(argv.begin(), INTAKE_DB_TOOL);
        const ProgramResult result = RunProgram(argv);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

} // namespace
