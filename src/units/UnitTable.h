#pragma once

#include <cstdint>
#include <span>

// What is done to a value after scaling, with the material's mass per kmol (m) and kmol per
// cubic metre (v); a non-positive figure skips the step.
enum class UnitBasis : int32_t {
    MassBased = 1,   // divide by m
    Plain = 2,       // nothing
    VolumeBased = 3, // multiply by v
    PerMass = 4,     // multiply by m
    PerVolume = 5,   // divide by v
};

// One unit: internal value = factor * user value + offset, then the basis step.
struct UnitRecord {
    int32_t id; // not read by the component
    UnitBasis basis;
    double factor;
    double offset;
    const wchar_t* name;
    uint32_t reserved; // always 0
};

inline constexpr int UnitCount = 590;

// The built-in units in their fixed order. Where a name occurs twice, the first row is the one
// that lookups find.
std::span<const UnitRecord, UnitCount> UnitTable();
