#pragma once

#include <string>
#include <vector>

// What the host's material form accepts for a value with a unit: the units of the component's
// unit table that measure the quantity, the spellings it takes for them, and the range a value
// must lie in. Refusals name the field, the value and the range.

namespace intake::host {

enum class Quantity { Temperature, Pressure, Cost };

// The names of the unit table that measure `quantity`, as the table spells them, in its order
// (only names the table holds).
std::vector<std::wstring> UnitsOf(Quantity quantity);

// The table's name of the unit `typed` stands for when it measures `quantity` ("c", "°C" and
// "degC" give "C"), or empty when it does not.
std::wstring TableUnit(Quantity quantity, const std::wstring& typed);

// The lowest value a quantity takes in `unit` (a table name of the quantity), itself excluded:
// absolute zero for temperatures, no pressure (0 Pa absolute, the host's atmospheric pressure
// below a gauge zero) for pressures; minus infinity where there is no bound.
double LowerBound(Quantity quantity, const std::wstring& unit);

// A checked value field of the form.
struct CQuantityField {
    std::wstring Label; // "Available temperature"
    Quantity Kind;
};

// The refusals, each "<field>: <what was typed> <why>. <what is accepted>."
std::wstring NotANumberText(const CQuantityField& field, const std::wstring& text,
                            const std::wstring& unit);
std::wstring NotAUnitText(const CQuantityField& field, const std::wstring& unit);
std::wstring OutOfRangeText(const CQuantityField& field, double value, const std::wstring& unit);

// The molecular weight (kg/kmol): a number above 0.
std::wstring MolecularWeightRefusal(const std::wstring& text, bool isNumber, double value);

// A number for a message: up to ten significant digits, as typed numbers are shown.
std::wstring NumberText(double value);

} // namespace intake::host
