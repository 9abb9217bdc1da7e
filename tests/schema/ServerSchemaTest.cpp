// The server form of the four databases on a live PostgreSQL server, checked against the SQLite
// databases the same scripts make: tables, columns, keys, indexes, ids, the stored queries' columns
// and rows, and the step schemas made from the template. The server is a throw-away cluster named
// by INTAKE_TEST_PG_URI (a libpq URI of a maintenance database, as a superuser); each test makes
// a database of its own there and drops it at the end.

#include "ServerSchema.h"

#include "IntakeSchema.h"
#include "PgConnection.h"
#include "QueryRows.h"
#include "RunProgram.h"
#include "SqlTokens.h"
#include "intake/Database.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

using intake::CDbValue;
using intake::SchemaKind;

namespace {

constexpr unsigned kInt8 = 20;
constexpr unsigned kText = 25;

constexpr SchemaKind kKinds[] = {SchemaKind::Project, SchemaKind::Materials, SchemaKind::Equipment,
                                 SchemaKind::StepTemplate};

std::string Schema(SchemaKind kind) {
    return intake::ServerSchemaName(kind);
}

// A blank SQLite database of `kind`, as the file engine has it.
class CSqliteDatabase {
public:
    explicit CSqliteDatabase(SchemaKind kind) {
        intake::CreateBlankDatabase(kind, dir.WFile("db"), L"");
        db.OpenFile(dir.WFile("db"), L"");
    }
    std::vector<std::string> Rows(const std::string& sql) {
        return QueryRows(db, intake::FromUtf8(sql));
    }
    std::vector<std::string> Tables() {
        return Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite_%' ORDER BY name");
    }

    CTempDir dir; // holds the file, so it goes after the connection
    intake::CDatabase db;
};

// The helpers below read the server through the fixture.
class ServerSchemaTest : public testing::Test {
public:
    void SetUp() override {
        const std::string uri = TestServerUri();
        if (uri.empty()) {
            GTEST_SKIP() << kNoTestServer;
        }
        m_server.emplace(uri);
        // Loaded as a user loads it: the tool's printed DDL, run as it stands.
        for (SchemaKind kind : kKinds) {
            const ProgramResult printed = RunProgram(
                {INTAKE_DB_TOOL, "server-ddl", intake::ToUtf8(intake::SchemaName(kind))});
            ASSERT_EQ(printed.status, 0) << printed.output;
            Pg().Execute(printed.output);
        }
    }

    CPgConnection& Pg() { return m_server->Connection(); }

    std::vector<std::string> PgRows(const std::string& sql, std::vector<std::string> values = {}) {
        std::vector<CPgParameter> parameters;
        for (std::string& value : values) {
            parameters.push_back({std::move(value)});
        }
        return Pg().Query(sql, parameters).rows;
    }

    std::optional<CPgScratchDatabase> m_server;
};

// How SQLite declares a column, in the server's terms: the convention of the server schema.
std::string ServerType(const std::string& declared) {
    if (declared == "INTEGER") {
        return "integer";
    }
    if (declared == "REAL") {
        return "double precision";
    }
    return declared == "TEXT" ? "text" : declared == "BLOB" ? "bytea" : "? " + declared;
}

// Columns come in their order, keys and indexes in any.
void SortAfterColumns(std::vector<std::string>& lines) {
    const auto keys = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("column ", 0);
    });
    std::sort(keys, lines.end());
}

std::vector<std::string> Split(const std::string& row) {
    std::vector<std::string> parts;
    for (size_t at = 0, bar = 0; bar != std::string::npos; at = bar + 1) {
        bar = row.find('|', at);
        parts.push_back(row.substr(at, bar == std::string::npos ? bar : bar - at));
    }
    return parts;
}

