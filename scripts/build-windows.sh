#!/usr/bin/env bash
# Installs what is missing, then cross-builds the Windows targets into build-win/ (or
# $WIN_BUILD_DIR) with MinGW-w64 (the "windows" preset of CMakePresets.json); extra arguments go
# to the configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build=${WIN_BUILD_DIR:-$top/build-win}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cd "$top"
cmake --preset windows -B "$build" -DSCRUBWARDEN_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
