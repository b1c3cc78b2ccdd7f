#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives both programs, the desktop entry,
# the icon and the man pages, and the installed programs run.
# Usage: install_test.sh BUILD_DIR
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/rally bin/pacer share/applications/vantropong.desktop \
         share/icons/hicolor/64x64/apps/vantropong.png share/man/man6/rally.6 share/man/man6/pacer.6; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Categories=Game;ActionGame;$' "$prefix/share/applications/vantropong.desktop"
grep -q '^Exec=rally$' "$prefix/share/applications/vantropong.desktop"
"$prefix/bin/rally" --version | grep -q '3.2'
"$prefix/bin/pacer" --help | grep -q 'delay'
folder="$(mktemp -d)"
(cd "$folder" && echo 250 | "$prefix/bin/pacer" >/dev/null && [ "$(od -An -tu1 delay.txt | tr -s ' ')" = " 50 53 48 13 10" ])
rm -rf "$folder"
if command -v man >/dev/null; then man -l "$prefix/share/man/man6/rally.6" 2>/dev/null | grep -q HEADLESS_SCRIPT; fi
echo "install test passed"
