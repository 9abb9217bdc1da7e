#include "QuantityCheck.h"

#include "intake/Units.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>

namespace intake::host {
namespace {

// The table's rows of each quantity, by name (the table itself has no column for it).
const wchar_t* const kTemperatures[] = {L"C", L"F", L"K", L"R"};
const wchar_t* const kPressures[] = {
    L"atm",      L"bar",        L"pa",   L"psi",         L"psia",    L"psig",  L"in-water",
    L"mm-water", L"kg/sqcm",    L"torr", L"mbar(a)",     L"mbar(g)", L"mm-Hg", L"in-Hg",
    L"bar(g)",   L"kg/sqcm(g)", L"kPa",  L"in-water(g)", L"kPa(g)"};
const wchar_t* const kCurrencies[] = {L"USD", L"BFr",  L"DM",   L"FFr", L"SFr",  L"GBP", L"yen",
                                      L"SEK", L"euro", L"kyen", L"INR", L"Yuan", L"RUB", L"BRL"};
// A material's cost is per mass, amount or volume of it.
const wchar_t* const kCostDenominators[] = {L"/kg",    L"/g",      L"/lb",  L"/kmole",
                                            L"/gmole", L"/lbmole", L"/gal", L"/liter"};

// Other spellings of the table's temperature units.
struct CSpelling {
    const wchar_t* Typed;
    const wchar_t* Table;
};
const CSpelling kSpellings[] = {
    {L"\u00b0C", L"C"}, {L"degC", L"C"}, {L"\u00b0F", L"F"}, {L"degF", L"F"}};

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return text;
}

std::wstring QuantityName(Quantity quantity) {
    switch (quantity) {
    case Quantity::Temperature:
        return L"temperature";
    case Quantity::Pressure:
        return L"pressure";
    case Quantity::Cost:
        return L"cost";
    }
    return {};
}

std::wstring Joined(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const std::wstring& name : names) {
        text += (text.empty() ? L"" : L", ") + name;
    }
    return text;
}

// What a value of `field` in `unit` must be, as a sentence: "Enter a temperature above -273.15 C
// (0 K)."
std::wstring RangeText(const CQuantityField& field, const std::wstring& unit) {
    const double bound = LowerBound(field.Kind, unit);
    if (!std::isfinite(bound)) {
        return L"Enter a number.";
    }
    const std::wstring floor = field.Kind == Quantity::Temperature ? L"0 K" : L"0 Pa absolute";
    return L"Enter a " + QuantityName(field.Kind) + L" above " + NumberText(bound) + L" " + unit +
           L" (" + floor + L").";
}

} // namespace

std::wstring NumberText(double value) {
    wchar_t text[40];
    std::swprintf(text, std::size(text), L"%.10g", value);
    return text;
}

std::vector<std::wstring> UnitsOf(Quantity quantity) {
    std::vector<std::wstring> names;
    auto add = [&names](const std::wstring& name) {
        if (FindUnit(name) >= 0) {
            names.push_back(name);
        }
    };
    switch (quantity) {
    case Quantity::Temperature:
        for (const wchar_t* name : kTemperatures) {
            add(name);
        }
        break;
    case Quantity::Pressure:
        for (const wchar_t* name : kPressures) {
            add(name);
        }
        break;
    case Quantity::Cost:
        for (const wchar_t* code : kCurrencies) {
            for (const wchar_t* per : kCostDenominators) {
                add(std::wstring(code) + per);
            }
        }
        break;
    }
    return names;
}

std::wstring TableUnit(Quantity quantity, const std::wstring& typed) {
    std::wstring wanted = typed;
    for (const CSpelling& spelling : kSpellings) {
        if (quantity == Quantity::Temperature && Upper(typed) == Upper(spelling.Typed)) {
            wanted = spelling.Table;
        }
    }
    for (const std::wstring& name : UnitsOf(quantity)) {
        if (Upper(name) == Upper(wanted)) {
            return name;
        }
    }
    return {};
}

double LowerBound(Quantity quantity, const std::wstring& unit) {
    if (quantity == Quantity::Cost) {
        return -std::numeric_limits<double>::infinity();
    }
    // Temperatures and pressures are plain rows: internal = factor * value + offset, and the
    // internal zero is the bound.
    const double offset = UserToInternal(unit, 0.0, 1.0, 1.0);
    const double factor = UserToInternal(unit, 1.0, 1.0, 1.0) - offset;
    if (factor <= 0) {
        return -std::numeric_limits<double>::infinity();
    }
    return offset == 0 ? 0.0 : -offset / factor; // a plain zero, never "-0"
}

std::wstring NotANumberText(const CQuantityField& field, const std::wstring& text,
                            const std::wstring& unit) {
    return field.Label + L": \"" + text + L"\" is not a number. " + RangeText(field, unit);
}

std::wstring NotAUnitText(const CQuantityField& field, const std::wstring& unit) {
    const std::vector<std::wstring> units = UnitsOf(field.Kind);
    const std::wstring accepted =
        field.Kind == Quantity::Cost
            ? L"a currency per mass, amount or volume, such as USD/kg"
            : Joined(units) +
                  (field.Kind == Quantity::Temperature ? L" (also \u00b0C, degC)" : L"");
    return field.Label + L": \"" + unit + L"\" is not a unit of " + QuantityName(field.Kind) +
           L". Choose " + (field.Kind == Quantity::Cost ? L"" : L"one of ") + accepted + L".";
}

std::wstring OutOfRangeText(const CQuantityField& field, double value, const std::wstring& unit) {
    return field.Label + L": " + NumberText(value) + L" " + unit + L" is out of range. " +
           RangeText(field, unit);
}

std::wstring MolecularWeightRefusal(const std::wstring& text, bool isNumber, double value) {
    const std::wstring range = L"Enter a number above 0 kg/kmol.";
    if (!isNumber || !std::isfinite(value)) {
        return L"Molecular weight: \"" + text + L"\" is not a number. " + range;
    }
    if (value <= 0) {
        return L"Molecular weight: " + NumberText(value) + L" kg/kmol is out of range. " + range;
    }
    return {};
}

} // namespace intake::host
