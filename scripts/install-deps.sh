#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Intake need.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git
    libsqlcipher-dev libssl-dev sqlcipher sqlite3 libbz2-dev bzip2
    qt6-base-dev qt6-svg-dev libgl-dev libxkbcommon-dev fonts-dejavu-core
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth x11-apps xdotool imagemagick openbox poppler-utils librsvg2-bin shared-mime-info
    clang libclang-rt-14-dev clang-format
    units abiword
    libpq-dev postgresql
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
run=()
[ "$(id -u)" -eq 0 ] || run=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
