#include "intake/MaterialSet.h"

#include "intake/Units.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialPropertySet.h"

#include <new>
#include <optional>

namespace {

// The current record of the service and an entry have the same members.
template <class To, class From> void CopyRecord(To& to, const From& from) {
    to.Alias = from.Alias;
    to.AvailablePressure = from.AvailablePressure;
    to.AvailableTemperature = from.AvailableTemperature;
    to.Class = from.Class;
    to.Cost = from.Cost;
    to.CostUOM = from.CostUOM;
    to.DataSource = from.DataSource;
    to.Description = from.Description;
    to.MaterialID = from.MaterialID;
    to.MaterialName = from.MaterialName;
    to.MaterialType = from.MaterialType;
    to.Prop30Text = from.Prop30Text;
    to.AvailablePressureUOM = from.AvailablePressureUOM;
    to.SafetyNote = from.SafetyNote;
    to.AvailableTemperatureUOM = from.AvailableTemperatureUOM;
    to.WhoEntered = from.WhoEntered;
    to.CASCode = from.CASCode;
    to.Prop467Value = from.Prop467Value;
    to.Prop467UOM = from.Prop467UOM;
    to.Comments = from.Comments;
    to.CompanyCode = from.CompanyCode;
    to.MSDSCode = from.MSDSCode;
    to.Prop466Value = from.Prop466Value;
    to.PurchasingCode = from.PurchasingCode;
    to.Prop4Text = from.Prop4Text;
    to.Prop5Text = from.Prop5Text;
    to.Prop6Text = from.Prop6Text;
    to.Prop7Text = from.Prop7Text;
    to.Prop8Text = from.Prop8Text;
    to.SAPCode = from.SAPCode;
    to.Prop3Text = from.Prop3Text;
    to.Prop22UOM = from.Prop22UOM;
    to.Prop22Integer = from.Prop22Integer;
    to.Prop468Value = from.Prop468Value;
    to.Prop468UOM = from.Prop468UOM;
    to.Prop13Text = from.Prop13Text;
    to.Prop9Text = from.Prop9Text;
    to.Prop10Text = from.Prop10Text;
    to.Prop11Text = from.Prop11Text;
    to.Prop12Text = from.Prop12Text;
    to.HostTag = from.HostTag;
}

void BeginRead(intake::CDatabase* connection, std::optional<intake::CTransaction>& read) {
    if (connection != nullptr && connection->IsOpen() && !connection->InTransaction()) {
        try {
            read.emplace(*connection);
        } catch (const intake::CDbError&) {
            // The load goes on without it, only slower.
        }
    }
}

void EndRead(std::optional<intake::CTransaction>& read) {
    if (read) {
        try {
            read->Commit();
        } catch (const intake::CDbError&) {
            // Nothing was written; the transaction ends with the object.
        }
    }
}

} // namespace

CMaterialSet* CMaterialSet::_instance = nullptr;

CMaterialSet::CMaterialSet(intake::CDatabase* /*database*/) {}

CMaterialSet::~CMaterialSet() = default;

CMaterialSet::CMaterialSet(const CMaterialSet& other) = default;

CMaterialSet& CMaterialSet::operator=(const CMaterialSet& other) = default;

CMaterialSet* CMaterialSet::Instance(intake::CDatabase* database) {
    if (_instance == nullptr) {
        _instance = new (std::nothrow) CMaterialSet(database);
    }
    return _instance;
}

void CMaterialSet::Destroy() {
    if (_instance != nullptr) {
        delete _instance; // possibly this object: no member is touched below
        _instance = nullptr;
    }
    CMaterialCommonSet::ReleaseShared();
    CMaterialPropertySet::ReleaseShared();
}

