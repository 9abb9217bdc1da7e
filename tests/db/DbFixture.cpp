#include "DbFixture.h"

#include "intake/Statement.h"
#include "intake/Text.h"

intake::CDbValue QueryValue(intake::CDatabase& db, const std::wstring& sql) {
    intake::CStatement statement(db.Handle(), intake::ToUtf8(sql));
    return statement.Step() ? statement.Column(0) : intake::CDbValue{};
}

const wchar_t* const kItemRows = LR"(
    INSERT INTO "Item-Group" ("GroupID", "GroupName") VALUES (1, 'Solvents'), (2, 'Gases');
    INSERT INTO "Item" ("Name", "Qty", "Price", "Flag", "GroupID") VALUES
        ('Toluene', 3, 1.5, 1, 1), ('Acetone', 1, 2.5, 0, 1), ('Nitrogen', 2, NULL, 1, 2);
    INSERT INTO "Property" ("ItemID", "PropertyID", "Value") VALUES
        (2, 1, 10), (1, 2, 20), (1, 1, 30);
)";

void MakeFileItems(intake::CDatabase& db) {
    db.Execute(LR"(
        CREATE TABLE Item (ItemID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Qty INTEGER,
                           Price REAL, Flag INTEGER, Made REAL, GroupID INTEGER);
        CREATE TABLE "Item-Group" (GroupID INTEGER PRIMARY KEY, GroupName TEXT);
        CREATE TABLE Property (ItemID INTEGER, PropertyID INTEGER, Value REAL,
                               PRIMARY KEY (ItemID, PropertyID));
    )");
    db.Execute(kItemRows);
    db.CreateQueryDef({L"QryItemsOfGroup",
                       L"SELECT Item.rowid AS _rowid_, ItemID, Name, Qty, Price, Flag, Made, "
                       L"GroupID FROM Item WHERE GroupID = :pGroupID OR :pGroupID = -1 "
                       L"ORDER BY Name",
                       L"Item"});
    db.CreateQueryDef({L"QryItemWithGroup",
                       L"SELECT Name, GroupName FROM Item JOIN \"Item-Group\" USING (GroupID) "
                       L"ORDER BY Name",
                       L""});
}
