#!/usr/bin/env bash
# Installs the Debian 12 packages that a task needs, when any is missing.
# Usage: deps.sh [run] [windows] [test]; all three when none is named.
#   run      build and start the program (scripts/run.sh)
#   windows  cross-build the Windows programs and packages, run their tests under Wine
#            (scripts/build-windows.sh)
#   test     build and run the Linux tests, the sanitizer build and the benchmarks' library
# scripts/test.sh needs all three.
set -euo pipefail

run_packages=(
  cmake ninja-build g++
  qt6-base-dev libgl-dev
  fonts-wine
)
windows_packages=(
  cmake ninja-build python3 binutils
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis imagemagick
  googletest
  wine wine64 xvfb xauth xdotool fonts-wine
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick wine wine64
  clang libclang-rt-14-dev
  dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0
  dpkg-dev file desktop-file-utils lintian appstream man-db groff-base
  findutils fd-find bleachbit
  fusefat exfat-fuse exfatprogs ntfs-3g dosfstools squashfs-tools xfsprogs btrfs-progs
)

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(run windows test)
packages=()
windows=0
for set in "${sets[@]}"; do
  case "$set" in
    run) packages+=("${run_packages[@]}") ;;
    windows) packages+=("${windows_packages[@]}") windows=1 ;;
    test) packages+=("${test_packages[@]}") ;;
    *)
      echo "usage: $0 [run] [windows] [test]" >&2
      exit 2
      ;;
  esac
done

installed() {
  dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$windows" = 1 ] || exit 0

# 32-bit Wine runs the i686 Windows build's tests, from Debian's i386 packages; only where the
# kernel runs 32-bit programs: elsewhere it cannot start, and Debian's `wine` would then start
# nothing, 64-bit programs included.
if ! "$(dirname "$0")/runs-32bit.sh"; then
  if installed wine32:i386; then
    echo "warning: wine32:i386 is installed, but this kernel runs no 32-bit program:" \
      "wine starts nothing until it is removed (apt-get remove wine32:i386)" >&2
  fi
  exit 0
fi
installed wine32:i386 && exit 0
echo "Installing: wine32:i386"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends wine32:i386
