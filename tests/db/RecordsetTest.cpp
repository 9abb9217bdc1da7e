#include "EngineFixture.h"
#include "intake/Text.h"

#include <gmock/gmock.h>

using intake::CDbError;
using intake::CDbValue;
using intake::CRecordset;
using ::testing::ElementsAre;

namespace {

// Starts at the current row, not the first, and leaves the set at its end. A caller that goes on
// with the set has to move or requery it first.
std::vector<std::wstring> Walk(CItemSet& set) {
    std::vector<std::wstring> names;
    for (; !set.IsEOF(); set.MoveNext()) {
        names.push_back(set.m_Name);
    }
    return names;
}

// The record-set contract, the same on both engines.
class RecordsetTest : public EngineDbFixture {};

TEST_P(RecordsetTest, MovesVisitRowsInOrder) {
    CItemSet set(&db);
    set.Open();
    EXPECT_FALSE(set.IsBOF());
    std::vector<std::wstring> visited{set.m_Name};
    set.MoveNext();
    visited.push_back(set.m_Name);
    set.MoveNext();
    visited.push_back(set.m_Name);
    set.MovePrev();
    visited.push_back(set.m_Name);
    EXPECT_THAT(visited, ElementsAre(L"Toluene", L"Acetone", L"Nitrogen", L"Acetone"));
    set.MoveLast();
    EXPECT_EQ(set.m_Name, L"Nitrogen");
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_THROW(set.MoveNext(), CDbError);
    set.MoveFirst();
    set.MovePrev();
    EXPECT_TRUE(set.IsBOF());
    EXPECT_EQ(set.GetRecordCount(), 3);
}

TEST_P(RecordsetTest, EmptySetIsAtBothEnds) {
    CItemSet set(&db);
    set.m_strFilter = L"[Qty] > 100";
    set.Open();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_TRUE(set.IsBOF());
    EXPECT_NO_THROW(set.MoveFirst());
    EXPECT_NO_THROW(set.MoveLast());
    EXPECT_TRUE(set.IsEOF());
}

TEST_P(RecordsetTest, DynasetFixesRowsAtOpenButReadsValuesWhenReached) {
    CItemSet set(&db);
    set.Open();
    db.Execute(LR"(INSERT INTO "Item" ("Name") VALUES ('Benzene'))");
    db.Execute(LR"(UPDATE "Item" SET "Qty" = 9 WHERE "Name" = 'Nitrogen')");
    db.Execute(LR"(DELETE FROM "Item" WHERE "Name" = 'Acetone')");
    set.MoveNext(); // Acetone is gone: skipped
    EXPECT_EQ(set.m_Name, L"Nitrogen");
    EXPECT_EQ(set.m_Qty, 9);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF()); // Benzene came after the open
}

TEST_P(RecordsetTest, SnapshotReadsEverythingAtOpen) {
    CItemSet set(&db);
    set.Open(CRecordset::dbOpenSnapshot);
    db.Execute(LR"(UPDATE "Item" SET "Qty" = 9)");
    EXPECT_EQ(set.m_Qty, 3);
    set.MoveNext();
    EXPECT_EQ(set.m_Qty, 1);
    EXPECT_FALSE(set.CanUpdate());
    EXPECT_THROW(set.AddNew(), CDbError);
}

TEST_P(RecordsetTest, AddedRowAppearsAtTheEndUntilReopened) {
    CItemSet set(&db);
    set.m_strSort = L"Name";
    set.Open();
    EXPECT_EQ(set.m_Name, L"Acetone");
    set.AddNew();
    set.m_Name = L"Benzene";
    set.Update();
    EXPECT_EQ(set.m_Name, L"Acetone"); // the row current before is current again
    EXPECT_THAT(Walk(set), ElementsAre(L"Acetone", L"Nitrogen", L"Toluene", L"Benzene"));
    set.MoveLast();
    EXPECT_EQ(set.m_Name, L"Benzene");
    EXPECT_EQ(set.m_ItemID, 4); // assigned by the database
    set.Requery();
    EXPECT_THAT(Walk(set), ElementsAre(L"Acetone", L"Benzene", L"Nitrogen", L"Toluene"));
}

