#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick fonts-wine
  wine wine64
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis
  clang libclang-rt-14-dev
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  dpkg-dev file desktop-file-utils lintian appstream man-db groff-base
  findutils fd-find bleachbit
  fusefat exfat-fuse exfatprogs ntfs-3g dosfstools squashfs-tools xfsprogs btrfs-progs
)

installed() {
  dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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
