/*
 * Runs the stored queries of freshly created databases against small, known row sets and compares
 * the rows as text, order included. Each test builds one database of one schema kind, fills it
 * with SQL and passes a table of cases to a checker, which fetches the query text by name, binds
 * the parameters and compares the result. All cases of a test share that one fill, so a row added
 * for one case can change the expected rows of the others. The materials test also wraps some
 * queries in a SELECT of its own, where only two columns matter.
 */
#include "IntakeSchema.h"
#include "QueryRows.h"
#include "intake/Database.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using intake::CDatabase;
using intake::CDbValue;
using intake::SchemaKind;

namespace {

// One run of a stored query and the rows it must give, in order.
struct QueryCase {
    // Goes into the failure trace, so that a mismatch names its case and not just a row of the
    // table.
    const char* what;
    // The name of the stored query, not its SQL; the text is looked up when the case runs.
    const wchar_t* query;
    // Keyed by the parameter names of the query; empty for a query that takes none.
    std::map<std::wstring, CDbValue> params;
    // Columns are joined by '|' and a null is written as NULL. An empty list means that the query
    // must give no rows, which is how the unknown ids are tested.
    std::vector<std::string> rows;
};

// A blank database of one kind with the rows of `fill`.
class FilledDatabase {
public:
    // Creates the file, opens it and only then fills it. A blank database can bring rows of its
    // own, such as the START operation of the step template, and the expected rows must include
    // them.
    FilledDatabase(SchemaKind kind, const std::wstring& fill) {
        const std::wstring path = m_dir.WFile("db");
        intake::CreateBlankDatabase(kind, path, L"");
        db.OpenFile(path, L"");
        db.Execute(fill);
    }

    // Runs each case; the rows are compared without the leading _rowid_ of updatable queries.
    void Check(const std::vector<QueryCase>& cases) {
        for (const QueryCase& c : cases) {
            // Lives until the end of the loop body, so it labels a failure in the lookup as well
            // as one in the comparison.
            SCOPED_TRACE(c.what);
            const intake::CQueryDefinition definition = db.GetQueryDef(c.query);
            std::vector<std::string> rows = QueryRows(db, definition.sql, c.params);
            // A base table marks the query as updatable; only then does a row begin with the
            // _rowid_ that has to go. Stripping the others would eat their first real column.
            if (!definition.baseTable.empty()) {
                for (std::string& row : rows) {
                    // Cuts up to and including the first bar: "7|10|Alpha" becomes "10|Alpha".
                    row.erase(0, row.find('|') + 1);
                }
            }
            // Compares whole lists, so order, duplicates and surplus rows all count. A mismatch
            // does not stop the cases after it.
            EXPECT_EQ(rows, c.rows);
        }
    }

    // Public because the materials test runs SQL of its own on it, besides the case table.
    CDatabase db;

private:
    CTempDir m_dir;
};

// Process 30 has no project entry; step 9 is linked to processes 10 and 30 but has no order
// in either yet, and step 11 follows it into process 10.
const wchar_t* const kLinks = LR"(
    INSERT INTO "Process-To-Project" VALUES (1, 10, 'Alpha', '1.0'), (1, 20, 'Beta', '2.0');
    INSERT INTO "Step-To-Process" VALUES
        (10, 'Alpha', '1.0', 1, 'START', NULL, 0),
        (20, 'Beta', '2.0', 1, 'START', NULL, 0),
        (10, 'Alpha', '1.0', 5, 'Mix', '1.0', 2),
        (10, 'Alpha', '1.0', 7, 'Heat', '1.1', 1),
        (20, 'Beta', '2.0', 5, 'Mix', '1.0', 1),
        (10, 'Alpha', '1.0', 9, 'New', '1.0', NULL),
        (30, 'Orphan', '1.0', 9, 'New', '1.0', NULL),
        (10, 'Alpha', '1.0', 11, 'Later', '1.0', NULL);
)";

