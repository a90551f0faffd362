#!/usr/bin/env bash
# The Debian package: builds it from the build tree with cpack, checks its control fields and
# files, lets Debian's own tools judge it (lintian on the package, appstreamcli on the software
# centres' entry, desktop-file-validate on the desktop entry, man on the manual page), unpacks it
# into a temporary root and checks that the executable's libraries resolve and that every library
# it links comes from a package it depends on.
# As root with CI=true or SCRUBWARDEN_INSTALL_TEST=1 it also installs the package on this machine
# with apt-get, starts /usr/bin/scrubwarden from it and removes the package again.
# Usage: deb_test.sh CPACK CPACK_CONFIG VERSION
set -euo pipefail
cpack=$1 config=$2 version=$3

work=$(mktemp -d)
installed_by_us=0
cleanup() {
  if [ "$installed_by_us" = 1 ]; then
    apt-get purge -y -qq -o DPkg::Lock::Timeout=120 scrubwarden >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Build the package.
"$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb="$work/out/scrubwarden_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; }
dpkg-deb --info "$deb"

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = scrubwarden ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Files: present, owned by root, the executable executable.
dpkg-deb --contents "$deb" >"$work/contents"
for path in usr/bin/scrubwarden usr/share/applications/scrubwarden.desktop \
  usr/share/icons/hicolor/32x32/apps/scrubwarden.png \
  usr/share/icons/hicolor/scalable/apps/scrubwarden.svg usr/share/doc/scrubwarden/README.md \
  usr/share/doc/scrubwarden/docs/images/main-window.png \
  usr/share/doc/scrubwarden/docs/images/about.png usr/share/doc/scrubwarden/copyright \
  usr/share/doc/scrubwarden/changelog.gz usr/share/man/man1/scrubwarden.1.gz \
  usr/share/metainfo/org.example.scrubwarden.metainfo.xml; do
  grep -q " \./$path\$" "$work/contents" || { cat "$work/contents" >&2; fail "no /$path"; }
done
if awk '$2 != "root/root"' "$work/contents" | grep .; then fail "entries not owned by root"; fi
grep -Eq '^-rwxr-xr-x .* \./usr/bin/scrubwarden$' "$work/contents" || fail "bin/scrubwarden mode"

# Debian's package checker: no error and no warning (an override would carry its reason in the
# package's own overrides file).
lintian --version
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian rejects the package"; }
if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
if grep -E '^.: .*hardening-' "$work/lintian.log"; then fail "lintian finds hardening missing"; fi

# Unpack and look at what an installation would hold.
root="$work/root"
dpkg-deb -x "$deb" "$root"
exe="$root/usr/bin/scrubwarden"

# Debian's hardening, on the program as shipped: the stack protector and fortified calls (their
# checking functions imported; the program does call fortifiable ones), full RELRO (the
# relocations made read-only, bound at start), a position-independent executable.
readelf -h "$exe" >"$work/header"
readelf -d "$exe" >"$work/dynamic"
readelf -lW "$exe" >"$work/segments"
readelf --dyn-syms -W "$exe" >"$work/symbols"
grep -q ' UND __stack_chk_fail' "$work/symbols" || fail "no stack protector (__stack_chk_fail)"
grep -Eq ' UND __[a-z_]+_chk(@|$)' "$work/symbols" ||
  fail "no fortified call (_FORTIFY_SOURCE): no __*_chk imported"
grep -q ' GNU_RELRO ' "$work/segments" || fail "no RELRO segment"
grep -Eq '\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) .*NOW' "$work/dynamic" || fail "no BIND_NOW (partial RELRO)"
grep -q 'Type: *DYN' "$work/header" && grep -Eq '\(FLAGS_1\) .*PIE' "$work/dynamic" ||
  fail "not a position-independent executable"
file -b "$root/usr/share/icons/hicolor/32x32/apps/scrubwarden.png" | grep -q '^PNG image data, 32 x 32,' ||
  fail "the 32x32 icon is not a 32x32 PNG"
file -b "$root/usr/share/icons/hicolor/scalable/apps/scrubwarden.svg" | grep -q '^SVG' ||
  fail "the scalable icon is not SVG"

desktop="$root/usr/share/applications/scrubwarden.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_name=$(entry Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not a program the package installs"
icon=$(entry Icon)
for f in "32x32/apps/$icon.png" "scalable/apps/$icon.svg"; do
  [ -f "$root/usr/share/icons/hicolor/$f" ] || fail "Icon=$icon: no hicolor/$f"
