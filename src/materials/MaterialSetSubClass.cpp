#include "intake/MaterialSetSubClass.h"

#include "materials/MaterialCommonSet.h"
#include "materials/MaterialPropertySet.h"

#include <cmath>

namespace {

// The properties of an entry, in the order in which they are read, written and deleted.
constexpr int32_t kPropertyIDs[] = {30, 467, 466, 4, 5, 6, 7, 8, 3, 22, 468, 13, 9, 10, 11, 12};

// The member of a property held as a text, or null for the numeric ones (467, 466, 22, 468).
std::wstring* TextMember(CMaterialSetSubClass& entry, int32_t propertyID) {
    switch (propertyID) {
    case 30:
        return &entry.Prop30Text;
    case 4:
        return &entry.Prop4Text;
    case 5:
        return &entry.Prop5Text;
    case 6:
        return &entry.Prop6Text;
    case 7:
        return &entry.Prop7Text;
    case 8:
        return &entry.Prop8Text;
    case 3:
        return &entry.Prop3Text;
    case 13:
        return &entry.Prop13Text;
    case 9:
        return &entry.Prop9Text;
    case 10:
        return &entry.Prop10Text;
    case 11:
        return &entry.Prop11Text;
    case 12:
        return &entry.Prop12Text;
    default:
        return nullptr;
    }
}

// Whether the entry has a value to write for the property; a blank one leaves its row alone.
bool HoldsValue(CMaterialSetSubClass& entry, int32_t propertyID) {
    if (const std::wstring* text = TextMember(entry, propertyID)) {
        return !text->empty();
    }
    switch (propertyID) {
    case 467:
        return !entry.Prop467UOM.empty() && entry.Prop467Value != NullDouble;
    case 466:
        return entry.Prop466Value != NullDouble;
    case 22:
        return !entry.Prop22UOM.empty();
    case 468:
        return !entry.Prop468UOM.empty() && entry.Prop468Value != NullDouble;
    default:
        return false;
    }
}

std::wstring TypeName(int32_t materialTypeID) {
    switch (materialTypeID) {
    case 1:
        return L"PureComp";
    case 2:
        return L"Mixture";
    case 3:
        return L"Cell";
    case 4:
        return L"Utility";
    case 5:
        return L"Pseudocomponent";
    default:
        return {};
    }
}

// Property 22 stores an integer as a number. Null, and anything a 32-bit integer cannot hold,
// reads as 0.
int32_t TruncatedInteger(double value) {
    if (value == NullDouble || !(value > -2147483649.0 && value < 2147483648.0)) {
        return 0;
    }
    return static_cast<int32_t>(std::trunc(value));
}

void CloseSharedSets() {
    CMaterialCommonSet::GetShared()->CloseIfOpen();
    CMaterialPropertySet::GetShared()->CloseIfOpen();
}

} // namespace

CMaterialSetSubClass::~CMaterialSetSubClass() = default;

bool CMaterialSetSubClass::Load(int32_t materialID, const std::wstring& databasePath) {
    Read(materialID, databasePath);
    CloseSharedSets();
    return true;
}

void CMaterialSetSubClass::Read(int32_t materialID, const std::wstring& databasePath) {
    *this = CMaterialSetSubClass();
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    common->OpenForMaterial(materialID, L"", L"");
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    properties->OpenForProperty(materialID, -1, databasePath, L"");

    if (common->IsOpen() && !common->IsEOF()) {
        Alias = common->GetAlias();
        AvailablePressure = common->GetAvailablePressure();
        AvailableTemperature = common->GetAvailableTemperature();
        Class = common->GetClass();
        Cost = common->GetCost();
        CostUOM = common->GetCostUOM();
        DataSource = common->GetDataSource();
        Description = common->GetDescription();
        MaterialID = common->GetMaterialID();
        MaterialName = common->GetMaterialName();
        MaterialType = TypeName(common->GetMaterialTypeID());
        AvailablePressureUOM = common->GetAvailablePressureUOM();
        SafetyNote = common->GetSafetyNote();
        AvailableTemperatureUOM = common->GetAvailableTemperatureUOM();
        WhoEntered = common->GetWhoEntered();
        CASCode = common->GetCASCode();
        Comments = common->GetComments();
        CompanyCode = common->GetCompanyCode();
        MSDSCode = common->GetMSDSCode();
        PurchasingCode = common->GetPurchasingCode();
        SAPCode = common->GetSAPCode();
    }

    for (const int32_t id : kPropertyIDs) {
        if (!HasProperty(id)) {
            continue;
        }
        if (std::wstring* text = TextMember(*this, id)) {
            *text = properties->GetTextValue();
            continue;
        }
        switch (id) {
        case 467:
            Prop467Value = properties->GetDoubleValue();
            Prop467UOM = properties->GetValueUOM();
            break;
        case 466:
            Prop466Value = properties->GetDoubleValue();
            break;
        case 22:
            Prop22UOM = properties->GetValueUOM();
            Prop22Integer = TruncatedInteger(properties->GetDoubleValue());
            break;
        case 468:
            Prop468Value = properties->GetDoubleValue();
            Prop468UOM = properties->GetValueUOM();
            break;
        }
    }
}

