// The record layer beside plain prepared statements doing the same work on the same file: a
// dynaset opened and walked over a table and over a stored query, a snapshot opened and walked
// (time and memory), and one row sought, changed and deleted through a table-type set.
//
// Pairs follow bench/run's convention: "<what>/ours" and "<what>/baseline", the goal as the
// counter "goal" of ours, its text as the label; memory as the counter "peak_bytes" of both, its
// goal as "peak_goal".

#include "intake/Database.h"
#include "intake/OleDateTime.h"
#include "intake/Recordset.h"
#include "platform/db/SqliteHandle.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>
#include <vector>

// Live and peak bytes of the program's own allocations (the engine's go past them alike). Each
// block carries its size in front; the compiler cannot see that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Times a recordset layer and hand-written sqlite3 calls on one generated database, which is built
// on first use and shared by the walking and seeking benchmarks. Replaced global new and delete
// keep a running count of allocated bytes, from which the snapshot pair reports its peak. The
// walks reduce each row to a number in the same way on both sides, and the seeks draw their items
// from the common sequence of NextItem. Changes made by the update runs stay in the file, while
// deleted rows are put back. A static initializer registers the pairs before the library's main
// runs them.
std::atomic<size_t> g_live{0}, g_peak{0};
} // namespace

// A request for 100 bytes takes 116 from malloc, stores 100 at the front and returns the address
// 16 bytes in. A full 16 bytes are used for the size, though it needs fewer, so that the returned
// address keeps the 16-byte alignment malloc gives on common 64-bit platforms. The default array
// form of new calls this one and is counted too.
void* operator new(size_t size) {
    void* p = std::malloc(size + 16);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<size_t*>(p) = size;
    const size_t live = g_live += size;
    size_t peak = g_peak.load();
    // Raises the peak without a lock. When another thread has changed g_peak in the meantime, the
    // exchange fails and loads the newer value into peak, and the test is made again; the loop
    // ends once the recorded peak is at least live.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(p) + 16;
}

void operator delete(void* p) noexcept {
    if (p != nullptr) {
        // Steps back over the 16 bytes to the address malloc returned, which is the one free
        // needs. This works just for blocks from the operator new above.
        char* base = static_cast<char*>(p) - 16;
        g_live -= *reinterpret_cast<size_t*>(base);
        std::free(base);
    }
}

// The size passed by the compiler is not needed, as the block carries its own.
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

// The labels further down spell out 100 000 rows and 500 000 rows (100 000 items x 5 properties)
// as text, so they have to be changed along with these constants. The seeks ask for property 3, so
// there must be at least three per item.
constexpr int kRows = 100000;
constexpr int kPropertiesPerItem = 5;

// Item: 100 000 rows of four columns; Property: five rows per item under a two-column key.
struct CBenchDatabase {
    std::string path;
    intake::CDatabase db;

    CBenchDatabase() {
        path = (std::filesystem::temp_directory_path() /
                ("intake-recordset-bench-" + std::to_string(::getpid()) + ".db"))
                   .string();
        std::filesystem::remove(path);
        db.OpenFile(std::wstring(path.begin(), path.end()), L"", true);
        db.Execute(L"CREATE TABLE Item (ItemID INTEGER PRIMARY KEY, Name TEXT, Qty INTEGER, "
                   L"Price REAL);"
                   L"CREATE TABLE Property (ItemID INTEGER, PropertyID INTEGER, Value REAL, "
                   L"PRIMARY KEY (ItemID, PropertyID));"
                   L"CREATE TABLE Wide (WideID INTEGER PRIMARY KEY, Name TEXT, Code TEXT, Qty "
                   L"INTEGER, Price REAL, Flag INTEGER, Made REAL, Note TEXT); BEGIN;"
                   L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_wstring(kRows) +
                   L") INSERT INTO Item SELECT i, 'Material ' || i, i % 97, i * 0.5 FROM n;"
                   L"WITH RECURSIVE p(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM p WHERE k < " +
                   std::to_wstring(kPropertiesPerItem) +
                   L") INSERT INTO Property SELECT ItemID, k, ItemID + k FROM Item, p;"
                   L"INSERT INTO Wide SELECT ItemID, Name, 'C-' || (ItemID % 1000), Qty, Price, "
                   L"ItemID % 2, 45000 + ItemID / 100.0, 'Note on item ' || ItemID FROM Item;"
                   L"COMMIT;");
        db.CreateQueryDef({L"QryItems", kQuerySql, L"Item"});
    }
    ~CBenchDatabase() {
        db.Close();
        std::filesystem::remove(path);
    }
    static constexpr const wchar_t* kQuerySql =
        L"SELECT Item.rowid AS _rowid_, ItemID, Name, Qty, Price FROM Item ORDER BY ItemID";
};

