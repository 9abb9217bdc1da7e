#include "intake/Recordset.h"

#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/Criteria.h"
#include "platform/db/DbConnection.h"
#include "platform/db/RowStore.h"
#include "platform/db/StoredQueryCheck.h"
#include "platform/os/CaseFold.h"
#include "platform/os/Utf8Assign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace intake {
namespace {

using Kind = CFieldExchange::Kind;

// Values a new row's members hold until the caller assigns them, so that an assignment of any
// ordinary value (0 included) is told apart from "not assigned", which is stored as null. An
// edit gives them to the members of columns that are null, for the same reason.
constexpr int32_t kPseudoNullLong = std::numeric_limits<int32_t>::min();
constexpr double kPseudoNullDouble = std::numeric_limits<double>::lowest();

bool SameName(const std::wstring& a, const std::wstring& b) {
    return EqualsFolded(a, b);
}

std::optional<double> Number(const std::wstring& s) {
    wchar_t* end = nullptr;
    const double d = std::wcstod(s.c_str(), &end);
    if (!s.empty() && end && *end == L'\0') {
        return d;
    }
    return std::nullopt;
}

// "PARAMETERS a Long, b Text;SELECT ..." declares its parameters in front; binding is by name,
// so the declaration itself is not needed.
std::wstring WithoutParameters(const std::wstring& sql) {
    const auto first = sql.find_first_not_of(L" \t\r\n");
    if (first != std::wstring::npos && FoldCase(sql.substr(first, 11)) == L"parameters ") {
        const size_t semicolon = sql.find(L';', first);
        if (semicolon != std::wstring::npos) {
            return sql.substr(semicolon + 1);
        }
    }
    return sql;
}

// Resolves the column names a criteria text uses once, so that evaluating it on a row is an
// index into the row rather than a comparison of names.
class CColumnLookup {
public:
    CColumnLookup(const CCriteria& criteria, const std::vector<std::wstring>& columns) {
        for (const auto& name : criteria.Columns()) {
            int index = -1;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (SameName(columns[c], name)) {
                    index = static_cast<int>(c);
                    break;
                }
            }
            m_names.emplace_back(name, index);
        }
    }

    // `name` is the criteria's own text of a column; each is compared by name once, then
    // known by where it lies, so that a row is matched without comparing names.
    int IndexOf(const std::wstring& name) const {
        int index = -1;
        const auto seen = std::find_if(m_seen.begin(), m_seen.end(),
                                       [&](const auto& entry) { return entry.first == &name; });
        if (seen != m_seen.end()) {
            index = seen->second;
        } else {
            for (const auto& [known, at] : m_names) {
                if (known == name) {
                    index = at;
                    break;
                }
            }
            m_seen.emplace_back(&name, index);
        }
        if (index < 0) {
            throw CDbError(L"The criteria names the column [" + name +
                           L"], which this record set does not have.");
        }
        return index;
    }

private:
    std::vector<std::pair<std::wstring, int>> m_names;
    mutable std::vector<std::pair<const std::wstring*, int>> m_seen;
};

} // namespace

struct CRecordset::Cell : CRowStore::Cell {};

void CFieldExchange::Add(const std::wstring& column, Kind kind, void* member) {
    m_bindings.push_back({StripBrackets(column), kind, member, false});
}

void CFieldExchange::AddParam(const std::wstring& name, Kind kind, void* member) {
    m_bindings.push_back({StripBrackets(name), kind, member, true});
}

// What the set reads from and where it stands: the rows listed at open (rowids of the base
// table for a dynaset or table, every value for a snapshot), the table it writes to, and the
// statements that read rows of that table by rowid.
//
// A dynaset takes every row's values in the pass that lists the keys. They stay the values the
// cursor shows while nothing has written in between: a write through this connection (its
// count of changes moves) or a commit of another connection (PRAGMA data_version moves, looked
// at once per window of rows the cursor enters). After either, rows are read again a window at
// a time from where the cursor is, so the set sees the rows as they are now.
class CRecordset::Source {
public:
    static constexpr size_t kWindow = 64;

    CDatabase* database = nullptr;     // its statements are shared by the sets of the connection
    std::shared_ptr<IDbConnection> db; // kept, as its statements are, while the set lives
    std::wstring baseTable;
    bool isTable = false;
    bool keyed = false;
    std::vector<std::wstring> keyColumns;

    std::shared_ptr<CListingStorage> storage; // the connection's, for the next listing
    std::vector<int64_t> keys;
    std::vector<uint8_t> deleted; // a byte a row: read and set as one, no bit masks
    CRowStore rows;               // a snapshot's values, or a dynaset's as the list pass read them

    std::shared_ptr<CStatement> list; // lists the rows, in order
    int rowidColumn = -1;
    std::optional<CCriteria> filter;
    std::wstring filterText, sortText;     // what the list statement was made for
    std::vector<std::wstring> listColumns; // of the list statement
    std::vector<std::wstring> columns;     // of the rows the cursor reads
    std::vector<int> columnOfField;
    std::vector<int> listColumnOf; // for each of `columns`, the list column that holds it
    bool listHasValues = false;    // the list statement gives every one of `columns`
    // The one of `columns` the list's rowid column reads (the table's integer primary key), so
    // that a listed row's key is taken from its stored value rather than asked again.
    int keyCell = -1;

