/*
 * Checks what CreateBlankDatabase makes for the four kinds of database. BlankCases holds the
 * expected tables and stored queries of each kind; the parameterised tests create a fresh file in
 * a temporary folder and compare it with that list, then load the matching schema file in the
 * sqlite3 program. The plain tests cover what lists of names can't show: the column types of the
 * Step table, the rows a new file starts with, and what happens with an existing file, a missing
 * folder or a password.
 */
#include "IntakeSchema.h"
#include "QueryRows.h"
#include "RunProgram.h"
#include "intake/Database.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <strings.h>

using intake::CDatabase;
using intake::SchemaKind;

namespace {

// What one stored query should look like. The columns leave out the leading _rowid_ of an
// updatable query, which the test checks and removes by itself.
struct QueryColumns {
    const wchar_t* name;
    const wchar_t* baseTable; // empty: not updatable
    std::vector<std::string> columns;
};

struct BlankCase {
    SchemaKind kind;
    // Must be in SQLite's byte order, as the test compares it with an ORDER BY name:
    // "PREFER-UnitsOfMeasureSet" stands before "Process" because a capital R sorts before a small
    // r.
    std::vector<std::string> tables;
    // May be in any order; the test sorts the names before it compares them.
    std::vector<QueryColumns> queries;
};

// Shared by the three field data queries. It stands above BlankCases and is initialised before
// anything defined later in this file.
const std::vector<std::string> kFieldDataColumns = {"FieldID",     "GroupID",     "SubGroupIndex",
                                                    "FieldTypeID", "DoubleValue", "LongValue",
                                                    "UOM",         "StringValue"};

// Takes its argument by value, so the shared list stays unchanged and only the copy gets
// OperationID in front of FieldID.
std::vector<std::string> WithOperationID(std::vector<std::string> columns) {
    columns.insert(columns.begin(), "OperationID");
    return columns;
}

// The four common material queries must all yield these 22 columns. They are compared position by
// position, so the order must not be tidied: RuntimeParamLookup comes after WhoEntered, outside
// the alphabetical run.
const std::vector<std::string> kMaterialCommonColumns = {"Alias",
                                                         "AvailablePressure",
                                                         "AvailablePressureUOM",
                                                         "AvailableTemperature",
                                                         "AvailableTemperatureUOM",
                                                         "CASCode",
                                                         "Class",
                                                         "Comments",
                                                         "CompanyCode",
                                                         "Cost",
                                                         "CostUOM",
                                                         "DataSource",
                                                         "Description",
                                                         "MaterialID",
                                                         "MaterialName",
                                                         "MaterialTypeID",
                                                         "MSDSCode",
                                                         "PurchasingCode",
                                                         "SafetyNote",
                                                         "SAPCode",
                                                         "WhoEntered",
                                                         "RuntimeParamLookup"};

// Every table and stored query of each database, and the columns each query yields in the
// order the record sets bind them.
const std::vector<BlankCase>& BlankCases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names in it are string literals, so copies of a case can share the pointers.
    static const std::vector<BlankCase> cases = {
        {SchemaKind::Project,
         {"OperationsLibrary", "PREFER-UnitsOfMeasureSet", "Process", "Process-To-Project",
          "Project", "ProjectStep", "Step-To-Process", "StoredQuery", "TblCommentLibrary",
          "TblProcessCommentData", "TblUOMSet"},
         {{L"QryStepInProject",
           L"",
           {"StepID", "StepName", "ProcessID", "ProcessName", "ProcessVersionName", "ProjectID"}},
          {L"QryStepByStepAndProcessID",
           L"Step-To-Process",
           {"ProcessName", "ProcessVersionName", "StepName", "StepVersionName", "ProcessID",
            "StepID", "StepOrder"}},
          {L"QryStepToProcessForStepID",
           L"Step-To-Process",
           {"ProcessID", "ProcessName", "ProcessVersionName", "StepID", "StepName",
            "StepVersionName", "StepOrder"}},
          {L"QryStepInProcessVersion",
           L"Step-To-Process",
           {"StepOrder", "StepID", "StepName", "StepVersionName"}}}},
        {SchemaKind::StepTemplate,
         {"CellType", "Operation", "Operation-To-UnitProcedure", "Step", "StoredQuery",
          "TblCommentData", "TblFieldData", "TblFieldType", "UnitProcedure",
          "UnitProcedure-To-Step"},
         {{L"QryOperationForOperationID",
           L"Operation",
           {"OperationID", "OperationTypeID", "ModelTypeID", "VantrelLabel", "RecipeText",
            "UserComments", "SafetyNote", "OperationSequenceNumber",
            "UnitProcedureSequenceNumber"}},
          {L"QryTblFieldDataForGroupIDAndFieldTypeID", L"TblFieldData", kFieldDataColumns},
          {L"QryTblFieldDataForCellID", L"TblFieldData", WithOperationID(kFieldDataColumns)},
          {L"QryTblFieldDataForMaterialID", L"TblFieldData", WithOperationID(kFieldDataColumns)},
          {L"QryTblCommentDataForCommentTypeID",
           L"TblCommentData",
           {"CommentTypeID", "CommentRTF", "CommentText"}}}},
        {SchemaKind::Equipment,
         {"EquipmentActual", "EquipmentCategory", "Plant-To-Project", "StoredQuery"},
         {{L"QryEquipmentForCategory", L"", {"KZTag", "ActualEquipID"}}}},
        {SchemaKind::Materials,
         {"ActualMaterialProperty", "InorganicsAMP", "KZMaterial", "MixtureComponent",
          "PureCompsAMP", "SolidsAMP", "StoredQuery"},
         {{L"QryMaterialCommonSet", L"KZMaterial", kMaterialCommonColumns},
          {L"qryMaterialCommonPureComponent", L"KZMaterial", kMaterialCommonColumns},
          {L"qryMaterialCommonInorganic", L"KZMaterial", kMaterialCommonColumns},
          {L"qryMaterialCommonSolid", L"KZMaterial", kMaterialCommonColumns},
          {L"QryMixtureForMixtureID",
           L"MixtureComponent",
           {"MaterialID", "ComponentID", "Phase", "Amount", "AmountUOM"}}}},
    };
    return cases;
}

