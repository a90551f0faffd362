#!/usr/bin/env bash
# Installs what is missing, then cross-builds the Windows targets with MinGW-w64 for the widths
# asked: `x86_64` (the "windows" preset, in build-win/ or $WIN_BUILD_DIR), `i686` (the
# "windows-i686" preset, in build-win32/ or $WIN32_BUILD_DIR) or `both`, the default. The width
# is the first argument when it is one of these, else $WIN_ARCH; the other arguments go to each
# configure step. CMAKE_BUILD_PARALLEL_LEVEL caps the compiler jobs (default: one a processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${WIN_ARCH:-both}
case "${1:-}" in
  x86_64 | i686 | both)
    arch=$1
    shift
    ;;
esac
case "$arch" in
  x86_64 | i686 | both) ;;
  *)
    echo "usage: $0 [x86_64|i686|both] [configure arguments...]" >&2
    exit 2
    ;;
esac
"$top/scripts/deps.sh" windows
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cd "$top"

build() {  # preset, build directory, configure arguments
  local preset=$1 dir=$2
  shift 2
  cmake --preset "$preset" -B "$dir" -DSCRUBWARDEN_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

if [ "$arch" != i686 ]; then
  build windows "${WIN_BUILD_DIR:-$top/build-win}" "$@"
fi
if [ "$arch" != x86_64 ]; then
  build windows-i686 "${WIN32_BUILD_DIR:-$top/build-win32}" "$@"
fi