TEST_P(RecordsetTest, UnassignedMembersOfANewRowAreStoredAsNull) {
    CItemSet set(&db);
    set.Open();
    set.AddNew();
    set.m_Name = L"Water";
    set.m_Qty = 0; // an assigned zero is a value
    EXPECT_TRUE(set.IsFieldNull(&set.m_Price));
    EXPECT_FALSE(set.IsFieldNull(&set.m_Qty));
    set.Update();
    EXPECT_EQ(QueryValue(db, LR"(SELECT "Qty" FROM "Item" WHERE "Name" = 'Water')"),
              CDbValue(int64_t{0}));
    for (const wchar_t* column : {L"Price", L"Flag", L"Made", L"GroupID"}) {
        EXPECT_EQ(
            QueryValue(db,
                       std::wstring(L"SELECT CASE WHEN \"") + column +
                           L"\" IS NULL THEN 1 ELSE 0 END FROM \"Item\" WHERE \"Name\" = 'Water'"),
            CDbValue(int64_t{1}))
            << column;
    }
}

TEST_P(RecordsetTest, EditWritesChangedMembersAndExplicitNulls) {
    CItemSet set(&db);
    set.Open();
    EXPECT_TRUE(set.IsFieldNull(&set.m_Made));
    set.Edit();
    set.m_Qty = 7;
    set.m_Made = intake::COleDateTime(2026, 12, 18, 9, 30, 0);
    set.SetFieldNull(&set.m_Flag);
    set.Update();
    EXPECT_EQ(set.m_Qty, 7);
    EXPECT_TRUE(set.IsFieldNull(&set.m_Flag));
    EXPECT_EQ(set.m_Made.GetHour(), 9);
    EXPECT_EQ(
        QueryValue(
            db,
            LR"(SELECT CASE WHEN "Flag" IS NULL THEN 1 ELSE 0 END FROM "Item" WHERE "ItemID" = 1)"),
        CDbValue(int64_t{1}));
    EXPECT_EQ(QueryValue(db, LR"(SELECT "Price" FROM "Item" WHERE "ItemID" = 1)"), CDbValue(1.5));

    set.Edit();
    set.m_Qty = 100;
    set.CancelUpdate();
    EXPECT_EQ(set.m_Qty, 7);
}

TEST_P(RecordsetTest, NullColumnsReadAsNullMembers) {
    CItemSet set(&db);
    set.m_strFilter = L"[Name] = \"Nitrogen\"";
    set.Open();
    EXPECT_TRUE(set.IsFieldNull(&set.m_Price));
    EXPECT_EQ(set.m_Price, 0.0);
    EXPECT_FALSE(set.IsFieldNull(&set.m_Qty));
    EXPECT_EQ(set.m_Made.GetStatus(), intake::COleDateTime::null);
}

TEST_P(RecordsetTest, DeleteLeavesAHoleUntilTheCursorMoves) {
    CItemSet set(&db);
    set.Open();
    set.MoveNext();
    set.Delete();
    EXPECT_THROW(set.Edit(), CDbError);
    set.MoveNext();
    EXPECT_EQ(set.m_Name, L"Nitrogen");
    set.MoveFirst();
    EXPECT_THAT(Walk(set), ElementsAre(L"Toluene", L"Nitrogen"));
    EXPECT_EQ(QueryValue(db, LR"(SELECT count(*) FROM "Item")"), CDbValue(int64_t{2}));
}

