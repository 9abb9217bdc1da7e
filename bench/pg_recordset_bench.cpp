// The record layer on the server beside plain libpq code doing the same work: a dynaset of
// 100 000 rows opened and walked, against one prepared statement whose binary result is decoded
// into the same values, each inside one transaction, over the Unix socket of the test server
// (INTAKE_TEST_PG_URI, as scripts/pg-cluster.sh gives it). Without it, both sides skip.

#include "BenchDatabase.h"
#include "BenchMain.h"
#include "intake/Database.h"
#include "intake/Recordset.h"
#include "intake/Text.h"
#include "platform/db/ServerUri.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;

// A database of its own with 100 000 items, dropped at the end; empty without a server.
struct CBenchServer {
    CBenchDatabase database{"intake_bench_"};
    std::string uri = database.Uri();
    intake::CDatabase db;
    PGconn* plain = nullptr;
    bool ready = false;

    CBenchServer() {
        if (!database.Available()) {
            return;
        }
        db.Open(intake::FromUtf8(uri));
        db.Execute(L"CREATE TABLE \"Item\" (_rowid_ bigint GENERATED ALWAYS AS IDENTITY UNIQUE, "
                   L"\"ItemID\" integer PRIMARY KEY, \"Name\" text, \"Qty\" integer, "
                   L"\"Price\" double precision);"
                   L"INSERT INTO \"Item\" (\"ItemID\", \"Name\", \"Qty\", \"Price\") "
                   L"SELECT i, 'Material ' || i, i % 97, i * 0.5 FROM generate_series(1, " +
                   std::to_wstring(kRows) + L") AS i; ANALYZE \"Item\";");
        plain = PQconnectdb(uri.c_str());
        PQclear(PQprepare(plain, "walk",
                          "SELECT \"ItemID\", \"Name\", \"Qty\", \"Price\" FROM \"Item\" "
                          "ORDER BY _rowid_",
                          0, nullptr));
        ready = PQstatus(plain) == CONNECTION_OK;
    }
    ~CBenchServer() {
        PQfinish(plain);
        db.Close();
    }
};

CBenchServer& Server() {
    static CBenchServer server;
    return server;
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

uint32_t Big32(const char* at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(at[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(at[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(at[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(at[3]));
}

double BigDouble(const char* at) {
    const uint64_t bits = (static_cast<uint64_t>(Big32(at)) << 32) | Big32(at + 4);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool Skip(benchmark::State& state) {
    return SkipWithoutServer(state, Server().ready);
}

void PgDynasetOurs(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    intake::CDatabase& db = Server().db;
    for (auto _ : state) {
        db.BeginTrans();
        CItemSet set(&db);
        set.Open(intake::CRecordset::dbOpenDynaset);
        int64_t sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += set.m_ItemID + set.m_Qty + static_cast<int64_t>(set.m_Name.size()) +
                   static_cast<int64_t>(set.m_Price);
        }
        set.Close();
        db.CommitTrans();
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("Server: dynaset open + walk, 100 000 rows x 4 columns");
    state.counters["goal"] = 1.5;
}

void PgDynasetBaseline(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    PGconn* conn = Server().plain;
    for (auto _ : state) {
        PQclear(PQexec(conn, "BEGIN"));
        PGresult* result = PQexecPrepared(conn, "walk", 0, nullptr, nullptr, nullptr, 1);
        int64_t sum = 0;
        const int rows = PQntuples(result);
        for (int r = 0; r < rows; ++r) {
            const int32_t id = static_cast<int32_t>(Big32(PQgetvalue(result, r, 0)));
            const std::wstring name = intake::FromUtf8(std::string_view(
                PQgetvalue(result, r, 1), static_cast<size_t>(PQgetlength(result, r, 1))));
            const int32_t qty = static_cast<int32_t>(Big32(PQgetvalue(result, r, 2)));
            const double price = BigDouble(PQgetvalue(result, r, 3));
            sum += id + qty + static_cast<int64_t>(name.size()) + static_cast<int64_t>(price);
        }
        PQclear(result);
        PQclear(PQexec(conn, "COMMIT"));
        benchmark::DoNotOptimize(sum);
    }
}

// Outside a transaction the set asks the server, once per window of rows the cursor enters,
// whether anything was committed since it listed its values (one round trip a window).
void PgAutocommitOurs(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    for (auto _ : state) {
        CItemSet set(&Server().db);
        set.Open(intake::CRecordset::dbOpenDynaset);
        int64_t sum = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            sum += set.m_ItemID + set.m_Qty + static_cast<int64_t>(set.m_Name.size()) +
                   static_cast<int64_t>(set.m_Price);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("Server: the same walk outside a transaction (for information)");
}

BENCHMARK(PgAutocommitOurs)->Name("pg_dynaset_autocommit/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PgDynasetBaseline)->Name("pg_dynaset_autocommit/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(PgDynasetOurs)->Name("pg_dynaset/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PgDynasetBaseline)->Name("pg_dynaset/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunInterleaved(argc, argv);
}
