#include "intake/Recordset.h"

#include "platform/db/Criteria.h"
#include "intake/Statement.h"
#include "platform/db/StoredQueryCheck.h"
#include "intake/Text.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <unordered_map>

namespace intake {
namespace {

using Kind = CFieldExchange::Kind;

// Values a new row's members hold until the caller assigns them, so that an assignment of any
// ordinary value (0 included) is told apart from "not assigned", which is stored as null.
constexpr int32_t kPseudoNullLong = std::numeric_limits<int32_t>::min();
constexpr double kPseudoNullDouble = std::numeric_limits<double>::lowest();

std::wstring Lower(std::wstring s) {
    for (auto& c : s) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return s;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return Lower(a) == Lower(b);
}

std::optional<double> Number(const CDbValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::wstring>(&v)) {
        wchar_t* end = nullptr;
        const double d = std::wcstod(s->c_str(), &end);
        if (!s->empty() && end && *end == L'\0') {
            return d;
        }
    }
    return std::nullopt;
}

// "PARAMETERS a Long, b Text;SELECT ..." declares its parameters in front; binding is by name,
// so the declaration itself is not needed.
std::wstring WithoutParameters(const std::wstring& sql) {
    const auto first = sql.find_first_not_of(L" \t\r\n");
    if (first != std::wstring::npos && Lower(sql.substr(first, 11)) == L"parameters ") {
        const size_t semicolon = sql.find(L';', first);
        if (semicolon != std::wstring::npos) {
            return sql.substr(semicolon + 1);
        }
    }
    return sql;
}

} // namespace

void CFieldExchange::Add(const std::wstring& column, Kind kind, void* member) {
    m_bindings.push_back({StripBrackets(column), kind, member, false});
}

void CFieldExchange::AddParam(const std::wstring& name, Kind kind, void* member) {
    m_bindings.push_back({StripBrackets(name), kind, member, true});
}

// What the set reads from and where it stands: the rows listed at open (rowids of the base
// table for a dynaset or table, every value for a snapshot), the table it writes to, and the
// statement that reads one row of that table by rowid.
class CRecordset::Source {
public:
    std::wstring baseTable;
    bool isTable = false;
    std::vector<std::wstring> keyColumns;

    std::vector<int64_t> keys;
    std::unordered_map<int64_t, size_t> positionOfKey;
    std::vector<std::vector<CDbValue>> rows;
    std::vector<bool> deleted;

    std::unique_ptr<CStatement> list; // lists the rows, in order
    int rowidColumn = -1;
    std::optional<CCriteria> filter;
    std::wstring filterText, sortText;    // what the list statement was made for
    std::unique_ptr<CStatement> fetch;    // a window of rows by rowid
    std::unique_ptr<CStatement> fetchOne; // one row by rowid
    bool keyed = false;
    std::vector<std::wstring> listColumns; // of the list statement
    std::vector<std::wstring> columns;     // of the fetched (or snapshot) rows
    std::vector<int> columnOfField;
    const std::vector<CDbValue>* current = nullptr; // the row the cursor reached
    std::unique_ptr<CStatement> seek;

    size_t Size() const { return deleted.size(); }
    bool Keyed() const { return keyed; }

    CDbValue Lookup(const std::wstring& column) const {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (SameName(columns[c], column)) {
                return (*current)[c];
            }
        }
        throw CDbError(L"The criteria names the column [" + column +
                       L"], which this record set does not have.");
    }

    void Append(int64_t rowid) {
        positionOfKey.emplace(rowid, keys.size());
        keys.push_back(rowid);
        deleted.push_back(false);
    }

    // Reads the row at `position`; false when others deleted it since the set opened. Rows are
    // read a window at a time in the direction of travel (+1, -1; 0 for this row alone, after a
    // jump), as one statement, so that a walk takes the engine's locks once per window rather
    // than once per row. A write through this connection makes the window stale, so the set
    // always sees its own changes at once.
    bool Read(size_t position, int direction = 1) {
        if (!Keyed()) {
            current = &rows[position];
            return true;
        }
        const int64_t key = keys[position];
        auto at = window.find(key);
        if (at == window.end() || sqlite3_total_changes(db) != windowChanges) {
            ReadWindow(position, direction);
            at = window.find(key);
        }
        if (at == window.end()) {
            return false;
        }
        current = &at->second;
        return true;
    }

    void ForgetWindow() { window.clear(); }

    static constexpr size_t kWindow = 64;
    sqlite3* db = nullptr;

