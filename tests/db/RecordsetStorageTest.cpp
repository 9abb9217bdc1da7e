// Sets on one connection list into storage the connection keeps from one listing for the next:
// whatever a set closed held, the next set reads its own rows, at any width and text length,
// and two sets open at once never see each other's.

#include "DbFixture.h"

#include <string>
#include <vector>

using intake::CRecordset;

namespace {

using RecordsetStorageTest = DbFixture;

// The rows of [Item] as the set reads them, one text per row.
std::vector<std::wstring> ReadAll(CItemSet& set) {
    std::vector<std::wstring> rows;
    for (; !set.IsEOF(); set.MoveNext()) {
        rows.push_back(std::to_wstring(set.m_ItemID) + L":" + set.m_Name + L":" +
                       std::to_wstring(set.m_Qty));
    }
    return rows;
}

TEST_F(RecordsetStorageTest, EachListingReadsItsOwnRowsAfterAnyBefore) {
    struct Case {
        int rows;
        size_t nameLength; // beyond one block of storage at 70 000
    };
    const Case cases[] = {{6000, 12}, {3, 70000}, {9000, 1}, {2, 0}, {6000, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, names of " + std::to_string(c.nameLength));
        db.Execute(L"DELETE FROM Item");
        db.Execute(L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                   L"FROM n WHERE i < :rows) INSERT INTO Item (ItemID, Name, Qty) SELECT i, "
                   L"substr(printf('%d', i) || replace(hex(zeroblob(:length)), '00', 'x'), 1, "
                   L":length), i % 7 FROM n",
                   {{L"rows", int64_t{c.rows}}, {L"length", int64_t(c.nameLength)}});
        std::vector<std::wstring> expected;
        for (int i = 1; i <= c.rows; ++i) {
            const std::wstring name =
                (std::to_wstring(i) + std::wstring(c.nameLength, L'x')).substr(0, c.nameLength);
            expected.push_back(std::to_wstring(i) + L":" + name + L":" + std::to_wstring(i % 7));
        }
        for (const int type : {CRecordset::dbOpenSnapshot, CRecordset::dbOpenDynaset}) {
            CItemSet first(&db);
            first.Open(type);
            CItemSet second(&db, L"SELECT * FROM Item ORDER BY ItemID DESC");
            second.Open(CRecordset::dbOpenSnapshot);
            EXPECT_EQ(ReadAll(first), expected);
            std::vector<std::wstring> reversed(expected.rbegin(), expected.rend());
            EXPECT_EQ(ReadAll(second), reversed);
        }
    }
}

} // namespace
