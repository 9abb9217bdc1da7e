#include "materials/MaterialStore.h"

#include "platform/db/Criteria.h"
#include "platform/db/Statement.h"
#include "platform/os/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <map>
#include <regex>
#include <unordered_map>
#include <utility>

using intake::CDatabase;
using intake::CDbValue;
using intake::CStatement;

namespace {

// Rows read per statement: a few milliseconds of reading, so that a writer of another program
// waits no longer than that for its turn.
constexpr int64_t kPropertyBatch = 10000;
constexpr size_t kCommonBatch = 5000;

constexpr const char* kPropertyList =
    "(30, 467, 466, 4, 5, 6, 7, 8, 3, 22, 468, 13, 9, 10, 11, 12)";

std::wstring TakeText(CDbValue&& value) {
    if (auto* text = std::get_if<std::wstring>(&value)) {
        return std::move(*text);
    }
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return std::to_wstring(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return std::to_wstring(*d);
    }
    return {};
}

double NumberOf(const CDbValue& value) {
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    return NullDouble;
}

int32_t LongOf(const CDbValue& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return static_cast<int32_t>(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return static_cast<int32_t>(*d);
    }
    return NullLong;
}

const wchar_t* TypeName(int32_t materialTypeID) {
    static const wchar_t* const names[] = {L"PureComp", L"Mixture", L"Cell", L"Utility",
                                           L"Pseudocomponent"};
    return materialTypeID >= 1 && materialTypeID <= 5 ? names[materialTypeID - 1] : L"";
}

// The member of a text property, or null for the numeric ones (467, 466, 22, 468).
template <class Fields>
auto TextMember(Fields& entry, int32_t propertyID) -> decltype(&entry.Alias) {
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

// The columns of a common row the entry takes, by name; the stored query decides their order.
enum class Column { Text, Double, MaterialID, MaterialTypeID };
struct CCommonColumn {
    const char* name;
    Column kind;
    std::wstring CMaterialFields::*text = nullptr;
    double CMaterialFields::*number = nullptr;
};

const CCommonColumn kCommonColumns[] = {
    {"Alias", Column::Text, &CMaterialFields::Alias},
    {"AvailablePressure", Column::Double, nullptr, &CMaterialFields::AvailablePressure},
    {"AvailableTemperature", Column::Double, nullptr, &CMaterialFields::AvailableTemperature},
    {"Class", Column::Text, &CMaterialFields::Class},
    {"Cost", Column::Double, nullptr, &CMaterialFields::Cost},
    {"CostUOM", Column::Text, &CMaterialFields::CostUOM},
    {"DataSource", Column::Text, &CMaterialFields::DataSource},
    {"Description", Column::Text, &CMaterialFields::Description},
    {"MaterialID", Column::MaterialID},
    {"MaterialName", Column::Text, &CMaterialFields::MaterialName},
    {"MaterialTypeID", Column::MaterialTypeID},
    {"AvailablePressureUOM", Column::Text, &CMaterialFields::AvailablePressureUOM},
    {"SafetyNote", Column::Text, &CMaterialFields::SafetyNote},
    {"AvailableTemperatureUOM", Column::Text, &CMaterialFields::AvailableTemperatureUOM},
    {"WhoEntered", Column::Text, &CMaterialFields::WhoEntered},
    {"CASCode", Column::Text, &CMaterialFields::CASCode},
    {"Comments", Column::Text, &CMaterialFields::Comments},
    {"CompanyCode", Column::Text, &CMaterialFields::CompanyCode},
    {"MSDSCode", Column::Text, &CMaterialFields::MSDSCode},
    {"PurchasingCode", Column::Text, &CMaterialFields::PurchasingCode},
    {"SAPCode", Column::Text, &CMaterialFields::SAPCode},
};

// Property 22 stores an integer as a number; Null, and what a 32-bit integer cannot hold, read
// as 0 and are kept as they are by a save that leaves the 0.
bool TruncatedInteger(double value, int32_t& integer) {
    if (value == NullDouble || !(value > -2147483649.0 && value < 2147483648.0)) {
        integer = 0;
        return false;
    }
    integer = static_cast<int32_t>(std::trunc(value));
    return true;
}

void ApplyProperty(CMaterialSetSubClass& entry, CMaterialEntryState& state, int32_t propertyID,
                   CStatement& row) {
    // Columns: MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue.
    if (std::wstring* text = TextMember(entry, propertyID)) {
        *text = TakeText(row.Column(4));
        return;
    }
    switch (propertyID) {
    case 467:
        entry.Prop467Value = NumberOf(row.Column(2));
        entry.Prop467UOM = TakeText(row.Column(3));
        break;
    case 466:
        entry.Prop466Value = NumberOf(row.Column(2));
        break;
    case 22:
        entry.Prop22UOM = TakeText(row.Column(3));
        state.prop22NumberKept = !TruncatedInteger(NumberOf(row.Column(2)), entry.Prop22Integer);
        break;
    case 468:
        entry.Prop468Value = NumberOf(row.Column(2));
        entry.Prop468UOM = TakeText(row.Column(3));
        break;
    }
}

std::string PropertyColumns() {
    return "SELECT MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue, rowid "
           "FROM ActualMaterialProperty WHERE MaterialPropertyID IN " +
           std::string(kPropertyList);
}

} // namespace

const std::vector<int32_t>& CMaterialStore::PropertyIDs() {
    static const std::vector<int32_t> ids = {30, 467, 466, 4,  5, 6,  7,  8,
                                             3,  22,  468, 13, 9, 10, 11, 12};
    return ids;
}

namespace {

// The columns of a statement's rows that an entry takes.
std::vector<std::pair<int, const CCommonColumn*>> TakenColumns(const CStatement& rows) {
    std::vector<std::pair<int, const CCommonColumn*>> taken;
    for (int c = 0; c < rows.ColumnCount(); ++c) {
        const std::string name = intake::ToUtf8(rows.ColumnName(c));
        for (const CCommonColumn& column : kCommonColumns) {
            if (name == column.name) {
                taken.emplace_back(c, &column);
            }
        }
    }
    return taken;
}

void TakeCommonRow(const CStatement& rows,
                   const std::vector<std::pair<int, const CCommonColumn*>>& taken,
                   CMaterialSetSubClass& entry) {
    for (const auto& [c, column] : taken) {
        switch (column->kind) {
        case Column::Text:
            entry.*(column->text) = TakeText(rows.Column(c));
            break;
        case Column::Double:
            entry.*(column->number) = NumberOf(rows.Column(c));
            break;
        case Column::MaterialID:
            entry.MaterialID = LongOf(rows.Column(c));
            break;
        case Column::MaterialTypeID:
            entry.MaterialType = TypeName(LongOf(rows.Column(c)));
            break;
        }
    }
}

int ColumnNamed(const CStatement& rows, const std::wstring& name) {
    for (int c = 0; c < rows.ColumnCount(); ++c) {
        if (rows.ColumnName(c) == name) {
            return c;
        }
    }
    return -1;
}

// The common rows of a stored query. Every material: first the list of its rows' rowids in the
// query's order (one short read), then the rows in batches of consecutive ones, each batch one
// short read over the rowid range it spans; a row gone in between leaves a blank entry, as a
// load of a listed material that is no longer there does.
CheckedArray<CMaterialSetSubClass> ReadCommonRows(CStatementCache& db, const std::string& sql,
                                                  int32_t materialID) {
    CheckedArray<CMaterialSetSubClass> entries;
    bool keyed = false;
    {
        auto loan = db.Statement(sql);
        keyed = materialID == -1 && ColumnNamed(*loan, L"_rowid_") >= 0;
        if (!keyed) {
            loan->Bind(L"pMaterialID", int64_t{materialID});
            const auto taken = TakenColumns(*loan);
            std::vector<CMaterialSetSubClass> rows;
            while (loan->Step()) {
                TakeCommonRow(*loan, taken, rows.emplace_back());
            }
            entries.Reserve(static_cast<int32_t>(rows.size()));
            for (CMaterialSetSubClass& row : rows) {
                entries.Append(std::move(row));
            }
            return entries;
        }
    }
    std::vector<int64_t> listed;
    {
        auto loan = db.Statement("SELECT _rowid_ FROM (" + sql + ")");
        loan->Bind(L"pMaterialID", int64_t{materialID});
        while (loan->Step()) {
            listed.push_back(loan->ColumnInt(0));
        }
    }
    entries.Reserve(static_cast<int32_t>(listed.size()));
    for (size_t p = 0; p < listed.size(); ++p) {
        entries.Append(CMaterialSetSubClass());
    }
    CMaterialSetSubClass* const at = entries.begin();
    std::vector<bool> filled(listed.size());
    auto loan =
        db.Statement("SELECT * FROM (" + sql + ") WHERE _rowid_ BETWEEN :batchFrom AND :batchTo");
    CStatement& rows = *loan;
    const auto taken = TakenColumns(rows);
    const int rowidColumn = ColumnNamed(rows, L"_rowid_");
    std::unordered_map<int64_t, size_t> positionIn;
    for (size_t start = 0; start < listed.size(); start += kCommonBatch) {
        const size_t end = std::min(listed.size(), start + kCommonBatch);
        positionIn.clear();
        int64_t from = listed[start], to = listed[start];
        for (size_t p = start; p < end; ++p) {
            positionIn.emplace(listed[p], p);
            from = std::min(from, listed[p]);
            to = std::max(to, listed[p]);
        }
        rows.Reset();
        rows.Bind(L"pMaterialID", int64_t{materialID});
        rows.Bind(L"batchFrom", from);
        rows.Bind(L"batchTo", to);
        // Rows come in the listing's order as a rule: the next position is tried first.
        const bool unique = positionIn.size() == end - start;
        size_t next = start;
        while (rows.Step()) {
            const int64_t rowid = rows.ColumnInt(rowidColumn);
            size_t position = end;
            if (unique && next < end && listed[next] == rowid) {
                position = next;
            } else if (const auto at = positionIn.find(rowid); at != positionIn.end()) {
                position = at->second;
            }
            if (position < end && !filled[position]) {
                TakeCommonRow(rows, taken, at[position]);
                filled[position] = true;
                next = position + 1;
            }
        }
    }
    return entries;
}

} // namespace

CheckedArray<CMaterialSetSubClass> CMaterialStore::Read(CStatementCache& common,
                                                        const std::wstring& query,
                                                        int32_t materialID,
                                                        CStatementCache& properties) {
    CheckedArray<CMaterialSetSubClass> read =
        ReadCommonRows(common, common.QuerySql(query), materialID);
    const size_t count = static_cast<size_t>(read.Count());
    CMaterialSetSubClass* const entries = read.begin();
    if (count == 0) {
        return read;
    }

    // Entries in increasing identifiers (the rule) are found by the last one taken, the one
    // after it, or a binary search; otherwise by an index where a doubled identifier keeps its
    // first entry.
    bool increasing = true;
    for (size_t i = 1; i < count && increasing; ++i) {
        increasing = entries[i - 1].MaterialID < entries[i].MaterialID;
    }
    std::unordered_map<int32_t, size_t> positionOf;
    if (!increasing) {
        positionOf.reserve(count);
        for (size_t i = count; i-- > 0;) {
            positionOf[entries[i].MaterialID] = i;
        }
    }
    size_t last = 0;
    const auto apply = [&](CStatement& row) {
        const int32_t id = static_cast<int32_t>(row.ColumnInt(0));
        size_t position = count;
        if (!increasing) {
            if (const auto at = positionOf.find(id); at != positionOf.end()) {
                position = at->second;
            }
        } else if (entries[last].MaterialID == id) {
            position = last;
        } else if (last + 1 < count && entries[last + 1].MaterialID == id) {
            position = last + 1;
        } else {
            const auto at = std::lower_bound(
                entries, entries + count, id,
                [](const CMaterialSetSubClass& e, int32_t key) { return e.MaterialID < key; });
            if (at != entries + count && at->MaterialID == id) {
                position = static_cast<size_t>(at - entries);
            }
        }
        if (position < count) {
            CMaterialSetSubClass& entry = entries[position];
            ApplyProperty(entry, entry.m_state, static_cast<int32_t>(row.ColumnInt(1)), row);
            last = position;
        }
    };

    if (materialID != -1 && count == 1) {
        auto loan = properties.Statement(PropertyColumns() + " AND MaterialID = ?1");
        CStatement& rows = *loan;
        rows.Bind(1, int64_t{entries[0].MaterialID});
        while (rows.Step()) {
            apply(rows);
        }
        return read;
    }
    // In rowid order, a batch at a time: the statement is reset between batches, which ends
    // its read and lets a waiting writer commit.
    auto loan = properties.Statement(PropertyColumns() + " AND rowid > ?1 ORDER BY rowid LIMIT ?2");
    CStatement& rows = *loan;
    int64_t after = INT64_MIN;
    for (bool more = true; more;) {
        rows.Reset();
        rows.Bind(1, after);
        rows.Bind(2, kPropertyBatch);
        int64_t inBatch = 0;
        while (rows.Step()) {
            apply(rows);
            after = rows.ColumnInt(5);
            ++inBatch;
        }
        more = inBatch == kPropertyBatch;
    }
    return read;
}

namespace {

// Whether the entry has a value to write for the property; a blank one leaves its row alone.
bool HoldsValue(const CMaterialFields& entry, int32_t propertyID) {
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

CDbValue TextOrNull(const std::wstring& text) {
    return text.empty() ? CDbValue{} : CDbValue{text};
}

CDbValue NumberOrNull(double value) {
    return value == NullDouble ? CDbValue{} : CDbValue{value};
}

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
        return {{"ValueUOM", TextOrNull(entry.Prop22UOM)},
                {"DoubleValue", CDbValue{static_cast<double>(entry.Prop22Integer)}}};
    default:
        return {{"DoubleValue", NumberOrNull(entry.Prop468Value)},
                {"ValueUOM", TextOrNull(entry.Prop468UOM)}};
    }
}

int64_t Changes(CStatementCache& db) {
    auto changes = db.Statement("SELECT changes()");
    changes->Step();
    return changes->ColumnInt(0);
}

void Run(CStatementCache& db, const std::string& sql, const std::vector<CDbValue>& values) {
    auto loan = db.Statement(sql);
    CStatement& statement = *loan;
    for (size_t i = 0; i < values.size(); ++i) {
        statement.Bind(static_cast<int>(i + 1), values[i]);
    }
    statement.Step();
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
            names += (names.empty() ? "" : ", ") + std::string(column.first);
            marks += marks.empty() ? "?" : ", ?";
        }
        Run(db, "INSERT INTO KZMaterial (" + names + ") VALUES (" + marks + ")", values);
        return;
    }
    if (mode != L"Edit") {
        throw intake::CDbError(L"Update without AddNew or Edit.");
    }
    std::string assignments;
    for (const auto& column : columns) {
        assignments += (assignments.empty() ? "" : ", ") + std::string(column.first) + " = ?";
    }
    values.push_back(CDbValue{int64_t{entry.MaterialID}});
    Run(db, "UPDATE KZMaterial SET " + assignments + " WHERE MaterialID = ?", values);
    if (Changes(db) == 0) {
        throw intake::CDbError(L"No current record.");
    }
}