// The columns of SQLite's table that make its key, in key order.
std::string SqliteKey(CSqliteDatabase& file, const std::string& table) {
    std::map<int, std::string> key; // PRAGMA table_info: cid|name|type|notnull|dflt_value|pk
    for (const std::string& row :
         file.Rows("PRAGMA table_info(" + intake::QuotedName(table) + ")")) {
        const std::vector<std::string> column = Split(row);
        if (column[5] != "0") {
            key[std::stoi(column[5])] = column[1];
        }
    }
    std::string columns;
    for (const auto& [order, name] : key) {
        columns += (columns.empty() ? "" : ",") + name;
    }
    return columns;
}

// A table's columns (name, type, null, default, identity), key, unique columns and indexes as
// SQLite has them, with the server's "_rowid_" added as the convention wants it.
std::vector<std::string> SqliteTable(CSqliteDatabase& file, const std::string& table) {
    const std::string quoted = intake::QuotedName(table);
    const std::string key = SqliteKey(file, table);
    std::vector<std::string> lines;
    for (const std::string& row : file.Rows("PRAGMA table_info(" + quoted + ")")) {
        const std::vector<std::string> part = Split(row);
        const bool identity = part[2] == "INTEGER" && key == part[1];
        lines.push_back("column " + part[1] + "|" + ServerType(part[2]) + "|" +
                        (part[3] == "1" || part[5] != "0" ? "NO" : "YES") + "|" +
                        (part[4] == "NULL" ? "" : part[4]) + "|" + (identity ? "BY DEFAULT" : ""));
    }
    lines.push_back("column _rowid_|bigint|NO||ALWAYS");
    if (!key.empty()) {
        lines.push_back("primary key " + key);
    }
    // PRAGMA index_list: seq|name|unique|origin|partial; index_info: seqno|cid|name.
    for (const std::string& row : file.Rows("PRAGMA index_list(" + quoted + ")")) {
        const std::vector<std::string> index = Split(row);
        if (index[3] == "pk") {
            continue;
        }
        std::string columns;
        for (const std::string& column :
             file.Rows("PRAGMA index_info(" + intake::QuotedName(index[1]) + ")")) {
            columns += (columns.empty() ? "" : ",") + Split(column)[2];
        }
        lines.push_back(index[3] == "u" ? "unique " + columns
                                        : "index " + index[1] + "|" +
                                              (index[2] == "1" ? "unique" : "") + "|" + columns);
    }
    lines.push_back("unique _rowid_");
    SortAfterColumns(lines);
    return lines;
}

// The same description of the server's table.
std::vector<std::string> ServerTable(ServerSchemaTest& test, const std::string& schema,
                                     const std::string& table) {
    const std::string relation = intake::QuotedName(schema) + "." + intake::QuotedName(table);
    std::vector<std::string> lines;
    for (const std::string& column : test.PgRows(
             "SELECT 'column ' || column_name || '|' || data_type || '|' || is_nullable || '|' || "
             "coalesce(column_default, '') || '|' || coalesce(identity_generation, '') "
             "FROM information_schema.columns WHERE table_schema = $1 AND table_name = $2 "
             "ORDER BY ordinal_position",
             {schema, table})) {
        lines.push_back(column);
    }
    const std::string keyColumns =
        "(SELECT string_agg(a.attname, ',' ORDER BY k.n) FROM unnest(c.conkey) WITH ORDINALITY "
        "k(attnum, n) JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum)";
    for (const std::string& constraint :
         test.PgRows("SELECT CASE c.contype WHEN 'p' THEN 'primary key ' ELSE 'unique ' END || " +
                         keyColumns +
                         " FROM pg_constraint c WHERE c.conrelid = $1::regclass "
                         "ORDER BY c.contype, 1",
                     {relation})) {
        lines.push_back(constraint);
    }
    for (const std::string& index : test.PgRows(
             "SELECT 'index ' || ic.relname || '|' || CASE WHEN i.indisunique THEN 'unique' ELSE "
             "'' END || '|' || (SELECT string_agg(a.attname, ',' ORDER BY k.n) FROM "
             "unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, n) JOIN pg_attribute a ON "
             "a.attrelid = i.indrelid AND a.attnum = k.attnum) FROM pg_index i JOIN pg_class ic ON "
             "ic.oid = i.indexrelid WHERE i.indrelid = $1::regclass AND NOT EXISTS (SELECT FROM "
             "pg_constraint c WHERE c.conindid = i.indexrelid) ORDER BY ic.relname",
             {relation})) {
        lines.push_back(index);
    }
    SortAfterColumns(lines);
    return lines;
}

