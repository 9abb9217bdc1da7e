// What a record set reads and writes at the edges: null columns during an edit, seeks on part of
// a key, numbers that do not fit their member, texts beyond Latin-1 under any locale, and rows
// that change under an open dynaset.

#include "EngineFixture.h"
#include "intake/Text.h"
#include "platform/os/CaseFold.h"

#include <clocale>
#include <gmock/gmock.h>
#include <string>
#include <vector>

using intake::CDbError;
using intake::CDbValue;
using intake::CRecordset;

namespace {

using RecordsetValuesTest = DbFixture;
// The edges of the contract, the same on both engines.
class RecordsetValuesOnBothTest : public EngineDbFixture {};

struct CPropertySet : CRecordset {
    using CRecordset::CRecordset;
    int32_t m_ItemID = 0, m_PropertyID = 0;
    double m_Value = 0;
    std::wstring GetDefaultSQL() override { return L"[Property]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[ItemID]", m_ItemID);
        fx.Long(L"[PropertyID]", m_PropertyID);
        fx.Double(L"[Value]", m_Value);
    }
};

TEST_P(RecordsetValuesOnBothTest, AnEditWritesZeroAssignedToANullColumnAndLeavesOtherNullsNull) {
    db.Execute(LR"(INSERT INTO "Item" ("ItemID", "Name") VALUES (9, 'Empty'))");
    CItemSet set(&db);
    set.m_strFilter = L"[ItemID] = 9";
    set.Open();
    EXPECT_EQ(set.m_Qty, 0); // a null reads as 0
    set.Edit();
    set.m_Qty = 0;
    set.m_Price = 0.0;
    set.m_Flag = 0;
    set.Update();
    EXPECT_FALSE(set.IsFieldNull(&set.m_Qty));
    EXPECT_TRUE(set.IsFieldNull(&set.m_GroupID));
    EXPECT_EQ(set.m_GroupID, 0);
    EXPECT_EQ(QueryValue(db, LR"(SELECT "Qty" FROM "Item" WHERE "ItemID" = 9)"),
              CDbValue(int64_t{0}));
    EXPECT_EQ(QueryValue(db, LR"(SELECT "Price" FROM "Item" WHERE "ItemID" = 9)"), CDbValue(0.0));
    EXPECT_EQ(QueryValue(db, LR"(SELECT "Flag" FROM "Item" WHERE "ItemID" = 9)"),
              CDbValue(int64_t{0}));
    EXPECT_EQ(
        QueryValue(
            db,
            LR"(SELECT CASE WHEN "GroupID" IS NULL THEN 1 ELSE 0 END FROM "Item" WHERE "ItemID" = 9)"),
        CDbValue(int64_t{1}));

    // An edit given up leaves the members of null columns as they read.
    set.Edit();
    set.CancelUpdate();
    EXPECT_EQ(set.m_GroupID, 0);
    EXPECT_TRUE(set.IsFieldNull(&set.m_GroupID));
}

TEST_P(RecordsetValuesOnBothTest, SeekOnTheLeadingPartOfTheKeyFindsTheFirstRowInKeyOrder) {
    CPropertySet set(&db);
    set.Open(CRecordset::dbOpenTable);
    set.SetCurrentIndex(L"PrimaryKey");
    EXPECT_TRUE(set.Seek(L"=", {int64_t{1}}));
    EXPECT_EQ(set.m_PropertyID, 1);
    EXPECT_EQ(set.m_Value, 30);
    set.MoveNext(); // the cursor stands in key order
    EXPECT_EQ(set.m_PropertyID, 2);
    EXPECT_TRUE(set.Seek(L"=", {int64_t{2}}));
    EXPECT_EQ(set.m_Value, 10);
    EXPECT_FALSE(set.Seek(L"=", {int64_t{3}}));
    // A row deleted through the set is not found again.
    EXPECT_TRUE(set.Seek(L"=", {int64_t{1}, int64_t{1}}));
    set.Delete();
    EXPECT_TRUE(set.Seek(L"=", {int64_t{1}}));
    EXPECT_EQ(set.m_PropertyID, 2);
}