TEST_P(RecordsetTest, DeletingEveryRowFromTheFirstEndsAtTheEnd) {
    CItemSet set(&db);
    set.Open();
    int deleted = 0;
    while (!set.IsEOF()) {
        set.Delete();
        set.MoveNext();
        ++deleted;
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(set.IsBOF());
    EXPECT_EQ(QueryValue(db, LR"(SELECT count(*) FROM "Item")"), CDbValue(int64_t{0}));
}

TEST_P(RecordsetTest, StoredQueryBindsParametersByNameAndWritesItsTable) {
    CItemSet set(&db, L"[QryItemsOfGroup]");
    set.m_pGroupID = 1;
    set.Open();
    EXPECT_THAT(Walk(set), ElementsAre(L"Acetone", L"Toluene"));
    set.MoveFirst();
    set.Edit();
    set.m_Name = L"Propanone";
    set.Update();
    set.AddNew();
    set.m_Name = L"Xylene";
    set.m_GroupID = 1;
    set.Update();
    EXPECT_EQ(
        QueryValue(db, LR"(SELECT count(*) FROM "Item" WHERE "Name" IN ('Propanone', 'Xylene'))"),
        CDbValue(int64_t{2}));
    set.m_pGroupID = -1;
    set.Requery();
    EXPECT_EQ(set.GetRecordCount(), 4);
}

TEST_P(RecordsetTest, QueryOverAJoinIsReadOnly) {
    struct CJoinSet : CRecordset {
        using CRecordset::CRecordset;
        std::wstring m_Name, m_GroupName;
        std::wstring GetDefaultSQL() override { return L"[QryItemWithGroup]"; }
        void DoFieldExchange(intake::CFieldExchange& fx) override {
            fx.Text(L"[Name]", m_Name);
            fx.Text(L"[GroupName]", m_GroupName);
        }
    } set(&db);
    set.Open();
    EXPECT_EQ(set.m_Name, L"Acetone");
    EXPECT_EQ(set.m_GroupName, L"Solvents");
    EXPECT_FALSE(set.CanUpdate());
    EXPECT_THROW(set.Edit(), CDbError);
}

TEST_P(RecordsetTest, SqlTextSourceWithParametersClause) {
    struct CGroupItems : CItemSet {
        using CItemSet::CItemSet;
        std::wstring GetDefaultSQL() override {
            return LR"(PARAMETERS pGroupID Long;SELECT "Item"._rowid_ AS _rowid_, * FROM "Item" )"
                   LR"(WHERE "GroupID" = :pGroupID)";
        }
        std::wstring GetUpdateTable() override { return L"Item"; }
    } set(&db);
    set.m_pGroupID = 2;
    set.Open();
    EXPECT_THAT(Walk(set), ElementsAre(L"Nitrogen"));
    EXPECT_TRUE(set.CanUpdate());
}

TEST_P(RecordsetTest, FindFirstSearchesFromTheStartAndStaysPutWithoutAMatch) {
    CItemSet set(&db);
    set.Open();
    set.MoveLast();
    EXPECT_TRUE(set.FindFirst(L"[Qty] >= 1 And [Flag] = True"));
    EXPECT_EQ(set.m_Name, L"Toluene");
    EXPECT_TRUE(set.FindNext(L"[Qty] >= 1 And [Flag] = True"));
    EXPECT_EQ(set.m_Name, L"Nitrogen");
    EXPECT_FALSE(set.FindFirst(L"[Name] = \"Water\""));
    EXPECT_EQ(set.m_Name, L"Nitrogen");
    EXPECT_TRUE(set.FindFirst(L"[Name] Like \"a*\""));
    EXPECT_EQ(set.m_Name, L"Acetone");
}

TEST_P(RecordsetTest, CriteriaThatTryToInjectSqlFailCleanlyAndChangeNothing) {
    const std::vector<std::wstring> attacks = {
        L"[Name] = \"x\"; DROP TABLE Item; --",   L"[Name] = 'x' OR 1=1) ; DELETE FROM Item; --",
        L"1=1 UNION SELECT * FROM sqlite_master", L"[Name]) = 1 OR (1",
        L"[Name\"; DELETE FROM Item; --] = 1",
    };
    for (const auto& attack : attacks) {
        CItemSet set(&db);
        set.Open();
        EXPECT_THROW(set.FindFirst(attack), CDbError) << intake::ToUtf8(attack);
        CItemSet filtered(&db);
        filtered.m_strFilter = attack;
        EXPECT_THROW(filtered.Open(), CDbError);
        EXPECT_FALSE(filtered.IsOpen());
    }
    // A quoted attack is only a text to compare with.
    CItemSet set(&db);
    set.Open();
    EXPECT_FALSE(set.FindFirst(L"[Name] = \"x'; DELETE FROM Item; --\""));
    EXPECT_EQ(QueryValue(db, LR"(SELECT count(*) FROM "Item")"), CDbValue(int64_t{3}));
}

TEST_P(RecordsetTest, SortTextIsValidated) {
    CItemSet set(&db);
    set.m_strSort = L"[Qty] DESC";
    set.Open();
    EXPECT_THAT(Walk(set), ElementsAre(L"Toluene", L"Nitrogen", L"Acetone"));
    CItemSet bad(&db);
    bad.m_strSort = L"Name; DROP TABLE Item";
    EXPECT_THROW(bad.Open(), CDbError);
}

TEST_P(RecordsetTest, TableTypeSeeksOnThePrimaryKey) {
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
    } set(&db);
    set.Open(CRecordset::dbOpenTable);
    EXPECT_EQ(set.m_Value, 30); // primary key order: (1, 1) first
    set.SetCurrentIndex(L"PrimaryKey");
    EXPECT_TRUE(set.Seek(L"=", {int64_t{1}, int64_t{2}}));
    EXPECT_EQ(set.m_Value, 20);
    EXPECT_FALSE(set.Seek(L"=", {int64_t{3}, int64_t{1}}));
    EXPECT_THROW(set.Edit(), CDbError); // no current row
    set.AddNew();
    set.m_ItemID = 3;
    set.m_PropertyID = 1;
    set.m_Value = 40;
    set.Update();
    EXPECT_TRUE(set.Seek(L"=", {int64_t{3}, int64_t{1}}));
    EXPECT_EQ(set.m_Value, 40);
    EXPECT_THROW(set.SetCurrentIndex(L"ByValue"), CDbError);
}