    std::string fetchSelect, fetchOneSql;
    // Windows of rows by rowid, by their number of parameters; one row by rowid. Each is made
    // when first needed.
    std::map<size_t, std::shared_ptr<CStatement>> fetch;
    std::shared_ptr<CStatement> fetchOne;
    std::map<size_t, std::shared_ptr<CStatement>> seek; // by the number of key values given
    std::map<std::string, std::shared_ptr<CStatement>> writes;
    std::optional<std::vector<std::wstring>> identities; // the base table's, when first asked

    // A table-type set lists its rows only when the cursor first needs positions: opened to
    // seek, it never reads the whole table. Until then it knows its current row by key. It
    // lists the rows that were there when it opened (rowid up to the largest at open) and the
    // rows it added since, at the end, as if it had listed them at open.
    bool listed = true;
    bool lazy = false;
    std::string keyOrder;
    std::vector<size_t> keyColumnIndex; // of each key column in `columns`
    int64_t maxRowidAtOpen = 0;
    std::optional<int64_t> unlistedKey; // the current row while unlisted
    bool unlistedDeleted = false;       // ... deleted through the set
    std::vector<CDbValue> currentKeyValues;
    std::vector<int64_t> addedUnlisted;
    std::shared_ptr<CStatement> firstRow, maxRowid, countBefore;

    size_t Size() const { return deleted.size(); }
    bool Keyed() const { return keyed; }

    // The values of the row the cursor reached.
    const CRowStore* currentStore = nullptr;
    size_t currentRow = 0;
    const CRowStore::Cell& CurrentCell(size_t column) const {
        return currentStore->At(currentRow, column);
    }

    CStatement& FetchOne() {
        if (!fetchOne) {
            fetchOne = database->Shared(fetchOneSql);
        }
        return *fetchOne;
    }

    CStatement& Statement(std::map<std::string, std::shared_ptr<CStatement>>& cache,
                          const std::string& sql) {
        auto& statement = cache[sql];
        if (!statement) {
            statement = database->Shared(sql);
        }
        return *statement;
    }

    // The columns the base table (`table`, as the writes name it) numbers itself.
    const std::vector<std::wstring>& Identities(const std::string& table) {
        if (!identities) {
            identities.emplace();
            const std::string sql = database->Handle()->IdentityColumnsSql();
            if (!sql.empty()) {
                CStatement& columns = Statement(writes, sql);
                columns.Reset();
                columns.Bind(1, CDbValue(FromUtf8(table)));
                while (columns.Step()) {
                    identities->push_back(std::get<std::wstring>(columns.Column(0)));
                }
                columns.Reset();
            }
        }
        return *identities;
    }

    void Append(int64_t rowid) {
        keys.push_back(rowid);
        deleted.push_back(false);
    }

    // The position of a listed key; built when first asked, as most sets never ask.
    std::optional<size_t> PositionOf(int64_t key) {
        for (size_t p = positionOfKey.size(); p < keys.size(); ++p) {
            positionOfKey.emplace(keys[p], p);
        }
        const auto at = positionOfKey.find(key);
        if (at == positionOfKey.end()) {
            return std::nullopt;
        }
        return at->second;
    }

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        if (storage) {
            storage->GiveKeys(std::move(keys));
        }
    }

    void UseStorage(const std::shared_ptr<CListingStorage>& from) {
        storage = from;
        keys = storage->TakeKeys();
        rows.UseStorage(storage);
        window.UseStorage(storage);
    }

    // Forgets what the last listing knew.
    void Restart() {
        keys.clear();
        deleted.clear();
        positionOfKey = {}; // a fresh table: clearing keeps the buckets of the largest listing
        rows.Clear(columns.size());
        window.Clear(columns.size());
        windowPosition.clear();
        windowChanges = -1;
        listedValid = false;
        listedMark.reset();
    }

    // Called while the list pass holds its read of the file (after its first row): the mark of
    // the commits its values are those of.
    void TakeListedMark() { listedMark = CommitMark(); }

    // The list pass read every row's values: they hold while nothing writes.
    void ListedValues() {
        listedValid = listHasValues;
        listedChanges = db->TotalChanges();
        checkedFrom = checkedTo = 0;
    }

    // Reads the row at `position`; false when others deleted it since the set opened. Rows are
    // read a window at a time in the direction of travel (+1, -1; 0 for this row alone, after a
    // jump), as one statement, so that a walk takes the engine's locks once per window rather
    // than once per row.
    bool Read(size_t position, int direction = 1) {
        if (ShowListed(position)) {
            return true;
        }
        return ReadAgain(position, direction);
    }

    // The walk's common step, small enough to be inlined where the cursor moves: makes the
    // listed values of `position` current when they are known to hold without looking at the
    // file (within the window last checked, nothing written through this connection since).
    bool ShowListed(size_t position) {
        if (Keyed() && !(listedValid && position >= checkedFrom && position < checkedTo &&
                         db->TotalChanges() == listedChanges)) {
            return false;
        }
        currentStore = &rows;
        currentRow = position;
        return true;
    }

    // Makes the window's row of `key` current, reading the window again with `refill` when it
    // lacks the row or something wrote since it was read; false when the row is gone.
    template <typename Refill> bool ShowWindowRow(int64_t key, const Refill& refill) {
        auto at = windowPosition.find(key);
        if (at == windowPosition.end() || db->TotalChanges() != windowChanges) {
            refill();
            at = windowPosition.find(key);
        }
        if (at == windowPosition.end()) {
            return false;
        }
        currentStore = &window;
        currentRow = at->second;
        return true;
    }

    // Makes `statement`'s current row (rowid first, then `columns`) the one window row, as a
    // seek that read it does.
    void TakeRow(CStatement& statement) {
        window.Clear(columns.size());
        windowPosition.clear();
        window.Append(statement, 1, columns.size());
        windowPosition.emplace(statement.ColumnInt(0), 0);
        windowChanges = db->TotalChanges();
    }

    // Reads one row by its key (an unlisted set's current row); false when it is gone.
    bool ReadKey(int64_t key) {
        return ShowWindowRow(key, [&] {
            window.Clear(columns.size());
            windowPosition.clear();
            CStatement& one = FetchOne();
            one.Reset();
            one.Bind(1, CDbValue{key});
            ReadRows(one);
        });
    }

    // The primary key values of the row the cursor reached.
    std::vector<CDbValue> CurrentKeyValues() const {
        std::vector<CDbValue> values;
        for (size_t c : keyColumnIndex) {
            values.push_back(currentStore->Value(CurrentCell(c)));
        }
        return values;
    }

    // A key that is no longer in the table, put at `position` as a row already deleted.
    void InsertGone(size_t position, int64_t key) {
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(position), key);
        deleted.insert(deleted.begin() + static_cast<std::ptrdiff_t>(position), true);
        positionOfKey = {};
    }

