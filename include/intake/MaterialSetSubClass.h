#pragma once

#include "intake/Export.h"
#include "intake/MaterialNull.h"

#include <cstdint>
#include <string>

// The values of one material, as the entry holds them and as the material service shows the
// one under its cursor: the common data of its material row and sixteen of its properties.
// Values that are not set hold the null markers (empty text, NullDouble, NullLong).
struct CMaterialFields {
    std::wstring Alias;
    double AvailablePressure = NullDouble;
    double AvailableTemperature = NullDouble;
    std::wstring Class;
    double Cost = NullDouble;
    std::wstring CostUOM;
    std::wstring DataSource;
    std::wstring Description;
    int32_t MaterialID = 0;
    std::wstring MaterialName;
    std::wstring MaterialType; // "PureComp", "Mixture", "Cell", "Utility", "Pseudocomponent"
    std::wstring Prop30Text;
    std::wstring AvailablePressureUOM;
    std::wstring SafetyNote;
    std::wstring AvailableTemperatureUOM;
    std::wstring WhoEntered;
    std::wstring CASCode;
    double Prop467Value = NullDouble;
    std::wstring Prop467UOM;
    std::wstring Comments;
    std::wstring CompanyCode;
    std::wstring MSDSCode;
    double Prop466Value = NullDouble;
    std::wstring PurchasingCode;
    std::wstring Prop4Text;
    std::wstring Prop5Text;
    std::wstring Prop6Text;
    std::wstring Prop7Text;
    std::wstring Prop8Text;
    std::wstring SAPCode;
    std::wstring Prop3Text;
    std::wstring Prop22UOM;
    int32_t Prop22Integer = 0;
    double Prop468Value = NullDouble;
    std::wstring Prop468UOM;
    std::wstring Prop13Text;
    std::wstring Prop9Text;
    std::wstring Prop10Text;
    std::wstring Prop11Text;
    std::wstring Prop12Text;
    int32_t HostTag = 0; // the host's own, kept in memory only

    bool operator==(const CMaterialFields&) const = default;
};

// What a load noticed about an entry that its fields cannot show; it travels with the fields
// into and out of the material service, so that a save writes back what the user saw.
struct CMaterialEntryState {
    bool prop22NumberKept = false; // property 22's stored number is Null or not an integer
    bool converted = false;        // numbers converted to internal units (not the unit texts')
};

// One material as the material service holds it, with what its load noticed. Load, Save and
// DeleteProperties work with statements on the connection of the shared material record sets
// to the materials database; they leave the sets as they are.
class INTAKE_EXPORT CMaterialSetSubClass : public CMaterialFields {
public:
    CMaterialSetSubClass() = default;
    CMaterialSetSubClass(const CMaterialSetSubClass&) = default;
    CMaterialSetSubClass(CMaterialSetSubClass&&) = default;
    CMaterialSetSubClass& operator=(const CMaterialSetSubClass&) = default;
    CMaterialSetSubClass& operator=(CMaterialSetSubClass&&) = default;
    virtual ~CMaterialSetSubClass();

    // Fills the entry with the material's row from the host's materials database and its
    // properties from the one at `databasePath` (empty: the host's). Always true: what cannot
    // be read stays blank (a failure to read is shown once).
    bool Load(int32_t materialID, const std::wstring& databasePath);
    // Writes the entry as one unit of work, all or nothing: "Intake" appends the material's
    // row, "Edit" changes it; properties are written only where their members hold a value. A
    // failure writes nothing, is shown in one message and gives false. An entry whose numbers
    // were converted to internal units is not saved (its unit texts no longer name them).
    bool Save(const std::wstring& mode);
    // Whether the property row (MaterialID, propertyID) exists; the shared property set is then
    // positioned on it.
    bool HasProperty(int32_t propertyID);
    // Makes the shared property set ready to receive the property's values: a new row with its
    // keys, or the existing row in edit ("Intake" and "Edit"); any other mode does nothing.
    // Raises intake::CDbError.
    void PreparePropertyRow(int32_t propertyID, const std::wstring& mode);
    // Deletes the material's rows of the sixteen properties in one transaction; false (after
    // the message) when that failed.
    bool DeleteProperties(int32_t materialID);
    // Loads the first material whose row satisfies `criteria` (for example
    // [MaterialName] = "WATER") and returns a copy of the entry; unchanged when none matches.
    CMaterialSetSubClass FindByCriteria(const std::wstring& criteria);

    // What the load noticed that the fields cannot show.
    const CMaterialEntryState& State() const { return m_state; }

private:
    friend class CMaterialSet;
    friend class CMaterialStore;
    CMaterialEntryState m_state;
};
