#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time from its committed corpus.
# A crash fails the run; its input is kept in build-fuzz/crashes/ to become a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/crashes
status=0
for target in build-fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    work=$(mktemp -d)
    corpus=fuzz/corpus/$name
    # A target without its committed corpus would start from nothing and reach little.
    if [ -z "$(ls -A "$corpus" 2>/dev/null)" ]; then
        echo "fuzz: $name has no corpus in $corpus"
        status=1
        rm -rf "$work"
        continue
    fi
    echo "fuzz: $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build-fuzz/crashes/"$name"- "$work" "$corpus" >build-fuzz/"$name".log 2>&1; then
        echo "fuzz: $name FAILED (see build-fuzz/$name.log)"
        tail -n 30 build-fuzz/"$name".log
        status=1
    fi
    rm -rf "$work"
done
exit $status