private:
    [[gnu::noinline]] bool ReadAgain(size_t position, int direction) {
        if (ListedStillValid(position, direction)) {
            currentStore = &rows;
            currentRow = position;
            return true;
        }
        return ShowWindowRow(keys[position], [&] { ReadWindow(position, direction); });
    }

    bool ListedStillValid(size_t position, int direction) {
        if (!listedValid) {
            return false;
        }
        if (db->TotalChanges() != listedChanges) {
            listedValid = false;
            return false;
        }
        if (position < checkedFrom || position >= checkedTo) {
            if (!listedMark || CommitMark() != listedMark) {
                listedValid = false;
                return false;
            }
            checkedFrom = direction < 0 ? position - std::min(position, kWindow - 1) : position;
            checkedTo = direction == 0 ? position + 1 : checkedFrom + kWindow;
        }
        return true;
    }

    std::optional<CCommitMark> CommitMark() { return db->CommitMark(); }

    void ReadWindow(size_t position, int direction) {
        window.Clear(columns.size());
        windowPosition.clear();
        if (direction == 0) {
            CStatement& one = FetchOne();
            one.Reset();
            one.Bind(1, CDbValue{keys[position]});
            ReadRows(one);
            return;
        }
        const size_t first = direction < 0 ? position - std::min(position, kWindow - 1) : position;
        const size_t count =
            direction < 0 ? position - first + 1 : std::min(kWindow, keys.size() - first);
        // As many parameters as rows to read, rounded up to a power of two: a small table's
        // read is no statement of a whole window's parameters.
        size_t width = 1;
        while (width < count) {
            width *= 2;
        }
        if (width == 1) {
            CStatement& one = FetchOne();
            one.Reset();
            one.Bind(1, CDbValue{keys[first]});
            ReadRows(one);
            return;
        }
        auto& read = fetch[width];
        if (!read) {
            std::string placeholders;
            for (size_t k = 0; k < width; ++k) {
                placeholders += k ? ", ?" : "?";
            }
            read = database->Shared(fetchSelect + " WHERE _rowid_ IN (" + placeholders + ")");
        }
        read->Reset();
        for (size_t k = 0; k < width; ++k) {
            read->Bind(static_cast<int>(k + 1), k < count ? CDbValue{keys[first + k]} : CDbValue{});
        }
        ReadRows(*read);
    }

    void ReadRows(CStatement& statement) {
        try {
            while (statement.Step()) {
                windowPosition.emplace(statement.ColumnInt(0), window.Rows());
                window.Append(statement, 1, columns.size());
            }
        } catch (...) {
            statement.Reset();
            throw;
        }
        statement.Reset();
        windowChanges = db->TotalChanges();
    }

    std::unordered_map<int64_t, size_t> positionOfKey;
    bool listedValid = false;
    int64_t listedChanges = -1;
    std::optional<CCommitMark> listedMark;
    size_t checkedFrom = 0, checkedTo = 0;

    CRowStore window;
    std::unordered_map<int64_t, size_t> windowPosition; // rowid to row of `window`
    int64_t windowChanges = -1;
};

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset() = default;

