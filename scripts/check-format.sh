#!/usr/bin/env bash
# Checks that every C++ source of the project matches its .clang-format; lists the files that
# do not and fails. Nothing is changed: `clang-format -i` on the listed files fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${#files[@]}" -eq 0 ]; then
    exit 0
fi
status=0
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "check-format: $file does not match .clang-format"
        status=1
    fi
done
exit $status