TEST_P(RecordsetTest, EngineErrorsCarryTheEngineText) {
    db.Execute(
        OnServer()
            ? LR"(CREATE TABLE "Strict" (_rowid_ bigint GENERATED ALWAYS AS IDENTITY UNIQUE, )"
              LR"("ID" integer PRIMARY KEY, "Name" text NOT NULL))"
            : L"CREATE TABLE Strict (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    struct CStrictSet : CRecordset {
        using CRecordset::CRecordset;
        int32_t m_ID = 0;
        std::wstring m_Name;
        std::wstring GetDefaultSQL() override { return L"[Strict]"; }
        void DoFieldExchange(intake::CFieldExchange& fx) override {
            fx.Long(L"[ID]", m_ID);
            fx.Text(L"[Name]", m_Name);
        }
    } set(&db);
    set.Open();
    set.AddNew();
    try {
        set.Update();
        FAIL() << "a NOT NULL column was left null";
    } catch (const CDbError& e) {
        EXPECT_NE(e.Text().find(OnServer() ? L"not-null" : L"NOT NULL"), std::wstring::npos);
        EXPECT_EQ(e.Code(), 19); // a constraint, on either engine
    }
    CItemSet missing(&db, L"[NoSuchQuery]");
    EXPECT_THROW(missing.Open(), CDbError);
    EXPECT_FALSE(missing.IsOpen());
}

TEST_P(RecordsetTest, TransactionRollsBackUnlessCommitted) {
    {
        intake::CTransaction transaction(db);
        db.Execute(LR"(DELETE FROM "Item")");
    }
    EXPECT_EQ(QueryValue(db, LR"(SELECT count(*) FROM "Item")"), CDbValue(int64_t{3}));
    {
        intake::CTransaction transaction(db);
        db.Execute(LR"(DELETE FROM "Item" WHERE "ItemID" = 1)");
        transaction.Commit();
    }
    EXPECT_EQ(QueryValue(db, LR"(SELECT count(*) FROM "Item")"), CDbValue(int64_t{2}));
}

INTAKE_ON_BOTH_ENGINES(RecordsetTest);

} // namespace
