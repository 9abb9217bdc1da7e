#!/usr/bin/env bash
# Installs what is needed, builds the host and its tool, and starts the host application on the
# sample project, which it creates on first start in $XDG_DATA_HOME/intake/sample
# (~/.local/share/intake/sample).
# Arguments go to the host: a project folder opens that project instead.
# Without a display the host runs its tour on Qt's offscreen platform: a sample project in a new
# temporary folder, the process, step and unit procedure editors driven through their windows,
# a picture of each form, and a report of what was created and where the pictures are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
# Only what runs: the host, the database tool and the library they load (tests and benchmarks
# are built by scripts/test.sh).
cmake --build --preset default -j"$(nproc)" --target intake-host intake-db
host=build/apps/intake-host/intake-host
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display: running the host's tour on the offscreen platform."
    exec env QT_QPA_PLATFORM=offscreen "$host" --tour "$@"
fi
exec "$host" "$@"
