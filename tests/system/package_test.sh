#!/usr/bin/env bash
# The Debian package: scripts/package.sh builds it; its control fields and file
# list are the expected ones, its programs are stripped and small, and lintian,
# appstreamcli and desktop-file-validate accept it. Then, in a clean Debian root
# (a minimal debootstrap of the machine's own Debian mirror, kept under
# build/clean-root/ so that later runs in this checkout reuse it), apt installs
# it; the installed programs run without a display or sound card; pacer, started
# through the launcher with a piped answer, stores the delay in the player's
# folder, where a headless rally shows it on the menu panel; apt removes it and
# nothing of it is left.
# Usage: package_test.sh SOURCE_DIR VERSION
set -u
. "$(dirname "$0")/menu_delay.sh"
. "$(dirname "$0")/clean_root.sh"
needs dpkg-deb=dpkg readelf=binutils lintian=lintian appstreamcli=appstream \
      desktop-file-validate=desktop-file-utils || exit 1
source="$(realpath "$1")"
version="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work="$(mktemp -d)"
trap 'clean_root_close && rm -rf --one-file-system "$work"' EXIT

deb="$("$source/scripts/package.sh" | tail -1)" && [ -f "$deb" ] || { echo "FAIL: scripts/package.sh made no package"; exit 1; }
echo "package: $deb"

# Control fields; the run-time dependencies come from the libraries' own symbols.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantropong ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for library in libsdl2-2.0-0 libpng16-16 libc6 libminiupnpc17 libnatpmp1 libqrencode4; do
  field Depends | grep -q "\b$library (>=" || fail "Depends lacks $library: $(field Depends)"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# The files, exactly (directories aside).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort >"$work/files"
{
  printf '/usr/games/%s\n' pacer rally vantropong
  printf '/usr/share/applications/%s\n' vantropong.desktop vantropong-pacer.desktop
  printf '/usr/share/doc/vantropong/%s\n' changelog.gz copyright
  for size in 16 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${size}x$size/apps/vantropong.png"; done
  echo /usr/share/icons/hicolor/scalable/apps/vantropong.svg
  printf '/usr/share/man/man6/%s.6.gz\n' pacer rally vantropong
  echo /usr/share/metainfo/io.github.vantropong.VantroPong.metainfo.xml
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files are not the expected ones"

dpkg-deb -x "$deb" "$work/unpacked"
bytes=0
for program in rally pacer; do
  readelf -S "$work/unpacked/usr/games/$program" | grep -qE '\.symtab|\.debug_' && fail "$program is not stripped"
  bytes=$((bytes + $(stat -c %s "$work/unpacked/usr/games/$program")))
done
[ "$bytes" -lt $((2 * 1024 * 1024)) ] || fail "the programs take $bytes bytes, not under 2 MB"
echo "installed programs: $bytes bytes"

lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/"*.xml || fail "appstreamcli rejects the metainfo"
desktop-file-validate "$work/unpacked/usr/share/applications/"*.desktop || fail "desktop-file-validate rejects an entry"

if [ "$(id -u)" != 0 ]; then
  echo "skipped: the clean-root install needs root (chroot, mounts)"
  [ "$failures" = 0 ] && exit 77
  exit 1
fi

# The clean root, from the cache or made once; without the package mirror the
# rest is skipped (clean_root.sh), the package's own checks above still count.
mirror_or_skip() {
  [ "$1" = 77 ] && [ "$failures" = 0 ] && exit 77
  exit 1
}
clean_root_open "$source" "$work" || mirror_or_skip $?
cp "$deb" "$root/tmp/vantropong.deb"
clean_root_apt install -y -qq --no-install-recommends /tmp/vantropong.deb || {
  status=$?
  [ "$status" = 77 ] && mirror_or_skip 77
  echo "FAIL: apt-get cannot install the package in a clean root"
  exit 1
}

[ "$(inside rally --version)" = "rally (VantroPong 3.2) $version" ] || fail "rally --version says '$(inside rally --version)'"
inside rally >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] || fail "rally without a display: status $status, '$(cat "$work/err")'"
echo "without a display or sound card: $(cat "$work/err")"

echo 250 | inside vantropong pacer >/dev/null
folder="$root/root/.local/share/vantropong"
delay_file_holds "$folder/delay.txt" 250 || fail "pacer through the launcher stored no 250 in $folder"

# The menu panel in the clean root is the one the same build draws here with
# the same delay.
write_menu_script "$root/tmp/menu.script"
inside HEADLESS_SCRIPT=/tmp/menu.script HEADLESS_OUT=/tmp/out vantropong >/dev/null 2>&1
[ -f "$root/tmp/out/menu.png" ] || fail "the headless rally in the clean root made no menu shot"
mkdir "$work/reference"
why="$(menu_shows_delay "$root/tmp/out/menu.png" "$source/build/package/rally/rally" 250 "$work/reference")" ||
  fail "rally in the clean root: $why"

inside apt-get purge -y -qq vantropong >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get cannot remove the package"; }
inside dpkg-query -W -f='${Status}' vantropong 2>/dev/null | grep -q 'install ok' && fail "the package is still installed"
while read -r file; do
  [ ! -e "$root$file" ] || fail "left after removal: $file"
done <"$work/files"
[ "$failures" = 0 ] && echo "package test passed"
exit $((failures > 0))
