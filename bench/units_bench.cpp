// Looking up units and converting values, each beside the fairest plain-code baseline: a
// case-blind std::unordered_map of the same names (hash and equality fold ASCII letters, no
// copy of the name per lookup).
//
//   BM_FindUnit/ours             FindUnit
//   BM_FindUnit/baseline         find in that map
//   BM_UserToInternal/ours       UserToInternal with m = 18, v = 1
//   BM_UserToInternal/baseline   find in that map, then scale, offset and the basis step
//
// Repetitions of all benchmarks are interleaved at random (main below) and reported as medians.

#include "BenchMain.h"
#include "intake/Units.h"
#include "units/UnitTable.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Written in other cases than the table's, so that the lookups have to ignore case.
const std::vector<std::wstring> kNames = {L"KG",  L"lb",    L"f",    L"cubic m/h",  L"BTU",
                                          L"Gal", L"kmole", L"LB/H", L"kg/cubic M", L"liter/min"};

wchar_t Folded(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

struct CCaseBlindHash {
    size_t operator()(const std::wstring& name) const {
        uint64_t hash = 14695981039346656037ull;
        for (const wchar_t c : name) {
            hash = (hash ^ static_cast<uint32_t>(Folded(c))) * 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    }
};

struct CCaseBlindEqual {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (Folded(a[i]) != Folded(b[i])) {
                return false;
            }
        }
        return true;
    }
};

using CCaseBlindMap = std::unordered_map<std::wstring, int, CCaseBlindHash, CCaseBlindEqual>;

const CCaseBlindMap& Baseline() {
    static const CCaseBlindMap map = [] {
        CCaseBlindMap made;
        const auto table = UnitTable();
        for (int i = 0; i < UnitCount; ++i) {
            made.emplace(table[static_cast<size_t>(i)].name, i);
        }
        return made;
    }();
    return map;
}

void BM_FindUnitOurs(benchmark::State& state) {
    state.SetLabel("FindUnit vs a case-blind unordered_map of the same names");
    state.counters["goal"] = 1.2;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindUnit(kNames[i++ % kNames.size()]));
    }
}

void BM_FindUnitBaseline(benchmark::State& state) {
    const CCaseBlindMap& map = Baseline();
    size_t i = 0;
    for (auto _ : state) {
        const auto at = map.find(kNames[i++ % kNames.size()]);
        benchmark::DoNotOptimize(at == map.end() ? -1 : at->second);
    }
}

void BM_UserToInternalOurs(benchmark::State& state) {
    state.SetLabel("UserToInternal vs that map plus the arithmetic");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UserToInternal(kNames[i++ % kNames.size()], 2.0, 18.0, 1.0));
    }
}

void BM_UserToInternalBaseline(benchmark::State& state) {
    const CCaseBlindMap& map = Baseline();
    const auto table = UnitTable();
    const double m = 18.0, v = 1.0;
    size_t i = 0;
    for (auto _ : state) {
        const auto at = map.find(kNames[i++ % kNames.size()]);
        double x = 2.0;
        if (at != map.end()) {
            const UnitRecord& row = table[static_cast<size_t>(at->second)];
            x = row.factor * x + row.offset;
            switch (row.basis) {
            case UnitBasis::MassBased:
                x /= m;
                break;
            case UnitBasis::VolumeBased:
                x *= v;
                break;
            case UnitBasis::PerMass:
                x *= m;
                break;
            case UnitBasis::PerVolume:
                x /= v;
                break;
            case UnitBasis::Plain:
                break;
            }
        }
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(BM_FindUnitOurs)->Name("BM_FindUnit/ours")->ReportAggregatesOnly(true);
BENCHMARK(BM_FindUnitBaseline)->Name("BM_FindUnit/baseline")->ReportAggregatesOnly(true);
BENCHMARK(BM_UserToInternalOurs)->Name("BM_UserToInternal/ours")->ReportAggregatesOnly(true);
BENCHMARK(BM_UserToInternalBaseline)
    ->Name("BM_UserToInternal/baseline")
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return RunInterleaved(argc, argv);
}
