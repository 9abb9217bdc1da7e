#include "MaterialCatalog.h"

#include "intake/Database.h"
#include "intake/MaterialSet.h"
#include "intake/Statement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <sstream>

namespace intake::host {
namespace {

constexpr int64_t kCellTypeID = 3; // [MaterialTypeID] of a cell

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

// The second argument must already be in lower case; only the text is lowered here.
bool Holds(const std::wstring& text, const std::wstring& lowerPart) {
    return Lower(text).find(lowerPart) != std::wstring::npos;
}

// Copies the entries, so the result outlives later changes to the set and its closing.
std::vector<CMaterialSetSubClass> Entries(const CMaterialSet& set) {
    return {set.Entries().begin(), set.Entries().end()};
}

// Leaves out the identifier and the type: SaveMaterial sets them for a new record, and an edited
// one keeps its own.
void Assign(CMaterialSet& set, const CMaterialEdit& edit) {
    set.MaterialName = edit.Name;
    set.CASCode = edit.CASCode;
    set.Class = edit.Class;
    set.Description = edit.Description;
    set.Prop30Text = edit.Formula;
    set.Prop466Value = edit.MolecularWeight;
    set.AvailableTemperature = edit.AvailableTemperature;
    set.AvailableTemperatureUOM = edit.AvailableTemperatureUOM;
    set.AvailablePressure = edit.AvailablePressure;
    set.AvailablePressureUOM = edit.AvailablePressureUOM;
    set.Cost = edit.Cost;
    set.CostUOM = edit.CostUOM;
}

std::wstring UserName() {
    const char* user = std::getenv("USER");
    return user != nullptr && *user != '\0' ? std::wstring(user, user + std::strlen(user))
                                            : std::wstring(L"intake-host");
}

} // namespace

std::vector<CMaterialView> LoadMaterials() {
    CMaterialSet* set = CMaterialSet::Instance();
    if (set == nullptr || !set->OpenSet(-1, L"")) {
        if (set != nullptr) {
            set->CloseSet();
        }
        return {};
    }
    // This copy has to be taken before the conversion, or Stored would hold internal units too.
    const std::vector<CMaterialSetSubClass> stored = Entries(*set);
    set->ConvertUserToInternalUnits();
    const std::vector<CMaterialSetSubClass> internal = Entries(*set);
    set->CloseSet();
    std::vector<CMaterialView> views;
    // The two copies are paired by position; the double bound keeps the index inside both.
    for (size_t i = 0; i < stored.size() && i < internal.size(); ++i) {
        views.push_back({stored[i], internal[i]});
    }
    return views;
}

// The type must match as a whole, while the search may match any part: "wat" finds "Water". An
// empty search accepts whatever passed the type test.
bool MatchesMaterial(const CMaterialSetSubClass& material, const std::wstring& type,
                     const std::wstring& search) {
    if (!type.empty() && Lower(material.MaterialType) != Lower(type)) {
        return false;
    }
    const std::wstring part = Lower(search);
    return part.empty() || Holds(material.MaterialName, part) || Holds(material.Alias, part) ||
           Holds(material.CASCode, part) || Holds(material.Description, part);
}

CMaterialEdit CMaterialEdit::Of(const CMaterialSetSubClass& material) {
    CMaterialEdit edit;
    edit.MaterialID = material.MaterialID;
    edit.Type = material.MaterialType;
    edit.Name = material.MaterialName;
    edit.CASCode = material.CASCode;
    edit.Class = material.Class;
    edit.Description = material.Description;
    edit.Formula = material.Prop30Text;
    edit.MolecularWeight = material.Prop466Value;
    edit.AvailableTemperature = material.AvailableTemperature;
    edit.AvailableTemperatureUOM = material.AvailableTemperatureUOM;
    edit.AvailablePressure = material.AvailablePressure;
    edit.AvailablePressureUOM = material.AvailablePressureUOM;
    edit.Cost = material.Cost;
    edit.CostUOM = material.CostUOM;
    return edit;
}

int32_t SaveMaterial(const CMaterialEdit& edit, const std::wstring& materialsDB) {
    CMaterialSet* set = CMaterialSet::Instance();
    if (set == nullptr) {
        return -1;
    }
    CDatabase db;
    int32_t id = edit.MaterialID;
    try {
        db.OpenFile(materialsDB, DatabasePassword());
        if (id < 0) {
            CStatement next(db.Handle(),
                            "SELECT COALESCE(MAX(\"MaterialID\"), 0) + 1 FROM \"KZMaterial\"");
            next.Step();
            id = static_cast<int32_t>(next.ColumnInt(0));
        }
    } catch (const CDbError&) {
        return -1;
    }

    set->OpenSet(-1, L"");
    if (edit.MaterialID < 0) {
        while (!set->IsEOF()) {
            set->MoveNext();
        }
        set->Intake();
        set->MaterialID = id;
        set->MaterialType = edit.Type;
        set->WhoEntered = UserName();
    } else {
        set->MoveFirst();
        while (!set->IsEOF() && set->MaterialID != id) {
            set->MoveNext();
        }
        if (set->IsEOF()) {
            set->CloseSet();
            return -1;
        }
        set->Edit();
    }
    Assign(*set, edit);
    set->Update();
    set->CloseSet();

    try {
        if (edit.MaterialID < 0 && edit.Type == L"Cell") {
            db.Execute(L"UPDATE \"KZMaterial\" SET \"MaterialTypeID\" = :type "
                       L"WHERE \"MaterialID\" = :id AND \"MaterialTypeID\" IS NULL",
                       {{L"type", CDbValue(kCellTypeID)}, {L"id", CDbValue(int64_t{id})}});
        }
        CStatement check(db.Handle(), "SELECT COUNT(*) FROM \"KZMaterial\" "
                                      "WHERE \"MaterialID\" = :id AND \"MaterialName\" = :name");
        check.Bind(L"id", CDbValue(int64_t{id}));
        check.Bind(L"name", CDbValue(edit.Name));
        check.Step();
        return check.ColumnInt(0) > 0 ? id : -1;
    } catch (const CDbError&) {
        return -1;
    }
}

// Gives up to six significant digits, so 298.15 with "K" reads "298.15 K", and 1234567 becomes
// 1.23457e+06.
std::wstring FormatValue(double value, const std::wstring& unit) {
    if (value == NullDouble) {
        return {};
    }
    std::wostringstream text;
    text.precision(6);
    text << value;
    if (!unit.empty()) {
        text << L' ' << unit;
    }
    return text.str();
}

} // namespace intake::host
