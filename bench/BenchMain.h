#pragma once

#include <benchmark/benchmark.h>
#include <vector>

// Runs the registered benchmarks with their repetitions interleaved at random, unless the
// command line says otherwise, so that a slow moment of the machine falls on both sides of a pair.
inline int RunInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
