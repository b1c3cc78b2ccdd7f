#!/usr/bin/env bash
# Makes the pictures of the game's screens in docs/screens/ by running the tour
# script headless. With "--check FOLDER": writes them into FOLDER instead, for a
# comparison with the committed ones.
set -euo pipefail
cd "$(dirname "$0")/.."
rally="$(realpath "${RALLY:-build/default/rally/rally}")"
target="docs/screens"
[ "${1:-}" = "--check" ] && target="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && HEADLESS_SCRIPT="$OLDPWD/docs/screens/tour.script" HEADLESS_OUT="$work/out" "$rally")
mkdir -p "$target"
cp "$work"/out/*.png "$target"/
