#pragma once

#include "intake/MaterialSetSubClass.h"

#include <cstdint>
#include <string>
#include <vector>

// The host's view of the materials database, through the component's material service
// (CMaterialSet): the list the material browser shows and the saving of what the user enters.

namespace intake::host {

struct CMaterialView {
    CMaterialSetSubClass Stored;   // as stored, in the units the user entered
    CMaterialSetSubClass Internal; // available temperature and pressure in internal units
};

// Every material of the host's materials database, in the service's order; empty when the
// service cannot open the database (it has said why).
std::vector<CMaterialView> LoadMaterials();

// Whether the material belongs in a list of `type` ("PureComp", "Cell"; empty for any) and its
// name, alias, CAS code or description holds `search`, ignoring case.
bool MatchesMaterial(const CMaterialSetSubClass& material, const std::wstring& type,
                     const std::wstring& search);

// What the material form edits. Values not set hold NullDouble.
struct CMaterialEdit {
    int32_t MaterialID = -1; // -1 for a new material
    std::wstring Type;       // "PureComp" or "Cell" for a new one
    std::wstring Name;
    std::wstring CASCode;
    std::wstring Class;
    std::wstring Description;
    std::wstring Formula;
    double MolecularWeight = NullDouble; // kg/kmol
    double AvailableTemperature = NullDouble;
    std::wstring AvailableTemperatureUOM;
    double AvailablePressure = NullDouble;
    std::wstring AvailablePressureUOM;
    double Cost = NullDouble;
    std::wstring CostUOM;

    static CMaterialEdit Of(const CMaterialSetSubClass& material);
};

// Adds (MaterialID -1) or changes a material through the material service and answers its
// identifier, or -1 when it is not in the materials database afterwards (the service has shown
// why). A new material gets the next free identifier; a new cell is marked as a cell, which the
// service leaves to the host.
int32_t SaveMaterial(const CMaterialEdit& edit, const std::wstring& materialsDB);

// A value for showing: empty for NullDouble, else the number with its unit.
std::wstring FormatValue(double value, const std::wstring& unit);

} // namespace intake::host
