// The material service on the server beside plain libpq code doing the same work:
//
//   pg_openset/ours       CMaterialSet::OpenSet(-1) of 100 000 materials x 20 property rows (the
//                         sixteen the service reads and four others), on the schema "materials"
//   pg_openset/baseline   one transaction, two prepared statements (common rows, then the
//                         sixteen properties' rows) whose binary results are decoded into the
//                         same entries, matched by a hash of identifiers
//
// over the Unix socket of the test server (INTAKE_TEST_PG_URI, as scripts/pg-cluster.sh gives
// it). Without it, both sides skip.

#include "BenchDatabase.h"
#include "BenchMain.h"
#include "BenchMaterialsHost.h"
#include "ServerSchema.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "intake/Text.h"
#include "platform/db/ServerUri.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaterials = 100000;

// A database of its own holding the materials schema with the generated materials, dropped at
// the end; not ready without a server.
struct CBenchServer {
    CBenchDatabase database{"intake_bench_materials_"};
    std::string uri = database.Uri();
    PGconn* plain = nullptr;
    bool ready = false;

    CBenchServer() {
        if (!database.Available()) {
            return;
        }
        const intake::CServerSchema schema = intake::ServerSchema(intake::SchemaKind::Materials);
        intake::CDatabase db;
        db.Open(intake::FromUtf8(uri));
        db.Execute(intake::FromUtf8(schema.ddl + schema.rows));
        db.Execute(LR"(SET search_path TO materials;
INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "MaterialTypeID", "Alias",
    "AvailablePressure", "AvailablePressureUOM", "AvailableTemperature",
    "AvailableTemperatureUOM", "CASCode", "Class", "Comments", "CompanyCode", "Cost", "CostUOM",
    "DataSource", "Description", "MSDSCode", "PurchasingCode", "SafetyNote", "SAPCode",
    "WhoEntered")
SELECT i, 'MATERIAL ' || i, 1 + i % 5, 'M' || i, 1, 'atm', 25, 'C', i || '-00-0', 'Solvent',
    'Generated for the benchmark', 'CC' || i, i * 0.01, 'USD/kg', NULL, 'Material number ' || i,
    'MSDS-' || i, 'PC-' || i, 'Handle with care', 'SAP-' || i, 'bench'
FROM generate_series(1, )" +
                   std::to_wstring(kMaterials) + LR"() AS i;
INSERT INTO "ActualMaterialProperty" ("MaterialID", "MaterialPropertyID", "DoubleValue",
    "ValueUOM", "TextValue")
SELECT * FROM (
    SELECT "MaterialID", 30, NULL::double precision, NULL, 'C' || "MaterialID" || 'H'
    FROM "KZMaterial"
    UNION ALL SELECT "MaterialID", 466, 18 + "MaterialID" % 200, NULL, NULL FROM "KZMaterial"
    UNION ALL SELECT "MaterialID", 467, 300 + "MaterialID" % 100, 'K', NULL FROM "KZMaterial"
    UNION ALL SELECT "MaterialID", 468, 800 + "MaterialID" % 300, 'kg/Cubic m', NULL
    FROM "KZMaterial"
    UNION ALL SELECT "MaterialID", 22, "MaterialID" % 7 + 0.5, 'stages', NULL FROM "KZMaterial"
    UNION ALL SELECT "MaterialID", p, NULL, NULL, 'text ' || p
    FROM "KZMaterial", unnest(ARRAY[4, 5, 6, 7, 8, 3, 13, 9, 10, 11, 12]) AS p
    UNION ALL SELECT "MaterialID", p, p, 'x', NULL
    FROM "KZMaterial", unnest(ARRAY[100, 101, 102, 103]) AS p) AS rows
ORDER BY 1, 2;
ANALYZE;)");
        plain = PQconnectdb(uri.c_str());
        PQclear(PQexec(plain, "SET search_path TO materials"));
        PQclear(PQprepare(plain, "common", kCommonSql, 0, nullptr));
        PQclear(PQprepare(plain, "properties", kPropertySql, 0, nullptr));
        ready = PQstatus(plain) == CONNECTION_OK;
    }
    ~CBenchServer() { PQfinish(plain); }
    std::wstring MaterialsUri() const { return intake::FromUtf8(uri + "&schema=materials"); }

    static constexpr const char* kCommonSql =
        R"(SELECT "MaterialID", "Alias", "AvailablePressure", "AvailableTemperature", "Class",
    "Cost", "CostUOM", "DataSource", "Description", "MaterialName", "MaterialTypeID",
    "AvailablePressureUOM", "SafetyNote", "AvailableTemperatureUOM", "WhoEntered", "CASCode",
    "Comments", "CompanyCode", "MSDSCode", "PurchasingCode", "SAPCode"
FROM "KZMaterial" ORDER BY "MaterialID")";
    static constexpr const char* kPropertySql =
        R"(SELECT "MaterialID", "MaterialPropertyID", "DoubleValue", "ValueUOM", "TextValue"
FROM "ActualMaterialProperty"
WHERE "MaterialPropertyID" IN (30, 467, 466, 4, 5, 6, 7, 8, 3, 22, 468, 13, 9, 10, 11, 12))";
};

CBenchServer& Server() {
    static CBenchServer server;
    return server;
}

bool Skip(benchmark::State& state) {
    return SkipWithoutServer(state, Server().ready);
}

// Values of a binary result, as the server sends them (network byte order).
uint64_t Big(const char* at, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    }
    return value;
}

int32_t Integer(const PGresult* result, int row, int column) {
    return PQgetisnull(result, row, column)
               ? NullLong
               : static_cast<int32_t>(Big(PQgetvalue(result, row, column), 4));
}

