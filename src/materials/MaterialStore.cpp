#include "materials/MaterialStore.h"

#include "intake/Statement.h"
#include "intake/Text.h"
#include "materials/MaterialValues.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <utility>

using intake::CDatabase;
using intake::CDbValue;
using intake::CStatement;

namespace {

// Sizes the batches of rows read per statement so that each read lasts a few milliseconds,
// whatever the machine: a writer of another program then waits no longer than that for its
// turn. A quick batch doubles the next one, a slow one halves it.
class CBatchSize {
public:
    explicit CBatchSize(size_t first) : m_size(first) {}
    size_t Size() const { return m_size; }
    void Start() { m_start = std::chrono::steady_clock::now(); }
    void Finish() {
        const auto took = std::chrono::steady_clock::now() - m_start;
        if (took < kRead / 2 && m_size < kMost) {
            m_size *= 2;
        } else if (took > kRead && m_size > kLeast) {
            m_size /= 2;
        }
    }

private:
    static constexpr std::chrono::milliseconds kRead{4};
    static constexpr size_t kLeast = 64, kMost = 1 << 16;
    size_t m_size;
    std::chrono::steady_clock::time_point m_start;
};

const wchar_t* TypeName(int32_t materialTypeID) {
    static const wchar_t* const names[] = {L"PureComp", L"Mixture", L"Cell", L"Utility",
                                           L"Pseudocomponent"};
    return materialTypeID >= 1 && materialTypeID <= 5 ? names[materialTypeID - 1] : L"";
}

// The columns of a common row the entry takes, by name; the stored query decides their order.
enum class Column { Text, Double, MaterialID, MaterialTypeID };
struct CCommonColumn {
    const wchar_t* name;
    Column kind;
    std::wstring CMaterialFields::*text = nullptr;
    double CMaterialFields::*number = nullptr;
};

const CCommonColumn kCommonColumns[] = {
    {L"Alias", Column::Text, &CMaterialFields::Alias},
    {L"AvailablePressure", Column::Double, nullptr, &CMaterialFields::AvailablePressure},
    {L"AvailableTemperature", Column::Double, nullptr, &CMaterialFields::AvailableTemperature},
    {L"Class", Column::Text, &CMaterialFields::Class},
    {L"Cost", Column::Double, nullptr, &CMaterialFields::Cost},
    {L"CostUOM", Column::Text, &CMaterialFields::CostUOM},
    {L"DataSource", Column::Text, &CMaterialFields::DataSource},
    {L"Description", Column::Text, &CMaterialFields::Description},
    {L"MaterialID", Column::MaterialID},
    {L"MaterialName", Column::Text, &CMaterialFields::MaterialName},
    {L"MaterialTypeID", Column::MaterialTypeID},
    {L"AvailablePressureUOM", Column::Text, &CMaterialFields::AvailablePressureUOM},
    {L"SafetyNote", Column::Text, &CMaterialFields::SafetyNote},
    {L"AvailableTemperatureUOM", Column::Text, &CMaterialFields::AvailableTemperatureUOM},
    {L"WhoEntered", Column::Text, &CMaterialFields::WhoEntered},
    {L"CASCode", Column::Text, &CMaterialFields::CASCode},
    {L"Comments", Column::Text, &CMaterialFields::Comments},
    {L"CompanyCode", Column::Text, &CMaterialFields::CompanyCode},
    {L"MSDSCode", Column::Text, &CMaterialFields::MSDSCode},
    {L"PurchasingCode", Column::Text, &CMaterialFields::PurchasingCode},
    {L"SAPCode", Column::Text, &CMaterialFields::SAPCode},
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
    return R"(SELECT "MaterialID", "MaterialPropertyID", "DoubleValue", "ValueUOM", "TextValue", )"
           R"("_rowid_" FROM "ActualMaterialProperty" WHERE "MaterialPropertyID" IN )" +
           std::string(kMaterialPropertyList);
}

} // namespace

const std::vector<int32_t>& CMaterialStore::PropertyIDs() {
    static const std::vector<int32_t> ids = {30, 467, 466, 4,  5, 6,  7,  8,
                                             3,  22,  468, 13, 9, 10, 11, 12};
    return ids;
}