private:
    void ReadWindow(size_t position, int direction) {
        window.clear();
        if (direction == 0) {
            ReadRows(*fetchOne, {keys[position]});
            return;
        }
        const size_t first = direction < 0 ? position - std::min(position, kWindow - 1) : position;
        std::vector<CDbValue> wanted(kWindow);
        for (size_t k = 0; k < kWindow; ++k) {
            const size_t i = first + k;
            if (i < keys.size() && (direction > 0 || i <= position)) {
                wanted[k] = keys[i];
            }
        }
        ReadRows(*fetch, wanted);
    }

    void ReadRows(CStatement& statement, const std::vector<CDbValue>& rowids) {
        statement.Reset();
        for (size_t k = 0; k < rowids.size(); ++k) {
            statement.Bind(static_cast<int>(k + 1), rowids[k]);
        }
        const int count = statement.ColumnCount();
        while (statement.Step()) {
            std::vector<CDbValue> row(static_cast<size_t>(count - 1));
            for (int c = 1; c < count; ++c) {
                row[static_cast<size_t>(c - 1)] = statement.Column(c);
            }
            window.emplace(statement.ColumnInt(0), std::move(row));
        }
        statement.Reset();
        windowChanges = sqlite3_total_changes(db);
    }

    std::unordered_map<int64_t, std::vector<CDbValue>> window;
    int windowChanges = -1;
};

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset() = default;

void CRecordset::Bind() {
    CFieldExchange fx;
    DoFieldExchange(fx);
    m_fields.clear();
    m_params.clear();
    for (const auto& b : fx.Bindings()) {
        (b.isParam ? m_params : m_fields).push_back(b);
    }
    m_null.assign(m_fields.size(), true);
    m_nullSet.assign(m_fields.size(), false);
}

void CRecordset::Open(int openType, const std::wstring& sourceText) {
    Close();
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen()) {
        throw CDbError(L"The record set has no open database.");
    }
    Bind();
    const int type = openType < 0 ? m_nDefaultType : openType;
    m_source = Prepare(type, sourceText.empty() ? GetDefaultSQL() : sourceText);
    m_sourceText = sourceText;
    m_openType = type;
    m_open = true;
    try {
        List();
    } catch (...) {
        Close();
        throw;
    }
}

