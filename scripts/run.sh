#!/usr/bin/env bash
# Installs what is needed, builds, creates the sample project and starts the host application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
exec build/apps/intake-host/intake-host "$@"
