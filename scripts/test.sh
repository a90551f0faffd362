#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first in build/ (or $BUILD_DIR), then the
# Windows build in build-win/ (or $WIN_BUILD_DIR, cross-built with MinGW-w64, its tests run under
# Wine), then again in build-asan/ (or $ASAN_BUILD_DIR), built by clang with AddressSanitizer and
# UBSan, where the fuzz targets' bounded runs join the suite. Arguments go to every ctest run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

build=${BUILD_DIR:-$top/build}
BUILD_DIR=$build "$top/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

win=${WIN_BUILD_DIR:-$top/build-win}
WIN_BUILD_DIR=$win "$top/scripts/build-windows.sh"
ctest --test-dir "$win" --output-on-failure -j "$(nproc)" "$@"

# g++'s build above holds the line on warnings; clang's extra ones are shown here, not fatal.
asan=${ASAN_BUILD_DIR:-$top/build-asan}
BUILD_DIR=$asan "$top/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DSCRUBWARDEN_WERROR=OFF \
  -DSCRUBWARDEN_SANITIZE=ON -DSCRUBWARDEN_FUZZ=ON
ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" "$@"