// The members' bindings, taken from DoFieldExchange once for the set: its members stay where
// they are for its life.
void CRecordset::Bind() {
    if (m_bound) {
        m_null.assign(m_fields.size(), true);
        m_nullSet.assign(m_fields.size(), false);
        return;
    }
    m_bound = true;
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
    auto source = std::make_unique<Source>();

    // The source: a table, a stored query, or an SQL text.
    std::wstring sql;
    std::optional<CFileTextOrigin> fromFile; // a stored query's text, read out of the file
    if (text.size() >= 2 && text.front() == L'[' && text.back() == L']') {
        const std::wstring name = StripBrackets(text);
        CStatement& probe =
            *m_pDatabase->Shared(m_pDatabase->Handle()->TableProbeSql(m_pDatabase->SchemaPrefix()));
        probe.Bind(1, name);
        const bool isTable = probe.Step();
        if (isTable) {
            source->isTable = true;
            source->baseTable = std::get<std::wstring>(probe.Column(0));
        }
        probe.Reset();
        if (!isTable) {
            const CQueryDefinition definition = m_pDatabase->GetQueryDef(name);
            CheckStoredQuery(*m_pDatabase, definition, m_pDatabase->GetName());
            sql = definition.sql;
            source->baseTable = definition.baseTable;
            fromFile = CFileTextOrigin{definition.name, m_pDatabase->GetName()};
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
    bool listSelectsTable = false; // the list is the table's rowid, then its every column
    const std::string order = SortClause(m_strSort, m_pDatabase->Handle()->NoCaseClause());
    if (source->isTable) {
        const std::string table = m_pDatabase->SchemaPrefix() + QuoteIdentifier(source->baseTable);
        CStatement& info = *m_pDatabase->Shared(m_pDatabase->Handle()->TableColumnsSql(
            m_pDatabase->SchemaPrefix(), QuoteIdentifier(source->baseTable)));
        std::vector<std::pair<int64_t, std::wstring>> keys;
        while (info.Step()) {
            if (info.ColumnInt(5) > 0) {
                keys.emplace_back(info.ColumnInt(5), std::get<std::wstring>(info.Column(1)));
            }
        }
        info.Reset();
        std::sort(keys.begin(), keys.end());
        std::string keyOrder;
        for (const auto& k : keys) {
            source->keyColumns.push_back(k.second);
            keyOrder += (keyOrder.empty() ? " ORDER BY " : ", ") + QuoteIdentifier(k.second);
        }
        // A table-type set lists its keys only, and only when it must: it is opened to seek in
        // large tables.
        const bool values = !m_strFilter.empty() || type != dbOpenTable;
        listSelectsTable = values;
        source->lazy = type == dbOpenTable && m_strFilter.empty();
        source->keyOrder = !order.empty()                             ? order
                           : type == dbOpenTable && !keyOrder.empty() ? keyOrder
                                                                      : " ORDER BY _rowid_";
        listSql = std::string("SELECT _rowid_ AS _rowid_") + (values ? ", *" : "") + " FROM " +
                  table + (source->lazy ? " WHERE _rowid_ <= :intake_max_rowid" : "") +
                  source->keyOrder;
    } else {
        listSql = order.empty() ? ToUtf8(sql)
                                : "SELECT * FROM (" + ToUtf8(sql) + ") AS intake_sorted" + order;
    }
    source->database = m_pDatabase;
    source->db = m_pDatabase->m_db;
    source->UseStorage(m_pDatabase->ListingStorage());
    source->keyed = !source->baseTable.empty() && type != dbOpenSnapshot;
    if (!m_strFilter.empty()) {
        source->filter.emplace(m_strFilter);
    }
    source->filterText = m_strFilter;
    source->sortText = m_strSort;
    source->list =
        fromFile ? m_pDatabase->SharedFromFile(listSql, *fromFile) : m_pDatabase->Shared(listSql);
    CStatement& list = *source->list;
    const int count = list.ColumnCount();
    for (int c = 0; c < count; ++c) {
        source->listColumns.push_back(list.ColumnName(c));
        if (source->rowidColumn < 0 && SameName(source->listColumns.back(), L"_rowid_")) {
            source->rowidColumn = c;
        }
    }
    if (source->keyed && source->rowidColumn < 0) {
        throw CDbError(L"The query of \"" + text +
                       L"\" does not select the rowid of its table as _rowid_.");
    }

    if (source->keyed) {
        const std::string select = "SELECT _rowid_ AS _rowid_, * FROM " +
                                   m_pDatabase->SchemaPrefix() + QuoteIdentifier(source->baseTable);
        source->fetchSelect = select;
        source->fetchOneSql = select + " WHERE _rowid_ = ?";
        if (listSelectsTable) {
            // The list's columns are the read's: the read is made when first needed (after a
            // write, or never).
            source->columns.assign(source->listColumns.begin() + 1, source->listColumns.end());
        } else {
            CStatement& one = source->FetchOne();
            for (int c = 1; c < one.ColumnCount(); ++c) {
                source->columns.push_back(one.ColumnName(c));
            }
        }
        // The list pass can take the values when it selects each column of the base table
        // itself (the same value a read by rowid gives).
        // Each list column's origin asked of the engine once (empty when it is not a column of
        // the base table), not once per column of the table.
        std::vector<std::wstring> origins(static_cast<size_t>(count));
        for (int l = 0; l < count; ++l) {
            if (l != source->rowidColumn && SameName(list.ColumnTable(l), source->baseTable)) {
                origins[static_cast<size_t>(l)] = list.ColumnOrigin(l);
            }
        }
        source->listColumnOf.assign(source->columns.size(), -1);
        for (size_t c = 0; c < source->columns.size(); ++c) {
            for (int l = 0; l < count; ++l) {
                const std::wstring& origin = origins[static_cast<size_t>(l)];
                if (!origin.empty() && SameName(origin, source->columns[c])) {
                    source->listColumnOf[c] = l;
                    break;
                }
            }
        }
        for (const auto& key : source->keyColumns) {
            for (size_t c = 0; c < source->columns.size(); ++c) {
                if (SameName(source->columns[c], key)) {
                    source->keyColumnIndex.push_back(c);
                    break;
                }
            }
        }
        source->listHasValues = type != dbOpenTable &&
                                std::find(source->listColumnOf.begin(), source->listColumnOf.end(),
                                          -1) == source->listColumnOf.end();
        // The engine names the integer primary key as the rowid's origin, and "rowid" itself
        // when the table has none (a column of that name would then be another value).
        if (source->listHasValues &&
            SameName(list.ColumnTable(source->rowidColumn), source->baseTable)) {
            const std::wstring origin = list.ColumnOrigin(source->rowidColumn);
            for (size_t c = 0; c < source->columns.size() && !SameName(origin, L"rowid"); ++c) {
                if (SameName(origin, source->columns[c])) {
                    source->keyCell = static_cast<int>(c);
                    break;
                }
            }
        }
        if (source->listHasValues) {
            source->db->WatchCommits();
        }
    } else {
        source->baseTable.clear(); // rows read once are not written back
        source->columns = source->listColumns;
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

// Lists the rows afresh with the current parameter values and puts the cursor on the first. A
// table-type set reads its first row only.
void CRecordset::List() {
    Source& source = *m_source;
    source.Restart();
    if (source.lazy) {
        OpenUnlisted();
        return;
    }
    ListRows();
    m_editMode = EditMode::none;
    m_noCurrent = false;
    m_live = static_cast<long>(source.Size());
    m_pos = 0;
    Fetch(1);
    LoadCurrent();
}

// The rows of the set, in order, with their values when the list statement has them.
void CRecordset::ListRows() {
    Source& source = *m_source;
    CStatement& list = *source.list;
    list.Reset();
    for (const auto& p : m_params) {
        if (p.kind == Kind::Text) {
            list.Bind(p.name, *static_cast<std::wstring*>(p.member));
        } else {
            list.Bind(p.name, int64_t{*static_cast<int32_t*>(p.member)});
        }
    }
    if (source.lazy) {
        list.Bind(L"intake_max_rowid", CDbValue{source.maxRowidAtOpen});
    }
    std::optional<CColumnLookup> filterColumns;
    if (source.filter) {
        filterColumns.emplace(*source.filter, source.listColumns);
    }
    const auto lookup = [&](const std::wstring& column) -> CDbValue {
        return list.Column(filterColumns->IndexOf(column));
    };
    const bool marked = source.keyed && source.listHasValues;
    bool first = true;
    try {
        while (list.Step()) {
            if (first && marked) {
                source.TakeListedMark();
            }
            first = false;
            if (source.filter && !source.filter->Matches(lookup)) {
                continue;
            }
            if (source.listHasValues) {
                const CRowStore::Cell* row = source.rows.Append(list, source.listColumnOf);
                const bool known =
                    source.keyCell >= 0 && row[source.keyCell].type == CRowStore::Type::Integer;
                source.Append(known ? CRowStore::Integer(row[source.keyCell])
                                    : list.ColumnInt(source.rowidColumn));
            } else if (source.keyed) {
                source.Append(list.ColumnInt(source.rowidColumn));
            } else {
                source.rows.Append(list, 0, source.columns.size());
                source.deleted.push_back(false);
            }
        }
    } catch (...) {
        list.Reset();
        throw;
    }
    list.Reset();
    if (source.keyed) {
        source.ListedValues();
    }
}

void CRecordset::OpenUnlisted() {
    Source& source = *m_source;
    const std::string table = m_pDatabase->SchemaPrefix() + QuoteIdentifier(source.baseTable);
    if (!source.firstRow) {
        source.maxRowid = m_pDatabase->Shared("SELECT max(_rowid_) FROM " + table);
        source.firstRow = m_pDatabase->Shared("SELECT _rowid_ AS _rowid_, * FROM " + table +
                                              source.keyOrder + " LIMIT 1");
    }
    source.listed = false;
    source.unlistedKey.reset();
    source.unlistedDeleted = false;
    source.addedUnlisted.clear();
    source.maxRowid->Reset();
    source.maxRowidAtOpen = source.maxRowid->Step() ? source.maxRowid->ColumnInt(0) : 0;
    source.maxRowid->Reset();
    CStatement& first = *source.firstRow;
    first.Reset();
    try {
        if (first.Step()) {
            source.TakeRow(first);
            source.unlistedKey = first.ColumnInt(0);
        }
    } catch (...) {
        first.Reset();
        throw;
    }
    first.Reset();
    m_editMode = EditMode::none;
    m_noCurrent = false;
    m_live = 0;
    m_pos = 0;
    if (source.unlistedKey) {
        source.ReadKey(*source.unlistedKey);
    }
    LoadCurrent();
}

// Lists the rows of a table-type set that has not yet, and puts the cursor where it stands in
// them. A current row no longer there (deleted through the set or by others) stays current,
// without a record, at the place of its key.
void CRecordset::EnsureListed() {
    Source& source = *m_source;
    if (source.listed) {
        return;
    }
    const std::optional<int64_t> current = source.unlistedKey;
    const std::vector<int64_t> added = source.addedUnlisted;
    std::vector<CDbValue> keyValues = source.currentKeyValues;
    const bool gone = source.unlistedDeleted || (current && !source.ReadKey(*current));
    if (current && !gone) {
        keyValues = source.CurrentKeyValues();
    }
    ListRows();
    source.listed = true;
    for (int64_t key : added) {
        if (!source.PositionOf(key)) {
            source.Append(key);
        }
    }
    m_live = static_cast<long>(source.Size());
    if (!current) {
        m_pos = static_cast<long>(source.Size());
        return;
    }
    if (const auto at = source.PositionOf(*current); at && !gone) {
        m_pos = static_cast<long>(*at);
        return;
    }
    // The place of a key that is gone: after every listed key below it.
    if (!source.countBefore) {
        std::string left, right;
        for (size_t k = 0; k < source.keyColumns.size(); ++k) {
            left += (k ? ", " : "") + QuoteIdentifier(source.keyColumns[k]);
            right += (k ? ", ?" : "?") + std::to_string(k + 2);
        }
        source.countBefore =
            m_pDatabase->Shared("SELECT count(*) FROM " + m_pDatabase->SchemaPrefix() +
                                QuoteIdentifier(source.baseTable) + " WHERE _rowid_ <= ?1 AND (" +
                                left + ") < (" + right + ")");
    }
    CStatement& count = *source.countBefore;
    count.Reset();
    count.Bind(1, CDbValue{source.maxRowidAtOpen});
    for (size_t k = 0; k < keyValues.size(); ++k) {
        count.Bind(static_cast<int>(k + 2), keyValues[k]);
    }
    const auto place = static_cast<size_t>(count.Step() ? count.ColumnInt(0) : 0);
    count.Reset();
    const size_t at = std::min(place, source.Size());
    source.InsertGone(at, *current);
    m_pos = static_cast<long>(at);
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
    if (m_open && !m_source->listed) {
        // Counting is listing; the cursor stays where it is.
        const_cast<CRecordset*>(this)->EnsureListed();
    }
    return m_open ? m_live : 0;
}

int64_t CRecordset::CurrentKey() const {
    return m_source->listed ? m_source->keys[static_cast<size_t>(m_pos)] : *m_source->unlistedKey;
}

// A deleted row stays current until the cursor moves, so the ends are positions, not counts.
// An unlisted set is at both ends when its table had no row.
bool CRecordset::IsEOF() const {
    if (m_open && !m_source->listed) {
        return !m_source->unlistedKey;
    }
    return !m_open || m_pos >= static_cast<long>(m_source->Size());
}

bool CRecordset::IsBOF() const {
    if (m_open && !m_source->listed) {
        return !m_source->unlistedKey;
    }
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
    if (!m_source->listed) {
        if (m_noCurrent || !m_source->unlistedKey || m_source->unlistedDeleted) {
            throw CDbError(L"No current record.");
        }
        return;
    }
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

namespace {

using Type = CRowStore::Type;

// A text cell's number, when it reads as one; out of the way of the walk's common cases.
[[gnu::noinline]] std::optional<double> TextNumber(const CRowStore& store,
                                                   const CRowStore::Cell& cell) {
    return Number(FromUtf8(store.Text(cell)));
}

// A number of a cell: integers and reals as they are, texts when they read as a number.
inline std::optional<double> CellNumber(const CRowStore& store, const CRowStore::Cell& cell) {
    switch (cell.type) {
    case Type::Integer:
        return static_cast<double>(CRowStore::Integer(cell));
    case Type::Real:
        return CRowStore::Real(cell);
    case Type::Text:
        return TextNumber(store, cell);
    case Type::Null:
        break;
    }
    return std::nullopt;
}

// The 32-bit value of a number read into an integer member; a number out of its range (or not
// a number) is a database error, never a conversion the language leaves undefined.
int32_t ToLong(const CRowStore& store, const CRowStore::Cell& cell, const std::wstring& column) {
    if (cell.type == Type::Integer) {
        const int64_t i = CRowStore::Integer(cell);
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(i);
        }
    } else if (const auto n = CellNumber(store, cell)) {
        // Truncated toward zero, as a cast does, within the range of the member.
        if (*n > -2147483649.0 && *n < 2147483648.0) {
            return static_cast<int32_t>(*n);
        }
    } else {
        return 0;
    }
    throw CDbError(L"The value of the column [" + column +
                   L"] is out of the range of a long integer.");
}

} // namespace

namespace {

// Gives a bound member the value of its cell. In this file, so that the walk's loop over the
// members inlines it.
[[gnu::always_inline]] inline void AssignMember(const CFieldExchange::Binding& b,
                                                const CRowStore& store,
                                                const CRowStore::Cell& value) {
    switch (b.kind) {
    case Kind::Long:
        if (value.type == Type::Integer &&
            CRowStore::Integer(value) == static_cast<int32_t>(value.bits)) {
            *static_cast<int32_t*>(b.member) = static_cast<int32_t>(value.bits);
        } else {
            *static_cast<int32_t*>(b.member) = ToLong(store, value, b.name);
        }
        break;
    case Kind::Bool: {
        const auto n = CellNumber(store, value);
        *static_cast<int32_t*>(b.member) = n && *n != 0 ? 1 : 0;
        break;
    }
    case Kind::Double:
        *static_cast<double*>(b.member) = value.type == Type::Real
                                              ? CRowStore::Real(value)
                                              : CellNumber(store, value).value_or(0.0);
        break;
    case Kind::Text: {
        auto& m = *static_cast<std::wstring*>(b.member);
        switch (value.type) {
        case Type::Text:
            AssignFromUtf8(m, store.Text(value));
            break;
        case Type::Integer:
            m = std::to_wstring(CRowStore::Integer(value));
            break;
        case Type::Real:
            m = std::to_wstring(CRowStore::Real(value));
            break;
        case Type::Null:
            m.clear();
            break;
        }
        break;
    }
    case Kind::DateTime: {
        auto& m = *static_cast<COleDateTime*>(b.member);
        if (value.type == Type::Null) {
            m = COleDateTime::Null();
        } else if (const auto n = CellNumber(store, value)) {
            m = COleDateTime(*n);
        } else {
            m = COleDateTime();
            m.SetStatus(COleDateTime::invalid);
        }
        break;
    }
    }
}

const CRowStore::Cell kNullCell{0, 0, Type::Null};

} // namespace

// Gives a member the value of its cell (none for a column the source lacks: null).
void CRecordset::SetMember(size_t field, const Cell* cell) {
    const CRowStore::Cell& value = cell ? *cell : kNullCell;
    m_null[field] = value.type == Type::Null;
    AssignMember(m_fields[field], *m_source->currentStore, value);
}

void CRecordset::LoadCurrent() {
    m_noCurrent = false;
    // On a row: what IsEOF and IsBOF say together, without the calls through the exports.
    if (!m_open) {
        return;
    }
    const Source& source = *m_source;
    const bool onRow = source.listed ? m_pos >= 0 && m_pos < static_cast<long>(source.Size())
                                     : source.unlistedKey.has_value();
    if (!onRow) {
        return;
    }
    const CRowStore::Cell* row = source.columns.empty() ? nullptr : &source.CurrentCell(0);
    const CRowStore& store = *source.currentStore;
    const int* columnOf = source.columnOfField.data();
    // Held in locals: the members written through the bindings could be anything to the
    // compiler, which would otherwise read the vectors again for each field.
    const CFieldExchange::Binding* fields = m_fields.data();
    uint8_t* null = m_null.data();
    const size_t count = m_fields.size();
    for (size_t f = 0; f < count; ++f) {
        const int c = columnOf[f];
        const CRowStore::Cell& value = c < 0 ? kNullCell : row[c];
        null[f] = value.type == Type::Null;
        AssignMember(fields[f], store, value);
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
    // The walk's step: each check made here, the calls only when they have work.
    if (!m_open) {
        RequireOpen();
    }
    if (!m_source->listed) {
        EnsureListed();
    }
    if (m_pos >= static_cast<long>(m_source->Size())) {
        throw CDbError(L"No current record.");
    }
    if (m_editMode != EditMode::none) {
        CancelUpdate();
    }
    ++m_pos;
    const auto at = static_cast<size_t>(m_pos);
    if (at >= m_source->Size() || m_source->deleted[at] || !m_source->ShowListed(at)) {
        Fetch(1);
    }
    LoadCurrent();
}

void CRecordset::MovePrev() {
    RequireOpen();
    EnsureListed();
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
    EnsureListed();
    CancelUpdate();
    m_pos = 0;
    Fetch(1);
    LoadCurrent();
}

void CRecordset::MoveLast() {
    RequireOpen();
    EnsureListed();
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
    EnsureListed();
    const CCriteria condition(criteria);
    const long saved = m_pos;
    const long size = static_cast<long>(m_source->Size());
    const CColumnLookup columns(condition, m_source->columns);
    const auto lookup = [&](const std::wstring& column) {
        const Source& source = *m_source;
        return source.currentStore->Value(
            source.CurrentCell(static_cast<size_t>(columns.IndexOf(column))));
    };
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
    RequireOpen();
    EnsureListed();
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

// One statement: the rows whose leading key columns hold the given values, with their values.
bool CRecordset::Seek(const std::wstring& comparison, const std::vector<CDbValue>& keys) {
    SetCurrentIndex(L"PrimaryKey");
    if (comparison != L"=") {
        throw CDbError(L"Only a seek for equality (\"=\") is supported.");
    }
    Source& source = *m_source;
    if (keys.empty() || keys.size() > source.keyColumns.size()) {
        throw CDbError(L"The seek gives " + std::to_wstring(keys.size()) +
                       L" key values; the primary key has " +
                       std::to_wstring(source.keyColumns.size()) + L".");
    }
    auto& statement = source.seek[keys.size()];
    if (!statement) {
        std::string sql = "SELECT _rowid_ AS _rowid_, * FROM " + m_pDatabase->SchemaPrefix() +
                          QuoteIdentifier(source.baseTable) + " WHERE ";
        for (size_t k = 0; k < keys.size(); ++k) {
            sql += (k ? " AND " : "") + QuoteIdentifier(source.keyColumns[k]) + " = ?" +
                   std::to_string(k + 1);
        }
        statement = m_pDatabase->Shared(sql + source.keyOrder);
    }
    CancelUpdate();
    CStatement& seek = *statement;
    seek.Reset();
    for (size_t k = 0; k < keys.size(); ++k) {
        seek.Bind(static_cast<int>(k + 1), keys[k]);
    }
    if (!source.listed) {
        return SeekUnlisted(seek);
    }
    std::optional<size_t> best;
    try {
        while (seek.Step()) {
            const auto at = source.PositionOf(seek.ColumnInt(0));
            if (at && !source.deleted[*at] && (!best || *at < *best)) {
                best = *at;
                source.TakeRow(seek);
            }
        }
    } catch (...) {
        seek.Reset();
        throw;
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

// A seek before the rows are listed: the first row in key order among those the set would list
// (there at open, or added by the set, which come last).
bool CRecordset::SeekUnlisted(CStatement& seek) {
    Source& source = *m_source;
    const auto& added = source.addedUnlisted;
    std::optional<int64_t> found;
    bool foundAdded = false;
    try {
        while (seek.Step()) {
            const int64_t rowid = seek.ColumnInt(0);
            const bool isAdded = std::find(added.begin(), added.end(), rowid) != added.end();
            if (rowid > source.maxRowidAtOpen && !isAdded) {
                continue;
            }
            if (!found || (foundAdded && !isAdded)) {
                found = rowid;
                foundAdded = isAdded;
                source.TakeRow(seek);
            }
            if (!isAdded) {
                break;
            }
        }
    } catch (...) {
        seek.Reset();
        throw;
    }
    seek.Reset();
    if (!found) {
        m_noCurrent = true;
        return false;
    }
    source.unlistedKey = found;
    source.unlistedDeleted = false;
    source.ReadKey(*found);
    LoadCurrent();
    return true;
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
    // A null column's member reads 0; during the edit it holds "not assigned", so that an
    // assignment of 0 is seen and written.
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (!m_null[f]) {
            continue;
        }
        const auto& b = m_fields[f];
        if (b.kind == Kind::Long || b.kind == Kind::Bool) {
            *static_cast<int32_t*>(b.member) = kPseudoNullLong;
        } else if (b.kind == Kind::Double) {
            *static_cast<double*>(b.member) = kPseudoNullDouble;
        }
    }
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
    const std::string table = m_pDatabase->SchemaPrefix() + QuoteIdentifier(m_source->baseTable);
    if (m_editMode == EditMode::add) {
        for (const std::wstring& identity : m_source->Identities(table)) {
            const auto field = std::find_if(written.begin(), written.end(), [&](size_t f) {
                return SameName(identity, m_fields[f].name);
            });
            const CDbValue id = field == written.end() ? CDbValue{} : valueOf(*field);
            if (std::holds_alternative<std::monostate>(id) && field != written.end()) {
                written.erase(field); // left out, so that the table numbers the row
            }
            CStatement& floor = m_source->Statement(
                m_source->writes, m_pDatabase->Handle()->IdentityFloorSql(table, ToUtf8(identity)));
            floor.Reset();
            floor.Bind(L"t", CDbValue(FromUtf8(table)));
            floor.Bind(L"v", id);
            floor.Step();
            floor.Reset();
        }
    }
    std::string sql;
    if (m_editMode == EditMode::add) {
        std::string columns, values;
        const std::string keyClause = m_pDatabase->Handle()->InsertKeyClause();
        for (size_t f : written) {
            columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(m_fields[f].name);
            values += values.empty() ? "?" : ", ?";
        }
        sql = columns.empty() ? "INSERT INTO " + table + " DEFAULT VALUES" + keyClause
                              : "INSERT INTO " + table + " (" + columns + ") VALUES (" + values +
                                    ")" + keyClause;
    } else if (!written.empty()) {
        std::string assignments;
        for (size_t f : written) {
            assignments +=
                (assignments.empty() ? "" : ", ") + QuoteIdentifier(m_fields[f].name) + " = ?";
        }
        sql = "UPDATE " + table + " SET " + assignments + " WHERE _rowid_ = ?";
    }
    if (!sql.empty()) {
        CStatement& write = m_source->Statement(m_source->writes, sql);
        write.Reset();
        for (size_t i = 0; i < written.size(); ++i) {
            write.Bind(static_cast<int>(i + 1), valueOf(written[i]));
        }
        if (m_editMode == EditMode::edit) {
            write.Bind(static_cast<int>(written.size() + 1), CDbValue{CurrentKey()});
        }
        write.Step();
        write.Reset();
    }
    if (m_editMode == EditMode::add) {
        m_lastModified = m_pDatabase->LastInsertRowid();
        if (!m_source->listed) {
            m_source->addedUnlisted.push_back(m_lastModified);
        } else if (m_source->Keyed()) {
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
        m_lastModified = CurrentKey();
    }
    m_editMode = EditMode::none;
    // The row that was current before is current again, read afresh.
    if (!m_source->listed) {
        if (!m_noCurrent && m_source->unlistedKey && !m_source->unlistedDeleted) {
            m_noCurrent = !m_source->ReadKey(*m_source->unlistedKey);
            if (!m_noCurrent) {
                LoadCurrent();
            }
        }
    } else if (!m_noCurrent && !IsEOF() && !IsBOF()) {
        Fetch(1);
        LoadCurrent();
    }
}

void CRecordset::Delete() {
    RequireUpdatable();
    RequireCurrent();
    CancelUpdate();
    CStatement& remove = m_source->Statement(
        m_source->writes, "DELETE FROM " + m_pDatabase->SchemaPrefix() +
                              QuoteIdentifier(m_source->baseTable) + " WHERE _rowid_ = ?");
    remove.Reset();
    if (!m_source->listed) {
        m_source->currentKeyValues = m_source->CurrentKeyValues();
    }
    remove.Bind(1, CDbValue{CurrentKey()});
    remove.Step();
    remove.Reset();
    if (!m_source->listed) {
        m_source->unlistedDeleted = true;
        return;
    }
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
    EnsureListed();
    const auto at = m_lastModified < 0 ? std::nullopt : m_source->PositionOf(m_lastModified);
    if (!at) {
        throw CDbError(L"No row was written through this record set.");
    }
    CancelUpdate();
    m_pos = static_cast<long>(*at);
    Fetch(0);
    LoadCurrent();
}

} // namespace intake
