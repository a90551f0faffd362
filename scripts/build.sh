#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): every target, or only $SCRUBWARDEN_TARGET.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRUBWARDEN_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" ${SCRUBWARDEN_TARGET:+--target "$SCRUBWARDEN_TARGET"}