TEST_F(ServerSchemaTest, EveryTableOfEachScriptIsThereWithItsColumnsKeysAndIndexes) {
    for (SchemaKind kind : kKinds) {
        SCOPED_TRACE(Schema(kind));
        CSqliteDatabase file(kind);
        const std::vector<std::string> tables = file.Tables();
        EXPECT_EQ(PgRows("SELECT table_name::text FROM information_schema.tables WHERE "
                         "table_schema = $1 ORDER BY table_name COLLATE \"C\"",
                         {Schema(kind)}),
                  tables);
        for (const std::string& table : tables) {
            SCOPED_TRACE(table);
            EXPECT_EQ(ServerTable(*this, Schema(kind), table), SqliteTable(file, table));
        }
    }
}

// The server assigns the same ids as SQLite: after the rows of the scripts, and for tables with
// no integer key the row key alone, which nobody can set.
TEST_F(ServerSchemaTest, IdentitiesAssignTheIdsSqliteAssigns) {
    for (SchemaKind kind : kKinds) {
        SCOPED_TRACE(Schema(kind));
        CSqliteDatabase file(kind);
        for (const std::string& table : file.Tables()) {
            SCOPED_TRACE(table);
            const std::string quoted = intake::QuotedName(table);
            const std::string key = SqliteKey(file, table);
            const std::vector<std::string> columns = SqliteTable(file, table);
            if (std::find(columns.begin(), columns.end(),
                          "column " + key + "|integer|NO||BY DEFAULT") == columns.end()) {
                continue; // no integer key: the ids are the row keys alone
            }
            for (int i = 0; i < 2; ++i) {
                file.db.Execute(intake::FromUtf8("INSERT INTO " + quoted + " DEFAULT VALUES"));
                const std::string id = file.Rows("SELECT max(rowid) FROM " + quoted)[0];
                EXPECT_EQ(PgRows("INSERT INTO " + intake::QuotedName(Schema(kind)) + "." + quoted +
                                 " DEFAULT VALUES RETURNING " + intake::QuotedName(key) +
                                 ", \"_rowid_\""),
                          std::vector<std::string>{id + "|" + id});
            }
        }
    }
    EXPECT_EQ(PgRows("INSERT INTO project.\"Step-To-Process\" (\"StepName\") VALUES ('a'), ('b') "
                     "RETURNING \"_rowid_\""),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_THROW(Pg().Execute("INSERT INTO project.\"Step-To-Process\" (\"_rowid_\") VALUES (7)"),
                 CPgError);
}

// Rows for the stored queries, with what tells the engines apart: nulls in the columns the
// queries sort by, names that differ only in case, ties in a sort that ignores case.
struct CFixture {
    SchemaKind kind;
    const wchar_t* rows;
};

const CFixture kFixtures[] = {
    {SchemaKind::Project, LR"(
        INSERT INTO "Process-To-Project" (ProjectID, ProcessID, ProcessName, ProcessVersionName)
        VALUES (1, 10, 'Alpha', '1.0'), (2, 10, 'Alpha', '1.0'), (1, 20, 'Beta', '2.0');
        INSERT INTO "Step-To-Process" (ProcessID, ProcessName, ProcessVersionName, StepID,
                                       StepName, StepVersionName, StepOrder) VALUES
            (10, 'Alpha', '1.0', 1, 'START', NULL, 0), (20, 'Beta', '2.0', 1, 'START', NULL, 0),
            (10, 'Alpha', '1.0', 5, 'Mix', '1.0', 2), (10, 'Alpha', '1.0', 7, 'Heat', '1.1', 1),
            (20, 'Beta', '2.0', 5, 'Mix', '1.0', 1), (10, 'Alpha', '1.0', 9, 'New', '1.0', NULL),
            (30, 'Orphan', '1.0', 9, 'New', '1.0', NULL),
            (10, 'Alpha', '1.0', NULL, 'Unnamed', NULL, 3);
    )"},
    {SchemaKind::StepTemplate, LR"(
        INSERT INTO Operation (OperationID, OperationTypeID, VantrelLabel, OperationSequenceNumber,
                               UnitProcedureSequenceNumber)
        VALUES (2, 3, 'Heat up', 1, 1), (3, 4, 'Cool down', 2, 1);
        INSERT INTO TblFieldType (FieldTypeID, FieldTypeName, RefersTo) VALUES (3, 'Number', NULL);
        INSERT INTO TblFieldData (FieldID, OperationID, GroupID, SubGroupIndex, FieldTypeID,
                                  DoubleValue, LongValue, UOM, StringValue) VALUES
            (1, 2, 100, 1, 1, NULL, 13, NULL, NULL), (2, 2, 100, 0, 1, NULL, 12, NULL, NULL),
            (6, 2, 100, NULL, 1, 0.25, 12, 'm', NULL), (3, 3, 200, 0, 2, 5.5, 14, 'kg', NULL),
            (4, 3, 200, 0, 3, NULL, 12, NULL, 'twelve'), (5, 3, 300, 0, 1, NULL, 12, NULL, NULL);
        INSERT INTO TblCommentData (CommentTypeID, CommentRTF, CommentText)
        VALUES (2, 'rtf two', 'two'), (1, 'rtf one', 'one');
    )"},
    {SchemaKind::Equipment, LR"(
        INSERT INTO EquipmentActual (ActualEquipID, KZTag) VALUES
            (1, 'R-101'), (2, 'p-601'), (3, 'V-201'), (4, NULL), (5, 'r-101');
        INSERT INTO EquipmentCategory (Category, ActualEquipID) VALUES
            ('TransferList', 3), ('TransferList', 1), ('transferlist', 2), ('TransferList', 4),
            ('TransferList', 5), ('Reactors', 1);
    )"},
    {SchemaKind::Materials, LR"(
        INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, DataSource, Cost) VALUES
            (1, 'NITROGEN', 1, 'Thermova Pure Components', 1.5),
            (2, 'SODIUM CHLORIDE', 1, 'Thermova Inorganics', NULL),
            (3, 'SILICA', 1, 'THERMOVA SOLIDS', 2), (4, 'AIR', 2, NULL, NULL),
            (5, 'OXYGEN', 1, 'thermova pure components', 1e35);
        INSERT INTO MixtureComponent (MaterialID, ComponentID, Phase, Amount, AmountUOM) VALUES
            (4, 1, 'Vapor', 79, 'percent'), (4, 5, 'Vapor', 21, 'percent'), (6, 1, 'Liquid', 1, 'kg');
    )"},
};