std::unique_ptr<CRecordset::Source> CRecordset::Prepare(int type, const std::wstring& text) {
    sqlite3* db = m_pDatabase->Handle();
    auto source = std::make_unique<Source>();

    // The source: a table, a stored query, or an SQL text.
    std::wstring sql;
    if (text.size() >= 2 && text.front() == L'[' && text.back() == L']') {
        const std::wstring name = StripBrackets(text);
        CStatement probe(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                             "COLLATE NOCASE");
        probe.Bind(1, name);
        if (probe.Step()) {
            source->isTable = true;
            source->baseTable = std::get<std::wstring>(probe.Column(0));
        } else {
            const CQueryDefinition definition = m_pDatabase->GetQueryDef(name);
            CheckStoredQuery(db, definition, m_pDatabase->GetName());
            sql = definition.sql;
            source->baseTable = definition.baseTable;
        }
    } else {
        sql = WithoutParameters(text);
        source->baseTable = GetUpdateTable();
    }
    if (type == dbOpenTable && !source->isTable) {
        throw CDbError(L"A table-type record set needs a table; \"" + text + L"\" is not one.");
    }

    // The statement that lists the rows, in their order.
    std::string listSql;
    const std::string order = SortClause(m_strSort);
    if (source->isTable) {
        const std::string table = QuoteIdentifier(source->baseTable);
        CStatement info(db, "PRAGMA table_info(" + table + ")");
        std::vector<std::pair<int64_t, std::wstring>> keys;
        while (info.Step()) {
            if (info.ColumnInt(5) > 0) {
                keys.emplace_back(info.ColumnInt(5), std::get<std::wstring>(info.Column(1)));
            }
        }
        std::sort(keys.begin(), keys.end());
        std::string keyOrder;
        for (const auto& k : keys) {
            source->keyColumns.push_back(k.second);
            keyOrder += (keyOrder.empty() ? " ORDER BY " : ", ") + QuoteIdentifier(k.second);
        }
        const bool values = !m_strFilter.empty() || type == dbOpenSnapshot;
        listSql = std::string("SELECT rowid AS _rowid_") + (values ? ", *" : "") + " FROM " +
                  table +
                  (!order.empty()
                       ? order
                       : (type == dbOpenTable && !keyOrder.empty() ? keyOrder : " ORDER BY rowid"));
    } else {
        listSql = order.empty() ? ToUtf8(sql) : "SELECT * FROM (" + ToUtf8(sql) + ")" + order;
    }
    source->keyed = !source->baseTable.empty() && type != dbOpenSnapshot;
    if (!m_strFilter.empty()) {
        source->filter.emplace(m_strFilter);
    }
    source->filterText = m_strFilter;
    source->sortText = m_strSort;
    source->list = std::make_unique<CStatement>(db, listSql);
    const int count = source->list->ColumnCount();
    for (int c = 0; c < count; ++c) {
        source->columns.push_back(source->list->ColumnName(c));
        if (source->rowidColumn < 0 && SameName(source->columns.back(), L"_rowid_")) {
            source->rowidColumn = c;
        }
    }
    if (source->keyed && source->rowidColumn < 0) {
        throw CDbError(L"The query of \"" + text +
                       L"\" does not select the rowid of its table as _rowid_.");
    }
    source->listColumns = source->columns;

    if (source->keyed) {
        std::string placeholders;
        for (size_t k = 0; k < Source::kWindow; ++k) {
            placeholders += k ? ", ?" : "?";
        }
        source->db = db;
        const std::string select =
            "SELECT rowid AS _rowid_, * FROM " + QuoteIdentifier(source->baseTable);
        source->fetch =
            std::make_unique<CStatement>(db, select + " WHERE rowid IN (" + placeholders + ")");
        source->fetchOne = std::make_unique<CStatement>(db, select + " WHERE rowid = ?");
        source->columns.clear();
        for (int c = 1; c < source->fetch->ColumnCount(); ++c) {
            source->columns.push_back(source->fetch->ColumnName(c));
        }
    } else {
        source->baseTable.clear(); // rows read once are not written back
    }
    source->columnOfField.assign(m_fields.size(), -1);
    for (size_t f = 0; f < m_fields.size(); ++f) {
        for (size_t c = 0; c < source->columns.size(); ++c) {
            if (SameName(source->columns[c], m_fields[f].name)) {
                source->columnOfField[f] = static_cast<int>(c);
                break;
            }
        }
    }
    return source;
}

// Lists the rows afresh with the current parameter values and puts the cursor on the first.
void CRecordset::List() {
    Source& source = *m_source;
    source.keys.clear();
    source.positionOfKey.clear();
    source.rows.clear();
    source.deleted.clear();
    source.ForgetWindow();
    CStatement& list = *source.list;
    list.Reset();
    for (const auto& p : m_params) {
        if (p.kind == Kind::Text) {
            list.Bind(p.name, *static_cast<std::wstring*>(p.member));
        } else {
            list.Bind(p.name, int64_t{*static_cast<int32_t*>(p.member)});
        }
    }
    const int count = list.ColumnCount();
    const auto& columns = source.listColumns;
    std::vector<CDbValue> listed;
    const auto lookup = [&](const std::wstring& column) -> CDbValue {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (SameName(columns[c], column)) {
                return listed[c];
            }
        }
        throw CDbError(L"The criteria names the column [" + column +
                       L"], which this record set does not have.");
    };
    try {
        while (list.Step()) {
            if (source.filter || !source.keyed) {
                listed.resize(static_cast<size_t>(count));
                for (int c = 0; c < count; ++c) {
                    listed[static_cast<size_t>(c)] = list.Column(c);
                }
                if (source.filter && !source.filter->Matches(lookup)) {
                    continue;
                }
            }
            if (source.keyed) {
                source.Append(list.ColumnInt(source.rowidColumn));
            } else {
                source.rows.push_back(std::move(listed));
                source.deleted.push_back(false);
            }
        }
    } catch (...) {
        list.Reset();
        throw;
    }
    list.Reset();
    m_editMode = EditMode::none;
    m_noCurrent = false;
    m_live = static_cast<long>(source.Size());
    m_pos = 0;
    Fetch(1);
    LoadCurrent();
}