// One name serves three uses: the created file, the file looked up under schema/ and the test
// name. A renamed kind therefore needs its .sql file renamed with it.
std::string KindName(SchemaKind kind) {
    return intake::ToUtf8(intake::SchemaName(kind));
}

class BlankDatabaseTest : public testing::TestWithParam<BlankCase> {
protected:
    // Call it once per test: the path depends only on the kind, and CreateBlankDatabase throws
    // when the file is already there.
    std::wstring Create() {
        const std::wstring path = dir.WFile(KindName(GetParam().kind) + ".db");
        intake::CreateBlankDatabase(GetParam().kind, path, L"");
        return path;
    }
    // GoogleTest makes a new fixture object for each test, so every test starts with a folder of
    // its own. The databases are locals of the test body and are gone before it.
    CTempDir dir;
};

TEST_P(BlankDatabaseTest, HoldsEveryTableAndStoredQuery) {
    CDatabase db;
    db.OpenFile(Create(), L"");
    // SQLite's own tables, whose names begin with sqlite, are left out because they are not part
    // of the schema.
    EXPECT_EQ(QueryRows(db, L"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                            L"LIKE 'sqlite%' ORDER BY name"),
              GetParam().tables);
    std::vector<std::string> expected;
    for (const QueryColumns& query : GetParam().queries) {
        expected.push_back(intake::ToUtf8(query.name));
    }
    // The names come back sorted without regard to case, so the expected ones are sorted the same
    // way. For the materials, qryMaterialCommonInorganic comes first and QryMaterialCommonSet
    // stands between qryMaterialCommonPureComponent and qryMaterialCommonSolid; byte order would
    // put both names with a capital Q first.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(QueryRows(db, L"SELECT Name FROM StoredQuery ORDER BY Name"), expected);
}

// An updatable query reads one table: the rowid first, as _rowid_, then that table's columns
// under their own names, so that the record sets can write rows back.
TEST_P(BlankDatabaseTest, QueriesYieldTheBoundColumns) {
    CDatabase db;
    db.OpenFile(Create(), L"");
    for (const QueryColumns& query : GetParam().queries) {
        // All queries of a kind are checked in one test, so a failure needs the name of its query.
        SCOPED_TRACE(intake::ToUtf8(query.name));
        const intake::CQueryDefinition definition = db.GetQueryDef(query.name);
        EXPECT_EQ(definition.baseTable, query.baseTable);
        std::vector<std::string> columns = ColumnNames(db, definition.sql);
        // Without a base table nothing is written back, so the query yields no _rowid_ and its
        // columns are compared as they are.
        if (definition.baseTable.empty()) {
            EXPECT_EQ(columns, query.columns);
            continue;
        }
        // Stops the test here, since front and erase below are undefined on an empty vector.
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.front(), "_rowid_");
        // Removed so that the rest can be compared with the list, which does not name it.
        columns.erase(columns.begin());
        EXPECT_EQ(columns, query.columns);
        std::vector<std::string> tableColumns;
        for (const std::string& column : TableColumns(db, definition.baseTable)) {
            // TableColumns gives name and type joined by a bar: "StepID|INTEGER" is cut to
            // "StepID".
            tableColumns.push_back(column.substr(0, column.find('|')));
        }
        // An alias or an expression in the query would give a name that the table lacks, and a
        // record set could not write such a column back.
        for (const std::string& column : columns) {
            EXPECT_NE(std::find(tableColumns.begin(), tableColumns.end(), column),
                      tableColumns.end())
                << column << " is not a column of the base table";
        }
    }
}

