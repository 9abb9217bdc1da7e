#include "intake/MixtureSet.h"

#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialFailure.h"
#include "records/IntakeRecordset.h"

#include <new>

CMixtureSet::CMixtureSet(intake::CDatabase* database) : CRecordset(database) {}

CMixtureSet::~CMixtureSet() {
    CloseSet();
}

bool CMixtureSet::OpenSet(int32_t materialID) {
    if (IsOpen()) {
        return true;
    }
    ReleaseConnection();
    try {
        m_connection = std::make_unique<intake::CDatabase>();
    } catch (const std::bad_alloc&) {
        intake::ui::ShowMessage(kNotEnoughMemoryText);
        return false;
    }
    m_pDatabase = m_connection.get();
    try {
        m_connection->Open(intake::CConnectString::Make(
            SessionMaterialsDBFile(intake::CIntakeContext::FromInstalled()),
            intake::DatabasePassword()));
    } catch (const intake::CDbError& error) {
        // Shown, and the open of the set below fails on the closed connection.
        ShowMaterialFailure(CMaterialFailure::Of(error));
    }
    m_pMaterialID = materialID;
    if (materialID != -1) {
        // Criteria are parsed by the record-set layer, never spliced into SQL.
        m_strFilter = L"[MaterialID] = " + std::to_wstring(materialID);
    }
    try {
        Open();
        return true;
    } catch (const intake::CDbError& error) {
        ShowMaterialFailure(CMaterialFailure::Of(error));
        return false;
    }
}

void CMixtureSet::CloseSet() {
    // The set reads through the connection and so has to be closed before it is released.
    if (IsOpen()) {
        Close();
    }
    ReleaseConnection();
}

void CMixtureSet::ReleaseConnection() {
    if (m_connection) {
        m_connection.reset();
        // m_pDatabase pointed at the connection just destroyed; a database passed to the
        // constructor is left alone.
        m_pDatabase = nullptr;
    }
}

void CMixtureSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[MaterialID]", m_MaterialID);
    fx.Long(L"[ComponentID]", m_ComponentID);
    fx.Text(L"[Phase]", m_Phase);
    fx.Double(L"[Amount]", m_Amount);
    fx.Text(L"[AmountUOM]", m_AmountUOM);
    fx.Param(L"pMaterialID", m_pMaterialID);
}

std::wstring CMixtureSet::GetDefaultDBName() {
    return L"/opt/intake/dev/Materials.db";
}

std::wstring CMixtureSet::GetDefaultSQL() {
    return L"[QryMixtureForMixtureID]";
}