// Built on the first call and kept until the program ends, so a run filtered down to the reopening
// benchmarks does not generate it.
CBenchDatabase& Database() {
    static CBenchDatabase database;
    return database;
}

class CItemSet : public intake::CRecordset {
public:
    using CRecordset::CRecordset;
    int32_t m_ItemID = 0, m_Qty = 0;
    std::wstring m_Name;
    double m_Price = 0;
    // The source to open, a table unless changed. QueryOurs puts the name of the stored query
    // here, which must happen before Open.
    std::wstring m_source = L"[Item]";

protected:
    std::wstring GetDefaultSQL() override { return m_source; }
    // Ties each column to the member that WalkSet reads after a move. A column missing here would
    // leave its member at the starting value and make the walk do less than the baseline.
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[ItemID]", m_ItemID);
        fx.Text(L"[Name]", m_Name);
        fx.Long(L"[Qty]", m_Qty);
        fx.Double(L"[Price]", m_Price);
    }
};

class CPropertySet : public intake::CRecordset {
public:
    using CRecordset::CRecordset;
    int32_t m_ItemID = 0, m_PropertyID = 0;
    double m_Value = 0;

protected:
    std::wstring GetDefaultSQL() override { return L"[Property]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[ItemID]", m_ItemID);
        fx.Long(L"[PropertyID]", m_PropertyID);
        fx.Double(L"[Value]", m_Value);
    }
};

// What both sides do with each row: its four values, the text as the wide text a member holds.
struct CRow {
    int32_t id;
    std::wstring name;
    int32_t qty;
    double price;
};

// Folds the four values into one number so that none of the reads can be dropped as unused. Item
// 100 gives 100 + 3 + 12 + 50 = 165, the 12 being the length of "Material 100". WalkSet adds up
// the same terms.
int64_t Use(const CRow& row) {
    return row.id + row.qty + static_cast<int64_t>(row.name.size()) +
           static_cast<int64_t>(row.price);
}

// Needs a statement standing on a row with the columns in the order ItemID, Name, Qty, Price. The
// text is widened one byte to one character, which suits the plain ASCII names of the generator.
// Its pointer is fetched before its byte count, as the count refers to the converted text.
CRow ReadRow(sqlite3_stmt* stmt) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    return {sqlite3_column_int(stmt, 0), std::wstring(text, text + sqlite3_column_bytes(stmt, 1)),
            sqlite3_column_int(stmt, 2), sqlite3_column_double(stmt, 3)};
}

// The baseline walk: one statement prepared and stepped over the rows.
int64_t StepLoop(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(intake::SqliteHandle(Database().db), sql, -1, &stmt, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sum += Use(ReadRow(stmt));
    }
    sqlite3_finalize(stmt);
    return sum;
}

// Starts from the row on which Open has left the set. The end is tested before the first read, so
// an empty set gives 0.
int64_t WalkSet(CItemSet& set) {
    int64_t sum = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        sum += set.m_ItemID + set.m_Qty + static_cast<int64_t>(set.m_Name.size()) +
               static_cast<int64_t>(set.m_Price);
    }
    return sum;
}

void Ours(benchmark::State& state, const char* label, double goal) {
    state.SetLabel(label);
    state.counters["goal"] = goal;
}

void DynasetOurs(benchmark::State& state) {
    for (auto _ : state) {
        CItemSet set(&Database().db);
        set.Open(intake::CRecordset::dbOpenDynaset);
        benchmark::DoNotOptimize(WalkSet(set));
    }
    Ours(state, "Dynaset open + walk, 100 000 rows x 4 columns, text decoded", 1.5);
}

void DynasetBaseline(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(StepLoop("SELECT ItemID, Name, Qty, Price FROM Item"));
    }
}

void QueryOurs(benchmark::State& state) {
    for (auto _ : state) {
        CItemSet set(&Database().db);
        set.m_source = L"[QryItems]";
        set.Open(intake::CRecordset::dbOpenDynaset);
        benchmark::DoNotOptimize(WalkSet(set));
    }
    Ours(state, "Dynaset open + walk, stored-query path", 1.5);
}

