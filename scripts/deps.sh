#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick fonts-wine
  wine wine64 wine32:i386
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nsis
  clang libclang-rt-14-dev
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  dpkg-dev file desktop-file-utils lintian appstream man-db groff-base
  findutils fd-find bleachbit
)

# 32-bit Wine (wine32:i386) runs the i686 Windows build's tests: Debian's i386 packages first.
foreign_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  foreign_i386=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ $foreign_i386 -eq 1 ]; then
  echo "Adding the i386 architecture (32-bit Wine)"
  $sudo dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
