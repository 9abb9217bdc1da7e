#pragma once

#include "intake/Export.h"
#include "intake/MaterialNull.h"

#include <cstdint>
#include <string>

// One material as the material service holds it: the common data of its material row and
// sixteen of its properties, flattened into named members. Values that are not set hold the
// null markers (empty text, NullDouble, NullLong). Load and Save work through the component's
// shared material record sets, which they open and close within each call.
class INTAKE_EXPORT CMaterialSetSubClass {
public:
    CMaterialSetSubClass() = default;
    CMaterialSetSubClass(const CMaterialSetSubClass&) = default;
    CMaterialSetSubClass(CMaterialSetSubClass&&) = default;
    CMaterialSetSubClass& operator=(const CMaterialSetSubClass&) = default;
    CMaterialSetSubClass& operator=(CMaterialSetSubClass&&) = default;
    virtual ~CMaterialSetSubClass();

    // Fills the entry with the material's row and properties from the host's materials
    // database. Always true: what cannot be read stays blank.
    bool Load(int32_t materialID, const std::wstring& databasePath);
    // Writes the entry in one transaction: "Intake" appends the material's row, "Edit" changes
    // it; properties are written only where their members hold a value. A failure rolls the
    // transaction back and is shown; nothing is raised.
    void Save(const std::wstring& mode);
    // Whether the property row (MaterialID, propertyID) exists; the shared property set is then
    // positioned on it.
    bool HasProperty(int32_t propertyID);
    // Makes the shared property set ready to receive the property's values: a new row with its
    // keys, or the existing row in edit ("Intake" and "Edit"); any other mode does nothing. A
    // step of Save: a database error is raised as intake::CDbError, for Save to handle.
    void PreparePropertyRow(int32_t propertyID, const std::wstring& mode);
    // Deletes the material's rows of the sixteen properties in one transaction.
    void DeleteProperties(int32_t materialID);
    // Loads the first material whose row satisfies `criteria` (for example
    // [MaterialName] = "WATER") and returns a copy of the entry; unchanged when none matches.
    CMaterialSetSubClass FindByCriteria(const std::wstring& criteria);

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

private:
    friend class CMaterialSet;
    // Load without closing the shared record sets, so that many materials in a row are read
    // through the same open sets; the caller closes them afterwards.
    void Read(int32_t materialID, const std::wstring& databasePath);
};
