/*
 * Creates the sample project in a temporary folder and checks its files from two sides: with the
 * sqlite3 and sqlcipher programs, and through the project's own CDatabase. The expected contents
 * stand in a table of statements and outputs that one test walks through. Other tests cover what
 * must agree between two files, refusal and replacement of existing files, and encryption. Each
 * test creates its own sample, so none depends on another having run.
 */
#include "SampleProject.h"

#include "IntakeSchema.h"
#include "QueryRows.h"
#include "RunProgram.h"
#include "intake/Database.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using intake::CDatabase;

namespace {

std::string Utf8(const wchar_t* text) {
    return intake::ToUtf8(text);
}

// What the sqlite3 program reads from a file: the rows of one statement, one per line.
struct Reading {
    const wchar_t* file;
    const char* sql;
    const char* output;
};

// Outputs are in the list format of sqlite3: values joined by "|", a newline after each row, and
// null as nothing. So "466|28.0134||" is a property with a number but neither unit nor text. Where
// a statement compares a count, as in count(*) >= 8, the output 1 means true, and further rows can
// be added to the sample without a change here.
const Reading kReadings[] = {
    {intake::kSampleProjectFile,
     "SELECT ProjectID, ProjectName, ProcessCounter, StepCounter "
     "FROM Project",
     "1|Sample Project|1|1\n"},
    {intake::kSampleProjectFile, "SELECT StepID, StepName FROM ProjectStep", "1|START\n"},
    {intake::kSampleProjectFile, "SELECT Description FROM TblCommentLibrary WHERE \"Default\"",
     "General\n"},
    {intake::kSampleProjectFile,
     "SELECT i.UOMSetName, o.UOMSetName FROM \"PREFER-UnitsOfMeasureSet\" "
     "JOIN TblUOMSet i ON i.UOMSetID = InputUOMSetID "
     "JOIN TblUOMSet o ON o.UOMSetID = OutputUOMSetID",
     "Metric|SI\n"},
    {intake::kSampleProjectFile,
     "SELECT OperationTypeID FROM OperationsLibrary WHERE OperationTypeName = 'START'", "1\n"},
    {intake::kSampleMaterialsFile,
     "SELECT MaterialTypeID, DataSource, CASCode FROM KZMaterial WHERE MaterialName = "
     "'NITROGEN'",
     "1|Thermova Pure Components|7727-37-9\n"},
    {intake::kSampleMaterialsFile,
     "SELECT MaterialPropertyID, DoubleValue, ValueUOM, TextValue FROM ActualMaterialProperty "
     "WHERE MaterialID = (SELECT MaterialID FROM KZMaterial WHERE MaterialName = 'NITROGEN') "
     "ORDER BY MaterialPropertyID",
     "30|||N2\n466|28.0134||\n467|77.36|K|\n"},
    {intake::kSampleMaterialsFile,
     "SELECT count(*) >= 8 FROM KZMaterial WHERE MaterialTypeID = 1 AND DataSource IS NOT NULL",
     "1\n"},
    {intake::kSampleMaterialsFile, "SELECT count(*) FROM KZMaterial WHERE MaterialTypeID = 3",
     "2\n"},
    {intake::kSampleMaterialsFile,
     "SELECT m.MaterialName, c.MaterialName, Amount, AmountUOM FROM MixtureComponent "
     "JOIN KZMaterial m ON m.MaterialID = MixtureComponent.MaterialID "
     "JOIN KZMaterial c ON c.MaterialID = ComponentID WHERE m.MaterialName = 'AIR'",
     "AIR|NITROGEN|79.0|percent\nAIR|OXYGEN|21.0|percent\n"},
    {intake::kSampleEquipmentFile,
     "SELECT PlantID, ProjectID FROM \"Plant-To-Project\" WHERE PlantName = 'Generic Plant'",
     "1|1\n"},
    {intake::kSampleEquipmentFile,
     "SELECT count(*) >= 3 FROM EquipmentCategory WHERE Category = 'TransferList'", "1\n"},
    {intake::kSampleStepTemplateFile,
     "SELECT (SELECT count(*) FROM Step), UnitProcedureName FROM UnitProcedure", "0|START\n"},
    {intake::kSampleStartStepFile,
     "SELECT StepID, StepName, ScaleFactor, PlantID, InputUOMSetID, OutputUOMSetID FROM Step",
     "1|START|1.0|1|2|1\n"},
    {intake::kSampleStartStepFile,
     "SELECT StepID, UnitProcedureID FROM \"UnitProcedure-To-Step\" UNION ALL "
     "SELECT StepID, OperationID FROM \"Operation-To-UnitProcedure\"",
     "1|1\n1|1\n"},
};

// The listing and encryption tests loop over this array, so a file added to the sample goes
// unchecked by them until it is named here.
const wchar_t* const kSampleFiles[] = {
    intake::kSampleProjectFile, intake::kSampleMaterialsFile, intake::kSampleEquipmentFile,
    intake::kSampleStepTemplateFile, intake::kSampleStartStepFile};

// File gives a narrow UTF-8 path for outside programs and std::filesystem, Folder the wide path
// that CreateSampleProject takes; both must name the same "sample" subfolder. The fixture does not
// create that folder: CreateSampleProject does, or a test that needs a file there beforehand.
class SampleProjectTest : public testing::Test {
protected:
    std::string File(const wchar_t* name) const { return m_dir.File("sample/" + Utf8(name)); }
    std::wstring Folder() const { return m_dir.WFile("sample"); }

private:
    CTempDir m_dir;
};

TEST_F(SampleProjectTest, TheSqliteProgramOpensAndListsEveryFile) {
    intake::CreateSampleProject(Folder(), L"", false);
    for (const wchar_t* name : kSampleFiles) {
        const ProgramResult listing = RunProgram({"sqlite3", File(name), ".tables"});
        EXPECT_EQ(listing.status, 0) << listing.output;
        // The .tables command lays out names in columns, so the test searches for one name instead
        // of comparing the whole text.
        EXPECT_NE(listing.output.find("StoredQuery"), std::string::npos) << Utf8(name);
    }
    for (const Reading& reading : kReadings) {
        const ProgramResult result = RunProgram({"sqlite3", File(reading.file), reading.sql});
        EXPECT_EQ(result.status, 0);
        // The comparison is exact, down to the last newline, so an extra row or a different row
        // order fails as well.
        EXPECT_EQ(result.output, reading.output) << reading.sql;
    }
}

// The START operation of every new step must be of the library's START type.
TEST_F(SampleProjectTest, StepTemplateStartOperationHasTheLibrarysStartType) {
    intake::CreateSampleProject(Folder(), L"", false);
    // The library and the template are separate files, so each is opened on its own and the two
    // results are compared here rather than joined in SQL. The type number itself is fixed by the
    // OperationsLibrary entry in kReadings, which expects 1.
    CDatabase project;
    project.OpenFile(intake::FromUtf8(File(intake::kSampleProjectFile)), L"");
    CDatabase step;
    step.OpenFile(intake::FromUtf8(File(intake::kSampleStepTemplateFile)), L"");
    EXPECT_EQ(QueryRows(project, L"SELECT OperationTypeID FROM OperationsLibrary WHERE "
                                 L"OperationTypeName = 'START'"),
              QueryRows(step, L"SELECT OperationTypeID FROM Operation JOIN "
                              L"\"Operation-To-UnitProcedure\" USING (OperationID) JOIN "
                              L"UnitProcedure USING (UnitProcedureID) WHERE UnitProcedureName = "
                              L"'START'"));
}

TEST_F(SampleProjectTest, TransferListOffersEquipmentThroughItsQuery) {
    intake::CreateSampleProject(Folder(), L"", false);
    CDatabase equipment;
    equipment.OpenFile(intake::FromUtf8(File(intake::kSampleEquipmentFile)), L"");
    // The category is wrapped in std::wstring because that is the type in which CDbValue holds
    // text. The query runs by its stored name, so this covers its SQL as well as the sample's
    // rows.
    const std::vector<std::string> units = StoredQueryRows(
        equipment, L"QryEquipmentForCategory", {{L"Category", std::wstring(L"TransferList")}});
    EXPECT_GE(units.size(), 3u);
    // A row is two values joined by "|". Being first is part of the check, so the test also
    // depends on the order the query returns.
    EXPECT_EQ(units.front(), "D-501|6");
}

TEST_F(SampleProjectTest, ExistingFilesAreRefusedUnlessReplaced) {
    intake::CreateSampleProject(Folder(), L"", false);
    {
        // The block ends the life of this connection before the file is refused and replaced
        // below.
        CDatabase project;
        project.OpenFile(intake::FromUtf8(File(intake::kSampleProjectFile)), L"");
        project.Execute(L"INSERT INTO ProjectStep (StepName) VALUES ('Mine')");
    }
    // Opens the file anew on each call, so it reads what is under that name now and not a file
    // that has since been replaced.
    const auto steps = [&] {
        CDatabase project;
        project.OpenFile(intake::FromUtf8(File(intake::kSampleProjectFile)), L"");
        return QueryRows(project, L"SELECT StepName FROM ProjectStep ORDER BY StepID");
    };
    EXPECT_THROW(intake::CreateSampleProject(Folder(), L"", false), intake::CFileExistsError);
    // The added step is the mark of the old file: still there after the refusal, gone after the
    // replacement below.
    EXPECT_EQ(steps(), (std::vector<std::string>{"START", "Mine"}));
    intake::CreateSampleProject(Folder(), L"", true);
    EXPECT_EQ(steps(), std::vector<std::string>{"START"});
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(File(intake::kSampleProjectFile) + ".part"));
}

