#!/usr/bin/env bash
# Installs what building and running need when it is missing, builds the program alone (Release,
# no tests) into build-release/ (or $BUILD_DIR), and starts it. CMAKE_BUILD_PARALLEL_LEVEL caps
# the compiler jobs (default: one a processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" run
build=${BUILD_DIR:-$top/build-release}
BUILD_DIR=$build "$top/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
exec "$build/src/scrubwarden"
