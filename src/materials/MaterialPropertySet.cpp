#include "materials/MaterialPropertySet.h"

#include <memory>

namespace {

std::unique_ptr<CMaterialPropertySet> g_shared;

} // namespace

CMaterialPropertySet* CMaterialPropertySet::GetShared() {
    if (!g_shared) {
        g_shared.reset(new CMaterialPropertySet);
    }
    return g_shared.get();
}

// Pointers from an earlier GetShared must not be used after this.
void CMaterialPropertySet::ReleaseShared() {
    if (g_shared) {
        g_shared->ReleaseConnection();
        g_shared.reset();
    }
}

std::wstring CMaterialPropertySet::TableForDataSource(const std::wstring& dataSource) {
    if (dataSource.empty()) {
        return L"[ActualMaterialProperty]";
    }
    if (SameIgnoringCase(dataSource, L"Thermova Pure Components")) {
        return L"[PureCompsAMP]";
    }
    if (SameIgnoringCase(dataSource, L"Thermova Inorganics")) {
        return L"[InorganicsAMP]";
    }
    if (SameIgnoringCase(dataSource, L"Thermova Solids")) {
        return L"[SolidsAMP]";
    }
    return {};
}

bool CMaterialPropertySet::OpenForProperty(int32_t materialID, int32_t propertyID,
                                           const std::wstring& databasePath,
                                           const std::wstring& dataSource) {
    m_dataSource = dataSource;
    m_failure = {};
    const std::wstring path = PathOrHost(databasePath);
    try {
        if (!IsOpen() || path != m_databasePath) {
            if (!Reconnect(path)) {
                return false;
            }
            m_table = TableForDataSource(m_dataSource);
            Open();
        }
        if (materialID == -1 || propertyID == -1) {
            return true;
        }
        SetCurrentIndex(L"PrimaryKey");
        return Seek(L"=", {int64_t{materialID}, int64_t{propertyID}});
    } catch (const intake::CDbError& error) {
        return Fail(CMaterialFailure::Of(error));
    }
}

bool CMaterialPropertySet::DeleteAllForMaterial(int32_t materialID) {
    m_failure = {};
    try {
        if (Connection() == nullptr) {
            throw intake::CDbError(L"The database is not open.");
        }
        Connection()->Execute(
            LR"(DELETE FROM "ActualMaterialProperty" WHERE "MaterialID" = :pMaterialID)",
            {{L"pMaterialID", int64_t{materialID}}});
        return true;
    } catch (const intake::CDbError& error) {
        return Fail(CMaterialFailure::Of(error));
    }
}

std::wstring CMaterialPropertySet::GetDefaultDBName() const {
    return L"/opt/intake/dev/Materials.db";
}

void CMaterialPropertySet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[MaterialID]", m_MaterialID);
    fx.Long(L"[MaterialPropertyID]", m_MaterialPropertyID);
    fx.Double(L"[DoubleValue]", m_DoubleValue);
    fx.Text(L"[ValueUOM]", m_ValueUOM);
    fx.Text(L"[TextValue]", m_TextValue);
    fx.Long(L"[IntegerValue]", m_IntegerValue);
}