void QueryBaseline(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            StepLoop("SELECT ItemID, Name, Qty, Price FROM Item ORDER BY ItemID"));
    }
}

// A snapshot holds every row, so its baseline keeps them too: the rows read into a vector of
// plain structs, then walked. A connection keeps the storage of its last listing for the next, so
// the set's peak is taken on a connection of its own that has listed nothing yet.
void SnapshotOurs(benchmark::State& state) {
    for (auto _ : state) {
        CItemSet set(&Database().db);
        set.Open(intake::CRecordset::dbOpenSnapshot);
        benchmark::DoNotOptimize(WalkSet(set));
    }
    size_t peak = 0;
    {
        intake::CDatabase fresh;
        const std::string& path = Database().path;
        fresh.OpenFile(std::wstring(path.begin(), path.end()), L"");
        g_peak = g_live.load();
        const size_t before = g_live;
        {
            CItemSet set(&fresh);
            set.Open(intake::CRecordset::dbOpenSnapshot);
            benchmark::DoNotOptimize(WalkSet(set));
        }
        peak = g_peak - before;
    }
    Ours(state, "Snapshot open + walk", 1.2);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["peak_goal"] = 2.0;
}

void SnapshotBaseline(benchmark::State& state) {
    size_t peak = 0;
    for (auto _ : state) {
        g_peak = g_live.load();
        const size_t before = g_live;
        {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(intake::SqliteHandle(Database().db),
                               "SELECT ItemID, Name, Qty, Price FROM Item", -1, &stmt, nullptr);
            std::vector<CRow> rows;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows.push_back(ReadRow(stmt));
            }
            sqlite3_finalize(stmt);
            int64_t sum = 0;
            for (const auto& row : rows) {
                sum += Use(row);
            }
            benchmark::DoNotOptimize(sum);
        }
        peak = std::max(peak, g_peak - before);
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

// Eight columns of every member type, 100 000 rows.
class CWideSet : public intake::CRecordset {
public:
    using CRecordset::CRecordset;
    int32_t m_WideID = 0, m_Qty = 0, m_Flag = 0;
    std::wstring m_Name, m_Code, m_Note;
    double m_Price = 0;
    intake::COleDateTime m_Made;

protected:
    std::wstring GetDefaultSQL() override { return L"[Wide]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[WideID]", m_WideID);
        fx.Text(L"[Name]", m_Name);
        fx.Text(L"[Code]", m_Code);
        fx.Long(L"[Qty]", m_Qty);
        fx.Double(L"[Price]", m_Price);
        fx.Bool(L"[Flag]", m_Flag);
        fx.DateTime(L"[Made]", m_Made);
        fx.Text(L"[Note]", m_Note);
    }
};

template <typename Row> int64_t UseWide(const Row& row) {
    return row.m_WideID + row.m_Qty + row.m_Flag + static_cast<int64_t>(row.m_Price) +
           static_cast<int64_t>(row.m_Made.m_dt) +
           static_cast<int64_t>(row.m_Name.size() + row.m_Code.size() + row.m_Note.size());
}

void WideSnapshotOurs(benchmark::State& state) {
    for (auto _ : state) {
        CWideSet set(&Database().db);
        set.Open(intake::CRecordset::dbOpenSnapshot);
        int64_t sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += UseWide(set);
        }
        benchmark::DoNotOptimize(sum);
    }
    Ours(state, "Snapshot open + walk, 100 000 rows x 8 columns, into the members", 1.5);
}

// The same members, filled by one prepared statement row by row: texts widened, the flag made
// 0 or 1, the date a date.
struct CWideMembers {
    int32_t m_WideID = 0, m_Qty = 0, m_Flag = 0;
    std::wstring m_Name, m_Code, m_Note;
    double m_Price = 0;
    intake::COleDateTime m_Made;
};

void AssignText(std::wstring& member, sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    member.assign(text, text + sqlite3_column_bytes(stmt, column));
}

void WideSnapshotBaseline(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(intake::SqliteHandle(Database().db),
                           "SELECT WideID, Name, Code, Qty, Price, Flag, Made, Note FROM Wide", -1,
                           &stmt, nullptr);
        CWideMembers row;
        int64_t sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            row.m_WideID = sqlite3_column_int(stmt, 0);
            AssignText(row.m_Name, stmt, 1);
            AssignText(row.m_Code, stmt, 2);
            row.m_Qty = sqlite3_column_int(stmt, 3);
            row.m_Price = sqlite3_column_double(stmt, 4);
            row.m_Flag = sqlite3_column_int(stmt, 5) != 0 ? 1 : 0;
            row.m_Made = intake::COleDateTime(sqlite3_column_double(stmt, 6));
            AssignText(row.m_Note, stmt, 7);
            sum += UseWide(row);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
}