void CRecordset::Close() {
    m_open = false;
    m_source.reset();
    m_editMode = EditMode::none;
    m_noCurrent = false;
    m_pos = 0;
    m_live = 0;
}

long CRecordset::GetRecordCount() const {
    return m_open ? m_live : 0;
}

// A deleted row stays current until the cursor moves, so the ends are positions, not counts.
bool CRecordset::IsEOF() const {
    return !m_open || m_pos >= static_cast<long>(m_source->Size());
}

bool CRecordset::IsBOF() const {
    const bool onRow = m_open && m_pos >= 0 && m_pos < static_cast<long>(m_source->Size());
    return !m_open || m_pos < 0 || (m_live == 0 && !onRow);
}

void CRecordset::RequireOpen() const {
    if (!m_open) {
        throw CDbError(L"The record set is not open.");
    }
}

void CRecordset::RequireCurrent() const {
    RequireOpen();
    if (m_noCurrent || IsEOF() || IsBOF() || m_source->deleted[static_cast<size_t>(m_pos)]) {
        throw CDbError(L"No current record.");
    }
}

void CRecordset::RequireUpdatable() const {
    RequireOpen();
    if (!CanUpdate()) {
        throw CDbError(L"This record set cannot be updated.");
    }
}

bool CRecordset::CanUpdate() const {
    return m_open && !m_source->baseTable.empty();
}

void CRecordset::MarkDeleted(size_t position) {
    if (!m_source->deleted[position]) {
        m_source->deleted[position] = true;
        --m_live;
    }
}

// Reads the row at the cursor, moving in `direction` (+1 or -1; 0 after a jump, forward) past
// rows that are gone.
void CRecordset::Fetch(int direction) {
    const long size = static_cast<long>(m_source->Size());
    while (m_pos >= 0 && m_pos < size) {
        const auto at = static_cast<size_t>(m_pos);
        if (!m_source->deleted[at]) {
            if (m_source->Read(at, direction)) {
                return;
            }
            MarkDeleted(at);
        }
        m_pos += direction < 0 ? -1 : 1;
    }
}

void CRecordset::LoadCurrent() {
    m_noCurrent = false;
    if (IsEOF() || IsBOF()) {
        return;
    }
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const int c = m_source->columnOfField[f];
        SetMember(f, c < 0 ? CDbValue{} : (*m_source->current)[static_cast<size_t>(c)]);
    }
}

