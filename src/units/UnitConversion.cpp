#include "intake/HostSession.h"
#include "intake/Units.h"
#include "intake/ui/MessageBox.h"
#include "units/UnitNameIndex.h"
#include "units/UnitTable.h"

#include <array>
#include <string_view>

namespace {

constexpr double kNullDouble = 1e35;             // a material value that is not set
constexpr double kStandardAtmosphere = 101325.0; // Pa, when no host is installed

// Units relative to something the component does not know; their values pass unchanged.
bool IsRelativeUnit(const std::wstring& key) {
    return key == L"VESSEL-VOLUME" || key == L"BED VOLUME" || key == L"% MAX";
}

// The gauge pressures take the host's current atmosphere instead of the table's offset.
bool IsGaugeUnit(const UnitRecord& row) {
    static constexpr std::array<std::wstring_view, 6> gauges = {
        L"psig", L"mbar(g)", L"bar(g)", L"kg/sqcm(g)", L"in-water(g)", L"kPa(g)"};
    for (const auto gauge : gauges) {
        if (row.name == gauge) {
            return true;
        }
    }
    return false;
}

double AtmosphericPressure() {
    const HostApp* app = HostApp::Get();
    return app ? app->AtmosphericPressure : kStandardAtmosphere;
}

} // namespace

double UserToInternal(const std::wstring& unit, double value, double m, double v) {
    if (value == kNullDouble || unit.empty() || IsRelativeUnit(UnitKey(unit))) {
        return value;
    }
    const int i = FindUnit(unit);
    if (i < 0) {
        intake::ui::ShowMessage(
            L"Could not convert user units to internal units.  Unit String = \"" + unit + L"\"",
            intake::ui::MessageStyle::Plain);
        return value;
    }
    const UnitRecord& row = UnitTable()[static_cast<size_t>(i)];
    double x = row.factor * value + (IsGaugeUnit(row) ? AtmosphericPressure() : row.offset);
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
