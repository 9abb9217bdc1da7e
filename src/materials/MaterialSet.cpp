#include "intake/MaterialSet.h"

#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/Units.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialPropertySet.h"
#include "materials/MaterialStore.h"

#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Converts one number of an entry in place; the entry is then marked converted.
void Convert(CMaterialEntryState& state, double& value, const std::wstring& unit, double m,
             double v, std::vector<std::wstring>& unknown) {
    // A value that is the null marker is left alone and does not mark the entry as converted.
    if (value != NullDouble) {
        value = UserToInternal(unit, value, m, v, unknown);
        state.converted = true;
    }
}

void ReportUnknownUnits(const std::vector<std::wstring>& unknown) {
    // Called once after a whole pass, so the user gets one message for the list instead of one per
    // entry.
    if (!unknown.empty()) {
        intake::ui::ShowMessage(UnknownUnitsText(unknown), intake::ui::MessageStyle::Plain);
    }
}

} // namespace

CMaterialSet* CMaterialSet::_instance = nullptr;

// The database argument is ignored; Load gets its connection through the shared common set.
CMaterialSet::CMaterialSet(intake::CDatabase* /*database*/) {}

CMaterialSet::~CMaterialSet() = default;

CMaterialSet::CMaterialSet(const CMaterialSet& other) = default;

CMaterialSet& CMaterialSet::operator=(const CMaterialSet& other) = default;

CMaterialSet* CMaterialSet::Instance(intake::CDatabase* database) {
    if (_instance == nullptr) {
        // With nothrow, running out of memory for the object gives null, so callers have to check
        // the result.
        _instance = new (std::nothrow) CMaterialSet(database);
    }
    return _instance;
}

void CMaterialSet::Destroy() {
    if (_instance != nullptr) {
        delete _instance; // possibly this object: no member is touched below
        _instance = nullptr;
    }
    // Done even when no service existed, since the shared sets can be in use without one.
    CMaterialCommonSet::ReleaseShared();
    CMaterialPropertySet::ReleaseShared();
}

int32_t CMaterialSet::OpenSet(int32_t materialID, const std::wstring& databasePath) {
    m_entries.RemoveAll();
    m_lastOf.clear();
    Cursor = 0;
    CheckedArray<CMaterialSetSubClass> loaded;
    try {
        loaded = Load(materialID, databasePath);
    } catch (const intake::CDbError& error) {
        ShowMaterialFailure(CMaterialFailure::Of(error));
        return false;
    }
    if (loaded.Count() == 0) {
        return false;
    }
    if (m_entries.Capacity() > loaded.Capacity()) {
        // The storage stays, as appending the entries one by one would leave it.
        for (CMaterialSetSubClass& entry : loaded) {
            m_entries.Append(std::move(entry));
        }
    } else {
        m_entries = std::move(loaded);
    }
    IndexEntries();
    setCurrent();
    return true;
}

CheckedArray<CMaterialSetSubClass> CMaterialSet::Load(int32_t materialID,
                                                      const std::wstring& databasePath) {
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    const bool onHost =
        databasePath.empty() ||
        databasePath == SessionMaterialsDBFile(intake::CIntakeContext::FromInstalled());
    if (onHost && common->m_strFilter.empty() && common->m_strSort.empty()) {
        CStatementCache* db = common->StatementsFor(databasePath);
        if (db == nullptr) {
            ShowMaterialFailure(common->Failure());
            return CheckedArray<CMaterialSetSubClass>();
        }
        return CMaterialStore::Read(*db, common->ListingQuery(databasePath), materialID, *db);
    }
    // Another database, or a filter or sort order a caller left on the shared set: the set lists
    // the materials, and each one's row and properties come from the host's database, as a load
    // of each listed material reads them.
    std::vector<int32_t> listed;
    if (!common->OpenForMaterial(materialID, databasePath, L"")) {
        ShowMaterialFailure(common->Failure());
        return CheckedArray<CMaterialSetSubClass>();
    }
    const bool walked = common->Guard([&] {
        for (; !common->IsEOF(); common->MoveNext()) {
            listed.push_back(common->GetMaterialID());
        }
    });
    if (!walked) {
        ShowMaterialFailure(common->Failure());
    }
    common->CloseIfOpen();
    CStatementCache* db = walked ? common->StatementsFor(L"") : nullptr;
    if (walked && db == nullptr) {
        ShowMaterialFailure(common->Failure());
    }
    if (db == nullptr || listed.empty()) {
        return CheckedArray<CMaterialSetSubClass>();
    }
    const CheckedArray<CMaterialSetSubClass> rows =
        CMaterialStore::Read(*db, CMaterialCommonSet::QueryForDataSource(L""), -1, *db);
    std::unordered_map<int32_t, const CMaterialSetSubClass*> rowOf;
    for (const CMaterialSetSubClass& row : rows) {
        rowOf.emplace(row.MaterialID, &row); // the first row of an identifier
    }
    CheckedArray<CMaterialSetSubClass> entries;
    entries.Reserve(static_cast<int32_t>(listed.size()));
    for (const int32_t id : listed) {
        const auto at = rowOf.find(id);
        entries.Append(at == rowOf.end() ? CMaterialSetSubClass() : *at->second);
    }
    return entries;
}

void CMaterialSet::IndexEntries() {
    m_lastOf.clear();
    m_lastOf.reserve(static_cast<size_t>(m_entries.Count()));
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        // Later positions overwrite earlier ones: identifiers 5, 8, 5 leave 5 at position 2 and 8
        // at position 1.
        m_lastOf[m_entries.At(i)->MaterialID] = i;
    }
}

