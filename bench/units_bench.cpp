// Looking up units and converting values, beside a direct look-up in a plain map.

#include "intake/Units.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<std::wstring> kNames = {L"kg",        L"lb",       L"F",     L"Cubic m/h",
                                          L"BTU",       L"gal",      L"kmole", L"lb/h",
                                          L"kg/Cubic m", L"liter/min"};

void BM_RawMapLookup(benchmark::State& state) {
    std::map<std::wstring, double> factors;
    for (size_t i = 0; i < kNames.size(); ++i) {
        factors.emplace(kNames[i], 1.0 + static_cast<double>(i));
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
