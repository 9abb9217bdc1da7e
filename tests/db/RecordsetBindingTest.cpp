// A set's members are bound once, and each source it opens maps them to its columns by name
// (ignoring case and brackets); a filter's columns are found once and then read by position on
// every row.

#include "DbFixture.h"
#include "intake/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using intake::CDbError;

namespace {

using RecordsetBindingTest = DbFixture;

TEST_F(RecordsetBindingTest, EachSourceMapsTheMembersToItsOwnColumnsByName) {
    db.Execute(L"CREATE TABLE Narrow (itemid INTEGER PRIMARY KEY, NAME TEXT);"
               L"INSERT INTO Narrow VALUES (7, 'Seven'), (8, 'Eight');"
               L"CREATE TABLE Shuffled (GroupID INTEGER, Qty INTEGER, Name TEXT, ItemID INTEGER);"
               L"INSERT INTO Shuffled VALUES (5, 40, 'Forty', 4)");
    const struct {
        const wchar_t* source;
        const wchar_t* filter;
        int32_t id;
        const wchar_t* name;
        int32_t qty; // 0: the source has no such column, and the member reads null
        long count;
    } cases[] = {
        {L"[Item]", L"", 1, L"Toluene", 3, 3},
        {L"[Narrow]", L"", 7, L"Seven", 0, 2},
        {L"[Shuffled]", L"", 4, L"Forty", 40, 1},
        {L"[Item]", L"[qty] >= 2 And [NAME] Like 'n*'", 3, L"Nitrogen", 2, 1},
        {L"[Narrow]", L"[Name] = 'Eight' Or [ItemID] = 9", 8, L"Eight", 0, 1},
        {L"SELECT Name, ItemID FROM Item ORDER BY Name", L"", 2, L"Acetone", 0, 3},
    };
    // One set for every case: its members bound once, the columns found for each source.
    CItemSet set(&db);
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(std::wstring(c.source) + L" " + c.filter));
        set.Close();
        set.m_strFilter = c.filter;
        set.Open(-1, c.source);
        EXPECT_EQ(set.m_ItemID, c.id);
        EXPECT_EQ(set.m_Name, c.name);
        EXPECT_EQ(set.m_Qty, c.qty);
        EXPECT_EQ(set.IsFieldNull(&set.m_Qty), c.qty == 0);
        EXPECT_EQ(set.GetRecordCount(), c.count);
    }
}

TEST_F(RecordsetBindingTest, AFilterOrFindOnAColumnTheSetLacksIsADatabaseError) {
    CItemSet set(&db);
    set.m_strFilter = L"[Qty] > 1 And [Colour] = 'red'";
    EXPECT_THROW(set.Open(), CDbError);
    EXPECT_FALSE(set.IsOpen());
    set.m_strFilter.clear();
    set.Open();
    try {
        set.FindFirst(L"[Name] = 'Acetone' Or [Colour] = 'red'");
        FAIL() << "found without the column";
    } catch (const CDbError& e) {
        EXPECT_NE(e.Text().find(L"[Colour]"), std::wstring::npos);
    }
    // The same criteria column named twice is read at each place.
    EXPECT_TRUE(set.FindFirst(L"[Qty] > 1 And [Qty] < 3"));
    EXPECT_EQ(set.m_Name, L"Nitrogen");
}

} // namespace
