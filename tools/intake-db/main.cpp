// intake-db: creates the blank databases of the component and a sample project folder, prints
// their server form, and makes, fills and copies back a project on a server.

#include "IntakeSchema.h"
#include "SampleProject.h"
#include "ServerExport.h"
#include "ServerImport.h"
#include "ServerSchema.h"
#include "SqlTokens.h"
#include "intake/Database.h"
#include "intake/Text.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Exit statuses: 1 when the work itself failed, 2 when the command line was wrong and nothing was
// attempted.
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    "Usage: intake-db <command> <path> [--force]\n"
    "       intake-db import <folder> <URI>\n"
    "       intake-db export <URI> <folder>\n"
    "\n"
    "Creates the databases of a project. Commands:\n"
    "  project <file>        a blank project database\n"
    "  step-template <file>  the blank step template (new step files are copies of it)\n"
    "  equipment <file>      a blank equipment database\n"
    "  materials <file>      a blank materials database\n"
    "  sample <folder>       a sample project folder, made when missing, holding\n"
    "                        Project.db, Materials.db, Equipment.db, StepTemplate.WC and\n"
    "                        STEP_1.WC, the step file of the step \"START\", and a small\n"
    "                        process \"Ethyl Acetate\" with three steps (STEP_2.WC to\n"
    "                        STEP_4.WC), unit procedures and comments\n"
    "  server-ddl <name>     prints the PostgreSQL form of a database (name: project,\n"
    "                        materials, equipment or step-template): its schema, tables,\n"
    "                        indexes, stored queries and rows; load it into a project's\n"
    "                        server database with\n"
    "                        psql -v ON_ERROR_STOP=1 --single-transaction -f - URI\n"
    "\n"
    "A team's project on a PostgreSQL server, one project a database:\n"
    "  project <URI>         a blank project, as the host makes one in a folder (the step\n"
    "                        \"START\" and the reference data), in an empty database\n"
    "  sample <URI>          the sample project, as in a folder, in an empty database\n"
    "  import <folder> <URI> copies the file project in the folder (its databases and the\n"
    "                        files of all its steps, every row with its id) into an empty\n"
    "                        database, in one transaction: a failure leaves it empty\n"
    "  export <URI> <folder> writes the server's project into a new or empty folder as a\n"
    "                        file project, every row and comment with it; the folder\n"
    "                        appears only when it is complete\n"
    "A database that is not empty is refused. The URI is libpq's:\n"
    "  postgresql://[user@]host[:port]/dbname[?param=value&...]\n"
    "for example postgresql://ana@db.example.com/plant_a?sslmode=verify-full, or\n"
    "postgresql://ana@/plant_a?host=/run/postgresql over the local socket. The server's\n"
    "password is never part of the URI (one that holds it is refused): libpq reads it from\n"
    "PGPASSWORD, ~/.pgpass or a service file (PGSERVICE, ~/.pg_service.conf).\n"
    "\n"
    "Options:\n"
    "  --force               replace files that exist already (other files of a sample\n"
    "                        folder, such as the files of further steps, stay as they are)\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "\n"
    "The files are encrypted when a database password is set: the environment variable\n"
    "INTAKE_DATABASE_PASSWORD, else the line DatabasePassword=... of\n"
    "$XDG_CONFIG_HOME/intake/intake.conf (~/.config/intake/intake.conf). Without one they are\n"
    "plain SQLite files. import reads a folder's files, and export writes them, with it.\n";

// Messages go to standard error, which leaves standard output to the results, the help and the
// version.
void Fail(const std::wstring& text) {
    std::fprintf(stderr, "intake-db: %s\n", intake::ToUtf8(text).c_str());
}