// One row a time, spread over the table.
int32_t NextItem() {
    static int32_t item = 0;
    item = (item + 7919) % kRows;
    return item + 1;
}

// A table-type set opened to find one row by its key, change it, and close.
void SeekUpdateOurs(benchmark::State& state) {
    for (auto _ : state) {
        CPropertySet set(&Database().db);
        set.Open(intake::CRecordset::dbOpenTable);
        set.SetCurrentIndex(L"PrimaryKey");
        // The values follow the column order of the key, ItemID and then PropertyID. The index has
        // to be chosen before the seek.
        if (!set.Seek(L"=", {int64_t{NextItem()}, int64_t{3}})) {
            state.SkipWithError("the seek found nothing");
        }
        set.Edit();
        // Seek has filled m_Value with the stored number, so this adds to what is on file. Edit
        // must come first and Update last for the change to be written.
        set.m_Value += 1;
        set.Update();
    }
    Ours(state, "Seek + Update of one row in a table of 500 000 rows", 3.0);
}

void SeekUpdateBaseline(benchmark::State& state) {
    sqlite3* db = intake::SqliteHandle(Database().db);
    for (auto _ : state) {
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, * FROM Property WHERE ItemID = ? AND PropertyID = ?",
                           -1, &find, nullptr);
        sqlite3_bind_int(find, 1, NextItem());
        sqlite3_bind_int(find, 2, 3);
        if (sqlite3_step(find) != SQLITE_ROW) {
            state.SkipWithError("the select found nothing");
        }
        const int64_t rowid = sqlite3_column_int64(find, 0);
        const double value = sqlite3_column_double(find, 3);
        sqlite3_finalize(find);
        sqlite3_stmt* write = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Property SET Value = ? WHERE rowid = ?", -1, &write,
                           nullptr);
        sqlite3_bind_double(write, 1, value + 1);
        sqlite3_bind_int64(write, 2, rowid);
        sqlite3_step(write);
        sqlite3_finalize(write);
    }
}

// The deleted row is put back outside the measured time, the same way on both sides.
void PutBack(benchmark::State& state, int32_t item) {
    state.PauseTiming();
    // The value i + 3 is what the generator gave property 3, so a number raised earlier by the
    // update benchmarks returns to its first state here. Without this row, a later seek for the
    // same item would find nothing.
    Database().db.Execute(L"INSERT INTO Property VALUES (:i, 3, :i + 3)", {{L"i", int64_t{item}}});
    state.ResumeTiming();
}

void SeekDeleteOurs(benchmark::State& state) {
    for (auto _ : state) {
        const int32_t item = NextItem();
        CPropertySet set(&Database().db);
        set.Open(intake::CRecordset::dbOpenTable);
        set.SetCurrentIndex(L"PrimaryKey");
        if (!set.Seek(L"=", {int64_t{item}, int64_t{3}})) {
            state.SkipWithError("the seek found nothing");
        }
        set.Delete();
        // The set is closed before PutBack inserts into the same table, and the cost of closing is
        // still within the measured time.
        set.Close();
        PutBack(state, item);
    }
    Ours(state, "Seek + Delete of one row in a table of 500 000 rows", 3.0);
}

void SeekDeleteBaseline(benchmark::State& state) {
    sqlite3* db = intake::SqliteHandle(Database().db);
    for (auto _ : state) {
        const int32_t item = NextItem();
        sqlite3_stmt* remove = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM Property WHERE ItemID = ? AND PropertyID = ?", -1,
                           &remove, nullptr);
        sqlite3_bind_int(remove, 1, item);
        sqlite3_bind_int(remove, 2, 3);
        sqlite3_step(remove);
        sqlite3_finalize(remove);
        PutBack(state, item);
    }
}

// A seek alone: the row found and its values read.
void SeekOurs(benchmark::State& state) {
    for (auto _ : state) {
        CPropertySet set(&Database().db);
        set.Open(intake::CRecordset::dbOpenTable);
        set.SetCurrentIndex(L"PrimaryKey");
        if (!set.Seek(L"=", {int64_t{NextItem()}, int64_t{3}})) {
            state.SkipWithError("the seek found nothing");
        }
        benchmark::DoNotOptimize(set.m_Value);
    }
    Ours(state, "Table-type open + Seek of one row in 500 000", 3.0);
}