double Number(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) {
        return NullDouble;
    }
    const uint64_t bits = Big(PQgetvalue(result, row, column), 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::wstring Text(const PGresult* result, int row, int column) {
    return intake::FromUtf8(std::string_view(
        PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column))));
}

const wchar_t* TypeName(int typeID) {
    static const wchar_t* names[] = {L"",     L"PureComp", L"Mixture",
                                     L"Cell", L"Utility",  L"Pseudocomponent"};
    return typeID >= 1 && typeID <= 5 ? names[typeID] : L"";
}

void ReadCommon(const PGresult* r, int row, CMaterialFields& e) {
    e.MaterialID = Integer(r, row, 0);
    e.Alias = Text(r, row, 1);
    e.AvailablePressure = Number(r, row, 2);
    e.AvailableTemperature = Number(r, row, 3);
    e.Class = Text(r, row, 4);
    e.Cost = Number(r, row, 5);
    e.CostUOM = Text(r, row, 6);
    e.DataSource = Text(r, row, 7);
    e.Description = Text(r, row, 8);
    e.MaterialName = Text(r, row, 9);
    e.MaterialType = TypeName(Integer(r, row, 10));
    e.AvailablePressureUOM = Text(r, row, 11);
    e.SafetyNote = Text(r, row, 12);
    e.AvailableTemperatureUOM = Text(r, row, 13);
    e.WhoEntered = Text(r, row, 14);
    e.CASCode = Text(r, row, 15);
    e.Comments = Text(r, row, 16);
    e.CompanyCode = Text(r, row, 17);
    e.MSDSCode = Text(r, row, 18);
    e.PurchasingCode = Text(r, row, 19);
    e.SAPCode = Text(r, row, 20);
}

std::wstring* TextMember(CMaterialFields& e, int32_t propertyID) {
    switch (propertyID) {
    case 30:
        return &e.Prop30Text;
    case 4:
        return &e.Prop4Text;
    case 5:
        return &e.Prop5Text;
    case 6:
        return &e.Prop6Text;
    case 7:
        return &e.Prop7Text;
    case 8:
        return &e.Prop8Text;
    case 3:
        return &e.Prop3Text;
    case 13:
        return &e.Prop13Text;
    case 9:
        return &e.Prop9Text;
    case 10:
        return &e.Prop10Text;
    case 11:
        return &e.Prop11Text;
    case 12:
        return &e.Prop12Text;
    default:
        return nullptr;
    }
}

// Columns: MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue.
void ReadProperty(const PGresult* r, int row, CMaterialFields& e) {
    const int32_t propertyID = Integer(r, row, 1);
    if (std::wstring* text = TextMember(e, propertyID)) {
        *text = Text(r, row, 4);
        return;
    }
    switch (propertyID) {
    case 467:
        e.Prop467Value = Number(r, row, 2);
        e.Prop467UOM = Text(r, row, 3);
        break;
    case 466:
        e.Prop466Value = Number(r, row, 2);
        break;
    case 22:
        e.Prop22UOM = Text(r, row, 3);
        e.Prop22Integer = static_cast<int32_t>(Number(r, row, 2));
        break;
    case 468:
        e.Prop468Value = Number(r, row, 2);
        e.Prop468UOM = Text(r, row, 3);
        break;
    }
}

std::vector<CMaterialFields> LoadPlain(PGconn* conn) {
    std::vector<CMaterialFields> entries;
    std::unordered_map<int32_t, size_t> positionOf;
    PQclear(PQexec(conn, "BEGIN"));
    PGresult* common = PQexecPrepared(conn, "common", 0, nullptr, nullptr, nullptr, 1);
    const int rows = PQntuples(common);
    entries.reserve(static_cast<size_t>(rows));
    positionOf.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        ReadCommon(common, r, entries.emplace_back());
        positionOf.emplace(entries.back().MaterialID, entries.size() - 1);
    }
    PQclear(common);
    PGresult* properties = PQexecPrepared(conn, "properties", 0, nullptr, nullptr, nullptr, 1);
    const int propertyRows = PQntuples(properties);
    for (int r = 0; r < propertyRows; ++r) {
        const auto at = positionOf.find(Integer(properties, r, 0));
        if (at != positionOf.end()) {
            ReadProperty(properties, r, entries[at->second]);
        }
    }
    PQclear(properties);
    PQclear(PQexec(conn, "COMMIT"));
    return entries;
}

void PgOpenSetOurs(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    state.SetLabel("Server: CMaterialSet::OpenSet, 100 000 materials x 20 properties");
    state.counters["goal"] = 1.5;
    CBenchMaterialsHost host(Server().MaterialsUri());
    CMaterialSet* service = CMaterialSet::Instance();
    for (auto _ : state) {
        if (!service->OpenSet(-1, L"") || service->Entries().Count() != kMaterials) {
            state.SkipWithError("OpenSet did not load every material");
        }
        state.PauseTiming();
        service->CloseSet();
        state.ResumeTiming();
    }
}

void PgOpenSetBaseline(benchmark::State& state) {
    if (Skip(state)) {
        return;
    }
    for (auto _ : state) {
        std::vector<CMaterialFields> entries = LoadPlain(Server().plain);
        if (entries.size() != kMaterials) {
            state.SkipWithError("the plain load did not read every material");
        }
        state.PauseTiming();
        entries.clear();
        state.ResumeTiming();
    }
}

BENCHMARK(PgOpenSetOurs)->Name("pg_openset/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PgOpenSetBaseline)->Name("pg_openset/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunInterleaved(argc, argv);
}
