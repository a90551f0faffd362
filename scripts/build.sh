#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): RelWithDebInfo with the tests, unless the
# arguments (passed to the configure step) say otherwise. CMAKE_BUILD_PARALLEL_LEVEL caps the
# compiler jobs (default: one a processor); SCRUBWARDEN_TARGET builds that target alone.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRUBWARDEN_WERROR=$werror "$@" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${SCRUBWARDEN_TARGET:+--target "$SCRUBWARDEN_TARGET"}