// One file in the way stops the sample before any other file is written.
TEST_F(SampleProjectTest, OneExistingFileStopsTheWholeSample) {
    // The folder must exist before the test can put its own file there, as the sample has not been
    // created yet.
    std::filesystem::create_directories(intake::ToUtf8(Folder()));
    std::ofstream(File(intake::kSampleEquipmentFile)) << "mine";
    try {
        intake::CreateSampleProject(Folder(), L"", false);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test too.
        FAIL() << "an existing file was not refused";
    } catch (const intake::CFileExistsError& refusal) {
        // The message must name the file that is in the way, not just the folder.
        EXPECT_NE(refusal.Text().find(L"Equipment.db"), std::wstring::npos);
    }
    // The project file is free to be written, so its absence shows that the existing files were
    // looked for before the writing began.
    EXPECT_FALSE(std::filesystem::exists(File(intake::kSampleProjectFile)));
    EXPECT_EQ(std::filesystem::file_size(File(intake::kSampleEquipmentFile)), 4u);
}

TEST_F(SampleProjectTest, PasswordEncryptsEveryFile) {
    // The semicolon and the single quote are chosen because both have a meaning in SQL, so a
    // password pasted into a statement without quoting would break it.
    const std::string password = "Sample;Pass'1";
    intake::CreateSampleProject(Folder(), intake::FromUtf8(password), false);
    // Inside an SQL literal a single quote is doubled, so Pass'1 becomes Pass''1; the semicolon
    // needs nothing there.
    const std::string keyed = "PRAGMA key = 'Sample;Pass''1';";
    for (const wchar_t* name : kSampleFiles) {
        SCOPED_TRACE(Utf8(name));
        const ProgramResult plain =
            RunProgram({"sqlite3", File(name), "SELECT count(*) FROM StoredQuery"});
        EXPECT_NE(plain.status, 0);
        // An encrypted file has no readable SQLite header, and sqlite3 reports it as not a
        // database. Checking the text tells this apart from a failure to start the program, which
        // also gives a nonzero status.
        EXPECT_NE(plain.output.find("not a database"), std::string::npos) << plain.output;
        const ProgramResult cipher =
            RunProgram({"sqlcipher", File(name), keyed + "SELECT count(*) > 0 FROM StoredQuery;"});
        EXPECT_EQ(cipher.status, 0);
        EXPECT_NE(cipher.output.find("1"), std::string::npos) << cipher.output;
    }
    // CDatabase takes the password as it is, without the doubled quote, and must arrive at the
    // same key as sqlcipher did.
    CDatabase materials;
    materials.OpenFile(intake::FromUtf8(File(intake::kSampleMaterialsFile)),
                       intake::FromUtf8(password));
    EXPECT_EQ(QueryRows(materials, L"SELECT MaterialName FROM KZMaterial WHERE MaterialID = 1"),
              std::vector<std::string>{"NITROGEN"});
}

} // namespace
