#!/usr/bin/env bash
# Measures the game as a user runs it, for docs/performance.md: in a real window
# on a virtual X display (Xvfb) - time from start to the first picture, processor
# use while idle at the main menu and during a match (from /proc over 10 s), key
# to changed picture, peak memory, and the game's own pace from its pacing log
# (tools/pace_report.py: the start-up title wipe, the wipe before the match and
# the match's frames) - and the headless mode's speed over a whole one-player
# match. Usage: tools/measure.sh [BUILD_DIR] (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/system/xvfb.sh
tools="$(pwd)/tools"
build="$(realpath "${1:-build/default}")"
rally="$build/rally/rally"
probe="$build/tests/window_probe"
work="$(mktemp -d)"
trap '[ -z "$pid" ] || kill $pid 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
pid=""
cd "$work"

start_xvfb
export DISPLAY="$display" SDL_AUDIODRIVER=dummy

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Processor use of process $1 over $2 seconds, in % of one core.
cpu_over() {
  local before after
  before=$(cpu_ticks "$1"); sleep "$2"; after=$(cpu_ticks "$1")
  echo "scale=1; 100 * ($after - $before) / ($ticks_per_second * $2)" | bc
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
start_ns=$(date +%s%N)
RALLY_PACE_LOG="$work/pace.log" "$rally" >/dev/null 2>&1 &
pid=$!
"$probe" first-picture VantroPong "$start_ns"
sleep 12
window=$("$probe" find VantroPong 5)
xdotool windowfocus "$window" 2>/dev/null || true
xdotool type --delay 60 Ada; xdotool key Return; sleep 0.3; xdotool key space; sleep 2
echo "idle at the main menu: $(cpu_over "$pid" 10) % of a core"
"$probe" latency "$window" 20
xdotool key Up Up Up Up Up Up Up Up; sleep 0.5   # back to One Player, whatever the presses left
xdotool key Home; sleep 0.2
# One Player; keep serving so that the match goes on for the whole measurement.
xdotool key Return; sleep 1.5
( for _ in $(seq 12); do xdotool key space; sleep 1; done ) &
server=$!
sleep 0.5
echo "during a one-player match: $(cpu_over "$pid" 10) % of a core"
wait $server
echo "peak memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")"
# Closed as a player closes it, so that the game writes out its pacing log.
"$probe" close "$window" || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
pid=""
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
"$tools/pace_report.py" "$work/pace.log" | sed 's/^/pace: /'

# Headless: a whole one-player match (the computer wins it while the player's
# paddle stays put), keys for every serve and the end screen.
{
  echo "12000 text Ada"; echo "10 key Enter"; echo "10 key Space"; echo "2000 key Enter"
  for _ in $(seq 12); do echo "6000 key Space"; done
  echo "1000 key Escape"; echo "500 key Escape"; echo "500 key Space"
} >match.script
started=$(date +%s%N)
HEADLESS_SCRIPT=match.script HEADLESS_OUT=out "$rally" >/dev/null 2>&1 || true
ended=$(date +%s%N)
virtual_ms=$(tail -1 out/events.log | cut -d' ' -f1)
wall_ms=$(( (ended - started) / 1000000 ))
echo "headless: $virtual_ms ms of virtual time in $wall_ms ms of wall time ($(echo "scale=0; $virtual_ms / $wall_ms" | bc) times real time)"
grep -c "tone" out/events.log | sed 's/^/headless: tones played: /'