struct CQueryRun {
    SchemaKind kind;
    const wchar_t* query;
    std::map<std::wstring, CDbValue> params;
};

const CQueryRun kRuns[] = {
    {SchemaKind::Project, L"QryStepInProject", {}},
    {SchemaKind::Project, L"QryStepByStepAndProcessID", {{L"pStepID", 5}, {L"pProcessID", 20}}},
    {SchemaKind::Project, L"QryStepByStepAndProcessID", {{L"pStepID", 7}, {L"pProcessID", 20}}},
    {SchemaKind::Project, L"QryStepToProcessForStepID", {{L"lStepID", 5}}},
    {SchemaKind::Project, L"QryStepToProcessForStepID", {{L"lStepID", -1}}},
    {SchemaKind::Project, L"QryStepInProcessVersion", {{L"pProcessID", 10}}},
    {SchemaKind::StepTemplate, L"QryOperationForOperationID", {{L"OPID", 2}}},
    {SchemaKind::StepTemplate, L"QryOperationForOperationID", {{L"OPID", -1}}},
    {SchemaKind::StepTemplate,
     L"QryTblFieldDataForGroupIDAndFieldTypeID",
     {{L"PGroupID", 100}, {L"PFieldTypeID", 1}}},
    {SchemaKind::StepTemplate, L"QryTblFieldDataForCellID", {{L"CellID", 12}}},
    {SchemaKind::StepTemplate, L"QryTblFieldDataForMaterialID", {{L"MatID", 13}}},
    {SchemaKind::StepTemplate, L"QryTblFieldDataForMaterialID", {{L"MatID", 14}}},
    {SchemaKind::StepTemplate, L"QryTblCommentDataForCommentTypeID", {{L"pCommentTypeID", -1}}},
    {SchemaKind::StepTemplate, L"QryTblCommentDataForCommentTypeID", {{L"pCommentTypeID", 2}}},
    {SchemaKind::Equipment, L"QryEquipmentForCategory", {{L"Category", L"TransferList"}}},
    {SchemaKind::Equipment, L"QryEquipmentForCategory", {{L"Category", L"REACTORS"}}},
    {SchemaKind::Materials, L"QryMaterialCommonSet", {{L"pMaterialID", -1}}},
    {SchemaKind::Materials, L"QryMaterialCommonSet", {{L"pMaterialID", 4}}},
    {SchemaKind::Materials, L"QryMaterialCommonSet", {{L"pMaterialID", 42}}},
    {SchemaKind::Materials, L"qryMaterialCommonPureComponent", {{L"pMaterialID", -1}}},
    {SchemaKind::Materials, L"qryMaterialCommonPureComponent", {{L"pMaterialID", 5}}},
    {SchemaKind::Materials, L"qryMaterialCommonInorganic", {{L"pMaterialID", -1}}},
    {SchemaKind::Materials, L"qryMaterialCommonSolid", {{L"pMaterialID", -1}}},
    {SchemaKind::Materials, L"QryMixtureForMixtureID", {{L"pMaterialID", 4}}},
    {SchemaKind::Materials, L"QryMixtureForMixtureID", {{L"pMaterialID", -1}}},
};

