#include "intake/Statement.h"
#include "intake/Text.h"
#include "materials/MaterialStore.h"
#include "materials/MaterialValues.h"
#include "platform/db/DbConnection.h"
#include "records/SaveUnit.h"

#include <string>
#include <utility>
#include <vector>

using intake::CDbValue;
using intake::CStatement;

namespace {

// Whether the entry has a value to write for the property; a blank one leaves its row alone.
bool HoldsValue(const CMaterialFields& entry, int32_t propertyID) {
    // A text property counts as held when it is not empty; the numeric ones get null from
    // TextMember and go on to the switch.
    if (const std::wstring* text = TextMember(entry, propertyID)) {
        return !text->empty();
    }
    switch (propertyID) {
    case 467:
        // Number and unit must both be present: an amount without its unit, or a unit with
        // NullDouble, is not written.
        return !entry.Prop467UOM.empty() && entry.Prop467Value != NullDouble;
    case 466:
        return entry.Prop466Value != NullDouble;
    case 22:
        // The unit alone decides here, so an integer of 0 with a unit is still a value to write.
        return !entry.Prop22UOM.empty();
    case 468:
        return !entry.Prop468UOM.empty() && entry.Prop468Value != NullDouble;
    default:
        return false;
    }
}

// Stores an empty text as Null, so that a blank member does not leave an empty string in the
// column.
CDbValue TextOrNull(const std::wstring& text) {
    return text.empty() ? CDbValue{} : CDbValue{text};
}

CDbValue NumberOrNull(double value) {
    return value == NullDouble ? CDbValue{} : CDbValue{value};
}

// The value type holds 64-bit integers, so the number is widened; NullLong has to be caught before
// that or it would be stored as an ordinary number.
CDbValue LongOrNull(int32_t value) {
    return value == NullLong ? CDbValue{} : CDbValue{int64_t{value}};
}

// The columns a property row gets from the entry, each with its value.
std::vector<std::pair<const char*, CDbValue>> PropertyValues(const CMaterialSetSubClass& entry,
                                                             const CMaterialEntryState& state,
                                                             int32_t propertyID) {
    if (const std::wstring* text = TextMember(entry, propertyID)) {
        return {{"TextValue", TextOrNull(*text)}};
    }
    switch (propertyID) {
    case 467:
        return {{"DoubleValue", NumberOrNull(entry.Prop467Value)},
                {"ValueUOM", TextOrNull(entry.Prop467UOM)}};
    case 466:
        return {{"DoubleValue", NumberOrNull(entry.Prop466Value)}};
    case 22:
        // A stored number that read as 0 without being one stays as it is while the 0 does.
        if (state.prop22NumberKept && entry.Prop22Integer == 0) {
            return {{"ValueUOM", TextOrNull(entry.Prop22UOM)}};
        }
        // The member is an integer but the column is DoubleValue, hence the cast: 3 is stored as
        // 3.0.
        return {{"ValueUOM", TextOrNull(entry.Prop22UOM)},
                {"DoubleValue", CDbValue{static_cast<double>(entry.Prop22Integer)}}};
    // Stands for 468. Save asks HoldsValue first, and that refuses every identifier without a case
    // of its own, so no other one arrives here.
    default:
        return {{"DoubleValue", NumberOrNull(entry.Prop468Value)},
                {"ValueUOM", TextOrNull(entry.Prop468UOM)}};
    }
}

// A column name as the SQL of both engines takes it: in its exact case.
std::string Quoted(const char* name) {
    return intake::QuoteIdentifier(intake::FromUtf8(name));
}

// Runs the statement; answers the rows it changed.
int64_t Run(CStatementCache& db, const std::string& sql, const std::vector<CDbValue>& values) {
    auto loan = db.Statement(sql);
    CStatement& statement = *loan;
    for (size_t i = 0; i < values.size(); ++i) {
        statement.Bind(static_cast<int>(i + 1), values[i]);
    }
    const int64_t before = db.Db().Handle()->TotalChanges();
    statement.Step();
    return db.Db().Handle()->TotalChanges() - before;
}

void WriteCommonRow(CStatementCache& db, const CMaterialSetSubClass& entry,
                    const std::wstring& mode) {
    std::vector<std::pair<const char*, CDbValue>> columns = {
        {"Alias", TextOrNull(entry.Alias)},
        {"AvailablePressure", NumberOrNull(entry.AvailablePressure)},
        {"AvailableTemperature", NumberOrNull(entry.AvailableTemperature)},
        {"Class", TextOrNull(entry.Class)},
        {"Cost", NumberOrNull(entry.Cost)},
        {"CostUOM", TextOrNull(entry.CostUOM)},
        {"DataSource", TextOrNull(entry.DataSource)},
        {"Description", TextOrNull(entry.Description)},
        {"MaterialID", LongOrNull(entry.MaterialID)},
        {"MaterialName", TextOrNull(entry.MaterialName)},
        {"AvailablePressureUOM", TextOrNull(entry.AvailablePressureUOM)},
        {"SafetyNote", TextOrNull(entry.SafetyNote)},
        {"AvailableTemperatureUOM", TextOrNull(entry.AvailableTemperatureUOM)},
        {"WhoEntered", TextOrNull(entry.WhoEntered)},
        {"CASCode", TextOrNull(entry.CASCode)},
        {"Comments", TextOrNull(entry.Comments)},
        {"CompanyCode", TextOrNull(entry.CompanyCode)},
        {"MSDSCode", TextOrNull(entry.MSDSCode)},
        {"PurchasingCode", TextOrNull(entry.PurchasingCode)},
        {"SAPCode", TextOrNull(entry.SAPCode)},
    };
    // Types other than these two are the host's to set; the row keeps its own.
    if (entry.MaterialType == L"PureComp") {
        columns.emplace_back("MaterialTypeID", CDbValue{int64_t{1}});
    } else if (entry.MaterialType == L"Mixture") {
        columns.emplace_back("MaterialTypeID", CDbValue{int64_t{2}});
    }
    std::vector<CDbValue> values;
    for (auto& column : columns) {
        values.push_back(std::move(column.second));
    }
    if (mode == L"Intake") {
        std::string names, marks;
        for (const auto& column : columns) {
            names += (names.empty() ? "" : ", ") + Quoted(column.first);
            marks += marks.empty() ? "?" : ", ?";
        }
        Run(db, R"(INSERT INTO "KZMaterial" ()" + names + ") VALUES (" + marks + ")", values);
        return;
    }
    if (mode != L"Edit") {
        throw intake::CDbError(L"Update without AddNew or Edit.");
    }
    std::string assignments;
    for (const auto& column : columns) {
        assignments += (assignments.empty() ? "" : ", ") + Quoted(column.first) + " = ?";
    }
    values.emplace_back(int64_t{entry.MaterialID});
    if (Run(db, R"(UPDATE "KZMaterial" SET )" + assignments + R"( WHERE "MaterialID" = ?)",
            values) == 0) {
        throw intake::CDbError(L"No current record.");
    }
}

// Changes the property row when it exists, else adds it with its keys.
void WritePropertyRow(CStatementCache& db, int32_t materialID, int32_t propertyID,
                      std::vector<std::pair<const char*, CDbValue>> columns) {
    std::string assignments, names = R"("MaterialID", "MaterialPropertyID")", marks = "?, ?";
    std::vector<CDbValue> values;
    for (auto& column : columns) {
        assignments += (assignments.empty() ? "" : ", ") + Quoted(column.first) + " = ?";
        names += ", " + Quoted(column.first);
        marks += ", ?";
        values.push_back(std::move(column.second));
    }
    std::vector<CDbValue> updated = values;
    updated.push_back(LongOrNull(materialID));
    updated.emplace_back(int64_t{propertyID});
    if (Run(db,
            R"(UPDATE "ActualMaterialProperty" SET )" + assignments +
                R"( WHERE "MaterialID" = ? AND "MaterialPropertyID" = ?)",
            updated) > 0) {
        return;
    }
    values.insert(values.begin(), {LongOrNull(materialID), CDbValue{int64_t{propertyID}}});
    Run(db, R"(INSERT INTO "ActualMaterialProperty" ()" + names + ") VALUES (" + marks + ")",
        values);
}

} // namespace

