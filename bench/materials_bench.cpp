// Loading every material into the material service (CMaterialSet::OpenSet: the listing, then one
// common row and up to sixteen keyed property reads per material through the shared record
// sets) beside a raw baseline that reads the same rows with one prepared join in a single pass
// and fills the same entries. Each size gets its own generated materials database.
//
// Counters: us_per_material, and x_raw, the ratio of OpenSet's time to the baseline's at the
// same size. The complexity fits (BigO, RMS) show how each grows with the count.

#include "IntakeSchema.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "intake/Text.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

// A materials database of `count` materials. Every material has properties 30, 466, 467 and
// 468; every third also 22, every fourth the eleven text properties; and every material two
// properties the service does not read, so the table holds more than is loaded.
class CGeneratedMaterials {
public:
    explicit CGeneratedMaterials(int count) {
        m_path = (std::filesystem::temp_directory_path() /
                  ("intake-materials-bench-" + std::to_string(::getpid()) + "-" +
                   std::to_string(count) + ".db"))
                     .string();
        std::filesystem::remove(m_path);
        const std::wstring path = intake::FromUtf8(m_path);
        intake::CreateBlankDatabase(intake::SchemaKind::Materials, path, L"");
        intake::CDatabase db;
        db.OpenFile(path, L"");
        const std::wstring n = std::to_wstring(count);
        db.Execute(
            L"BEGIN;"
            L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            n +
            L") INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, Alias, "
            L"AvailablePressure, AvailablePressureUOM, AvailableTemperature, "
            L"AvailableTemperatureUOM, CASCode, Class, Comments, CompanyCode, Cost, CostUOM, "
            L"DataSource, Description, MSDSCode, PurchasingCode, SafetyNote, SAPCode, WhoEntered)"
            L" SELECT i, 'MATERIAL ' || i, 1 + i % 5, 'M' || i, 1, 'atm', 25, 'C', i || '-00-0', "
            L"'Solvent', 'Generated for the benchmark', 'CC' || i, i * 0.01, 'USD/kg', NULL, "
            L"'Material number ' || i, 'MSDS-' || i, 'PC-' || i, 'Handle with care', 'SAP-' || i,"
            L" 'bench' FROM n;"
            L"INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, DoubleValue, "
            L"ValueUOM, TextValue) "
            L"SELECT MaterialID, 30, NULL, NULL, 'C' || MaterialID || 'H' FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 466, 18 + MaterialID % 200, NULL, NULL FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 467, 300 + MaterialID % 100, 'K', NULL FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 468, 800 + MaterialID % 300, 'kg/Cubic m', NULL FROM "
            L"KZMaterial "
            L"UNION ALL SELECT MaterialID, 22, MaterialID % 7 + 0.5, 'stages', NULL FROM "
            L"KZMaterial WHERE MaterialID % 3 = 0 "
            L"UNION ALL SELECT MaterialID, p.id, NULL, NULL, 'text ' || p.id FROM KZMaterial, "
            L"(SELECT 4 AS id UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION "
            L"SELECT 3 UNION SELECT 13 UNION SELECT 9 UNION SELECT 10 UNION SELECT 11 UNION "
            L"SELECT 12) AS p WHERE MaterialID % 4 = 0 "
            L"UNION ALL SELECT MaterialID, 100, 1, 'x', NULL FROM KZMaterial "
            L"UNION ALL SELECT MaterialID, 101, 2, 'y', NULL FROM KZMaterial;"
            L"COMMIT;");
    }
    ~CGeneratedMaterials() { std::filesystem::remove(m_path); }
    CGeneratedMaterials(const CGeneratedMaterials&) = delete;
    CGeneratedMaterials& operator=(const CGeneratedMaterials&) = delete;

    std::wstring Path() const { return intake::FromUtf8(m_path); }

private:
    std::string m_path;
};

CGeneratedMaterials& Materials(int count) {
    static std::map<int, std::unique_ptr<CGeneratedMaterials>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<CGeneratedMaterials>(count);
    }
    return *slot;
}

// The host that hands out the materials database; main-host mode.
class CBenchHost {
public:
    explicit CBenchHost(const std::wstring& path) {
        m_app.MaterialsDBFile = path;
        m_previousApp = HostApp::Install(&m_app);
        m_previousManager = CSessionHubMngr::Install(&m_manager);
    }
    ~CBenchHost() {
        CMaterialSet::Instance()->Destroy();
        HostApp::Install(m_previousApp);
        CSessionHubMngr::Install(m_previousManager);
    }

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };
    HostApp m_app;
    CManager m_manager;
    HostApp* m_previousApp = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};

std::map<int, double>& RawSeconds() {
    static std::map<int, double> seconds;
    return seconds;
}

std::wstring Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? intake::FromUtf8(
                      {text, static_cast<size_t>(sqlite3_column_bytes(statement, column))})
                : std::wstring();
}

double Number(sqlite3_stmt* statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL
               ? NullDouble
               : sqlite3_column_double(statement, column);
}

const wchar_t* TypeName(int typeID) {
    static const wchar_t* names[] = {L"",     L"PureComp", L"Mixture",
                                     L"Cell", L"Utility",  L"Pseudocomponent"};
    return typeID >= 1 && typeID <= 5 ? names[typeID] : L"";
}

