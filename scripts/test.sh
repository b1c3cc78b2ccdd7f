#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and end-to-end
# tests (the real-window and real-sound tests start their own virtual display),
# the browser build in headless Chromium, the Windows programs cross-built and
# tested under Wine, then a bounded fuzzing run.
# With "sanitize" as argument: the tests under AddressSanitizer +
# UndefinedBehaviorSanitizer (the fuzzers always run with both).
# JOBS=N limits every build and test run to N jobs at once (scripts/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
source scripts/jobs.sh
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" ${JOBS:+-j "$JOBS"}
if [ "$preset" = default ]; then
  scripts/web.sh test
  scripts/windows.sh test
  scripts/fuzz.sh
fi
