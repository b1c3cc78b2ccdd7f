#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives both programs, the launcher, the
# desktop entries, the icons, the metainfo and the man pages, and the installed
# programs run.
# Usage: install_test.sh BUILD_DIR
set -eu
. "$(dirname "$0")/needs.sh"
needs man=man-db || exit 1
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/rally bin/pacer bin/vantropong share/applications/vantropong.desktop \
         share/applications/vantropong-pacer.desktop share/metainfo/io.github.vantropong.VantroPong.metainfo.xml \
         share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/vantropong.png \
         share/icons/hicolor/scalable/apps/vantropong.svg share/man/man6/{rally,pacer,vantropong}.6.gz; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
[ ! -e "$prefix/share/doc/vantropong/copyright" ] || { echo "the Debian package's copyright file is installed outside the package"; exit 1; }
grep -q '^Categories=Game;ActionGame;$' "$prefix/share/applications/vantropong.desktop"
grep -q '^Exec=vantropong$' "$prefix/share/applications/vantropong.desktop"
grep -q '^Exec=vantropong pacer$' "$prefix/share/applications/vantropong-pacer.desktop"
"$prefix/bin/rally" --version | grep -q '3.2'
"$prefix/bin/pacer" --help | grep -q 'delay'
folder="$(mktemp -d)"
(cd "$folder" && echo 250 | "$prefix/bin/pacer" >/dev/null && [ "$(od -An -tu1 delay.txt | tr -s ' ')" = " 50 53 48 13 10" ])
rm -rf "$folder"
man -l "$prefix/share/man/man6/rally.6.gz" 2>/dev/null | grep -q HEADLESS_SCRIPT ||
  { echo "the installed rally(6) does not read as a man page"; exit 1; }
echo "install test passed"