// The same entries from one prepared join, stepped once over every material and its property
// rows; rows of properties the service does not read are skipped.
std::vector<CMaterialSetSubClass> LoadRaw(sqlite3* db) {
    static const char* sql =
        "SELECT m.MaterialID, Alias, AvailablePressure, AvailableTemperature, Class, Cost, "
        "CostUOM, DataSource, Description, MaterialName, MaterialTypeID, AvailablePressureUOM, "
        "SafetyNote, AvailableTemperatureUOM, WhoEntered, CASCode, Comments, CompanyCode, "
        "MSDSCode, PurchasingCode, SAPCode, p.MaterialPropertyID, p.DoubleValue, p.ValueUOM, "
        "p.TextValue FROM KZMaterial AS m LEFT JOIN ActualMaterialProperty AS p "
        "ON p.MaterialID = m.MaterialID ORDER BY m.MaterialID";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::vector<CMaterialSetSubClass> entries;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int32_t id = sqlite3_column_int(statement, 0);
        if (entries.empty() || entries.back().MaterialID != id) {
            CMaterialSetSubClass& e = entries.emplace_back();
            e.MaterialID = id;
            e.Alias = Text(statement, 1);
            e.AvailablePressure = Number(statement, 2);
            e.AvailableTemperature = Number(statement, 3);
            e.Class = Text(statement, 4);
            e.Cost = Number(statement, 5);
            e.CostUOM = Text(statement, 6);
            e.DataSource = Text(statement, 7);
            e.Description = Text(statement, 8);
            e.MaterialName = Text(statement, 9);
            e.MaterialType = TypeName(sqlite3_column_int(statement, 10));
            e.AvailablePressureUOM = Text(statement, 11);
            e.SafetyNote = Text(statement, 12);
            e.AvailableTemperatureUOM = Text(statement, 13);
            e.WhoEntered = Text(statement, 14);
            e.CASCode = Text(statement, 15);
            e.Comments = Text(statement, 16);
            e.CompanyCode = Text(statement, 17);
            e.MSDSCode = Text(statement, 18);
            e.PurchasingCode = Text(statement, 19);
            e.SAPCode = Text(statement, 20);
        }
        if (sqlite3_column_type(statement, 21) == SQLITE_NULL) {
            continue;
        }
        CMaterialSetSubClass& e = entries.back();
        switch (sqlite3_column_int(statement, 21)) {
        case 30:
            e.Prop30Text = Text(statement, 24);
            break;
        case 4:
            e.Prop4Text = Text(statement, 24);
            break;
        case 5:
            e.Prop5Text = Text(statement, 24);
            break;
        case 6:
            e.Prop6Text = Text(statement, 24);
            break;
        case 7:
            e.Prop7Text = Text(statement, 24);
            break;
        case 8:
            e.Prop8Text = Text(statement, 24);
            break;
        case 3:
            e.Prop3Text = Text(statement, 24);
            break;
        case 13:
            e.Prop13Text = Text(statement, 24);
            break;
        case 9:
            e.Prop9Text = Text(statement, 24);
            break;
        case 10:
            e.Prop10Text = Text(statement, 24);
            break;
        case 11:
            e.Prop11Text = Text(statement, 24);
            break;
        case 12:
            e.Prop12Text = Text(statement, 24);
            break;
        case 467:
            e.Prop467Value = Number(statement, 22);
            e.Prop467UOM = Text(statement, 23);
            break;
        case 466:
            e.Prop466Value = Number(statement, 22);
            break;
        case 22:
            e.Prop22UOM = Text(statement, 23);
            e.Prop22Integer = static_cast<int32_t>(Number(statement, 22));
            break;
        case 468:
            e.Prop468Value = Number(statement, 22);
            e.Prop468UOM = Text(statement, 23);
            break;
        }
    }
    sqlite3_finalize(statement);
    return entries;
}

void BM_RawJoin(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    intake::CDatabase db;
    db.OpenFile(Materials(count).Path(), L"");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto entries = LoadRaw(db.Handle());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (static_cast<int>(entries.size()) != count) {
            state.SkipWithError("the join did not give every material");
        }
        benchmark::DoNotOptimize(entries.data());
    }
    const double perIteration = seconds / static_cast<double>(state.iterations());
    RawSeconds()[count] = perIteration;
    state.counters["us_per_material"] = perIteration * 1e6 / count;
    state.SetComplexityN(count);
}

void BM_MaterialSetOpenSet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CBenchHost host(Materials(count).Path());
    CMaterialSet* service = CMaterialSet::Instance();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = service->OpenSet(-1, L"");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded || service->Entries().Count() != count) {
            state.SkipWithError("OpenSet did not load every material");
        }
        state.PauseTiming();
        service->CloseSet();
        state.ResumeTiming();
    }
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_material"] = perIteration * 1e6 / count;
    if (const auto raw = RawSeconds().find(count); raw != RawSeconds().end()) {
        state.counters["x_raw"] = perIteration / raw->second;
    }
    state.SetComplexityN(count);
}

BENCHMARK(BM_RawJoin)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_MaterialSetOpenSet)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
