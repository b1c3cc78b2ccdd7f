#!/usr/bin/env bash
# Checks that the pictures in docs/screens/ still show what the game draws:
# makes them anew into a scratch folder and compares them byte for byte.
# RALLY names the game binary to use.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
scripts/make-screens.sh --check "$fresh"
status=0
for picture in docs/screens/*.png docs/screens/large/*.png; do
  name="${picture#docs/screens/}"
  if ! cmp -s "$picture" "$fresh/$name"; then
    echo "docs/screens/$name differs from what the game draws now (run scripts/make-screens.sh)"
    status=1
  fi
done
for picture in "$fresh"/*.png "$fresh"/large/*.png; do
  name="${picture#"$fresh"/}"
  [ -e "docs/screens/$name" ] || { echo "docs/screens/$name is missing"; status=1; }
done
exit $status
