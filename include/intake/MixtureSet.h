#pragma once

#include "intake/Export.h"
#include "intake/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

// The components of a mixture material, one row each, over the stored query
// [QryMixtureForMixtureID] of the materials database. Every object opens a connection of its own
// to the host's materials database and owns it.
//
//     CMixtureSet mixture(nullptr);
//     if (mixture.OpenSet(mixtureID)) {
//         for (; !mixture.IsEOF(); mixture.MoveNext()) {
//             use(mixture.m_ComponentID, mixture.m_Amount, mixture.m_AmountUOM);
//         }
//     }
//     mixture.CloseSet();
class INTAKE_EXPORT CMixtureSet : public intake::CRecordset {
public:
    // `database` is the set's database until OpenSet replaces it; null is the normal case.
    explicit CMixtureSet(intake::CDatabase* database = nullptr);
    // Closes the set and releases its connection.
    ~CMixtureSet() override;

    // Opens the components of `materialID` (-1: whatever the query gives for -1). An open set
    // answers true at once and keeps its rows: another mixture needs CloseSet first.
    bool OpenSet(int32_t materialID);
    // Closes the set if it is open and releases its connection.
    void CloseSet();

    void DoFieldExchange(intake::CFieldExchange& fx) override;
    // A fixed development path, never used: the set always runs on the connection it opens.
    std::wstring GetDefaultDBName();
    std::wstring GetDefaultSQL() override;

    int32_t m_MaterialID = 0;  // the mixture
    int32_t m_ComponentID = 0; // the component material
    std::wstring m_Phase;
    double m_Amount = 0;
    std::wstring m_AmountUOM;
    int32_t m_pMaterialID = 0;

private:
    void ReleaseConnection();
    std::unique_ptr<intake::CDatabase> m_connection;
};
