#pragma once

#include "intake/CheckedArray.h"
#include "intake/Export.h"
#include "intake/MaterialSetSubClass.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace intake {
class CDatabase;
}

// The material service: every material of the materials database in memory, a cursor over
// them, and public members that hold the material under the cursor. One instance per process.
//
//     CMaterialSet* materials = CMaterialSet::Instance();
//     for (materials->OpenSet(-1, L""); !materials->IsEOF(); materials->MoveNext()) {
//         use(materials->MaterialName);
//     }
//     materials->CloseSet();
//
// Changing a material: position on it, Edit, assign members, Update. Adding one: move to the
// end, Intake, assign members, Update. The mode stays set after Update. Results marked true or
// false are non-zero for true. The public members of CMaterialFields hold the current
// record: the values of the material under the cursor, or values being prepared.
class INTAKE_EXPORT CMaterialSet : public CMaterialFields {
public:
    // The one instance, made on first use; null when it cannot be made. The database is not
    // used.
    static CMaterialSet* Instance(intake::CDatabase* database = nullptr);
    // Ends the service and releases the shared material record sets.
    void Destroy();

    // Loads every material (-1) or one material of the materials database at `databasePath`
    // (empty: the host's). The cursor is then on the first one. False when nothing was loaded.
    int32_t OpenSet(int32_t materialID, const std::wstring& databasePath);
    // Drops the loaded materials; the public members keep their values.
    void CloseSet();
    // Positions on the loaded material whose row satisfies `criteria`; false when no row does.
    int32_t FindFirst(const std::wstring& criteria);
    void MoveFirst();
    // At the end the public members are blanked.
    void MoveNext();
    int32_t IsBOF();
    int32_t IsEOF();
    // Copies the material under the cursor into the public members.
    void setCurrent();
    // Starts a new material: mode "Intake", blank public members.
    void Intake();
    void Edit();
    // Stores the public members into the material under the cursor (at the end: a new one) and
    // writes it to the database in the current mode, all or nothing; a failure is shown in one
    // message. Values converted to internal units are not written (a message says so): their
    // unit texts still name the user's units.
    void Update();
    // Deletes the property rows of the material with the public MaterialID.
    void Delete();
    // Blanks the public members except HostTag.
    void ClearLocalValues();
    int32_t IsFieldNull(const double* value);
    int32_t IsFieldNull(const std::wstring* value);
    // Available temperature and pressure of every material into internal units. Units the
    // table does not hold are reported once per call, in one message that lists them.
    void ConvertUserToInternalUnits();
    // Cost and property 468 of every material into internal units, with the material's mass
    // per kmol `m` (kg/kmol) and kmol per cubic metre `v`.
    void ConvertUserToInternalUnits(double m, double v);

    CMaterialSet(const CMaterialSet& other);
    CMaterialSet& operator=(const CMaterialSet& other);

    const CheckedArray<CMaterialSetSubClass>& Entries() const { return m_entries; }

protected:
    explicit CMaterialSet(intake::CDatabase* database);
    ~CMaterialSet();

private:
    CheckedArray<CMaterialSetSubClass> m_entries;

public:
    int32_t Cursor = 0;    // index of the current material; the entry count at the end
    std::wstring EditMode; // "Intake", "Edit" or empty

private:
    // The materials the listing names, read in one pass; raises intake::CDbError.
    CheckedArray<CMaterialSetSubClass> Load(int32_t materialID, const std::wstring& databasePath);

    // Keeps the last entry of each MaterialID, for FindFirst.
    void IndexEntries();

    CMaterialEntryState m_current; // of the entry the public members were copied from
    std::unordered_map<int32_t, int32_t> m_lastOf; // MaterialID: the last entry holding it
    static CMaterialSet* _instance;
};
