#pragma once

#include "intake/Export.h"

#include <string>
#include <vector>

// Conversion of material values from the units a user typed ("C", "psig", "USD/lb") into the
// component's internal units: SI on a molar basis, temperatures in K, pressures absolute in Pa.

// The row (0 to 589) of the built-in unit table whose name equals `name` ignoring case, or -1.
INTAKE_EXPORT int FindUnit(const std::wstring& name);

// `value` in `unit` converted into internal units. `m` is the material's mass of one kmol in kg,
// `v` its kmol per cubic metre; pass 1.0 for both when they are not known. A value of 1e35 (not
// set), an empty unit and the relative units "Vessel-Volume", "Bed Volume" and "% max" come back
// unchanged. An unknown unit is reported in a message box and its value comes back unchanged.
// Gauge pressures add the host's atmospheric pressure (101325 Pa when no host is installed).
INTAKE_EXPORT double UserToInternal(const std::wstring& unit, double value, double m, double v);

// As above, but an unknown unit is added to `unknown` (when not there yet) instead of being
// shown, so that a caller converting many values reports them once.
INTAKE_EXPORT double UserToInternal(const std::wstring& unit, double value, double m, double v,
                                    std::vector<std::wstring>& unknown);

// The message for units the table does not hold, each in double quotes, separated by ", ".
INTAKE_EXPORT std::wstring UnknownUnitsText(const std::vector<std::wstring>& units);