// Compares with SchemaName, so the commands and the names in error messages cannot drift apart.
// The word "sample" is no kind and gives nullopt; main handles it.
std::optional<intake::SchemaKind> KindNamed(const std::string& name) {
    using intake::SchemaKind;
    for (SchemaKind kind : {SchemaKind::Project, SchemaKind::StepTemplate, SchemaKind::Equipment,
                            SchemaKind::Materials}) {
        if (intake::FromUtf8(name) == intake::SchemaName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

// With `replace` the database is made under a temporary name and then put in place, so a
// failure leaves an existing file as it was.
void CreateDatabase(intake::SchemaKind kind, const std::wstring& path,
                    const intake::CSecretText& password, bool replace) {
    std::error_code error;
    const bool exists =
        std::filesystem::exists(std::filesystem::symlink_status(intake::ToUtf8(path), error));
    if (!exists || !replace) {
        intake::CreateBlankDatabase(kind, path, password);
        return;
    }
    const std::wstring part = path + L".part";
    std::filesystem::remove(intake::ToUtf8(part), error);
    intake::CreateBlankDatabase(kind, part, password, path);
    std::error_code renamed;
    std::filesystem::rename(intake::ToUtf8(part), intake::ToUtf8(path), renamed);
    if (renamed) {
        std::filesystem::remove(intake::ToUtf8(part), error);
        throw intake::CDbError(L"Cannot replace \"" + path + L"\": " +
                               intake::FromUtf8(renamed.message()) + L".");
    }
}

int PrintServerSchema(const std::string& name) {
    const std::optional<intake::SchemaKind> kind = KindNamed(name);
    if (!kind) {
        Fail(L"unknown database " + intake::FromUtf8(name) +
             L" (project, materials, equipment or step-template)");
        return kUsage;
    }
    try {
        const intake::CServerSchema schema = intake::ServerSchema(*kind);
        std::printf("-- The schema %s of a project's server database, made from schema/%s.sql.\n"
                    "%s\n%s",
                    schema.name.c_str(), name.c_str(), schema.ddl.c_str(), schema.rows.c_str());
    } catch (const intake::CServerTranslationError& failure) {
        Fail(intake::FromUtf8(failure.what()));
        return kFailure;
    }
    return 0;
}

// Runs a command, reporting its failure as the tool reports any.
int Report(const std::function<void()>& command) {
    try {
        command();
    } catch (const intake::CFileExistsError& refusal) {
        Fail(refusal.Text() + L" Use --force to replace it.");
        return kFailure;
    } catch (const intake::CDbError& failure) {
        Fail(failure.Text());
        return kFailure;
    } catch (const std::exception& failure) {
        Fail(intake::FromUtf8(failure.what()));
        return kFailure;
    }
    return 0;
}

// import <folder> <URI> and export <URI> <folder>.
int CopyProject(const std::vector<std::string>& operands, bool force) {
    const bool import = operands[0] == "import";
    const char* const usage = import ? "import <folder> <URI>" : "export <URI> <folder>";
    if (operands.size() != 3) {
        Fail(intake::FromUtf8(std::string("expected ") + usage + " (see intake-db --help)"));
        return kUsage;
    }
    const std::wstring uri = intake::FromUtf8(operands[import ? 2 : 1]);
    const std::wstring folder = intake::FromUtf8(operands[import ? 1 : 2]);
    if (!intake::CConnectString::IsServer(uri)) {
        Fail(L"\"" + uri + L"\" is no server URI: expected " + intake::FromUtf8(usage) +
             L", the URI postgresql://... (see intake-db --help)");
        return kUsage;
    }
    if (force) {
        Fail(L"--force does not apply to " + intake::FromUtf8(operands[0]) +
             L": nothing is ever replaced (see intake-db --help)");
        return kUsage;
    }
    return Report([&] {
        const intake::CSecretText password = intake::DatabasePassword();
        if (import) {
            intake::ImportProject(folder, password, uri);
            std::printf("Imported the project in %s into the server database %s.\n",
                        operands[1].c_str(), operands[2].c_str());
        } else {
            intake::ExportProject(uri, folder, password);
            std::printf("Exported the project of the server database %s to %s (%s).\n",
                        operands[1].c_str(), operands[2].c_str(),
                        password.empty() ? "plain" : "encrypted");
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> operands;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("intake-db %s\n", INTAKE_VERSION);
            return 0;
        }
        if (argument == "--force") {
            force = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            Fail(L"unknown option " + intake::FromUtf8(argument) + L" (see intake-db --help)");
            return kUsage;
        } else {
            operands.push_back(argument);
        }
    }
    const bool copy = !operands.empty() && (operands[0] == "import" || operands[0] == "export");
    if (copy) {
        return CopyProject(operands, force);
    }
    if (operands.size() != 2) {
        Fail(operands.empty() ? L"a command and a path are needed (see intake-db --help)"
                              : L"expected one command and one path (see intake-db --help)");
        return kUsage;
    }
    const std::string& command = operands[0];
    if (command == "server-ddl") {
        return PrintServerSchema(operands[1]);
    }
    if ((command == "project" || command == "sample") &&
        intake::CConnectString::IsServer(intake::FromUtf8(operands[1]))) {
        return Report([&] {
            intake::CreateServerProject(intake::FromUtf8(operands[1]), command == "sample");
            std::printf("Created the %s project in the server database %s.\n",
                        command == "sample" ? "sample" : "blank", operands[1].c_str());
        });
    }
    const std::wstring path = intake::FromUtf8(operands[1]);
    const std::optional<intake::SchemaKind> kind = KindNamed(command);
    if (!kind && command != "sample") {
        Fail(L"unknown command " + intake::FromUtf8(command) + L" (see intake-db --help)");
        return kUsage;
    }

    return Report([&] {
        const intake::CSecretText password = intake::DatabasePassword();
        const char* const protection = password.empty() ? "plain" : "encrypted";
        if (kind) {
            CreateDatabase(*kind, path, password, force);
            std::printf("Created the %s database %s (%s).\n", command.c_str(), operands[1].c_str(),
                        protection);
        } else {
            intake::CreateDemoProject(path, password.Text(), force);
            std::printf("Created the sample project in %s (%s).\n", operands[1].c_str(),
                        protection);
        }
    });
}
