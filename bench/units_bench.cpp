// Looking up units and converting values, beside a direct look-up in a plain map.

#include "intake/Units.h"
#include "units/UnitTable.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<std::wstring> kNames = {L"kg",        L"lb",       L"F",     L"Cubic m/h",
                                          L"BTU",       L"gal",      L"kmole", L"lb/h",
                                          L"kg/Cubic m", L"liter/min"};

void BM_RawMapLookup(benchmark::State& state) {
    // The same names and factors as the unit table, looked up by their exact spelling.
    std::map<std::wstring, double> factors;
    for (const UnitRecord& unit : UnitTable()) {
        factors.emplace(unit.name, unit.factor);
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto at = factors.find(kNames[i++ % kNames.size()]);
        benchmark::DoNotOptimize(at->second * 2.0);
    }
}

void BM_FindUnit(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindUnit(kNames[i++ % kNames.size()]));
    }
}

void BM_UserToInternal(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UserToInternal(kNames[i++ % kNames.size()], 2.0, 18.0, 1.0));
    }
}

BENCHMARK(BM_RawMapLookup);
BENCHMARK(BM_FindUnit);
BENCHMARK(BM_UserToInternal);

} // namespace

BENCHMARK_MAIN();