std::optional<std::wstring> CMaterialStore::Save(CStatementCache& db,
                                                 const CMaterialSetSubClass& entry,
                                                 const std::wstring& mode) {
    try {
        // The write lock first: another host's save is waited for, not failed half-way.
        CSaveUnit transaction(db.Db());
        if (!transaction.Begin()) {
            return std::wstring(kProjectBusyText);
        }
        WriteCommonRow(db, entry, mode);
        for (const int32_t id : PropertyIDs()) {
            if (HoldsValue(entry, id)) {
                WritePropertyRow(db, entry.MaterialID, id,
                                 PropertyValues(entry, entry.m_state, id));
            }
        }
        if (!transaction.Commit()) {
            return std::wstring(kSaveEndedText);
        }
    } catch (const intake::CDbError& error) {
        // Rolled back by now.
        return IsBusyError(error) ? std::wstring(kProjectBusyText) : error.Text();
    }
    return std::nullopt;
}

void CMaterialStore::DeleteProperties(CStatementCache& db, int32_t materialID) {
    intake::CTransaction transaction(db.Db());
    Run(db,
        R"(DELETE FROM "ActualMaterialProperty" WHERE "MaterialID" = ? AND "MaterialPropertyID" IN )" +
            std::string(kMaterialPropertyList),
        {CDbValue{int64_t{materialID}}});
    transaction.Commit();
}
