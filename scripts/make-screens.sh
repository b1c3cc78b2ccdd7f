#!/usr/bin/env bash
# Makes the pictures of the game's screens in docs/screens/ by running the key
# scripts there headless: the tour of the menus, a match played out, and the
# champion screen, which no key script reaches, through champion_shot; and, in
# docs/screens/large/, the pictures of the software centres at 1280 x 960 as
# the window shows them, through large_shot. With
# "--check FOLDER": writes them into FOLDER instead, for a comparison with the
# committed ones.
set -euo pipefail
cd "$(dirname "$0")/.."
rally="$(realpath "${RALLY:-build/default/rally/rally}")"
champion="$(realpath "${CHAMPION_SHOT:-build/default/tests/champion_shot}")"
large="$(realpath "${LARGE_SHOT:-build/default/tests/large_shot}")"
target="docs/screens"
[ "${1:-}" = "--check" ] && target="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shoot() {
  (cd "$work" && HEADLESS_SCRIPT="$OLDPWD/docs/screens/$1" HEADLESS_OUT="$work/out" "$2")
}
shoot tour.script "$rally"
shoot match.script "$rally"
shoot champion.script "$champion"
mkdir -p "$target/large"
cp "$work"/out/*.png "$target"/
for name in main-menu one-player; do
  "$large" "$target/$name.png" "$target/large/$name.png" 1280 960
done
