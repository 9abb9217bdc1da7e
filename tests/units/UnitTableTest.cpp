/*
 * Checks the unit table in two ways: row by row against a tab-separated reference file, and
 * against values written out here that must match exactly. Position matters as well as content,
 * since the reference rows and the currency block are compared by index. Row finds a single record
 * by name for the tests that do not depend on position.
 */
#include "units/UnitTable.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of reference.tsv, made by make-reference.sh from the GNU units definitions.
struct ReferenceRow {
    // Zero-based position in the table, not the unit's identifier.
    int row;
    std::wstring name;
    double factor;
    double offset;
    std::string source; // "units: ..." computed, "given: ..." a fixed value of this system
};

// A file that cannot be opened gives an empty list, which the size check in the calling test
// reports. A line whose number fields do not parse makes stoi or stod throw, which fails the test.
std::vector<ReferenceRow> ReadReference() {
    std::ifstream in(INTAKE_TEST_DATA_DIR "/units/reference.tsv");
    std::vector<ReferenceRow> rows;
    std::string line;
    std::getline(in, line); // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string row, name, factor, offset, source;
        std::getline(fields, row, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, factor, '\t');
        std::getline(fields, offset, '\t');
        std::getline(fields, source);
        // The name is widened byte by byte, which is right only for plain ASCII names.
        rows.push_back({std::stoi(row), std::wstring(name.begin(), name.end()), std::stod(factor),
                        std::stod(offset), source});
    }
    return rows;
}