void CMaterialSet::CloseSet() {
    m_entries.RemoveAll();
    m_lastOf.clear();
    Cursor = 0;
}

int32_t CMaterialSet::FindFirst(const std::wstring& criteria) {
    CMaterialSetSubClass blank;
    // The search runs on a blank entry, not on the list; identifier 0 means that nothing was
    // found.
    const CMaterialSetSubClass found = blank.FindByCriteria(criteria);
    if (found.MaterialID == 0) {
        return false;
    }
    // With several entries of the identifier the last one is taken.
    if (const auto at = m_lastOf.find(found.MaterialID); at != m_lastOf.end()) {
        Cursor = at->second;
        setCurrent();
    }
    // Also reached when the material found is not in the list; the cursor and the current values
    // then stay as they were.
    return true;
}

void CMaterialSet::MoveFirst() {
    // On an empty list position 0 is also the end, so IsBOF and IsEOF both hold.
    Cursor = 0;
    if (m_entries.Count() > 0) {
        setCurrent();
    }
}

void CMaterialSet::MoveNext() {
    // The cursor stops one past the last entry. With three entries it goes from 2 to 3, the
    // current values are cleared, and further calls leave it at 3.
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
    // True on the first entry itself, not before it, so it holds right after a successful OpenSet.
    return Cursor == 0;
}

int32_t CMaterialSet::IsEOF() {
    return Cursor == m_entries.Count();
}

void CMaterialSet::setCurrent() {
    if (const CMaterialSetSubClass* entry = m_entries.At(Cursor)) {
        // Copies only the shared field part of the entry; its state is kept apart in m_current and
        // has to be copied separately.
        static_cast<CMaterialFields&>(*this) = *entry;
        m_current = entry->m_state;
    }
}

void CMaterialSet::Intake() {
    // The mode takes effect in Update, which passes it to Save. The cursor does not move here.
    EditMode = L"Intake";
    ClearLocalValues();
}

void CMaterialSet::Edit() {
    EditMode = L"Edit";
}

void CMaterialSet::Update() {
    CMaterialSetSubClass entry;
    static_cast<CMaterialFields&>(entry) = *this;
    entry.m_state = m_current;
    const int32_t id = entry.MaterialID;
    // The cursor decides between adding and replacing, not EditMode. With three entries and the
    // cursor at 3, the entry is added at position 3 and becomes the current one, so IsEOF no
    // longer holds.
    if (Cursor == m_entries.Count()) {
        m_entries.Append(std::move(entry));
        m_lastOf[id] = Cursor;
    } else if (const CMaterialSetSubClass* replaced = m_entries.At(Cursor)) {
        // Read before SetAt overwrites the entry. With an unchanged identifier the positions in
        // m_lastOf remain right and no new index is needed.
        const int32_t before = replaced->MaterialID;
        m_entries.SetAt(Cursor, std::move(entry));
        if (before != id) {
            IndexEntries(); // rare: the host gave an entry another identifier
        }
    }
    // Save runs on the entry in the list, since the local one has been moved from.
    if (CMaterialSetSubClass* stored = m_entries.At(Cursor)) {
        stored->Save(EditMode);
    }
}

void CMaterialSet::Delete() {
    // A temporary entry does the work for the current identifier; the list and the cursor are not
    // touched.
    CMaterialSetSubClass temporary;
    temporary.DeleteProperties(MaterialID);
}

void CMaterialSet::ClearLocalValues() {
    // Saved because resetting the fields would wipe it: the host's tag outlives a clear.
    const int32_t hostTag = HostTag;
    static_cast<CMaterialFields&>(*this) = CMaterialFields();
    HostTag = hostTag;
    m_current = CMaterialEntryState();
}

// A null pointer counts as a null value too.
int32_t CMaterialSet::IsFieldNull(const double* value) {
    return value == nullptr || *value == NullDouble;
}

int32_t CMaterialSet::IsFieldNull(const std::wstring* value) {
    return value == nullptr || value->empty();
}

// Converts temperature and pressure with both factors at 1.0; the other overload handles cost and
// Prop468Value with the caller's factors. Numbers are replaced in the list, so calling one of them
// again passes converted numbers through once more.
void CMaterialSet::ConvertUserToInternalUnits() {
    std::vector<std::wstring> unknown;
    for (CMaterialSetSubClass& entry : m_entries) {
        Convert(entry.m_state, entry.AvailableTemperature, entry.AvailableTemperatureUOM, 1.0, 1.0,
                unknown);
        Convert(entry.m_state, entry.AvailablePressure, entry.AvailablePressureUOM, 1.0, 1.0,
                unknown);
    }
    ReportUnknownUnits(unknown);
    // Refreshes the current fields from the converted entry; changes not yet stored by Update are
    // overwritten.
    setCurrent();
}

void CMaterialSet::ConvertUserToInternalUnits(double m, double v) {
    std::vector<std::wstring> unknown;
    for (CMaterialSetSubClass& entry : m_entries) {
        Convert(entry.m_state, entry.Cost, entry.CostUOM, m, v, unknown);
        Convert(entry.m_state, entry.Prop468Value, entry.Prop468UOM, m, v, unknown);
    }
    ReportUnknownUnits(unknown);
    // Needed here too, or the current Cost and Prop468Value would still show the unconverted
    // numbers.
    setCurrent();
}
