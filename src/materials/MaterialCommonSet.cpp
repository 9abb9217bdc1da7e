#include "materials/MaterialCommonSet.h"

#include <memory>

namespace {

std::unique_ptr<CMaterialCommonSet> g_shared;

} // namespace

CMaterialCommonSet* CMaterialCommonSet::GetShared() {
    if (!g_shared) {
        g_shared.reset(new CMaterialCommonSet);
    }
    return g_shared.get();
}

// Pointers obtained earlier from GetShared are dangling after this; the next GetShared makes a new
// set without filter, sort order or connection.
void CMaterialCommonSet::ReleaseShared() {
    if (g_shared) {
        g_shared->ReleaseConnection();
        g_shared.reset();
    }
}

std::wstring CMaterialCommonSet::QueryForDataSource(const std::wstring& dataSource) {
    if (dataSource.empty()) {
        return L"[QryMaterialCommonSet]";
    }
    if (SameIgnoringCase(dataSource, L"Thermova Pure Components")) {
        return L"[qryMaterialCommonPureComponent]";
    }
    if (SameIgnoringCase(dataSource, L"Thermova Inorganics")) {
        return L"[qryMaterialCommonInorganic]";
    }
    if (SameIgnoringCase(dataSource, L"Thermova Solids")) {
        return L"[qryMaterialCommonSolid]";
    }
    return {};
}

std::wstring CMaterialCommonSet::ListingQuery(const std::wstring& path) const {
    // The path is resolved before comparing, so an empty path matches a set opened on the host's
    // file by name. If that set was opened for Thermova Solids, the result is
    // [qryMaterialCommonSolid]; for another path it is [QryMaterialCommonSet].
    return IsOpen() && PathOrHost(path) == m_databasePath ? m_query : QueryForDataSource(L"");
}

bool CMaterialCommonSet::OpenForMaterial(int32_t materialID, const std::wstring& databasePath,
                                         const std::wstring& dataSource) {
    m_dataSource = dataSource;
    m_failure = {};
    const std::wstring path = PathOrHost(databasePath);
    try {
        if (IsOpen() && path == m_databasePath) {
            m_pMaterialID = materialID;
            Requery();
            return true;
        }
        if (!Reconnect(path)) {
            return false;
        }
        m_pMaterialID = materialID;
        m_query = QueryForDataSource(m_dataSource);
        Open();
        return true;
    } catch (const intake::CDbError& error) {
        return Fail(CMaterialFailure::Of(error));
    }
}

std::wstring CMaterialCommonSet::GetDefaultDBName() const {
    return L"/opt/intake/dev/Materials.db";
}

// The accessors pass the addresses of these same members to IsFieldNull and SetFieldNull, so a new
// column needs its line here as well as its member.
void CMaterialCommonSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Text(L"[Alias]", m_Alias);
    fx.Double(L"[AvailablePressure]", m_AvailablePressure);
    fx.Text(L"[AvailablePressureUOM]", m_AvailablePressureUOM);
    fx.Double(L"[AvailableTemperature]", m_AvailableTemperature);
    fx.Text(L"[AvailableTemperatureUOM]", m_AvailableTemperatureUOM);
    fx.Text(L"[CASCode]", m_CASCode);
    fx.Text(L"[Class]", m_Class);
    fx.Text(L"[Comments]", m_Comments);
    fx.Text(L"[CompanyCode]", m_CompanyCode);
    fx.Double(L"[Cost]", m_Cost);
    fx.Text(L"[CostUOM]", m_CostUOM);
    fx.Text(L"[DataSource]", m_DataSource);
    fx.Text(L"[Description]", m_Description);
    fx.Long(L"[MaterialID]", m_MaterialID);
    fx.Text(L"[MaterialName]", m_MaterialName);
    fx.Long(L"[MaterialTypeID]", m_MaterialTypeID);
    fx.Text(L"[MSDSCode]", m_MSDSCode);
    fx.Text(L"[PurchasingCode]", m_PurchasingCode);
    fx.Text(L"[SafetyNote]", m_SafetyNote);
    fx.Text(L"[SAPCode]", m_SAPCode);
    fx.Text(L"[WhoEntered]", m_WhoEntered);
    fx.Text(L"[RuntimeParamLookup]", m_RuntimeParamLookup);
    fx.Param(L"pMaterialID", m_pMaterialID);
}
