#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and end-to-end
# tests (the real-window and real-sound tests start their own virtual display),
# the browser build in headless Chromium, the Windows programs cross-built and
# tested under Wine, then a bounded fuzzing run.
# With "sanitize" as argument: the tests under AddressSanitizer +
# UndefinedBehaviorSanitizer (the fuzzers always run with both).
# JOBS=N limits every build and test run to N jobs at once (scripts/jobs.sh).
# Every phase runs even when an earlier one failed (but for the tests of a
# build that failed), so that one run tells all that is wrong; the end is a
# summary of the phases and their times, and the status is 1 if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
source scripts/jobs.sh

names=()
results=()
seconds=()
passed=0
failed=0
skipped=0

# phase NAME COMMAND...: one phase, never reading the terminal; its status is
# the command's.
phase() {
  local name="$1" start=$SECONDS status
  shift
  echo "=== test.sh $preset: $name"
  "$@" </dev/null
  status=$?
  names+=("$name")
  seconds+=($((SECONDS - start)))
  if [ "$status" = 0 ]; then
    results+=(passed)
    passed=$((passed + 1))
  else
    results+=("FAILED (status $status)")
    failed=$((failed + 1))
  fi
  return "$status"
}

skip() {  # NAME WHY
  names+=("$1")
  seconds+=(0)
  results+=("skipped: $2")
  skipped=$((skipped + 1))
}

build() { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }

phase install scripts/install-deps.sh
if phase build build; then
  phase ctest ctest --preset "$preset" ${JOBS:+-j "$JOBS"}
else
  skip ctest "the build failed"
fi
# Each of these builds what it needs itself.
if [ "$preset" = default ]; then
  phase web scripts/web.sh test
  phase windows scripts/windows.sh test
  phase fuzz scripts/fuzz.sh
fi

echo
echo "=== test.sh $preset: summary"
for i in "${!names[@]}"; do
  printf '  %-8s %4d:%02d  %s\n' "${names[$i]}" $((seconds[i] / 60)) $((seconds[i] % 60)) "${results[$i]}"
done
printf '  %-8s %4d:%02d\n' all $((SECONDS / 60)) $((SECONDS % 60))
echo "phases: $passed passed, $failed failed$([ "$skipped" = 0 ] || echo ", $skipped skipped")"
[ "$failed" = 0 ]