// The stored text with its :name parameters as the server's $1, $2, ..., and the values in
// that order: untyped for the server to infer, or typed as a driver binding 64-bit integers and
// texts would.
std::string Numbered(const std::string& sql, const std::map<std::wstring, CDbValue>& params,
                     bool typed, std::vector<CPgParameter>& values) {
    std::vector<std::string> names;
    std::string numbered;
    for (const intake::CSqlToken& token : intake::SqlTokens(sql)) {
        if (token.kind == intake::CSqlToken::Kind::QuotedName) {
            numbered += intake::QuotedName(token.text);
        } else if (token.kind != intake::CSqlToken::Kind::Parameter) {
            numbered += token.text;
        } else {
            const std::string name = token.text.substr(1);
            auto at = std::find(names.begin(), names.end(), name);
            if (at == names.end()) {
                at = names.insert(names.end(), name);
                const CDbValue& value = params.at(intake::FromUtf8(name));
                if (const auto* number = std::get_if<int64_t>(&value)) {
                    values.push_back({std::to_string(*number), typed ? kInt8 : 0});
                } else {
                    values.push_back(
                        {intake::ToUtf8(std::get<std::wstring>(value)), typed ? kText : 0});
                }
            }
            numbered += "$" + std::to_string(at - names.begin() + 1);
        }
    }
    return numbered;
}

// A query's rows without the row keys, which the engines number each in its own way.
std::vector<std::string> WithoutRowKey(std::vector<std::string> rows,
                                       const std::vector<std::string>& columns) {
    if (!columns.empty() && columns[0] == "_rowid_") {
        for (std::string& row : rows) {
            row.erase(0, row.find('|') + 1);
        }
    }
    return rows;
}