done

# The software centres' entry: valid without the network, and launching the desktop entry.
metainfo="$root/usr/share/metainfo/org.example.scrubwarden.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the installed tree"; }
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] || fail "the metainfo launches '$launchable'"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

# The manual page renders without a warning from groff, and says what the program is.
man_page="$root/usr/share/man/man1/scrubwarden.1.gz"
MANWIDTH=80 man --warnings --nh --nj -E UTF-8 -l "$man_page" >"$work/man.txt" 2>"$work/man.err" ||
  { cat "$work/man.err" >&2; fail "man cannot render the manual page"; }
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns about the manual page"; }
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS SIGNALS FILES; do
  grep -qx "$heading" "$work/man.txt" || fail "the manual page has no $heading section"
done
# The paragraph below NAME, joined, however the lines were broken.
name_line=$(awk '/^NAME$/ { named = 1; next } named && /^$/ { exit } named' "$work/man.txt" |
  tr -s ' \t\n' ' ')
case "$name_line" in
  *"scrubwarden - remove the browsing traces"*) ;;
  *) fail "the manual page's NAME line: '$name_line'" ;;
esac
grep -q "Scrubwarden $version" "$work/man.txt" || fail "the manual page is not of version $version"

# The copyright names the licence, the changelog is the project's NEWS.
grep -qx 'License: GPL-3+' "$root/usr/share/doc/scrubwarden/copyright" || fail "copyright: no GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$root/usr/share/doc/scrubwarden/copyright" ||
  fail "copyright does not point at the GPL-3 text"
zcat "$root/usr/share/doc/scrubwarden/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not $version"

# Every library resolves on this machine, and each one the executable links comes from a package
# named in Depends (that is what dpkg-shlibdeps must have found).
if ldd "$exe" | grep 'not found'; then fail "unresolved libraries"; fi
depends=" $(field Depends | sed 's/[,|]/\n/g' | sed 's/(.*)//; s/:.*//; s/ //g' | xargs) "
needed=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "the executable links no library"
for soname in $needed; do
  owners=$(dpkg -S "*/$soname" 2>/dev/null | sed 's|: /.*||' | tr ',' '\n' | sed 's/ //g; s/:.*//' |
    sort -u)
  found=0
  for p in $owners; do case "$depends" in *" $p "*) found=1 ;; esac; done
  [ "$found" = 1 ] || fail "links $soname (from: $owners) but Depends is:$depends"
done
echo "Depends:$depends"

# A real installation, only where this machine may be changed.
if [ "$(id -u)" != 0 ] || { [ "${CI:-}" != true ] && [ "${SCRUBWARDEN_INSTALL_TEST:-}" != 1 ]; }; then
  echo "Not installing the package (needs root and CI=true or SCRUBWARDEN_INSTALL_TEST=1)."
  exit 0
fi
if dpkg-query -W -f='${db:Status-Status}' scrubwarden 2>/dev/null | grep -qx installed; then
  fail "scrubwarden is already installed here; this test would remove it afterwards"
fi
[ ! -e /usr/bin/scrubwarden ] || fail "/usr/bin/scrubwarden exists and belongs to no package"

chmod 755 "$work" "$work/out" # apt reads the file as its own unprivileged user
installed_by_us=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
dpkg -L scrubwarden | grep -x /usr/bin/scrubwarden >/dev/null || fail "dpkg does not list /usr/bin/scrubwarden"
[ -x /usr/bin/scrubwarden ] || fail "/usr/bin/scrubwarden is not there"

# Start it with no display. A program that is still running after 5 s has started (timeout ends
# it: 124). Any other ending, 0 included, means the window did not stay up.
mkdir -m 700 "$work/xdg" "$work/home"
status=0
HOME="$work/home" XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=offscreen \
  timeout --kill-after=5 5 /usr/bin/scrubwarden </dev/null >"$work/run.log" 2>&1 || status=$?
case $status in
  124) echo "scrubwarden started and kept running" ;;
  *) cat "$work/run.log" >&2; fail "scrubwarden ended with status $status" ;;
esac

apt-get purge -y -qq -o DPkg::Lock::Timeout=120 scrubwarden >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not remove the package"; }
installed_by_us=0
[ ! -e /usr/bin/scrubwarden ] || fail "/usr/bin/scrubwarden is still there after removal"
echo "installed, started and removed"
