#!/usr/bin/env bash
# scripts/play.sh as a player uses it: in a fresh clone of the committed tree,
# started from a folder of the player's own. The build is the lean one (only
# the two programs); rally reads that folder's delay.txt and shows it on the
# menu panel; "pacer" runs pacer there; arguments pass through; the clone gains
# no untracked files and the player's folder nothing but what pacer stores.
# Usage: play_test.sh SOURCE_DIR
set -u
. "$(dirname "$0")/menu_delay.sh"
. "$(dirname "$0")/needs.sh"
needs git=git || exit 1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
clone="$work/clone"
git clone -q "$1" "$clone" || { echo "FAIL: cannot clone $1"; exit 1; }
mkdir "$work/player" "$work/other"
printf '250\r\n' >"$work/player/delay.txt"
write_menu_script "$work/menu.script"

start=$(date +%s)
(cd "$work/player" && HEADLESS_SCRIPT="$work/menu.script" HEADLESS_OUT="$work/out" "$clone/scripts/play.sh") >"$work/play.log" 2>&1
status=$?
echo "play.sh: build and headless run in $(($(date +%s) - start)) s"
[ "$status" = 3 ] || { tail -20 "$work/play.log"; fail "play.sh ended with status $status, not 3 (the script ran out at the menu)"; }
built="$clone/build/release"
grep -q '^RALLY_TESTS:BOOL=OFF$' "$built/CMakeCache.txt" || fail "the build has the tests on"
[ -z "$(find "$built" -type f -name '*_tests' -o -type f -name 'rally_bench')" ] || fail "tests or benchmarks were built"

# The panel shows the delay of the player's folder: the shot is the one the
# same build draws in a folder with that delay.
mkdir "$work/reference"
why="$(menu_shows_delay "$work/out/menu.png" "$built/rally/rally" 250 "$work/reference")" ||
  fail "rally started by play.sh: $why"

(cd "$work/other" && echo 300 | "$clone/scripts/play.sh" pacer >/dev/null 2>&1) || fail "play.sh pacer failed"
delay_file_holds "$work/other/delay.txt" 300 || fail "play.sh pacer stored no 300 in the folder it was called from"
for program in rally pacer; do
  argument=$([ "$program" = pacer ] && echo pacer)
  # Warm, the build prints nothing: the version line is all there is, on
  # standard output and on standard error alike.
  (cd "$work/other" && "$clone/scripts/play.sh" $argument --version >"$work/out.txt" 2>"$work/err.txt")
  shown="$(cat "$work/out.txt")"
  [[ "$shown" == "$program (VantroPong 3.2) "* ]] && [ "$(wc -l <"$work/out.txt")" = 1 ] ||
    fail "play.sh $argument --version printed '$shown'"
  [ ! -s "$work/err.txt" ] || fail "play.sh $argument --version said on standard error: $(cat "$work/err.txt")"
done

[ -z "$(git -C "$clone" status --porcelain)" ] || fail "the clone gained files: $(git -C "$clone" status --porcelain)"
[ "$(ls -A "$work/player")" = delay.txt ] || fail "the player's folder gained files: $(ls -A "$work/player")"
[ "$failures" = 0 ] && echo "play test passed"
exit $((failures > 0))
