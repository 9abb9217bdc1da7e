// The stored queries the editors write through, used as the record sets use them.

#include "IntakeSchema.h"
#include "QueryRows.h"
#include "intake/Database.h"
#include "intake/Recordset.h"
#include "support/TempDir.h"

#include <deque>
#include <gtest/gtest.h>

using intake::CDatabase;
using intake::CRecordset;
using intake::SchemaKind;

namespace {

// A record set over any source with integer and text columns, addressed by name.
class CColumnsSet : public CRecordset {
public:
    // The value lists are sized from the name members, not from the arguments, which have been
    // moved from by then. This relies on the names being declared before the values.
    CColumnsSet(CDatabase& db, std::wstring source, std::vector<std::wstring> longs,
                std::vector<std::wstring> texts = {}, std::map<std::wstring, int32_t> params = {})
        : CRecordset(&db), m_source(std::move(source)), m_longNames(std::move(longs)),
          m_textNames(std::move(texts)), m_longs(m_longNames.size()), m_texts(m_textNames.size()),
          m_params(std::move(params)) {}

    // Returns a reference, so the caller can assign through it, and its address identifies the
    // field to IsFieldNull. The name must be one given to the constructor.
    int32_t& Long(const std::wstring& name) { return m_longs[Index(m_longNames, name)]; }
    // Works as Long does, for the text columns.
    std::wstring& Text(const std::wstring& name) { return m_texts[Index(m_textNames, name)]; }

protected:
    // A stored query or a table, with its name already in brackets.
    std::wstring GetDefaultSQL() override { return m_source; }
    // Binds each column and parameter to the member that holds its value. A column that was not
    // given to the constructor is not bound, so the tests can leave one out on purpose.
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        for (size_t i = 0; i < m_longNames.size(); ++i) {
            // The brackets are added here; callers pass the bare name, so "StepID" is bound as
            // "[StepID]".
            fx.Long(L"[" + m_longNames[i] + L"]", m_longs[i]);
        }
        for (size_t i = 0; i < m_textNames.size(); ++i) {
            fx.Text(L"[" + m_textNames[i] + L"]", m_texts[i]);
        }
        for (auto& [name, value] : m_params) {
            // Parameters go by bare name, without the brackets of the columns.
            fx.Param(name, value);
        }
    }

private:
    // Gives the position of the name: with {StepOrder, StepID}, "StepID" gives 1. A name that is
    // not in the list gives the size of the list, which is no valid position, so callers must use
    // a bound name.
    static size_t Index(const std::vector<std::wstring>& names, const std::wstring& name) {
        return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    std::wstring m_source;
    // Entry i names the column whose value is entry i of m_longs; the text lists pair up in the
    // same way.
    std::vector<std::wstring> m_longNames;
    std::vector<std::wstring> m_textNames;
    // Sized once in the constructor and not resized afterwards, so the references bound in the
    // field exchange and handed out by Long stay valid.
    std::deque<int32_t> m_longs;
    std::deque<std::wstring> m_texts;
    std::map<std::wstring, int32_t> m_params;
};

// Each test gets a new fixture from the framework, and with it a folder and a database of its own.
class UpdatableQueryTest : public testing::Test {
protected:
    // Creates, opens and fills the database. The file name is fixed, so a test calls this once,
    // before it builds a record set.
    CDatabase& Open(SchemaKind kind, const std::wstring& rows) {
        const std::wstring path = m_dir.WFile("db");
        intake::CreateBlankDatabase(kind, path, L"");
        db.OpenFile(path, L"");
        db.Execute(rows);
        return db;
    }
    CDatabase db;

private:
    CTempDir m_dir;
};

// StepOrder is not among the bound columns, so the appended link must end up with NULL there.
// START has no version, and renaming its process must leave that NULL rather than turn it into an
// empty text.
TEST_F(UpdatableQueryTest, NewLinkIsAppendedWithoutAnOrderAndNamesAreEdited) {
    Open(SchemaKind::Project, LR"(
        INSERT INTO "Step-To-Process" VALUES (10, 'Alpha', '1.0', 1, 'START', NULL, 0),
                                             (10, 'Alpha', '1.0', 5, 'Mix', '1.0', 1);)");
    {
        // The inner block ends the record set before the table is read back with plain SQL. The
        // parameter -1 selects every link.
        CColumnsSet links(db, L"[QryStepToProcessForStepID]", {L"ProcessID", L"StepID"},
                          {L"ProcessName", L"ProcessVersionName", L"StepName", L"StepVersionName"},
                          {{L"lStepID", -1}});
        links.Open();
        links.AddNew();
        links.Long(L"ProcessID") = 10;
        links.Text(L"ProcessName") = L"Alpha";
        links.Text(L"ProcessVersionName") = L"1.0";
        links.Long(L"StepID") = 8;
        links.Text(L"StepName") = L"Dry";
        links.Text(L"StepVersionName") = L"2.0";
        links.Update();
        // Starts again from the first row. The walk must also reach the row just added, as the
        // expected result has step 8 renamed too.
        for (links.MoveFirst(); !links.IsEOF(); links.MoveNext()) {
            // A change to a bound value counts only between Edit and Update, so the pair is
            // repeated for each row.
            links.Edit();
            links.Text(L"ProcessName") = L"Alpha renamed";
            links.Text(L"ProcessVersionName") = L"1.1";
            links.Update();
        }
    }
    EXPECT_EQ(QueryRows(db, L"SELECT * FROM \"Step-To-Process\" ORDER BY rowid"),
              (std::vector<std::string>{"10|Alpha renamed|1.1|1|START|NULL|0",
                                        "10|Alpha renamed|1.1|5|Mix|1.0|1",
                                        "10|Alpha renamed|1.1|8|Dry|2.0|NULL"}));
}

// The order update walks the links in order, the new one last, shifts those after the
// insertion point and then gives the new link its place.
TEST_F(UpdatableQueryTest, StepOrdersAreEditedThroughBothOrderQueries) {
    // Step 9 has no order and is inserted before step 7, so insertion order alone would not give
    // the expected walk. Process 20 has a link of order 1 that must not shift.
    Open(SchemaKind::Project, LR"(
        INSERT INTO "Step-To-Process" VALUES (10, 'A', '1', 1, 'START', NULL, 0),
                                             (10, 'A', '1', 5, 'Mix', '1', 1),
                                             (10, 'A', '1', 9, 'New', '1', NULL),
                                             (10, 'A', '1', 7, 'Heat', '1', 2),
                                             (20, 'B', '1', 5, 'Mix', '1', 1);)");
    {
        CColumnsSet steps(db, L"[QryStepInProcessVersion]", {L"StepOrder", L"StepID"}, {},
                          {{L"pProcessID", 10}});
        steps.Open();
        std::vector<int32_t> seen;
        for (; !steps.IsEOF(); steps.MoveNext()) {
            seen.push_back(steps.Long(L"StepID"));
            // Skips START, which stays at 0, and the unplaced step 9. The null test comes first,
            // because the value of a null field says nothing about its place.
            if (!steps.IsFieldNull(&steps.Long(L"StepOrder")) && steps.Long(L"StepOrder") >= 1) {
                steps.Edit();
                // Moves step 5 from 1 to 2 and step 7 from 2 to 3, which frees place 1.
                steps.Long(L"StepOrder") += 1;
                steps.Update();
            }
        }
        // Changing the sort column during the walk must not disturb it. Step 5 takes order 2 while
        // step 7 still has it, yet each step is seen exactly once.
        EXPECT_EQ(seen, (std::vector<int32_t>{1, 5, 7, 9}));
    }
    {
        CColumnsSet link(db, L"[QryStepByStepAndProcessID]", {L"StepOrder", L"StepID"}, {},
                         {{L"pStepID", 9}, {L"pProcessID", 10}});
        link.Open();
        // Stops the test here if the link is not found, since editing needs a current row.
        ASSERT_FALSE(link.IsEOF());
        link.Edit();
        // Puts step 9 into the freed place; the order becomes 1, 9, 5, 7.
        link.Long(L"StepOrder") = 1;
        link.Update();
    }
    EXPECT_EQ(QueryRows(db, L"SELECT ProcessID, StepID, StepOrder FROM \"Step-To-Process\" "
                            L"ORDER BY ProcessID, StepOrder"),
              (std::vector<std::string>{"10|1|0", "10|9|1", "10|5|2", "10|7|3", "20|5|1"}));
}

TEST_F(UpdatableQueryTest, StepCommentsAreAddedEditedAndDeleted) {
    Open(SchemaKind::StepTemplate, L"INSERT INTO TblCommentData VALUES (1, 'r1', 't1'), "
                                   L"(2, 'r2', 't2');");
    // Gives a set limited to the comment of one type. The returned object is built directly in the
    // caller's variable, so the set is neither copied nor moved.
    const auto comments = [&](int32_t type) {
        return CColumnsSet(db, L"[QryTblCommentDataForCommentTypeID]", {L"CommentTypeID"},
                           {L"CommentRTF", L"CommentText"}, {{L"pCommentTypeID", type}});
    };
    {
        CColumnsSet added = comments(3);
        added.Open();
        // There is no comment of type 3 yet; a row can be added to an empty set just the same.
        EXPECT_TRUE(added.IsEOF());
        added.AddNew();
        added.Long(L"CommentTypeID") = 3;
        added.Text(L"CommentRTF") = L"r3";
        added.Text(L"CommentText") = L"t3";
        added.Update();
    }
    {
        CColumnsSet edited = comments(1);
        edited.Open();
        // Open leaves the set on its first row, so no move is needed. CommentText is not assigned
        // and must keep 't1'.
        edited.Edit();
        edited.Text(L"CommentRTF") = L"r1 new";
        edited.Update();
    }
    {
        CColumnsSet deleted = comments(2);
        deleted.Open();
        // Acts on the current row at once and takes no Update.
        deleted.Delete();
    }
    EXPECT_EQ(QueryRows(db, L"SELECT * FROM TblCommentData ORDER BY CommentTypeID"),
              (std::vector<std::string>{"1|r1 new|t1", "3|r3|t3"}));
}

// Replacing a cell rewrites the values of the fields of one group and kind.
TEST_F(UpdatableQueryTest, FieldValuesAreEditedThroughTheGroupQuery) {
    Open(SchemaKind::StepTemplate, LR"(
        INSERT INTO TblFieldData (FieldID, OperationID, GroupID, SubGroupIndex, FieldTypeID,
                                  LongValue) VALUES (1, 1, 100, 0, 1, 12), (2, 1, 100, 1, 1, 13),
                                                    (3, 1, 200, 0, 1, 12);)");
    {
        // Looks up which group and kind use cell 12; the first row found is field 1, with group
        // 100 and kind 1.
        CColumnsSet cells(db, L"[QryTblFieldDataForCellID]", {L"GroupID", L"FieldTypeID"}, {},
                          {{L"CellID", 12}});
        cells.Open();
        ASSERT_FALSE(cells.IsEOF());
        // Reads the parameters from the current row of the first set, so that set must be open and
        // not at its end.
        CColumnsSet fields(
            db, L"[QryTblFieldDataForGroupIDAndFieldTypeID]", {L"LongValue"}, {},
            {{L"PGroupID", cells.Long(L"GroupID")}, {L"PFieldTypeID", cells.Long(L"FieldTypeID")}});
        fields.Open();
        for (; !fields.IsEOF(); fields.MoveNext()) {
            // Changes only the fields that hold the old cell. Field 2 of the same group keeps 13,
            // and field 3 keeps 12 because group 200 is not in this set.
            if (fields.Long(L"LongValue") == 12) {
                fields.Edit();
                fields.Long(L"LongValue") = 14;
                fields.Update();
            }
        }
    }
    EXPECT_EQ(QueryRows(db, L"SELECT FieldID, LongValue FROM TblFieldData ORDER BY FieldID"),
              (std::vector<std::string>{"1|14", "2|13", "3|12"}));
}

TEST_F(UpdatableQueryTest, MaterialsAreAddedAndMixturesEmptied) {
    Open(SchemaKind::Materials, LR"(
        INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) VALUES (4, 'AIR', 2);
        INSERT INTO MixtureComponent VALUES (4, 1, 'Vapor', 79, 'percent'),
                                            (4, 2, 'Vapor', 21, 'percent'),
                                            (5, 1, 'Liquid', 1, 'kg');)");
    {
        // MaterialID is bound but not assigned below; the new row must be given 5, the number
        // after AIR's 4.
        CColumnsSet common(db, L"[QryMaterialCommonSet]", {L"MaterialID", L"MaterialTypeID"},
                           {L"MaterialName"}, {{L"pMaterialID", -1}});
        common.Open();
        common.AddNew();
        common.Text(L"MaterialName") = L"Reaction (1.0) - Output 2";
        common.Long(L"MaterialTypeID") = 2;
        common.Update();
        CColumnsSet mixture(db, L"[QryMixtureForMixtureID]", {L"MaterialID"}, {},
                            {{L"pMaterialID", 4}});
        mixture.Open();
        // Deleting the last live row ends the set at once.
        while (!mixture.IsEOF()) {
            // While live rows remain, the set still stands on the deleted one and has to be moved
            // on. Here the first deletion is followed by MoveNext, and the second ends the set, so
            // MoveNext is skipped.
            mixture.Delete();
            if (!mixture.IsEOF()) {
                mixture.MoveNext();
            }
        }
    }
    EXPECT_EQ(QueryRows(db, L"SELECT MaterialID, MaterialName FROM KZMaterial ORDER BY 1"),
              (std::vector<std::string>{"4|AIR", "5|Reaction (1.0) - Output 2"}));
    // The component of mixture 5 must survive, which shows that only the rows selected by the
    // parameter were deleted.
    EXPECT_EQ(QueryRows(db, L"SELECT MaterialID, ComponentID FROM MixtureComponent"),
              (std::vector<std::string>{"5|1"}));
}

