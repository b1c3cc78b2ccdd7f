#!/usr/bin/env bash
# Measures the Windows game under Wine, for docs/performance.md: in a real
# window on a virtual X display (Xvfb), the title wipe's duration and the
# processor use while idle at the main menu (from /proc over 10 s, the game's
# process and the wineserver apart), and the sizes of the stripped programs.
# These are Wine's figures on this machine, not Windows' own.
# Usage: tools/measure-windows.sh [CROSS_BUILD_DIR] (default build/windows-cross),
# after scripts/windows.sh and a native build (for the window probe).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
cross="$(realpath "${1:-build/windows-cross}")"
probe="$root/build/default/tests/window_probe"
work="$(mktemp -d)"
pid=""
xvfb=""
source tests/windows/wine_env.sh
source tests/system/xvfb.sh
start_wine "$root/build/wine" "$work/home"
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; stop_wine; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

start_xvfb
export DISPLAY="$display"

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The wineserver of our prefix: it works in a folder named after the prefix's
# device and inode.
our_wineserver() {
  local folder candidate
  folder="server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))"
  for candidate in $(pgrep -x 'wineserver(64)?'); do
    [ "$(basename "$(readlink "/proc/$candidate/cwd")")" = "$folder" ] && { echo "$candidate"; return; }
  done
}

wine "$cross/rally/rally.exe" >/dev/null 2>&1 &
pid=$!
"$probe" find VantroPong 30 >/dev/null
sleep 12
window=$("$probe" find VantroPong 5)   # the window may be made anew while it opens
xdotool windowfocus "$window" 2>/dev/null || true
xdotool type --delay 60 Ada; xdotool key Return; sleep 0.5
"$probe" wipe "$window" &
timer=$!
sleep 0.3
xdotool key space
wait $timer
sleep 2
server=$(our_wineserver)
game_before=$(cpu_ticks "$pid"); server_before=$([ -n "$server" ] && cpu_ticks "$server" || echo 0)
sleep 10
game_after=$(cpu_ticks "$pid"); server_after=$([ -n "$server" ] && cpu_ticks "$server" || echo 0)
echo "idle at the main menu: game $(echo "scale=1; 100 * ($game_after - $game_before) / ($ticks_per_second * 10)" | bc) % of a core," \
     "wineserver $(echo "scale=1; 100 * ($server_after - $server_before) / ($ticks_per_second * 10)" | bc) %"
echo "sizes: rally.exe $(stat -c %s "$cross/rally/rally.exe") bytes, pacer.exe $(stat -c %s "$cross/pacer/pacer.exe") bytes"