void CRecordset::SetMember(size_t field, const CDbValue& value) {
    const auto& b = m_fields[field];
    const bool isNull = std::holds_alternative<std::monostate>(value);
    m_null[field] = isNull;
    const auto n = Number(value);
    switch (b.kind) {
    case Kind::Long:
        *static_cast<int32_t*>(b.member) = n ? static_cast<int32_t>(static_cast<int64_t>(*n)) : 0;
        break;
    case Kind::Bool:
        *static_cast<int32_t*>(b.member) = n && *n != 0 ? 1 : 0;
        break;
    case Kind::Double:
        *static_cast<double*>(b.member) = n.value_or(0.0);
        break;
    case Kind::Text: {
        auto& m = *static_cast<std::wstring*>(b.member);
        if (const auto* s = std::get_if<std::wstring>(&value)) {
            m = *s;
        } else if (const auto* i = std::get_if<int64_t>(&value)) {
            m = std::to_wstring(*i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            m = std::to_wstring(*d);
        } else {
            m.clear();
        }
        break;
    }
    case Kind::DateTime: {
        auto& m = *static_cast<COleDateTime*>(b.member);
        if (isNull) {
            m = COleDateTime::Null();
        } else if (n) {
            m = COleDateTime(*n);
        } else {
            m = COleDateTime();
            m.SetStatus(COleDateTime::invalid);
        }
        break;
    }
    }
}

CDbValue CRecordset::MemberValue(size_t field) const {
    const auto& b = m_fields[field];
    switch (b.kind) {
    case Kind::Long:
        return int64_t{*static_cast<const int32_t*>(b.member)};
    case Kind::Bool: {
        const int32_t v = *static_cast<const int32_t*>(b.member);
        return int64_t{v == kPseudoNullLong ? v : (v != 0 ? 1 : 0)};
    }
    case Kind::Double:
        return *static_cast<const double*>(b.member);
    case Kind::Text:
        return *static_cast<const std::wstring*>(b.member);
    case Kind::DateTime: {
        const auto& d = *static_cast<const COleDateTime*>(b.member);
        if (d.GetStatus() != COleDateTime::valid) {
            return std::monostate{};
        }
        return d.m_dt;
    }
    }
    return std::monostate{};
}

void CRecordset::ResetMembers() {
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const auto& b = m_fields[f];
        switch (b.kind) {
        case Kind::Long:
        case Kind::Bool:
            *static_cast<int32_t*>(b.member) = kPseudoNullLong;
            break;
        case Kind::Double:
            *static_cast<double*>(b.member) = kPseudoNullDouble;
            break;
        case Kind::Text:
            static_cast<std::wstring*>(b.member)->clear();
            break;
        case Kind::DateTime:
            *static_cast<COleDateTime*>(b.member) = COleDateTime::Null();
            break;
        }
        m_null[f] = true;
    }
}

void CRecordset::SnapshotMembers() {
    m_before.resize(m_fields.size());
    for (size_t f = 0; f < m_fields.size(); ++f) {
        m_before[f] = MemberValue(f);
    }
    m_nullSet.assign(m_fields.size(), false);
}

bool CRecordset::MemberChanged(size_t field) const {
    return MemberValue(field) != m_before[field];
}

size_t CRecordset::FieldIndex(const void* member) const {
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].member == member) {
            return f;
        }
    }
    throw CDbError(L"The member is not bound to a column of this record set.");
}

bool CRecordset::IsFieldNull(const void* member) const {
    if (m_fields.empty()) {
        const_cast<CRecordset*>(this)->Bind();
    }
    const size_t f = FieldIndex(member);
    if (m_editMode != EditMode::none && !m_nullSet[f] && MemberChanged(f)) {
        return std::holds_alternative<std::monostate>(MemberValue(f));
    }
    return m_null[f];
}

void CRecordset::SetFieldNull(const void* member, bool null) {
    if (m_fields.empty()) {
        Bind();
    }
    const size_t f = FieldIndex(member);
    m_null[f] = null;
    m_nullSet[f] = true;
    const auto& b = m_fields[f];
    if (null) {
        return;
    }
    // A member made non-null that still holds its "not assigned" value becomes an empty one.
    if ((b.kind == Kind::Long || b.kind == Kind::Bool) &&
        *static_cast<int32_t*>(b.member) == kPseudoNullLong) {
        *static_cast<int32_t*>(b.member) = 0;
    } else if (b.kind == Kind::Double && *static_cast<double*>(b.member) == kPseudoNullDouble) {
        *static_cast<double*>(b.member) = 0.0;
    }
}

void CRecordset::MoveNext() {
    RequireOpen();
    if (IsEOF()) {
        throw CDbError(L"No current record.");
    }
    CancelUpdate();
    ++m_pos;
    Fetch(1);
    LoadCurrent();
}

void CRecordset::MovePrev() {
    RequireOpen();
    if (IsBOF()) {
        throw CDbError(L"No current record.");
    }
    CancelUpdate();
    --m_pos;
    Fetch(-1);
    LoadCurrent();
}

void CRecordset::MoveFirst() {
    RequireOpen();
    CancelUpdate();
    m_pos = 0;
    Fetch(1);
    LoadCurrent();
}