// Changes the property row when it exists, else adds it with its keys.
void WritePropertyRow(CStatementCache& db, int32_t materialID, int32_t propertyID,
                      std::vector<std::pair<const char*, CDbValue>> columns) {
    std::string assignments, names = "MaterialID, MaterialPropertyID", marks = "?, ?";
    std::vector<CDbValue> values;
    for (auto& column : columns) {
        assignments += (assignments.empty() ? "" : ", ") + std::string(column.first) + " = ?";
        names += ", " + std::string(column.first);
        marks += ", ?";
        values.push_back(std::move(column.second));
    }
    std::vector<CDbValue> updated = values;
    updated.push_back(LongOrNull(materialID));
    updated.push_back(CDbValue{int64_t{propertyID}});
    Run(db,
        "UPDATE ActualMaterialProperty SET " + assignments +
            " WHERE MaterialID = ? AND MaterialPropertyID = ?",
        updated);
    if (Changes(db) > 0) {
        return;
    }
    values.insert(values.begin(), {LongOrNull(materialID), CDbValue{int64_t{propertyID}}});
    Run(db, "INSERT INTO ActualMaterialProperty (" + names + ") VALUES (" + marks + ")", values);
}

} // namespace

std::optional<std::wstring> CMaterialStore::Save(CStatementCache& db,
                                                 const CMaterialSetSubClass& entry,
                                                 const std::wstring& mode) {
    try {
        intake::CTransaction transaction(db.Db());
        WriteCommonRow(db, entry, mode);
        for (const int32_t id : PropertyIDs()) {
            if (HoldsValue(entry, id)) {
                WritePropertyRow(db, entry.MaterialID, id,
                                 PropertyValues(entry, entry.m_state, id));
            }
        }
        transaction.Commit();
    } catch (const intake::CDbError& error) {
        return error.Text(); // rolled back by now
    }
    return std::nullopt;
}