int32_t CMaterialSet::OpenSet(int32_t materialID, const std::wstring& databasePath) {
    m_entries.RemoveAll();
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    if (!common->OpenForMaterial(materialID, databasePath, L"") || common->IsEOF()) {
        Cursor = 0;
        return false;
    }
    CheckedArray<int32_t> ids;
    const bool listed = common->Guard([&] {
        ids.Reserve(static_cast<int32_t>(common->GetRecordCount()));
        for (; !common->IsEOF(); common->MoveNext()) {
            ids.Append(common->GetMaterialID());
        }
    });
    if (!listed) {
        common->CloseIfOpen();
        Cursor = 0;
        return false;
    }

    // Every material is read through the same open shared sets, which are closed once at the
    // end; each entry's row and properties come from the host's materials database. After the
    // first material both sets read through one connection, and one read transaction on it
    // locks the file once for the whole load instead of once for every statement.
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    // A property table that cannot be opened is reported once, and nothing is loaded, rather
    // than once for every property of every material.
    if (!properties->OpenForProperty(-1, -1, L"", L"")) {
        common->CloseIfOpen();
        Cursor = 0;
        return false;
    }
    std::optional<intake::CTransaction> oneRead;
    m_entries.Reserve(ids.Count());
    for (const int32_t id : ids) {
        CMaterialSetSubClass entry;
        entry.Read(id, L"");
        m_entries.Append(std::move(entry));
        if (!oneRead) {
            BeginRead(properties->Connection(), oneRead);
        }
    }
    common->CloseIfOpen();
    properties->CloseIfOpen();
    EndRead(oneRead);
    Cursor = 0;
    setCurrent();
    return true;
}

void CMaterialSet::CloseSet() {
    m_entries.RemoveAll();
    Cursor = 0;
}

int32_t CMaterialSet::FindFirst(const std::wstring& criteria) {
    CMaterialSetSubClass blank;
    const CMaterialSetSubClass found = blank.FindByCriteria(criteria);
    if (found.MaterialID == 0) {
        return false;
    }
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries.At(i)->MaterialID == found.MaterialID) {
            Cursor = i;
            setCurrent();
        }
    }
    return true;
}

void CMaterialSet::MoveFirst() {
    Cursor = 0;
    if (m_entries.Count() > 0) {
        setCurrent();
    }
}

void CMaterialSet::MoveNext() {
    if (Cursor < m_entries.Count()) {
        ++Cursor;
    }
    if (Cursor < m_entries.Count()) {
        setCurrent();
    } else {
        ClearLocalValues();
    }
}

int32_t CMaterialSet::IsBOF() {
    return Cursor == 0;
}

int32_t CMaterialSet::IsEOF() {
    return Cursor == m_entries.Count();
}

void CMaterialSet::setCurrent() {
    if (const CMaterialSetSubClass* entry = m_entries.At(Cursor)) {
        CopyRecord(*this, *entry);
    }
}

void CMaterialSet::Intake() {
    EditMode = L"Intake";
    ClearLocalValues();
}

void CMaterialSet::Edit() {
    EditMode = L"Edit";
}

void CMaterialSet::Update() {
    CMaterialSetSubClass entry;
    CopyRecord(entry, *this);
    if (Cursor == m_entries.Count()) {
        m_entries.Append(std::move(entry));
    } else {
        m_entries.SetAt(Cursor, std::move(entry));
    }
    if (CMaterialSetSubClass* stored = m_entries.At(Cursor)) {
        stored->Save(EditMode);
    }
}

void CMaterialSet::Delete() {
    CMaterialSetSubClass temporary;
    temporary.DeleteProperties(MaterialID);
}

void CMaterialSet::ClearLocalValues() {
    CMaterialSetSubClass blank;
    blank.HostTag = HostTag;
    CopyRecord(*this, blank);
}

int32_t CMaterialSet::IsFieldNull(const double* value) {
    return value == nullptr || *value == NullDouble;
}

int32_t CMaterialSet::IsFieldNull(const std::wstring* value) {
    return value == nullptr || value->empty();
}

void CMaterialSet::ConvertUserToInternalUnits() {
    for (CMaterialSetSubClass& entry : m_entries) {
        if (entry.AvailableTemperature != NullDouble) {
            entry.AvailableTemperature =
                UserToInternal(entry.AvailableTemperatureUOM, entry.AvailableTemperature, 1.0, 1.0);
        }
        if (entry.AvailablePressure != NullDouble) {
            entry.AvailablePressure =
                UserToInternal(entry.AvailablePressureUOM, entry.AvailablePressure, 1.0, 1.0);
        }
    }
    setCurrent();
}

void CMaterialSet::ConvertUserToInternalUnits(double m, double v) {
    for (CMaterialSetSubClass& entry : m_entries) {
        if (entry.Cost != NullDouble) {
            entry.Cost = UserToInternal(entry.CostUOM, entry.Cost, m, v);
        }
        if (entry.Prop468Value != NullDouble) {
            entry.Prop468Value = UserToInternal(entry.Prop468UOM, entry.Prop468Value, m, v);
        }
    }
    setCurrent();
}
