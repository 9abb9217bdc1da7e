#!/usr/bin/env bash
# Installs what is needed, checks every source against .clang-format, builds with every core and
# runs every test: the suite, the suite again built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (float-to-integer casts included), and each fuzz target for a
# bounded time from its corpus. INTAKE_QUICK=1 runs the first part only. Both suites run the
# server cases against a throw-away database cluster (scripts/pg-cluster.sh), stopped and
# removed at the end whatever the outcome.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/check-format.sh

eval "$(bash scripts/pg-cluster.sh start)"
trap 'bash scripts/pg-cluster.sh stop "$INTAKE_PG_DIR"' EXIT

cmake --preset default
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

if [ "${INTAKE_QUICK:-0}" = 1 ]; then
    exit 0
fi

echo "== sanitizers"
# Built with clang, whose UndefinedBehaviorSanitizer also checks float-to-integer casts.
cmake --preset clang-sanitize
cmake --build --preset clang-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions="$PWD/.ci/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset clang-sanitize -j"$jobs"

echo "== fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash fuzz/run.sh