// The last column of the first query comes from the project entry, so process 30, which has none,
// must keep its row with NULL there; an inner join would lose it. That query keeps the two links
// of step 5 together, while -1 on QryStepToProcessForStepID gives the rows as inserted, with step
// 7 between them. SQLite sorts NULL before numbers by default, so links without an order come last
// only because the query sees to it.
TEST(StoredQuery, StepLinksOfTheProjectDatabase) {
    FilledDatabase project(SchemaKind::Project, kLinks);
    project.Check({
        {"every link, the links of one step together",
         L"QryStepInProject",
         {},
         {"1|START|10|Alpha|1.0|1", "1|START|20|Beta|2.0|1", "5|Mix|10|Alpha|1.0|1",
          "5|Mix|20|Beta|2.0|1", "7|Heat|10|Alpha|1.0|1", "9|New|10|Alpha|1.0|1",
          "9|New|30|Orphan|1.0|NULL", "11|Later|10|Alpha|1.0|1"}},
        {"the link of a step in a process",
         L"QryStepByStepAndProcessID",
         {{L"pStepID", int64_t{5}}, {L"pProcessID", int64_t{20}}},
         {"Beta|2.0|Mix|1.0|20|5|1"}},
        {"no link of a step in a process it is not in",
         L"QryStepByStepAndProcessID",
         {{L"pStepID", int64_t{7}}, {L"pProcessID", int64_t{20}}},
         {}},
        {"every link of a step",
         L"QryStepToProcessForStepID",
         {{L"lStepID", int64_t{5}}},
         {"10|Alpha|1.0|5|Mix|1.0|2", "20|Beta|2.0|5|Mix|1.0|1"}},
        {"-1 gives every link",
         L"QryStepToProcessForStepID",
         {{L"lStepID", int64_t{-1}}},
         {"10|Alpha|1.0|1|START|NULL|0", "20|Beta|2.0|1|START|NULL|0", "10|Alpha|1.0|5|Mix|1.0|2",
          "10|Alpha|1.0|7|Heat|1.1|1", "20|Beta|2.0|5|Mix|1.0|1", "10|Alpha|1.0|9|New|1.0|NULL",
          "30|Orphan|1.0|9|New|1.0|NULL", "10|Alpha|1.0|11|Later|1.0|NULL"}},
        {"a step without links", L"QryStepToProcessForStepID", {{L"lStepID", int64_t{42}}}, {}},
        {"ascending order, links without an order last",
         L"QryStepInProcessVersion",
         {{L"pProcessID", int64_t{10}}},
         {"0|1|START|NULL", "1|7|Heat|1.1", "2|5|Mix|1.0", "NULL|9|New|1.0", "NULL|11|Later|1.0"}},
        {"a process without steps", L"QryStepInProcessVersion", {{L"pProcessID", int64_t{99}}}, {}},
    });
}

// Field kinds 1 and 2 are the template's cell and material kinds; kind 3 holds plain numbers,
// so its 12 is no reference to cell 12.
const wchar_t* const kStepRows = LR"(
    INSERT INTO Operation (OperationID, OperationTypeID, VantrelLabel, OperationSequenceNumber,
                           UnitProcedureSequenceNumber)
    VALUES (2, 3, 'Heat up', 1, 1), (3, 4, 'Cool down', 2, 1);
    INSERT INTO TblFieldType (FieldTypeID, FieldTypeName, RefersTo) VALUES (3, 'Number', NULL);
    INSERT INTO TblFieldData (FieldID, OperationID, GroupID, SubGroupIndex, FieldTypeID,
                              DoubleValue, LongValue, UOM, StringValue) VALUES
        (1, 2, 100, 1, 1, NULL, 13, NULL, NULL),
        (2, 2, 100, 0, 1, NULL, 12, NULL, NULL),
        (3, 3, 200, 0, 2, 5.5, 14, 'kg', NULL),
        (4, 3, 200, 0, 3, NULL, 12, NULL, 'twelve'),
        (5, 3, 300, 0, 1, NULL, 12, NULL, NULL);
    INSERT INTO TblCommentData (CommentTypeID, CommentRTF, CommentText)
    VALUES (1, 'rtf one', 'one'), (2, 'rtf two', 'two');
)";