bool CMaterialSetSubClass::HasProperty(int32_t propertyID) {
    return CMaterialPropertySet::GetShared()->OpenForProperty(MaterialID, propertyID, L"", L"");
}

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

void CMaterialSetSubClass::Save(const std::wstring& mode) {
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    common->OpenForMaterial(MaterialID, L"", L"");
    try {
        // The transaction runs on the connection the property rows are written through, which
        // the common set shares while both are on the host's materials database.
        properties->OpenForProperty(MaterialID, -1, L"", L"");
        if (properties->Connection() == nullptr) {
            throw intake::CDbError(L"The database is not open.");
        }
        intake::CTransaction transaction(*properties->Connection());

        if (mode == L"Intake") {
            common->AddNew();
        } else if (mode == L"Edit") {
            common->Edit();
        }
        common->SetAlias(Alias);
        common->SetAvailablePressure(AvailablePressure);
        common->SetAvailableTemperature(AvailableTemperature);
        common->SetClass(Class);
        common->SetCost(Cost);
        common->SetCostUOM(CostUOM);
        common->SetDataSource(DataSource);
        common->SetDescription(Description);
        common->SetMaterialID(MaterialID);
        common->SetMaterialName(MaterialName);
        common->SetAvailablePressureUOM(AvailablePressureUOM);
        common->SetSafetyNote(SafetyNote);
        common->SetAvailableTemperatureUOM(AvailableTemperatureUOM);
        common->SetWhoEntered(WhoEntered);
        common->SetCASCode(CASCode);
        common->SetComments(Comments);
        common->SetCompanyCode(CompanyCode);
        common->SetMSDSCode(MSDSCode);
        common->SetPurchasingCode(PurchasingCode);
        common->SetSAPCode(SAPCode);
        if (MaterialType == L"PureComp") {
            common->SetMaterialTypeID(1);
        } else if (MaterialType == L"Mixture") {
            common->SetMaterialTypeID(2);
        }
        common->Update();

        for (const int32_t id : kPropertyIDs) {
            if (!HoldsValue(*this, id)) {
                continue;
            }
            const std::wstring* text = TextMember(*this, id);
            PreparePropertyRow(id, mode);
            if (text) {
                properties->SetTextValue(*text);
            } else if (id == 467) {
                properties->SetDoubleValue(Prop467Value);
                properties->SetValueUOM(Prop467UOM);
            } else if (id == 466) {
                properties->SetDoubleValue(Prop466Value);
            } else if (id == 22) {
                properties->SetValueUOM(Prop22UOM);
                properties->SetDoubleValue(static_cast<double>(Prop22Integer));
            } else {
                properties->SetDoubleValue(Prop468Value);
                properties->SetValueUOM(Prop468UOM);
            }
            properties->Update();
        }
        transaction.Commit();
    } catch (const intake::CDbError& error) {
        // The transaction is rolled back by now; the sets may hold rows that are gone.
        CloseSharedSets();
        ShowDatabaseError(error);
        return;
    }
    CloseSharedSets();
}

void CMaterialSetSubClass::DeleteProperties(int32_t materialID) {
    MaterialID = materialID;
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    try {
        properties->OpenForProperty(MaterialID, -1, L"", L"");
        if (properties->Connection() == nullptr) {
            throw intake::CDbError(L"The database is not open.");
        }
        intake::CTransaction transaction(*properties->Connection());
        for (const int32_t id : kPropertyIDs) {
            if (HasProperty(id)) {
                properties->Delete();
            }
        }
        transaction.Commit();
    } catch (const intake::CDbError& error) {
        properties->CloseIfOpen();
        ShowDatabaseError(error);
        return;
    }
    // Closed, so that the next use lists the table afresh.
    properties->CloseIfOpen();
}

CMaterialSetSubClass CMaterialSetSubClass::FindByCriteria(const std::wstring& criteria) {
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    bool found = false;
    if (common->OpenForMaterial(-1, L"", L"")) {
        common->Guard([&] { found = common->FindFirst(criteria); });
    }
    if (found) {
        MaterialID = common->GetMaterialID();
        Load(MaterialID, L"");
    }
    common->CloseIfOpen();
    return *this;
}
