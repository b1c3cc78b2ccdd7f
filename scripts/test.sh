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
details=()  # each phase's failed tests (or why it skipped), one a line
passed=0
failed=0
skipped=0
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# phase NAME COMMAND...: one phase, never reading the terminal; its status is
# the command's, and status 77 is a phase skipped, its why the first
# "skipped: " line of its output. The phase names its failed tests in the
# file that TEST_FAILURES names (tests/web/run.js, tests/windows/run.sh,
# scripts/fuzz.sh), or test.sh reads them from ctest's own lists.
phase() {
  local name="$1" start=$SECONDS status
  shift
  echo "=== test.sh $preset: $name"
  : >"$logs/$name.failures"
  TEST_FAILURES="$logs/$name.failures" "$@" </dev/null 2>&1 | tee "$logs/$name.log"
  status=${PIPESTATUS[0]}
  names+=("$name")
  seconds+=($((SECONDS - start)))
  details+=("$(cat "$logs/$name.failures")")
  if [ "$status" = 0 ]; then
    results+=(passed)
    passed=$((passed + 1))
  elif [ "$status" = 77 ]; then
    results+=("skipped: $(grep -m1 -o 'skipped: .*' "$logs/$name.log" | sed 's/^skipped: //')")
    skipped=$((skipped + 1))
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
  details+=("")
  skipped=$((skipped + 1))
}

# ctest_run: the ctest phase's command. The names of the tests that failed
# come from ctest's LastTestsFailed.log; those that skipped themselves (status
# 77) from its list of tests not run, each with the "skipped: " line of its
# output (in LastTest.log).
ctest_run() {
  local temporary="build/$preset/Testing/Temporary" status
  rm -f "$temporary/LastTestsFailed.log"
  ctest --preset "$preset" ${JOBS:+-j "$JOBS"} | tee "$logs/ctest.out"
  status=${PIPESTATUS[0]}
  [ ! -f "$temporary/LastTestsFailed.log" ] || sed 's/^[0-9]*://' "$temporary/LastTestsFailed.log" >>"$TEST_FAILURES"
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$logs/ctest.out" | while read -r test; do
    why="$(awk -v test="$test" '$0 ~ "Testing: " test "$" { inside = 1 } inside && /^skipped: / { print; exit }
                                 inside && /^<end of output>/ { exit }' "$temporary/LastTest.log")"
    echo "$test ${why:-skipped}" >>"$TEST_FAILURES"
  done
  return "$status"
}

build() { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }

phase install scripts/install-deps.sh
if phase build build; then
  phase ctest ctest_run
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
  [ -z "${details[$i]}" ] || printf '%s\n' "${details[$i]}" | sed 's/^/             /'
done
printf '  %-8s %4d:%02d\n' all $((SECONDS / 60)) $((SECONDS % 60))
echo "phases: $passed passed, $failed failed$([ "$skipped" = 0 ] || echo ", $skipped skipped")"
[ "$failed" = 0 ]
