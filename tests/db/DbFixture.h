#pragma once

#include "intake/Database.h"
#include "intake/Recordset.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// The items' rows, in SQL that both engines read (identifiers quoted).
extern const wchar_t* const kItemRows;
// DbFixture's tables, rows and stored queries in a file's database.
void MakeFileItems(intake::CDatabase& db);

// A small database of items with every column type, a stored query over it and one over a join.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db.OpenFile(dir.WFile("items.db"), L"", true);
        MakeFileItems(db);
    }

    // Declared before db, because members are destroyed in reverse order: the database goes before
    // the directory that holds its file.
    CTempDir dir;
    intake::CDatabase db;
};

// A record set over [Item] or a query of the same columns.
class CItemSet : public intake::CRecordset {
public:
    explicit CItemSet(intake::CDatabase* db, std::wstring source = L"[Item]")
        : CRecordset(db), m_source(std::move(source)) {}

    int32_t m_ItemID = 0;
    std::wstring m_Name;
    int32_t m_Qty = 0;
    double m_Price = 0;
    int32_t m_Flag = 0;
    intake::COleDateTime m_Made;
    int32_t m_GroupID = 0;
    int32_t m_pGroupID = -1;

protected:
    std::wstring GetDefaultSQL() override { return m_source; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[ItemID]", m_ItemID);
        fx.Text(L"[Name]", m_Name);
        fx.Long(L"[Qty]", m_Qty);
        fx.Double(L"[Price]", m_Price);
        fx.Bool(L"[Flag]", m_Flag);
        fx.DateTime(L"[Made]", m_Made);
        fx.Long(L"[GroupID]", m_GroupID);
        fx.Param(L"pGroupID", m_pGroupID);
    }

private:
    std::wstring m_source;
};

// Reads one value with plain SQL, for checking what a record set wrote.
intake::CDbValue QueryValue(intake::CDatabase& db, const std::wstring& sql);