TEST_F(ServerSchemaTest, StoredQueriesGiveTheSameColumnsAndRowsOnBothEngines) {
    std::set<std::string> every;
    std::set<std::string> withRows;
    for (const CFixture& fixture : kFixtures) {
        SCOPED_TRACE(Schema(fixture.kind));
        CSqliteDatabase file(fixture.kind);
        file.db.Execute(fixture.rows);
        Pg().Execute(intake::TranslateRows(fixture.rows, intake::ServerSchema(fixture.kind)));
        // Unqualified names in the stored texts resolve through the search path.
        Pg().Execute("SET search_path = " + Schema(fixture.kind));

        std::set<std::string> run;
        for (const CQueryRun& query : kRuns) {
            if (query.kind != fixture.kind) {
                continue;
            }
            const std::string name = intake::ToUtf8(query.query);
            SCOPED_TRACE(name);
            run.insert(name);
            const intake::CQueryDefinition definition = file.db.GetQueryDef(query.query);
            const std::vector<std::string> columns = ColumnNames(file.db, definition.sql);
            const std::vector<std::string> rows = QueryRows(file.db, definition.sql, query.params);

            // Found by name ignoring case, as the file engine finds it.
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            const std::vector<std::string> stored =
                Pg().Query("SELECT \"Sql\" FROM \"StoredQuery\" WHERE \"Name\" = $1", {{lower}})
                    .rows;
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(PgRows("SELECT coalesce(\"BaseTable\", '') FROM \"StoredQuery\" WHERE "
                             "\"Name\" = $1",
                             {name}),
                      std::vector<std::string>{intake::ToUtf8(definition.baseTable)});
            for (bool typed : {false, true}) {
                std::vector<CPgParameter> values;
                const CPgRows server =
                    Pg().Query(Numbered(stored[0], query.params, typed, values), values);
                EXPECT_EQ(server.columns, columns) << (typed ? "typed" : "untyped");
                EXPECT_EQ(WithoutRowKey(server.rows, server.columns), WithoutRowKey(rows, columns))
                    << (typed ? "typed" : "untyped");
            }
            if (!rows.empty()) {
                withRows.insert(name);
            }
        }
        std::set<std::string> all;
        for (const std::string& query : file.Rows("SELECT Name FROM StoredQuery")) {
            all.insert(query);
            every.insert(query);
        }
        EXPECT_EQ(run, all) << "every stored query is run";
    }
    EXPECT_EQ(withRows, every) << "every stored query gives rows in one of its runs";
}

// What a schema holds, for comparing a copy with its original: columns, constraints, indexes
// (named without their schema) and every table's rows.
std::vector<std::string> Contents(ServerSchemaTest& test, const std::string& schema) {
    std::vector<std::string> lines = test.PgRows(
        "SELECT concat_ws('|', table_name, column_name, data_type, is_nullable, column_default, "
        "identity_generation, collation_name) FROM information_schema.columns "
        "WHERE table_schema = $1 ORDER BY table_name, ordinal_position",
        {schema});
    for (std::string line : test.PgRows(
             "SELECT concat_ws('|', t.relname, c.conname, pg_get_constraintdef(c.oid)) FROM "
             "pg_constraint c JOIN pg_class t ON t.oid = c.conrelid WHERE t.relnamespace = "
             "$1::regnamespace ORDER BY 1",
             {schema})) {
        lines.push_back(line);
    }
    for (std::string line :
         test.PgRows("SELECT replace(indexdef, ' ON ' || schemaname || '.', ' ON ') FROM "
                     "pg_indexes WHERE schemaname = $1 ORDER BY indexname",
                     {schema})) {
        lines.push_back(line);
    }
    for (const std::string& table :
         test.PgRows("SELECT table_name FROM information_schema.tables WHERE table_schema = $1 "
                     "ORDER BY 1",
                     {schema})) {
        for (const std::string& row :
             test.PgRows("SELECT t::text FROM " + intake::QuotedName(schema) + "." +
                         intake::QuotedName(table) + " t ORDER BY \"_rowid_\"")) {
            lines.push_back(table + " " + row);
        }
    }
    return lines;
}

