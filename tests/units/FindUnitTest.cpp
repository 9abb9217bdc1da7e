/*
 * Checks that FindUnit turns a unit name into its row number in the unit table, ignoring case but
 * not spaces, and answers -1 for a name it does not hold. For a name on two rows the earlier row
 * must win.
 */
#include "intake/Units.h"
#include "units/UnitNameIndex.h"
#include "units/UnitTable.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::wstring NameAt(int row) {
    return UnitTable()[static_cast<size_t>(row)].name;
}

TEST(FindUnit, FindsNamesIgnoringCaseOnly) {
    const struct {
        const wchar_t* asked;
        const wchar_t* found; // null: not in the table
    } cases[] = {
        {L"C", L"C"},
        {L"c", L"C"},
        {L"kpa(G)", L"kPa(g)"},
        {L"PA", L"pa"},
        {L"mega j/KG", L"Mega J/kg"},
        {L"brl/year", L"BRL/year"},
        {L" C", nullptr},
        {L"C ", nullptr},
        {L"", nullptr},
        {L"degC", nullptr},
        {L"Bed Volume", L"bed volume"}, // found here; the conversion passes it unchanged anyway
    };
    for (const auto& c : cases) {
        const int row = FindUnit(c.asked);
        if (c.found == nullptr) {
            EXPECT_EQ(row, -1) << c.asked;
        } else {
            ASSERT_GE(row, 0) << c.asked;
            EXPECT_EQ(NameAt(row), c.found) << c.asked;
        }
    }
}

TEST(FindUnit, AnswersTheFirstRowOfADoubledName) {
    for (const wchar_t* name : {L"1/cm", L"1/ft", L"1/in", L"1/m"}) {
        int first = -1, second = -1;
        for (int i = 0; i < UnitCount; ++i) {
            if (NameAt(i) == name) {
                (first < 0 ? first : second) = i;
            }
        }
        // Makes sure the name really is on two rows; otherwise the next check would say nothing
        // about which one wins.
        ASSERT_GE(second, 0) << name;
        EXPECT_EQ(FindUnit(name), first) << name;
    }
}

TEST(FindUnit, IndexesEveryDistinctNameOnce) {
    FindUnit(L"K");
    const auto& index = UnitNameIndex();
    // The table has 590 rows and four names occur twice, which leaves 586 distinct names.
    EXPECT_EQ(index.size(), 586u);
    for (int i = 0; i < UnitCount; ++i) {
        const int found = FindUnit(NameAt(i));
        ASSERT_GE(found, 0);
        // A doubled name may lead back to an earlier row, but not to a later one.
        EXPECT_LE(found, i);
        EXPECT_EQ(NameAt(found), NameAt(i));
    }
}

} // namespace