// A table-type set that was only sought in walks as if it had listed its rows at open.
TEST_P(RecordsetValuesOnBothTest, ATableTypeSetWalksInKeyOrderAfterASeekAndADelete) {
    CPropertySet set(&db);
    set.Open(CRecordset::dbOpenTable);
    ASSERT_TRUE(set.Seek(L"=", {int64_t{1}, int64_t{2}}));
    set.Delete();
    EXPECT_THROW(set.Edit(), CDbError); // the deleted row stays current, without a record
    set.MoveNext();
    EXPECT_EQ(set.m_ItemID, 2);
    set.MovePrev();
    EXPECT_EQ(set.m_PropertyID, 1);
    EXPECT_EQ(set.m_ItemID, 1);
    EXPECT_EQ(set.GetRecordCount(), 2);
}

TEST_P(RecordsetValuesOnBothTest, ATableTypeSetKeepsTheRowsOfItsOpenAndPutsItsOwnLast) {
    CPropertySet set(&db);
    set.Open(CRecordset::dbOpenTable);
    intake::CDatabase other;
    OpenOther(other);
    // After the open: not listed.
    other.Execute(LR"(INSERT INTO "Property" ("ItemID", "PropertyID", "Value") VALUES (1, 5, 50))");
    set.AddNew();
    set.m_ItemID = 1;
    set.m_PropertyID = 3;
    set.m_Value = 99;
    set.Update();
    EXPECT_EQ(set.m_Value, 30); // the row current before is current again
    std::vector<double> values;
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        values.push_back(set.m_Value);
    }
    EXPECT_THAT(values, ::testing::ElementsAre(30, 20, 10, 99));
    set.MoveToLastModified();
    EXPECT_EQ(set.m_PropertyID, 3);
}

TEST_P(RecordsetValuesOnBothTest, ATableTypeSetOverAnEmptyTableIsAtBothEnds) {
    db.Execute(LR"(DELETE FROM "Property")");
    CPropertySet set(&db);
    set.Open(CRecordset::dbOpenTable);
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.IsBOF());
    EXPECT_FALSE(set.Seek(L"=", {int64_t{1}}));
    set.AddNew();
    set.m_ItemID = 4;
    set.m_PropertyID = 4;
    set.Update();
    EXPECT_TRUE(set.IsEOF()); // a cursor at the end stays at the end
    EXPECT_TRUE(set.Seek(L"=", {int64_t{4}, int64_t{4}}));
    set.MoveFirst();
    EXPECT_EQ(set.m_ItemID, 4);
    EXPECT_EQ(set.GetRecordCount(), 1);
}

TEST_F(RecordsetValuesTest, NumbersOutsideALongMemberAreADatabaseError) {
    struct Case {
        const wchar_t* stored; // SQL literal put into the integer column Qty
        bool fits;
        int32_t member;
    };
    const Case cases[] = {
        {L"2.9", true, 2},
        {L"-2.9", true, -2},
        {L"2147483647", true, 2147483647},
        {L"-2147483648.5", true, -2147483647 - 1},
        {L"'12'", true, 12},
        {L"1e300", false, 0},
        {L"-1e300", false, 0},
        {L"3e9", false, 0},
        {L"2147483648", false, 0},
        {L"-9223372036854775808", false, 0},
        {L"'1e300'", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.stored));
        db.Execute(L"DELETE FROM Item");
        // A column without a type keeps the value exactly as given.
        db.Execute(L"DROP TABLE IF EXISTS Loose; CREATE TABLE Loose (ItemID INTEGER PRIMARY KEY, "
                   L"Name, Qty, Price, Flag, Made, GroupID)");
        db.Execute(std::wstring(L"INSERT INTO Loose (Name, Qty) VALUES ('x', ") + c.stored + L")");
        CItemSet set(&db, L"[Loose]");
        if (c.fits) {
            set.Open();
            EXPECT_EQ(set.m_Qty, c.member);
        } else {
            try {
                set.Open();
                FAIL() << "read into the member";
            } catch (const CDbError& e) {
                EXPECT_NE(e.Text().find(L"[Qty]"), std::wstring::npos);
            }
            EXPECT_FALSE(set.IsOpen());
        }
    }
}

