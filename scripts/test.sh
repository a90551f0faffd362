#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first in build/ (or $BUILD_DIR), then the
# Windows builds, cross-built with MinGW-w64, their tests run under Wine of their width: 64-bit in
# build-win/ (or $WIN_BUILD_DIR), 32-bit in build-win32/ (or $WIN32_BUILD_DIR); then again in
# build-asan/ (or $ASAN_BUILD_DIR), built by clang with AddressSanitizer and UBSan, where the fuzz
# targets' bounded runs join the suite; last in build-tsan/ (or $TSAN_BUILD_DIR), the tests that run
# threads built by clang with ThreadSanitizer. Arguments go to every ctest run.
# CMAKE_BUILD_PARALLEL_LEVEL caps the compiler jobs, CTEST_PARALLEL_LEVEL the tests run at once
# (default: one a processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

build=${BUILD_DIR:-$top/build}
BUILD_DIR=$build "$top/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"

# Each Windows width: its build, then its tests under Wine of that width.
for arch in x86_64 i686; do
  win=${WIN_BUILD_DIR:-$top/build-win}
  [ $arch = i686 ] && win=${WIN32_BUILD_DIR:-$top/build-win32}
  started=$SECONDS
  WIN_BUILD_DIR=$win WIN32_BUILD_DIR=$win "$top/scripts/build-windows.sh" $arch
  built=$SECONDS
  ctest --test-dir "$win" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
  echo "Windows $arch: built in $((built - started)) s, tested in $((SECONDS - built)) s"
done

# g++'s build above holds the line on warnings; clang's extra ones are shown here, not fatal.
asan=${ASAN_BUILD_DIR:-$top/build-asan}
BUILD_DIR=$asan "$top/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DSCRUBWARDEN_WERROR=OFF \
  -DSCRUBWARDEN_SANITIZE=ON -DSCRUBWARDEN_FUZZ=ON
ctest --test-dir "$asan" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"

# The tests whose code runs threads: the read-ahead and the searches it serves, the listing scopes,
# the fault and race tests, the deletion of a large directory on two threads and the replaced file
# let go on its own. Only their binary is built, without the views.
tsan=${TSAN_BUILD_DIR:-$top/build-tsan}
BUILD_DIR=$tsan SCRUBWARDEN_TARGET=logic_tests "$top/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ \
  -DSCRUBWARDEN_WERROR=OFF -DSCRUBWARDEN_BUILD_GUI=OFF -DSCRUBWARDEN_SANITIZE_THREADS=ON
threaded='ReadAhead|ProfileSearch|ListingScopes|Faults|LinkSwaps|Race|OtherUsersProfile|HostileTree'
threaded+='|LargeDirectory|Descriptors|DeletionWay'
ctest --test-dir "$tsan" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" -R "$threaded" "$@"