void SeekBaseline(benchmark::State& state) {
    sqlite3* db = intake::SqliteHandle(Database().db);
    for (auto _ : state) {
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, * FROM Property WHERE ItemID = ? AND PropertyID = ?",
                           -1, &find, nullptr);
        sqlite3_bind_int(find, 1, NextItem());
        sqlite3_bind_int(find, 2, 3);
        if (sqlite3_step(find) != SQLITE_ROW) {
            state.SkipWithError("the select found nothing");
        }
        benchmark::DoNotOptimize(sqlite3_column_double(find, 3));
        sqlite3_finalize(find);
    }
}

// Opening a file again: an encrypted one (its key derived once, then known) beside the same
// small file plain, each opened and one row read.
struct CSmallFiles {
    std::wstring plain, encrypted;
    // Makes both files in one loop, so they differ in their password alone. A leftover file is
    // removed first, since CREATE TABLE would fail on one that already holds the table.
    CSmallFiles() {
        const auto base = std::filesystem::temp_directory_path() /
                          ("intake-open-bench-" + std::to_string(::getpid()));
        const std::string p = base.string() + "-plain.db", e = base.string() + "-secret.db";
        plain.assign(p.begin(), p.end());
        encrypted.assign(e.begin(), e.end());
        for (const auto& [path, password] : {std::pair{plain, L""}, std::pair{encrypted, L"pw"}}) {
            std::filesystem::remove(std::filesystem::path(path));
            intake::CDatabase db;
            db.OpenFile(path, password, true);
            db.Execute(L"CREATE TABLE T (X); INSERT INTO T VALUES ('one row')");
        }
    }
    ~CSmallFiles() {
        std::filesystem::remove(std::filesystem::path(plain));
        std::filesystem::remove(std::filesystem::path(encrypted));
    }
};

CSmallFiles& SmallFiles() {
    static CSmallFiles files;
    return files;
}

void OpenAndRead(benchmark::State& state, const std::wstring& path, const wchar_t* password) {
    for (auto _ : state) {
        intake::CDatabase db;
        db.OpenFile(path, password);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(intake::SqliteHandle(db), "SELECT X FROM T", -1, &stmt, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(stmt));
        sqlite3_finalize(stmt);
    }
}

void ReopenOurs(benchmark::State& state) {
    // The argument is evaluated before the loop starts, so making the two files, and with it the
    // first use of the password, falls outside the measured time.
    OpenAndRead(state, SmallFiles().encrypted, L"pw");
    // The goal is one derivation per password and salt (a test counts them); the ratio is shown
    // for information.
    state.SetLabel("Opening an encrypted file again (key derived once) vs the same file plain");
}

void ReopenBaseline(benchmark::State& state) {
    OpenAndRead(state, SmallFiles().plain, L"");
}

const int kRegistered = [] {
    struct Pair {
        const char* what;
        void (*ours)(benchmark::State&);
        void (*baseline)(benchmark::State&);
        benchmark::TimeUnit unit;
    };
    const Pair pairs[] = {
        {"dynaset_walk", DynasetOurs, DynasetBaseline, benchmark::kMillisecond},
        {"query_walk", QueryOurs, QueryBaseline, benchmark::kMillisecond},
        {"snapshot_walk", SnapshotOurs, SnapshotBaseline, benchmark::kMillisecond},
        {"snapshot_wide_walk", WideSnapshotOurs, WideSnapshotBaseline, benchmark::kMillisecond},
        {"seek", SeekOurs, SeekBaseline, benchmark::kMicrosecond},
        {"seek_update", SeekUpdateOurs, SeekUpdateBaseline, benchmark::kMicrosecond},
        {"seek_delete", SeekDeleteOurs, SeekDeleteBaseline, benchmark::kMicrosecond},
        {"encrypted_reopen", ReopenOurs, ReopenBaseline, benchmark::kMicrosecond},
    };
    for (const auto& p : pairs) {
        benchmark::RegisterBenchmark((std::string(p.what) + "/ours").c_str(), p.ours)->Unit(p.unit);
        benchmark::RegisterBenchmark((std::string(p.what) + "/baseline").c_str(), p.baseline)
            ->Unit(p.unit);
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