TEST_F(RecordsetValuesTest, ADynasetKeysItsRowsByRowidWhereNoColumnIsTheRowid) {
    // Tables whose ItemID is not the rowid, one with a column named rowid besides: an edit
    // through the dynaset changes the row it shows, and no other.
    const wchar_t* tables[] = {
        L"CREATE TABLE Odd (ItemID INTEGER, Name, Qty, Price, Flag, Made, GroupID, rowid INTEGER)",
        L"CREATE TABLE Odd (ItemID INTEGER PRIMARY KEY DESC, Name, Qty, Price, Flag, Made, "
        L"GroupID, rowid INTEGER)",
    };
    for (const wchar_t* table : tables) {
        SCOPED_TRACE(intake::ToUtf8(table));
        db.Execute(std::wstring(L"DROP TABLE IF EXISTS Odd; ") + table);
        db.Execute(L"INSERT INTO Odd (_rowid_, ItemID, Name, rowid) VALUES (10, 1, 'One', 2), "
                   L"(20, 2, 'Two', 1)");
        CItemSet set(&db, L"[Odd]");
        set.m_strSort = L"[ItemID]";
        set.Open();
        EXPECT_EQ(set.m_Name, L"One");
        set.MoveNext();
        EXPECT_EQ(set.m_Name, L"Two");
        set.Edit();
        set.m_Name = L"Changed";
        set.Update();
        EXPECT_EQ(QueryValue(db, L"SELECT Name FROM Odd WHERE _rowid_ = 20"),
                  CDbValue(std::wstring(L"Changed")));
        EXPECT_EQ(QueryValue(db, L"SELECT Name FROM Odd WHERE _rowid_ = 10"),
                  CDbValue(std::wstring(L"One")));
        set.MoveFirst();
        EXPECT_EQ(set.m_Name, L"One");
    }
}

TEST_F(RecordsetValuesTest, TextsCompareIgnoringCaseBeyondLatin1UnderAnyLocale) {
    db.Execute(L"INSERT INTO Item (Name) VALUES ('Łódź'), ('ΣΟΦΊΑ'), ('Жук')");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::setlocale(LC_ALL, locale);
        CItemSet set(&db);
        set.Open();
        EXPECT_TRUE(set.FindFirst(L"[Name] = \"łódź\""));
        EXPECT_EQ(set.m_Name, L"Łódź");
        EXPECT_TRUE(set.FindFirst(L"[Name] Like \"σοφ*\""));
        EXPECT_TRUE(set.FindFirst(L"[Name] = 'жУК'"));
        EXPECT_FALSE(set.FindFirst(L"[Name] = \"lodz\""));
        EXPECT_EQ(intake::FoldCase(L"ŁÓDŹ ΣΟΦΊΑ ЖУК ÀÉ"), L"łódź σοφία жук àé");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// 200 rows: more than one window of the cursor; written in SQL that both engines read.
const wchar_t* const kTwoHundredItems =
    LR"(DELETE FROM "Item"; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n )"
    LR"(WHERE i < 200) INSERT INTO "Item" ("ItemID", "Name", "Qty") SELECT i, 'Item ' || i, i )"
    LR"(FROM n)";

// Moves the set to the row whose ItemID is `id`, by walking.
void WalkTo(CItemSet& set, int32_t id) {
    while (!set.IsEOF() && set.m_ItemID != id) {
        set.MoveNext();
    }
}

class RecordsetChangesTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        db.Execute(kTwoHundredItems);
    }
};

