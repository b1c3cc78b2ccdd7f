#!/usr/bin/env bash
# Measures what headless runs cost in real time, for docs/performance.md: a
# long wait at the idle main menu, shots of a screen that does not change (the
# menu) and shots of one that does (the intro). Each is the best of five runs,
# in milliseconds of wall time. Usage: tools/measure-headless.sh [BUILD_DIR]
# (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
rally="$(realpath "${1:-build/default}")/rally/rally"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

to_menu='12000 text Ann
10 key Enter
10 key Space
1500 shot menu'

# Best wall time of five runs of script file $1, in ms.
best_ms() {
  local best="" start took
  for _ in 1 2 3 4 5; do
    rm -rf out
    start=$(date +%s%N)
    HEADLESS_SCRIPT="$1" HEADLESS_OUT=out "$rally" >/dev/null 2>&1 || true
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}

{ echo "$to_menu"; echo "10000000 shot later"; } >idle.script
{ echo "$to_menu"; for i in $(seq 1000); do echo "1 shot same$i"; done; echo "1 close"; } >same.script
{ echo "$to_menu"; echo "1 close"; } >none.script
{ for i in $(seq 200); do echo "50 shot intro$i"; done; echo "1 close"; } >changing.script
{ for i in $(seq 200); do echo "50 key x"; done; echo "1 close"; } >nochange.script

base=$(best_ms none.script)
echo "to the main menu and out, no extra shots: $base ms"
echo "10^7 ms idle at the main menu: $(best_ms idle.script) ms"
same=$(best_ms same.script)
echo "1000 shots of the unchanged menu: $((same - base)) ms beyond the run without them"
changing=$(best_ms changing.script)
plain=$(best_ms nochange.script)
echo "200 shots of the changing intro: $((changing - plain)) ms beyond the same run without them"