void CMaterialStore::DeleteProperties(CStatementCache& db, int32_t materialID) {
    intake::CTransaction transaction(db.Db());
    Run(db,
        "DELETE FROM ActualMaterialProperty WHERE MaterialID = ? AND MaterialPropertyID IN " +
            std::string(kPropertyList),
        {CDbValue{int64_t{materialID}}});
    transaction.Commit();
}

namespace {

bool SameColumnName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The rows a criteria of the form `[Column] = literal` can match, as an SQL condition whose
// values are bound: a superset of them that the indexes find. Texts compare ignoring case,
// code unit by code unit: an ASCII letter then matches only itself in either case, except "i"
// and "k", onto which U+0130 and U+212A fold as well; each spelling with those is looked up.
struct CNarrowing {
    std::string condition;
    std::map<std::wstring, CDbValue> values;
};

constexpr size_t kMostFoldedLetters = 6; // 64 spellings at most

std::optional<CNarrowing> Narrowing(const std::wstring& criteria) {
    static const std::wregex shape(
        LR"re(^\s*\[?(MaterialName|MaterialID)\]?\s*=\s*(?:"([^"]*)"|'([^']*)'|(\d{1,9}))\s*$)re",
        std::regex::icase);
    std::wsmatch match;
    if (!std::regex_match(criteria, match, shape)) {
        return std::nullopt;
    }
    if (SameColumnName(match[1].str(), L"MaterialID")) {
        if (!match[4].matched) {
            return std::nullopt;
        }
        return CNarrowing{"MaterialID = :narrow0", {{L"narrow0", int64_t{std::stoll(match[4])}}}};
    }
    if (match[4].matched) {
        return std::nullopt;
    }
    const std::wstring literal = match[2].matched ? match[2].str() : match[3].str();
    // A text that a number could be written as also matches a number: not narrowed.
    if (literal.empty() || !IsAsciiLetter(literal[0])) {
        return std::nullopt;
    }
    std::vector<std::wstring> spellings = {literal};
    for (size_t i = 0; i < literal.size(); ++i) {
        const wchar_t c = literal[i];
        if (c >= 0x80) {
            return std::nullopt;
        }
        const wchar_t folded = c == L'i' || c == L'I'   ? L'\u0130'
                               : c == L'k' || c == L'K' ? L'\u212A'
                                                        : 0;
        if (folded == 0) {
            continue;
        }
        if (spellings.size() >= (size_t{1} << kMostFoldedLetters)) {
            return std::nullopt;
        }
        const size_t count = spellings.size();
        for (size_t s = 0; s < count; ++s) {
            spellings.push_back(spellings[s]);
            spellings.back()[i] = folded;
        }
    }
    CNarrowing narrowing{"MaterialName COLLATE NOCASE IN (", {}};
    for (size_t s = 0; s < spellings.size(); ++s) {
        const std::wstring name = L"narrow" + std::to_wstring(s);
        narrowing.condition += (s == 0 ? ":" : ", :") + intake::ToUtf8(name);
        narrowing.values.emplace(name, spellings[s]);
    }
    narrowing.condition += ")";
    return narrowing;
}

} // namespace