// Field 1 has sub-group index 1 and field 2 has index 0, so group 100 must give field 2 first;
// sorting by field number would fail. Looking for cell 12 finds fields 2 and 5 but not field 4,
// which holds 12 as a plain number. Material 13 is found through a field of kind 1, since the
// material query accepts both kinds, while the cell query rejects the kind 2 field that holds 14.
TEST(StoredQuery, OperationsFieldDataAndCommentsOfTheStepDatabase) {
    FilledDatabase step(SchemaKind::StepTemplate, kStepRows);
    step.Check({
        {"one operation",
         L"QryOperationForOperationID",
         {{L"OPID", int64_t{2}}},
         {"2|3|NULL|Heat up|NULL|NULL|NULL|1|1"}},
        {"-1 gives the step's operations, START among them",
         L"QryOperationForOperationID",
         {{L"OPID", int64_t{-1}}},
         {"1|1|NULL|START|NULL|NULL|NULL|0|0", "2|3|NULL|Heat up|NULL|NULL|NULL|1|1",
          "3|4|NULL|Cool down|NULL|NULL|NULL|2|1"}},
        {"an operation that does not exist",
         L"QryOperationForOperationID",
         {{L"OPID", int64_t{99}}},
         {}},
        {"the fields of one group and kind, by sub-group",
         L"QryTblFieldDataForGroupIDAndFieldTypeID",
         {{L"PGroupID", int64_t{100}}, {L"PFieldTypeID", int64_t{1}}},
         {"2|100|0|1|NULL|12|NULL|NULL", "1|100|1|1|NULL|13|NULL|NULL"}},
        {"another kind of the same group",
         L"QryTblFieldDataForGroupIDAndFieldTypeID",
         {{L"PGroupID", int64_t{200}}, {L"PFieldTypeID", int64_t{3}}},
         {"4|200|0|3|NULL|12|NULL|twelve"}},
        {"the cell fields that name a cell",
         L"QryTblFieldDataForCellID",
         {{L"CellID", int64_t{12}}},
         {"2|2|100|0|1|NULL|12|NULL|NULL", "3|5|300|0|1|NULL|12|NULL|NULL"}},
        {"a material field is no cell reference",
         L"QryTblFieldDataForCellID",
         {{L"CellID", int64_t{14}}},
         {}},
        {"the fields that name a material",
         L"QryTblFieldDataForMaterialID",
         {{L"MatID", int64_t{14}}},
         {"3|3|200|0|2|5.5|14|kg|NULL"}},
        {"a cell is a material too",
         L"QryTblFieldDataForMaterialID",
         {{L"MatID", int64_t{13}}},
         {"2|1|100|1|1|NULL|13|NULL|NULL"}},
        {"a material no field names",
         L"QryTblFieldDataForMaterialID",
         {{L"MatID", int64_t{99}}},
         {}},
        {"the comment of one type",
         L"QryTblCommentDataForCommentTypeID",
         {{L"pCommentTypeID", int64_t{2}}},
         {"2|rtf two|two"}},
        {"a type without a comment",
         L"QryTblCommentDataForCommentTypeID",
         {{L"pCommentTypeID", int64_t{3}}},
         {}},
        {"-1 gives every comment",
         L"QryTblCommentDataForCommentTypeID",
         {{L"pCommentTypeID", int64_t{-1}}},
         {"1|rtf one|one", "2|rtf two|two"}},
    });
}

// The tags are inserted out of order and in mixed case. A binary sort would put 'p-601' after
// 'V-201', because lower-case letters follow upper-case ones; ignoring case gives p, R, V. F-401
// belongs to no category and must not turn up.
TEST(StoredQuery, EquipmentOfACategory) {
    FilledDatabase equipment(SchemaKind::Equipment, LR"(
        INSERT INTO EquipmentActual (ActualEquipID, KZTag) VALUES
            (1, 'R-101'), (2, 'p-601'), (3, 'V-201'), (4, 'F-401');
        INSERT INTO EquipmentCategory (Category, ActualEquipID) VALUES
            ('TransferList', 3), ('TransferList', 1), ('TransferList', 2), ('Reactors', 1);
    )");
    equipment.Check({
        {"the units of a list, by tag ignoring case",
         L"QryEquipmentForCategory",
         {{L"Category", std::wstring(L"TransferList")}},
         {"p-601|2", "R-101|1", "V-201|3"}},
        {"category names ignore case",
         L"QryEquipmentForCategory",
         {{L"Category", std::wstring(L"reactors")}},
         {"R-101|1"}},
        {"an unknown category",
         L"QryEquipmentForCategory",
         {{L"Category", std::wstring(L"Dryers")}},
         {}},
    });
}