void CRecordset::MoveLast() {
    RequireOpen();
    CancelUpdate();
    m_pos = static_cast<long>(m_source->Size()) - 1;
    Fetch(-1);
    if (m_pos < 0) {
        m_pos = static_cast<long>(m_source->Size());
    }
    LoadCurrent();
}

bool CRecordset::Find(const std::wstring& criteria, long from) {
    RequireOpen();
    const CCriteria condition(criteria);
    const long saved = m_pos;
    const long size = static_cast<long>(m_source->Size());
    const auto lookup = [this](const std::wstring& c) { return m_source->Lookup(c); };
    for (m_pos = std::max(0L, from); m_pos < size; ++m_pos) {
        Fetch(1);
        if (m_pos < size && condition.Matches(lookup)) {
            CancelUpdate();
            LoadCurrent();
            return true;
        }
    }
    // Nothing found: the cursor stays, and so do the members.
    m_pos = saved;
    if (m_pos >= 0 && m_pos < size && !m_source->deleted[static_cast<size_t>(m_pos)]) {
        m_source->Read(static_cast<size_t>(m_pos));
    }
    return false;
}

bool CRecordset::FindFirst(const std::wstring& criteria) {
    return Find(criteria, 0);
}

bool CRecordset::FindNext(const std::wstring& criteria) {
    return Find(criteria, m_pos + 1);
}

void CRecordset::SetCurrentIndex(const std::wstring& index) {
    RequireOpen();
    if (m_openType != dbOpenTable) {
        throw CDbError(L"Only a table-type record set has indexes.");
    }
    if (!SameName(index, L"PrimaryKey")) {
        throw CDbError(L"The table has no index \"" + index + L"\".");
    }
    if (m_source->keyColumns.empty()) {
        throw CDbError(L"The table \"" + m_source->baseTable + L"\" has no primary key.");
    }
}

bool CRecordset::Seek(const std::wstring& comparison, const std::vector<CDbValue>& keys) {
    SetCurrentIndex(L"PrimaryKey");
    if (comparison != L"=") {
        throw CDbError(L"Only a seek for equality (\"=\") is supported.");
    }
    if (keys.empty() || keys.size() > m_source->keyColumns.size()) {
        throw CDbError(L"The seek gives " + std::to_wstring(keys.size()) +
                       L" key values; the primary key has " +
                       std::to_wstring(m_source->keyColumns.size()) + L".");
    }
    if (!m_source->seek) {
        std::string sql = "SELECT rowid FROM " + QuoteIdentifier(m_source->baseTable) + " WHERE ";
        for (size_t k = 0; k < m_source->keyColumns.size(); ++k) {
            sql += (k ? " AND " : "") + QuoteIdentifier(m_source->keyColumns[k]) + " = ?" +
                   std::to_string(k + 1);
        }
        m_source->seek = std::make_unique<CStatement>(m_pDatabase->Handle(), sql);
    }
    CancelUpdate();
    CStatement& seek = *m_source->seek;
    seek.Reset();
    for (size_t k = 0; k < m_source->keyColumns.size(); ++k) {
        // Key columns not given match any value.
        seek.Bind(static_cast<int>(k + 1), k < keys.size() ? keys[k] : CDbValue{});
    }
    std::optional<size_t> best;
    while (seek.Step()) {
        const auto at = m_source->positionOfKey.find(seek.ColumnInt(0));
        if (at != m_source->positionOfKey.end() && !m_source->deleted[at->second] &&
            (!best || at->second < *best)) {
            best = at->second;
        }
    }
    seek.Reset();
    if (!best) {
        m_noCurrent = true;
        return false;
    }
    m_pos = static_cast<long>(*best);
    Fetch(0);
    LoadCurrent();
    return !IsEOF();
}

void CRecordset::AddNew() {
    RequireUpdatable();
    CancelUpdate();
    m_editMode = EditMode::add;
    ResetMembers();
    SnapshotMembers();
}

void CRecordset::Edit() {
    RequireUpdatable();
    RequireCurrent();
    CancelUpdate();
    m_editMode = EditMode::edit;
    SnapshotMembers();
}