namespace {

// The columns of a statement's rows that an entry takes.
std::vector<std::pair<int, const CCommonColumn*>>
TakenColumns(const std::vector<std::wstring>& names) {
    std::vector<std::pair<int, const CCommonColumn*>> taken;
    for (size_t c = 0; c < names.size(); ++c) {
        for (const CCommonColumn& column : kCommonColumns) {
            if (names[c] == column.name) {
                taken.emplace_back(static_cast<int>(c), &column);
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

int ColumnNamed(const std::vector<std::wstring>& names, const std::wstring& name) {
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// Every common row of one statement, in its order: one read.
CheckedArray<CMaterialSetSubClass> ReadInOne(const CStatementCache::CLoan& loan) {
    CStatement& rows = *loan;
    const auto taken = TakenColumns(loan.Names());
    std::vector<CMaterialSetSubClass> read;
    while (rows.Step()) {
        TakeCommonRow(rows, taken, read.emplace_back());
    }
    CheckedArray<CMaterialSetSubClass> entries;
    entries.Reserve(static_cast<int32_t>(read.size()));
    for (CMaterialSetSubClass& row : read) {
        entries.Append(std::move(row));
    }
    return entries;
}

// The common rows of a stored query. Every material of a file, listed in increasing rowids (the
// rule): first the list of the rowids (one short read), then the rows in batches of consecutive
// ones, each batch one short read over the rowid range it spans; a row gone in between leaves a
// blank entry, as a load of a listed material that is no longer there does. Otherwise one read.
CheckedArray<CMaterialSetSubClass> ReadCommonRows(CStatementCache& db, const std::string& sql,
                                                  int32_t materialID) {
    bool keyed = false;
    {
        auto loan = db.Statement(sql);
        // A reader on a server never holds a writer up: there, one read.
        keyed =
            materialID == -1 && !db.Db().OnServer() && ColumnNamed(loan.Names(), L"_rowid_") >= 0;
        if (!keyed) {
            loan->Bind(L"pMaterialID", int64_t{materialID});
            return ReadInOne(loan);
        }
    }
    std::vector<int64_t> listed;
    bool increasing = true;
    {
        auto loan = db.Statement(R"(SELECT "_rowid_" FROM ()" + sql + R"() AS "Listed")");
        loan->Bind(L"pMaterialID", int64_t{materialID});
        while (loan->Step()) {
            listed.push_back(loan->ColumnInt(0));
            increasing =
                increasing && (listed.size() == 1 || listed[listed.size() - 2] < listed.back());
        }
    }
    if (!increasing) {
        // Batches over rowid ranges would each span most of the table: one read instead.
        auto loan = db.Statement(sql);
        loan->Bind(L"pMaterialID", int64_t{materialID});
        return ReadInOne(loan);
    }
    CheckedArray<CMaterialSetSubClass> entries;
    entries.Reserve(static_cast<int32_t>(listed.size()));
    for (size_t p = 0; p < listed.size(); ++p) {
        entries.Append(CMaterialSetSubClass());
    }
    CMaterialSetSubClass* const slots = entries.begin();
    std::vector<bool> filled(listed.size());
    auto loan = db.Statement("SELECT * FROM (" + sql +
                             R"() AS "Listed" WHERE "_rowid_" BETWEEN :batchFrom AND :batchTo)");
    CStatement& rows = *loan;
    const auto taken = TakenColumns(loan.Names());
    const int rowidColumn = ColumnNamed(loan.Names(), L"_rowid_");
    CBatchSize batch(512);
    for (size_t start = 0, end = 0; start < listed.size(); start = end) {
        end = std::min(listed.size(), start + batch.Size());
        batch.Start();
        rows.Reset();
        rows.Bind(L"pMaterialID", int64_t{materialID});
        rows.Bind(L"batchFrom", listed[start]);
        rows.Bind(L"batchTo", listed[end - 1]);
        // Rows come in the listing's order as a rule: the next position is tried first, then a
        // search of the batch's rowids.
        size_t next = start;
        while (rows.Step()) {
            const int64_t rowid = rows.ColumnInt(rowidColumn);
            size_t position = end;
            if (next < end && listed[next] == rowid) {
                position = next;
            } else if (const auto at =
                           std::lower_bound(listed.begin() + static_cast<ptrdiff_t>(start),
                                            listed.begin() + static_cast<ptrdiff_t>(end), rowid);
                       at != listed.begin() + static_cast<ptrdiff_t>(end) && *at == rowid) {
                position = static_cast<size_t>(at - listed.begin());
            }
            if (position < end && !filled[position]) {
                TakeCommonRow(rows, taken, slots[position]);
                filled[position] = true;
                next = position + 1;
            }
        }
        batch.Finish();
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
        auto loan = properties.Statement(PropertyColumns() + R"( AND "MaterialID" = ?1)");
        CStatement& rows = *loan;
        rows.Bind(1, int64_t{entries[0].MaterialID});
        while (rows.Step()) {
            apply(rows);
        }
        return read;
    }
    if (properties.Db().OnServer()) {
        auto loan = properties.Statement(PropertyColumns());
        while (loan->Step()) {
            apply(*loan);
        }
        return read;
    }
    // In rowid order, a batch at a time: the statement is reset between batches, which ends
    // its read and lets a waiting writer commit.
    auto loan = properties.Statement(PropertyColumns() +
                                     R"( AND "_rowid_" > ?1 ORDER BY "_rowid_" LIMIT ?2)");
    CStatement& rows = *loan;
    int64_t after = INT64_MIN;
    CBatchSize batch(2048);
    for (bool more = true; more;) {
        const auto size = static_cast<int64_t>(batch.Size());
        batch.Start();
        rows.Reset();
        rows.Bind(1, after);
        rows.Bind(2, size);
        int64_t inBatch = 0;
        while (rows.Step()) {
            apply(rows);
            after = rows.ColumnInt(5);
            ++inBatch;
        }
        batch.Finish();
        more = inBatch == size;
    }
    return read;
}