// The property set seeks its rows on the index "PrimaryKey" (material, property); a pair has
// at most one row and needs both keys.
TEST_F(UpdatableQueryTest, PropertyRowsAreSoughtByTheirTwoKeys) {
    Open(SchemaKind::Materials, L"INSERT INTO ActualMaterialProperty (MaterialID, "
                                L"MaterialPropertyID, TextValue) VALUES (1, 30, 'N2'), "
                                L"(1, 466, NULL), (2, 30, 'O2');");
    CColumnsSet properties(db, L"[ActualMaterialProperty]", {L"MaterialID", L"MaterialPropertyID"},
                           {L"TextValue"});
    // Opened as a table, because Seek works on a table's index and not on the result of a query.
    properties.Open(CRecordset::dbOpenTable);
    // The keys follow the order of the index, material first and then property.
    ASSERT_TRUE(properties.Seek(L"=", {int64_t{2}, int64_t{30}}));
    EXPECT_EQ(properties.Text(L"TextValue"), L"O2");
    // Material 2 and property 466 both occur, but not in the same row, so a match on one key is
    // not enough.
    EXPECT_FALSE(properties.Seek(L"=", {int64_t{2}, int64_t{466}}));
    properties.AddNew();
    properties.Long(L"MaterialID") = 1;
    properties.Long(L"MaterialPropertyID") = 30;
    // The pair (1, 30) already exists and the index refuses a second row for it.
    EXPECT_THROW(properties.Update(), intake::CDbError);
    // Must start from an empty row after the refused one. If material 1 were carried over, the
    // pair (1, 467) would be complete and the update would succeed.
    properties.AddNew();
    properties.Long(L"MaterialPropertyID") = 467;
    EXPECT_THROW(properties.Update(), intake::CDbError);
}

} // namespace