void CRecordset::CancelUpdate() {
    if (m_editMode == EditMode::none) {
        return;
    }
    m_editMode = EditMode::none;
    if (m_open && !m_noCurrent && !IsEOF() && !IsBOF()) {
        LoadCurrent();
    }
}

void CRecordset::Update() {
    RequireUpdatable();
    if (m_editMode == EditMode::none) {
        throw CDbError(L"Update without AddNew or Edit.");
    }
    if (m_editMode == EditMode::edit) {
        RequireCurrent();
    }
    std::vector<size_t> written;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (m_nullSet[f] || MemberChanged(f)) {
            written.push_back(f);
        }
    }
    const auto valueOf = [&](size_t f) -> CDbValue {
        if (m_nullSet[f] && m_null[f]) {
            return std::monostate{};
        }
        return MemberValue(f);
    };
    const std::string table = QuoteIdentifier(m_source->baseTable);
    sqlite3* db = m_pDatabase->Handle();
    std::string sql;
    if (m_editMode == EditMode::add) {
        std::string columns, values;
        for (size_t f : written) {
            columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(m_fields[f].name);
            values += values.empty() ? "?" : ", ?";
        }
        sql = columns.empty()
                  ? "INSERT INTO " + table + " DEFAULT VALUES"
                  : "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")";
    } else if (!written.empty()) {
        std::string assignments;
        for (size_t f : written) {
            assignments +=
                (assignments.empty() ? "" : ", ") + QuoteIdentifier(m_fields[f].name) + " = ?";
        }
        sql = "UPDATE " + table + " SET " + assignments + " WHERE rowid = ?";
    }
    if (!sql.empty()) {
        CStatement write(db, sql);
        for (size_t i = 0; i < written.size(); ++i) {
            write.Bind(static_cast<int>(i + 1), valueOf(written[i]));
        }
        if (m_editMode == EditMode::edit) {
            write.Bind(static_cast<int>(written.size() + 1),
                       m_source->keys[static_cast<size_t>(m_pos)]);
        }
        write.Step();
    }
    if (m_editMode == EditMode::add) {
        m_lastModified = sqlite3_last_insert_rowid(db);
        if (m_source->Keyed()) {
            // A row the set adds is its last until it is opened again; a cursor at the end
            // stays at the end.
            const bool atEnd = m_pos >= static_cast<long>(m_source->Size());
            m_source->Append(m_lastModified);
            ++m_live;
            if (atEnd) {
                m_pos = static_cast<long>(m_source->Size());
            }
        }
    } else {
        m_lastModified = m_source->keys[static_cast<size_t>(m_pos)];
    }
    m_editMode = EditMode::none;
    // The row that was current before is current again, read afresh.
    if (!m_noCurrent && !IsEOF() && !IsBOF()) {
        Fetch(1);
        LoadCurrent();
    }
}

void CRecordset::Delete() {
    RequireUpdatable();
    RequireCurrent();
    CancelUpdate();
    CStatement remove(m_pDatabase->Handle(),
                      "DELETE FROM " + QuoteIdentifier(m_source->baseTable) + " WHERE rowid = ?");
    remove.Bind(1, m_source->keys[static_cast<size_t>(m_pos)]);
    remove.Step();
    // The deleted row stays current, without a record, until the cursor moves.
    MarkDeleted(static_cast<size_t>(m_pos));
}

// The prepared statements are kept unless the filter or sort changed since the set opened.
void CRecordset::Requery() {
    RequireOpen();
    if (m_source->filterText != m_strFilter || m_source->sortText != m_strSort) {
        Open(m_openType, m_sourceText);
        return;
    }
    try {
        List();
    } catch (...) {
        Close();
        throw;
    }
}

void CRecordset::MoveToLastModified() {
    RequireOpen();
    const auto at = m_source->positionOfKey.find(m_lastModified);
    if (m_lastModified < 0 || at == m_source->positionOfKey.end()) {
        throw CDbError(L"No row was written through this record set.");
    }
    CancelUpdate();
    m_pos = static_cast<long>(at->second);
    Fetch(0);
    LoadCurrent();
}

} // namespace intake