TEST_F(ServerSchemaTest, AStepSchemaIsACopyOfTheTemplateMadeInTheCallersTransaction) {
    const std::string searchPath = Pg().Value("SHOW search_path");
    Pg().Execute("BEGIN");
    EXPECT_EQ(Pg().Value("SELECT step_template.make_step_schema(12)"), "step_12");
    Pg().Execute("COMMIT");
    EXPECT_EQ(Pg().Value("SHOW search_path"), searchPath) << "the caller's search path is kept";
    const std::vector<std::string> original = Contents(*this, "step_template");
    ASSERT_GT(original.size(), 50u);
    EXPECT_EQ(Contents(*this, "step_12"), original);

    // The copy's identities go on after the copied rows, apart from the template's.
    EXPECT_EQ(PgRows("INSERT INTO step_12.\"UnitProcedure\" (\"UnitProcedureName\") VALUES "
                     "('Charge'), ('Heat') RETURNING \"UnitProcedureID\", \"_rowid_\""),
              (std::vector<std::string>{"2|2", "3|3"}));
    EXPECT_EQ(PgRows("INSERT INTO step_template.\"UnitProcedure\" DEFAULT VALUES RETURNING "
                     "\"UnitProcedureID\""),
              std::vector<std::string>{"2"});
    Pg().Execute("SET search_path = step_12");
    const std::string sql = Pg().Value(
        "SELECT \"Sql\" FROM \"StoredQuery\" WHERE \"Name\" = 'QryOperationForOperationID'");
    std::vector<CPgParameter> values;
    EXPECT_EQ(Pg().Query(Numbered(sql, {{L"OPID", -1}}, false, values), values).rows,
              std::vector<std::string>{"1|1|1|NULL|START|NULL|NULL|NULL|0|0"});
    Pg().Execute("RESET search_path");

    // A new step is one transaction: its schema, its rows and the project's go together.
    const auto schemas = [&] {
        return PgRows("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'step\\_%' ORDER BY 1");
    };
    for (const char* end : {"ROLLBACK", "COMMIT"}) {
        Pg().Execute("BEGIN; SELECT step_template.make_step_schema(13); "
                     "INSERT INTO step_13.\"Step\" (\"StepID\", \"StepName\") VALUES (13, 'Dry'); "
                     "INSERT INTO project.\"ProjectStep\" (\"StepID\", \"StepName\") VALUES (13, "
                     "'Dry'); " +
                     std::string(end));
    }
    EXPECT_EQ(schemas(), (std::vector<std::string>{"step_12", "step_13", "step_template"}));
    EXPECT_EQ(PgRows("SELECT \"StepName\" FROM step_13.\"Step\""), std::vector<std::string>{"Dry"});

    struct Refusal {
        const char* call;
        const char* message;
    };
    for (const Refusal& refusal : {Refusal{"12", "already exists"}, Refusal{"0", "1 or more"},
                                   Refusal{"NULL", "1 or more"}}) {
        try {
            Pg().Execute(std::string("SELECT step_template.make_step_schema(") + refusal.call +
                         ")");
            ADD_FAILURE() << refusal.call << " made a schema";
        } catch (const CPgError& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(schemas(), (std::vector<std::string>{"step_12", "step_13", "step_template"}));

    // A copy stands on its own: the template can be made anew without touching the steps.
    Pg().Execute("DROP SCHEMA step_template CASCADE");
    EXPECT_EQ(PgRows("SELECT \"Name\" FROM step_12.\"StoredQuery\" WHERE \"Name\" = "
                     "'qryoperationforoperationid'"),
              std::vector<std::string>{"QryOperationForOperationID"});
}

} // namespace
