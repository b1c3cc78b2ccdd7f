#!/usr/bin/env bash
# Installs what building and running need, builds only the two programs (a
# release build without tests), and starts rally, or pacer with "pacer" as the
# first argument, in the folder this was called from: that is where delay.txt
# is read and written and where screenshots go. Further arguments pass through.
# JOBS=N builds with at most N jobs at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/jobs.sh"
program=rally
if [ "${1:-}" = pacer ] || [ "${1:-}" = rally ]; then
  program="$1"
  shift
fi
"$root/scripts/install-deps.sh" play
# The build says nothing unless it fails, so that what the program prints is all
# there is on the terminal.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! (cd "$root" && cmake --preset release && cmake --build --preset release --target rally pacer) >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$root/build/release/$program/$program" "$@"