// Changes under an open dynaset, on both engines.
class RecordsetChangesOnBothTest : public EngineDbFixture {
protected:
    void SetUp() override {
        EngineDbFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        db.Execute(kTwoHundredItems);
        OpenOther(other);
    }
    void TearDown() override {
        other.Close();
        EngineDbFixture::TearDown();
    }
    intake::CDatabase other;
};

TEST_P(RecordsetChangesOnBothTest, ADynasetShowsWhatAnotherConnectionCommittedInALaterWindow) {
    CItemSet set(&db);
    set.Open();
    other.Execute(LR"(UPDATE "Item" SET "Qty" = -150 WHERE "ItemID" = 150; )"
                  LR"(DELETE FROM "Item" WHERE "ItemID" = 151)");
    WalkTo(set, 150);
    EXPECT_EQ(set.m_Qty, -150);
    set.MoveNext();
    EXPECT_EQ(set.m_ItemID, 152); // the deleted row is passed over
    EXPECT_EQ(set.GetRecordCount(), 199);
}

TEST_P(RecordsetChangesOnBothTest, ADynasetShowsItsConnectionsWritesAtTheNextMove) {
    CItemSet set(&db);
    set.Open();
    db.Execute(LR"(UPDATE "Item" SET "Qty" = -2 WHERE "ItemID" = 2)");
    set.MoveNext();
    EXPECT_EQ(set.m_Qty, -2);
    // And its own: an edit far down, then a walk back.
    WalkTo(set, 120);
    set.Edit();
    set.m_Name = L"Changed";
    set.Update();
    set.MoveFirst();
    WalkTo(set, 120);
    EXPECT_EQ(set.m_Name, L"Changed");
}

// After a write through its connection a dynaset reads its rows again a window at a time, as
// many rows a read as are left in the direction of travel (up to a whole window): every table
// size shows every row as written, walking forwards and then backwards.
TEST_P(RecordsetChangesOnBothTest, ADynasetReadsEveryRowAgainAfterAWriteWhateverTheTablesSize) {
    for (const int rows : {1, 2, 3, 5, 63, 64, 65, 130}) {
        SCOPED_TRACE(rows);
        db.Execute(kTwoHundredItems);
        db.Execute(LR"(DELETE FROM "Item" WHERE "ItemID" > )" + std::to_wstring(rows));
        CItemSet set(&db);
        set.Open();
        db.Execute(LR"(UPDATE "Item" SET "Qty" = -"ItemID")");
        std::vector<int32_t> forwards;
        for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
            forwards.push_back(set.m_Qty);
        }
        db.Execute(LR"(UPDATE "Item" SET "Qty" = 2 * "ItemID")");
        std::vector<int32_t> backwards;
        for (set.MoveLast(); !set.IsBOF(); set.MovePrev()) {
            backwards.push_back(set.m_Qty);
        }
        std::vector<int32_t> written(static_cast<size_t>(rows));
        std::vector<int32_t> writtenAgain(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            written[static_cast<size_t>(i)] = -(i + 1);
            writtenAgain[static_cast<size_t>(i)] = 2 * (rows - i);
        }
        EXPECT_EQ(forwards, written);
        EXPECT_EQ(backwards, writtenAgain);
    }
}

TEST_F(RecordsetChangesTest, AQueryWithAComputedColumnShowsTheTableRow) {
    // The query's Name is computed; the dynaset's values are those of the row of its table.
    db.CreateQueryDef({L"QryUpper",
                       L"SELECT rowid AS _rowid_, ItemID, upper(Name) AS Name, Qty FROM Item "
                       L"ORDER BY ItemID DESC",
                       L"Item"});
    CItemSet set(&db, L"[QryUpper]");
    set.Open();
    EXPECT_EQ(set.m_ItemID, 200);
    EXPECT_EQ(set.m_Name, L"Item 200");
    set.MoveNext();
    EXPECT_EQ(set.m_Name, L"Item 199");
}

INTAKE_ON_BOTH_ENGINES(RecordsetValuesOnBothTest);
INTAKE_ON_BOTH_ENGINES(RecordsetChangesOnBothTest);

} // namespace