std::optional<int32_t> CMaterialStore::FindFirst(CStatementCache& db, const std::wstring& query,
                                                 const std::wstring& criteria) {
    const intake::CCriteria condition(criteria);
    std::string sql = "SELECT * FROM (" + db.QuerySql(query) + ")";
    const std::optional<CNarrowing> narrowing = Narrowing(criteria);
    if (narrowing) {
        sql += " WHERE " + narrowing->condition;
    }
    auto loan = db.Statement(sql);
    CStatement& rows = *loan;
    rows.Bind(L"pMaterialID", int64_t{-1});
    if (narrowing) {
        for (const auto& [name, value] : narrowing->values) {
            rows.Bind(name, value);
        }
    }
    std::vector<std::wstring> names;
    int materialColumn = -1;
    for (int c = 0; c < rows.ColumnCount(); ++c) {
        names.push_back(rows.ColumnName(c));
        if (SameColumnName(names.back(), L"MaterialID")) {
            materialColumn = c;
        }
    }
    const auto lookup = [&](const std::wstring& column) -> CDbValue {
        const std::wstring bare = intake::StripBrackets(column);
        for (size_t c = 0; c < names.size(); ++c) {
            if (SameColumnName(names[c], bare)) {
                return rows.Column(static_cast<int>(c));
            }
        }
        throw intake::CDbError(L"The criteria names the column [" + column +
                               L"], which this record set does not have.");
    };
    while (rows.Step()) {
        if (condition.Matches(lookup)) {
            return materialColumn < 0 ? NullLong : LongOf(rows.Column(materialColumn));
        }
    }
    return std::nullopt;
}
