#!/usr/bin/env bash
# Measures the player's path, for docs/performance.md: scripts/play.sh in a
# fresh clone, on a machine that already has the packages, started from a
# player's folder on a virtual X display (Xvfb) - the time from the command to
# the first picture in the window, once with the build to do and once with it
# done - and the size the Debian package's programs take once installed.
# Usage: tools/measure_play.sh [BUILD_DIR] (its window_probe; default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/system/xvfb.sh
probe="$(realpath "${1:-build/default}")/tests/window_probe"
work="$(mktemp -d)"
xvfb=""
pid=""
trap '[ -z "$pid" ] || kill -- -$pid 2>/dev/null; [ -z "$xvfb" ] || kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
git clone -q . "$work/clone"
mkdir "$work/player"

start_xvfb
export DISPLAY="$display" SDL_AUDIODRIVER=dummy

for run in "with the build to do" "with the build done"; do
  start_ns=$(date +%s%N)
  (cd "$work/player" && exec setsid "$work/clone/scripts/play.sh" >/dev/null 2>&1) &
  pid=$!
  "$probe" find VantroPong 300 >/dev/null
  echo "scripts/play.sh $run: $("$probe" first-picture VantroPong "$start_ns")"
  kill -- -"$pid" 2>/dev/null || kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done

deb="$(scripts/package.sh | tail -1)"
dpkg-deb -x "$deb" "$work/unpacked"
echo "installed programs (stripped rally + pacer): $(du -cb "$work/unpacked/usr/games/"{rally,pacer} | tail -1 | cut -f1) bytes"
echo "package: $(stat -c %s "$deb") bytes, Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB"
