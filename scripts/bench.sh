#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (build-bench/, or $BUILD_DIR) and runs
# the comparison with the standard tools; its arguments go to scrubwarden_bench (--help lists them).
# `scripts/bench.sh micro [args]` runs the Google Benchmark of the inner loops instead,
# `scripts/bench.sh wine [ROUNDS]` the history button's registry deletion in a real Wine prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-bench}
"$top/scripts/deps.sh"
# Only the benchmark drives the window through XTest and counts the search's reads with strace.
missing=""
for pkg in libxtst-dev strace; do
  dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null | grep -qx installed || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
# The rows under Wine run the search of a Windows build (x86-64, Release) in a Wine prefix.
winbuild=${WIN_BENCH_BUILD_DIR:-$top/build-bench-win}
(cd "$top" && cmake --preset windows -B "$winbuild" -DCMAKE_BUILD_TYPE=Release \
  -DSCRUBWARDEN_BENCH=ON -DBUILD_TESTING=OFF >/dev/null)
cmake --build "$winbuild" --target scrubwarden_winesearch -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCRUBWARDEN_BENCH=ON \
  -DBUILD_TESTING=OFF -DSCRUBWARDEN_WINESEARCH="$winbuild/bench/scrubwarden_winesearch.exe" \
  >/dev/null
cmake --build "$build" --target scrubwarden scrubwarden_bench scrubwarden_microbench \
  scrubwarden_winebench -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
case "${1:-}" in
  micro) shift; exec "$build/bench/scrubwarden_microbench" "$@" ;;
  wine) shift; exec "$build/bench/scrubwarden_winebench" "$@" ;;
esac
exec "$build/bench/scrubwarden_bench" "$@"