// The three narrower material queries choose by DataSource, and the sources differ in case to show
// that it does not matter. AIR has no source, so only the common set returns it. Mixture 6 has a
// component but no material row, and -1 must still list that component.
TEST(StoredQuery, MaterialsAndMixtures) {
    FilledDatabase materials(SchemaKind::Materials, LR"(
        INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, DataSource) VALUES
            (1, 'NITROGEN', 1, 'Thermova Pure Components'),
            (2, 'SODIUM CHLORIDE', 1, 'Thermova Inorganics'),
            (3, 'SILICA', 1, 'THERMOVA SOLIDS'),
            (4, 'AIR', 2, NULL),
            (5, 'OXYGEN', 1, 'thermova pure components');
        INSERT INTO MixtureComponent (MaterialID, ComponentID, Phase, Amount, AmountUOM) VALUES
            (4, 1, 'Vapor', 79, 'percent'), (4, 5, 'Vapor', 21, 'percent'),
            (6, 1, 'Liquid', 1, 'kg');
    )");
    // Takes at least one row, so a query that must find nothing is given {} instead.
    const auto names = [](const char* first, auto... rest) {
        return std::vector<std::string>{first, rest...};
    };
    // Uses the stored query as a subquery: only the two named columns are compared, any row id
    // stays inside, and the outer ORDER BY fixes the order. The parameter is still bound by its
    // name within the nested text.
    auto common = [&](const wchar_t* query, int64_t id, std::vector<std::string> expected) {
        const std::wstring sql = L"SELECT MaterialID, MaterialName FROM (" +
                                 materials.db.GetQueryDef(query).sql + L") ORDER BY MaterialID";
        // Names the query and the id on failure, as these calls have no case table to trace.
        EXPECT_EQ(QueryRows(materials.db, sql, {{L"pMaterialID", id}}), expected)
            << intake::ToUtf8(query) << " " << id;
    };
    common(L"QryMaterialCommonSet", -1,
           names("1|NITROGEN", "2|SODIUM CHLORIDE", "3|SILICA", "4|AIR", "5|OXYGEN"));
    common(L"QryMaterialCommonSet", 4, names("4|AIR"));
    common(L"QryMaterialCommonSet", 42, {});
    // Material 5 spells its source in lower case and must still be found next to material 1.
    common(L"qryMaterialCommonPureComponent", -1, names("1|NITROGEN", "5|OXYGEN"));
    common(L"qryMaterialCommonPureComponent", 5, names("5|OXYGEN"));
    // Material 2 exists but has another source: the id narrows the source filter and does not
    // replace it.
    common(L"qryMaterialCommonPureComponent", 2, {});
    common(L"qryMaterialCommonInorganic", -1, names("2|SODIUM CHLORIDE"));
    common(L"qryMaterialCommonSolid", -1, names("3|SILICA"));
    // Material 1 occurs as a component of mixtures 4 and 6 but has no components itself, so asking
    // for it as a mixture gives nothing.
    materials.Check({
        {"the components of a mixture",
         L"QryMixtureForMixtureID",
         {{L"pMaterialID", int64_t{4}}},
         {"4|1|Vapor|79|percent", "4|5|Vapor|21|percent"}},
        {"-1 gives every component",
         L"QryMixtureForMixtureID",
         {{L"pMaterialID", int64_t{-1}}},
         {"4|1|Vapor|79|percent", "4|5|Vapor|21|percent", "6|1|Liquid|1|kg"}},
        {"a mixture without components",
         L"QryMixtureForMixtureID",
         {{L"pMaterialID", int64_t{1}}},
         {}},
    });
}

} // namespace