// Seven significant digits.
::testing::AssertionResult SameToSevenDigits(double actual, double expected) {
    // The tolerance is relative: for an expected 1000 the result may be off by 0.0005. Zero leaves
    // no room for a relative difference and has to match exactly.
    if (expected == 0 ? actual == 0 : std::fabs(actual - expected) <= 5e-7 * std::fabs(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " differs from " << expected;
}

// Compares names with their case and returns the first match, or null when there is none. The
// pointer leads into the table itself, so the table's storage must outlive the call.
const UnitRecord* Row(const std::wstring& name) {
    for (const UnitRecord& row : UnitTable()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

TEST(UnitTable, EveryRowMatchesTheIndependentReference) {
    const auto reference = ReadReference();
    const auto table = UnitTable();
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(reference.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const ReferenceRow& ref = reference[i];
        const UnitRecord& row = table[i];
        // Adds the origin of the reference value to each failure message in this round.
        SCOPED_TRACE(ref.source);
        ASSERT_EQ(ref.row, static_cast<int>(i));
        ASSERT_EQ(row.name, ref.name) << "row " << i;
        // Given values are copied figures and must be equal to the last bit; computed ones may
        // differ by rounding in their last digits.
        if (ref.source.starts_with("given:")) {
            EXPECT_EQ(row.factor, ref.factor) << "row " << i;
            EXPECT_EQ(row.offset, ref.offset) << "row " << i;
        } else {
            EXPECT_TRUE(SameToSevenDigits(row.factor, ref.factor)) << "factor of row " << i;
            EXPECT_TRUE(SameToSevenDigits(row.offset, ref.offset)) << "offset of row " << i;
        }
    }
}

TEST(UnitTable, HasItsIdentifiersFromOneToTheLastRowWithTwentyThreeOnTwoRows) {
    const auto table = UnitTable();
    EXPECT_EQ(table.front().id, 1);
    EXPECT_EQ(std::wstring(table.front().name), L"C");
    EXPECT_EQ(table.back().id, 567);
    EXPECT_EQ(std::wstring(table.back().name), L"BRL/year");

    // Counts the rows of each identifier. The map is sorted by key, so its first and last entries
    // are the lowest and highest identifiers.
    std::map<int32_t, int> rowsPerID;
    for (const UnitRecord& row : table) {
        ++rowsPerID[row.id];
        EXPECT_EQ(row.reserved, 0u) << row.id;
        EXPECT_GE(static_cast<int>(row.basis), 1);
        EXPECT_LE(static_cast<int>(row.basis), 5);
    }
    // 567 distinct identifiers with 1 as the lowest and 567 as the highest leave no gap in
    // between.
    EXPECT_EQ(rowsPerID.size(), 567u);
    EXPECT_EQ(rowsPerID.begin()->first, 1);
    EXPECT_EQ(rowsPerID.rbegin()->first, 567);
    int doubled = 0;
    for (const auto& [id, count] : rowsPerID) {
        EXPECT_LE(count, 2) << id;
        // The comparison adds 1 for an identifier on two rows and 0 for the others.
        doubled += count == 2;
    }
    // 567 identifiers plus 23 second rows make up the 590 rows of the table.
    EXPECT_EQ(doubled, 23);
}

struct FullRow {
    const wchar_t* name;
    UnitBasis basis;
    double factor;
    double offset;
};

TEST(UnitTable, HoldsTheFixedRowsExactly) {
    using enum UnitBasis;
    // A value is multiplied by the factor and then the offset is added: 32 F gives 32 *
    // 0.5555555555555556 + 255.37222222222223 = 273.15. Changing a digit here or in the table
    // breaks the exact comparison below.
    const FullRow rows[] = {
        {L"C", Plain, 1, 273.15},
        {L"F", Plain, 0.5555555555555556, 255.37222222222223},
        {L"K", Plain, 1, 0},
        {L"R", Plain, 0.5555555555555556, 0},
        {L"psig", Plain, 6894.7573, 101325},
        {L"mbar(g)", Plain, 100, 101325},
        {L"bar(g)", Plain, 100000, 101325},
        {L"kg/sqcm(g)", Plain, 98066.5, 101325},
        {L"in-water(g)", Plain, 249.0889, 101325},
        {L"kPa(g)", Plain, 1000, 101325},
        {L"acfm", Plain, 1.9921766e-05, 0},
        {L"scfm", Plain, 1.9921766e-05, 0},
        {L"SCMH", MassBased, 1.239326251e-05, 0},
        {L"kg/kg", MassBased, 1, 0},
        {L"g/mol", Plain, 1, 0},
        {L"percent", Plain, 1, 0},
        {L"g-force", Plain, 1, 0},
        {L"bed volume", Plain, 1, 0},
        {L"Bed Volume/h", Plain, 0.0002777777778, 0},
        {L"Bed Volume/s", Plain, 1, 0},
    };
    for (const FullRow& expected : rows) {
        const UnitRecord* row = Row(expected.name);
        ASSERT_NE(row, nullptr) << expected.name;
        EXPECT_EQ(row->basis, expected.basis) << row->id;
        EXPECT_EQ(row->factor, expected.factor) << row->id;
        EXPECT_EQ(row->offset, expected.offset) << row->id;
    }
}

TEST(UnitTable, GivesEveryCurrencyTheSameTwentyThreeRowsInOrder) {
    using enum UnitBasis;
    struct Denominator {
        const wchar_t* suffix;
        UnitBasis basis;
        double factor;
    };
    // The order is part of the check, since the rows are compared by position. A factor turns a
    // price per unit into one per base unit: 2 per lb becomes 2 * 2.2046226 = 4.4092452 per kg.
    // The bare currency has factor 1 under each code, so no exchange rate is applied.
    const Denominator denominators[] = {
        {L"/g", PerMass, 1000},
        {L"/kg", PerMass, 1},
        {L"/lb", PerMass, 2.2046226},
        {L"/gmole", Plain, 1000},
        {L"/kmole", Plain, 1},
        {L"/lbmole", Plain, 2.2046226},
        {L"/gal", PerVolume, 264.17211},
        {L"/liter", PerVolume, 1000},
        {L"/BTU", Plain, 0.00094781708},
        {L"/cal", Plain, 0.2388459},
        {L"/J", Plain, 1},
        {L"/kcal", Plain, 0.0002388459},
        {L"/KJ", Plain, 0.001},
        {L"/kwh", Plain, 2.777777777e-07},
        {L"/ft-lb", Plain, 0.73756218},
        {L"", Plain, 1},
        {L"/day", Plain, 1.157407407e-05},
        {L"/h", Plain, 0.0002777777778},
        {L"/min", Plain, 0.01666666667},
        {L"/month", Plain, 3.802570538e-07},
        {L"/s", Plain, 1},
        {L"/week", Plain, 1.653439153e-06},
        {L"/year", Plain, 3.168808781e-08},
    };
    const wchar_t* codes[] = {L"USD", L"BFr",  L"DM",   L"FFr", L"SFr",  L"GBP", L"yen",
                              L"SEK", L"euro", L"kyen", L"INR", L"Yuan", L"RUB", L"BRL"};
    const auto table = UnitTable();
    // The currency rows start at index 268 and fill the rest of the table: 14 codes of 23 rows are
    // 322, and 268 + 322 = 590. Rows inserted ahead of them move this start.
    size_t at = 268;
    for (const wchar_t* code : codes) {
        for (const Denominator& d : denominators) {
            // The index runs on from one currency to the next, so a missing or swapped row shows
            // up in the rows after it too.
            const UnitRecord& row = table[at++];
            EXPECT_EQ(row.name, std::wstring(code) + d.suffix) << row.id;
            EXPECT_EQ(row.basis, d.basis) << row.id;
            EXPECT_EQ(row.factor, d.factor) << row.id;
        }
    }
    // Nothing may follow the last currency.
    EXPECT_EQ(at, table.size());
}

// The basis of each quantity, on one unit of each group.
TEST(UnitTable, PutsEachQuantityOnItsBasis) {
    using enum UnitBasis;
    // A unit has one basis even when its name holds both a mass and a volume: lb/US gal counts as
    // MassBased. Amounts in moles, such as lbmole and kmole/h, are Plain.
    const std::pair<const wchar_t*, UnitBasis> cases[] = {
        {L"F/min", Plain},
        {L"Imp gal", VolumeBased},
        {L"metric tonne", MassBased},
        {L"lbmole", Plain},
        {L"PCU", Plain},
        {L"Square Ft", Plain},
        {L"gal/week", VolumeBased},
        {L"lb/US gal", MassBased},
        {L"lbmole/gal", Plain},
        {L"g/s", MassBased},
        {L"kmole/h", Plain},
        {L"microinch", Plain},
        {L"1/mm", Plain},
        {L"in-Hg", Plain},
        {L"year", Plain},
        {L"lb/ft-h", Plain},
        {L"kcal/kmole", Plain},
        {L"PCU/lb", PerMass},
        {L"kcal/kmole-K", Plain},
        {L"kcal/kg-K", PerMass},
        {L"HP", Plain},
        {L"Cc/gmole", Plain},
        {L"kw/m-K", Plain},
        {L"BTU/sqft-h-F", Plain},
        {L"/s", Plain},
        {L"Degree", Plain},
        {L"Cubic m/sqcm-s", VolumeBased},
        {L"lb/sqft-week", MassBased},
        {L"ft/lb", Plain},
        {L"ft/h", Plain},
        {L"lbf", Plain},
        {L"N/m", Plain},
    };
    for (const auto& [name, basis] : cases) {
        const UnitRecord* row = Row(name);
        // Stops at a name that is not in the table, since the next line reads through the pointer.
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->basis, basis) << row->id;
    }
}

} // namespace
