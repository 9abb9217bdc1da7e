/*
 * Converts a value in a user's unit to the internal unit with a linear rule from the unit table,
 * then scales it by mass or volume where the unit's basis asks for that. Values that are unset,
 * have no unit or have a relative one pass through unchanged. Unknown units do too, but they are
 * collected: one overload hands the list to its caller, the other shows it in a message.
 */
#include "intake/HostSession.h"
#include "intake/Units.h"
#include "intake/ui/MessageBox.h"
#include "units/UnitNameIndex.h"
#include "units/UnitTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Compared exactly and returned untouched, so an unset value is still recognised as unset after a
// conversion.
constexpr double kNullDouble = 1e35;             // a material value that is not set
constexpr double kStandardAtmosphere = 101325.0; // Pa, when no host is installed

// Units relative to something the component does not know; their values pass unchanged.
bool IsRelativeUnit(const std::wstring& unit) {
    return SameUnitName(unit, L"Vessel-Volume") || SameUnitName(unit, L"Bed Volume") ||
           SameUnitName(unit, L"% max");
}

// The gauge pressures take the host's current atmosphere instead of the table's offset. Their
// rows are found once.
bool IsGaugeRow(int row) {
    // Built on the first call and indexed like UnitTable, so `row` must be a valid table index.
    // The names must match the table's spelling exactly, or the row falls back to its fixed
    // offset.
    static const std::array<bool, UnitCount> gauge = [] {
        static constexpr std::array<std::wstring_view, 6> names = {
            L"psig", L"mbar(g)", L"bar(g)", L"kg/sqcm(g)", L"in-water(g)", L"kPa(g)"};
        std::array<bool, UnitCount> rows{};
        const auto table = UnitTable();
        for (int i = 0; i < UnitCount; ++i) {
            rows[static_cast<size_t>(i)] =
                std::find(names.begin(), names.end(), table[static_cast<size_t>(i)].name) !=
                names.end();
        }
        return rows;
    }();
    return gauge[static_cast<size_t>(row)];
}

double AtmosphericPressure() {
    // Read anew for each gauge conversion, so a change of the host's pressure applies to the next
    // one.
    const HostApp* app = HostApp::Get();
    return app ? app->AtmosphericPressure : kStandardAtmosphere;
}

} // namespace

std::wstring UnknownUnitsText(const std::vector<std::wstring>& units) {
    std::wstring text = L"Could not convert user units to internal units.  Unit String = ";
    for (size_t i = 0; i < units.size(); ++i) {
        // Two units "a" and "b" are listed as "a", "b", each in its own quotes.
        text += (i == 0 ? L"\"" : L", \"") + units[i] + L"\"";
    }
    return text;
}

double UserToInternal(const std::wstring& unit, double value, double m, double v) {
    std::vector<std::wstring> unknown;
    const double converted = UserToInternal(unit, value, m, v, unknown);
    if (!unknown.empty()) {
        intake::ui::ShowMessage(UnknownUnitsText(unknown), intake::ui::MessageStyle::Plain);
    }
    return converted;
}

double UserToInternal(const std::wstring& unit, double value, double m, double v,
                      std::vector<std::wstring>& unknown) {
    if (value == kNullDouble || unit.empty() || IsRelativeUnit(unit)) {
        return value;
    }
    const int i = FindUnit(unit);
    if (i < 0) {
        // A unit is listed once however often it occurs, so a caller can pass the same vector
        // through many conversions and report them together.
        if (std::find(unknown.begin(), unknown.end(), unit) == unknown.end()) {
            unknown.push_back(unit);
        }
        return value;
    }
    const UnitRecord& row = UnitTable()[static_cast<size_t>(i)];
    // The offset is added after the factor, in internal units. Without a host, a gauge value of 0
    // gives 101325 before the basis is applied.
    double x = row.factor * value + (IsGaugeRow(i) ? AtmosphericPressure() : row.offset);
    // `m` and `v` work in opposite directions. An x of 50 with m 10 becomes 5 when MassBased and
    // 500 when PerMass; with v 2 it becomes 100 when VolumeBased and 25 when PerVolume. A zero or
    // negative m or v skips the scaling, which also avoids a division by zero.
    switch (row.basis) {
    case UnitBasis::MassBased:
        if (m > 0) {
            x /= m;
        }
        break;
    case UnitBasis::VolumeBased:
        if (v > 0) {
            x *= v;
        }
        break;
    case UnitBasis::PerMass:
        if (m > 0) {
            x *= m;
        }
        break;
    case UnitBasis::PerVolume:
        if (v > 0) {
            x /= v;
        }
        break;
    case UnitBasis::Plain:
        break;
    }
    return x;
}
