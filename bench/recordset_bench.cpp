// Opening and walking a record set of 100 000 rows, dynaset and snapshot, beside a plain
// prepared-statement loop over the same rows.

#include "intake/Database.h"
#include "intake/Recordset.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;

struct CBenchDatabase {
    std::string path;
    intake::CDatabase db;

    CBenchDatabase() {
        path = (std::filesystem::temp_directory_path() /
                ("intake-bench-" + std::to_string(::getpid()) + ".db"))
                   .string();
        std::filesystem::remove(path);
        db.OpenFile(std::wstring(path.begin(), path.end()), L"", true);
        db.Execute(L"CREATE TABLE Item (ItemID INTEGER PRIMARY KEY, Name TEXT, Qty INTEGER, "
                   L"Price REAL); BEGIN;"
                   L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   L"100000) INSERT INTO Item SELECT i, 'Material ' || i, i % 97, i * 0.5 FROM n;"
                   L"COMMIT;");
    }
    ~CBenchDatabase() {
        db.Close();
        std::filesystem::remove(path);
    }
};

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

protected:
    std::wstring GetDefaultSQL() override { return L"[Item]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[ItemID]", m_ItemID);
        fx.Text(L"[Name]", m_Name);
        fx.Long(L"[Qty]", m_Qty);
        fx.Double(L"[Price]", m_Price);
    }
};

void WalkRecordset(benchmark::State& state, int type) {
    auto& db = Database().db;
    for (auto _ : state) {
        CItemSet set(&db);
        set.Open(type);
        int64_t sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += set.m_Qty + static_cast<int64_t>(set.m_Name.size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordsetDynaset(benchmark::State& state) {
    WalkRecordset(state, intake::CRecordset::dbOpenDynaset);
}
void BM_RecordsetSnapshot(benchmark::State& state) {
    WalkRecordset(state, intake::CRecordset::dbOpenSnapshot);
}

// The baseline: one prepared statement stepped over every row, texts widened as the set does.
void BM_RawPreparedLoop(benchmark::State& state) {
    sqlite3* db = Database().db.Handle();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT ItemID, Name, Qty, Price FROM Item ORDER BY rowid", -1,
                           &stmt, nullptr);
        int64_t sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            const std::wstring name(text, text + sqlite3_column_bytes(stmt, 1));
            sum += sqlite3_column_int(stmt, 2) + static_cast<int64_t>(name.size());
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 3));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawPreparedLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetDynaset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetSnapshot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