// The files of schema/ are what the library runs, and they load in the sqlite3 program too.
TEST_P(BlankDatabaseTest, SchemaFileLoadsInTheSqliteProgram) {
    const std::string file =
        std::string(INTAKE_SOURCE_DIR) + "/schema/" + KindName(GetParam().kind) + ".sql";
    std::ifstream in(file);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration. A file that can't be opened gives an empty text, so the comparison below fails
    // instead of the file being skipped.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, intake::ToUtf8(intake::SchemaScript(GetParam().kind)));

    const std::string loaded = dir.File("loaded.db");
    // With -bail the program stops at the first error and reports it in its exit status, so a
    // script that loads only in part is noticed. The .read command and its file make up one
    // argument.
    const ProgramResult load = RunProgram({"sqlite3", "-bail", loaded, ".read " + file});
    // Fatal, because the queries below are read from the file that this step loads.
    ASSERT_EQ(load.status, 0) << load.output;
    CDatabase db;
    db.OpenFile(intake::FromUtf8(loaded), L"");
    for (const QueryColumns& query : GetParam().queries) {
        // The SQL comes from the StoredQuery table that the program has just filled, so the stored
        // text is tested and not a copy held by the library.
        const std::string sql = intake::ToUtf8(db.GetQueryDef(query.name).sql);
        const ProgramResult run = RunProgram({"sqlite3", "-bail", loaded, sql});
        // Only the exit status counts: the program must accept and run the query, whatever rows it
        // gives.
        EXPECT_EQ(run.status, 0) << intake::ToUtf8(query.name) << ": " << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, BlankDatabaseTest, testing::ValuesIn(BlankCases()),
                         [](const testing::TestParamInfo<BlankCase>& info) {
                             std::string name = KindName(info.param.kind);
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so hyphens are dropped.
                             std::erase(name, '-');
                             return name;
                         });

TEST(BlankDatabase, StepTableHasTheFortyColumnsInBindingOrder) {
    CTempDir dir;
    intake::CreateBlankDatabase(SchemaKind::StepTemplate, dir.WFile("t.WC"), L"");
    CDatabase db;
    db.OpenFile(dir.WFile("t.WC"), L"");
    // Each entry is the column name and its declared type, in table order. A column that is moved,
    // or whose type changes, fails the test just as a missing one does.
    const std::vector<std::string> expected = {"BatchSize|REAL",
                                               "CleaningFlag|INTEGER",
                                               "Description|TEXT",
                                               "II2ProductFactor|REAL",
                                               "II3Productfactor|REAL",
                                               "InputIntermediate2ID|INTEGER",
                                               "InputIntermediate3ID|INTEGER",
                                               "KeyInputIntermediateID|INTEGER",
                                               "KeyOutputIntermediateID|INTEGER",
                                               "OI2ProductFactor|REAL",
                                               "OI3Productfactor|REAL",
                                               "OutputIntermediate2ID|INTEGER",
                                               "OutputIntermediate3ID|INTEGER",
                                               "PlantID|INTEGER",
                                               "PotentialBatchSize|REAL",
                                               "ProductFactor|REAL",
                                               "ReadDataTime|REAL",
                                               "ScaleFactor|REAL",
                                               "SimulationTime|REAL",
                                               "StepID|INTEGER",
                                               "StepName|TEXT",
                                               "StepVersionName|TEXT",
                                               "VisioDocument|TEXT",
                                               "AverageBatchTime|REAL",
                                               "AverageCycleTime|REAL",
                                               "BatchSizeBase|TEXT",
                                               "CampaignTime|REAL",
                                               "ProductYield|REAL",
                                               "ReactionText|TEXT",
                                               "BatchSizeMW|REAL",
                                               "StartDateTime|REAL",
                                               "InputUOMSetID|INTEGER",
                                               "OperatingInstructionsTemplateName|TEXT",
                                               "OperatingInstructionsTemplatePath|TEXT",
                                               "OutputUOMSetID|INTEGER",
                                               "OriginalBatchSize|REAL",
                                               "MinimumBatchSize|REAL",
                                               "ExcludeGasPhase|INTEGER",
                                               "ExcludeGasPhaseFromKeyOutput|INTEGER",
                                               "ActivityCoefficientModel|INTEGER"};
    // Checks the list itself, so that an entry lost from both the list and the schema is still
    // noticed.
    ASSERT_EQ(expected.size(), 40u);
    EXPECT_EQ(TableColumns(db, L"Step"), expected);
}

// What a new step starts with: no [Step] row, the unit procedure "START" with its START
// operation (type 1, the library's "START") and their link, no step link, two empty cells.
TEST(BlankDatabase, StepTemplateHoldsTheRowsEveryStepStartsWith) {
    CTempDir dir;
    intake::CreateBlankDatabase(SchemaKind::StepTemplate, dir.WFile("t.WC"), L"");
    CDatabase db;
    db.OpenFile(dir.WFile("t.WC"), L"");
    // One query and its expected rows, with the columns of a row joined by a bar and a null
    // written as NULL: "1|NULL" is the ID 1 with an empty CellID.
    struct Contents {
        const wchar_t* sql;
        std::vector<std::string> rows;
    };
    // The link between operation and unit procedure has a null StepID because no step exists yet.
    // The two cells are ordered by rowid, which fixes their order; the other queries give a single
    // row each and need none.
    const Contents contents[] = {
        {L"SELECT count(*) FROM Step", {"0"}},
        {L"SELECT UnitProcedureID, UnitProcedureName FROM UnitProcedure", {"1|START"}},
        {L"SELECT count(*) FROM \"UnitProcedure-To-Step\"", {"0"}},
        {L"SELECT OperationID, OperationTypeID FROM Operation", {"1|1"}},
        {L"SELECT StepID, UnitProcedureID, OperationID FROM \"Operation-To-UnitProcedure\"",
         {"NULL|1|1"}},
        {L"SELECT ID, CellID FROM CellType ORDER BY rowid", {"1|NULL", "2|NULL"}},
        {L"SELECT count(*) FROM TblFieldData", {"0"}},
        {L"SELECT count(*) FROM TblCommentData", {"0"}},
    };
    for (const Contents& c : contents) {
        EXPECT_EQ(QueryRows(db, c.sql), c.rows) << intake::ToUtf8(c.sql);
    }
}

TEST(BlankDatabase, ProjectMaterialsAndEquipmentStartEmpty) {
    CTempDir dir;
    // The step template is left out because it starts with rows, which the test above checks.
    for (SchemaKind kind : {SchemaKind::Project, SchemaKind::Equipment, SchemaKind::Materials}) {
        const std::wstring path = dir.WFile(KindName(kind));
        intake::CreateBlankDatabase(kind, path, L"");
        CDatabase db;
        db.OpenFile(path, L"");
        // The tables are read from the file, so a table added to a schema is covered without a
        // change here. StoredQuery is left out because it is filled from the start.
        for (const std::string& table : QueryRows(db, L"SELECT name FROM sqlite_master WHERE "
                                                      L"type = 'table' AND name NOT LIKE "
                                                      L"'sqlite%' AND name <> 'StoredQuery'")) {
            // The name is quoted because tables such as Process-To-Project contain hyphens.
            EXPECT_EQ(QueryRows(db, L"SELECT count(*) FROM \"" + intake::FromUtf8(table) + L"\""),
                      std::vector<std::string>{"0"})
                << table;
        }
    }
}

TEST(BlankDatabase, ExistingFileIsRefusedAndKept) {
    CTempDir dir;
    const std::string path = dir.File("taken.db");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the creation below meets the file.
    std::ofstream(path) << "not a database";
    EXPECT_THROW(intake::CreateBlankDatabase(SchemaKind::Project, intake::FromUtf8(path), L""),
                 intake::CFileExistsError);
    // The exception alone would not show that the file was left as it was; reading it back rules
    // out that it was emptied or overwritten first.
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a database");
}

TEST(BlankDatabase, FailedCreationNamesTheFileAndLeavesNone) {
    CTempDir dir;
    const std::wstring path = dir.WFile("missing-folder/project.db");
    try {
        intake::CreateBlankDatabase(SchemaKind::Project, path, L"");
        // Reached only when nothing was thrown. An exception of another type is not caught here,
        // and GoogleTest reports it as a failure.
        FAIL() << "created in a folder that does not exist";
    } catch (const intake::CDbError& error) {
        // The message must hold the full path as it was given, not just the file name, so that a
        // user can tell which file is meant.
        EXPECT_NE(error.Text().find(path), std::wstring::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing-folder/project.db")));
}

TEST(BlankDatabase, PasswordEncryptsTheFile) {
    CTempDir dir;
    const std::wstring path = dir.WFile("secret.db");
    intake::CreateBlankDatabase(SchemaKind::Materials, path, L"Pa55word;x");
    // Each attempt uses a new object, so that nothing left by a refused opening can affect the
    // next one.
    CDatabase plain;
    // The opening itself must throw, not the first query after it, so a caller learns of a wrong
    // password at once.
    EXPECT_THROW(plain.OpenFile(path, L""), intake::CDbError);
    CDatabase wrong;
    EXPECT_THROW(wrong.OpenFile(path, L"other"), intake::CDbError);
    CDatabase keyed;
    keyed.OpenFile(path, L"Pa55word;x");
    // Five is the number of stored queries listed for Materials in BlankCases; a query added there
    // changes this number too. Reading the rows shows that the key opens the content and not just
    // the file.
    EXPECT_EQ(QueryRows(keyed, L"SELECT count(*) FROM StoredQuery"), std::vector<std::string>{"5"});
}

} // namespace
