#include "intake/MaterialSetSubClass.h"

#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialPropertySet.h"
#include "materials/MaterialStore.h"

namespace {

const wchar_t* const kConvertedText =
    L"The material's values were converted to internal units, so they no longer are in the "
    L"units the material names. Load the materials again, then save the material.";

// The statements of the shared common set's connection to the host's materials database; null
// after the failure was shown.
CStatementCache* MaterialsDatabase() {
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    try {
        CStatementCache* statements = common->StatementsFor(L"");
        if (statements == nullptr) {
            ShowMaterialFailure(common->Failure());
        }
        return statements;
    } catch (const intake::CDbError& error) {
        ShowMaterialFailure(CMaterialFailure::Of(error));
        return nullptr;
    }
}

} // namespace

CMaterialSetSubClass::~CMaterialSetSubClass() = default;

bool CMaterialSetSubClass::Load(int32_t materialID, const std::wstring& databasePath) {
    *this = CMaterialSetSubClass();
    CStatementCache* common = MaterialsDatabase();
    if (common == nullptr) {
        return true;
    }
    try {
        CMaterialPropertySet* propertySet = CMaterialPropertySet::GetShared();
        CStatementCache* properties =
            databasePath.empty() ? common : propertySet->StatementsFor(databasePath);
        if (properties == nullptr) {
            ShowMaterialFailure(propertySet->Failure());
            return true;
        }
        CheckedArray<CMaterialSetSubClass> rows = CMaterialStore::Read(
            *common, CMaterialCommonSet::GetShared()->ListingQuery(L""), materialID, *properties);
        if (rows.Count() > 0) {
            *this = std::move(*rows.begin());
        }
    } catch (const intake::CDbError& error) {
        ShowMaterialFailure(CMaterialFailure::Of(error));
    }
    return true;
}

bool CMaterialSetSubClass::HasProperty(int32_t propertyID) {
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    const bool found = properties->OpenForProperty(MaterialID, propertyID, L"", L"");
    ShowMaterialFailure(properties->Failure());
    return found;
}

// HasProperty opens the shared set, and AddNew or Edit then acts on that same set, so nothing else
// may use it in between. A new row gets both keys here; its values and the storing are left to the
// caller.
void CMaterialSetSubClass::PreparePropertyRow(int32_t propertyID, const std::wstring& mode) {
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    if (!HasProperty(propertyID)) {
        properties->AddNew();
        properties->SetMaterialID(MaterialID);
        properties->SetMaterialPropertyID(propertyID);
    } else if (mode == L"Intake" || mode == L"Edit") {
        // A row that exists already is changed in place, in either mode: a second row with the
        // same keys cannot be stored.
        properties->Edit();
    }
}

bool CMaterialSetSubClass::Save(const std::wstring& mode) {
    // Checked before the database is reached: stored now, the converted numbers would stand beside
    // unit names they no longer match.
    if (m_state.converted) {
        intake::ui::ShowMessage(kConvertedText);
        return false;
    }
    CStatementCache* db = MaterialsDatabase();
    if (db == nullptr) {
        return false;
    }
    if (const auto failure = CMaterialStore::Save(*db, *this, mode)) {
        intake::ui::ShowMessage(*failure);
        return false;
    }
    return true;
}

bool CMaterialSetSubClass::DeleteProperties(int32_t materialID) {
    MaterialID = materialID;
    CStatementCache* db = MaterialsDatabase();
    if (db == nullptr) {
        return false;
    }
    try {
        CMaterialStore::DeleteProperties(*db, MaterialID);
    } catch (const intake::CDbError& error) {
        ShowMaterialFailure(CMaterialFailure::Of(error));
        return false;
    }
    return true;
}

CMaterialSetSubClass CMaterialSetSubClass::FindByCriteria(const std::wstring& criteria) {
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    std::optional<int32_t> found;
    if (!common->m_strFilter.empty() || !common->m_strSort.empty()) {
        // A filter or sort order a caller left on the shared set decides what it finds first:
        // the set itself finds.
        if (common->OpenForMaterial(-1, L"", L"")) {
            if (!common->Guard([&] {
                    if (common->FindFirst(criteria)) {
                        found = common->GetMaterialID();
                    }
                })) {
                ShowMaterialFailure(common->Failure());
            }
        } else {
            ShowMaterialFailure(common->Failure());
        }
        common->CloseIfOpen();
    } else if (CStatementCache* db = MaterialsDatabase()) {
        try {
            found = CMaterialStore::FindFirst(*db, common->ListingQuery(L""), criteria);
        } catch (const intake::CDbError& error) {
            ShowMaterialFailure(CMaterialFailure::Of(error));
        }
    }
    if (found) {
        MaterialID = *found;
        Load(MaterialID, L"");
    }
    return *this;
}
