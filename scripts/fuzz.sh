#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer), replays the kept regression cases, then fuzzes each
# target for a bounded time (FUZZ_SECONDS, default 25) from its seed corpus.
# New inputs go to a scratch folder; the corpus in the repository is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
seconds="${FUZZ_SECONDS:-25}"
# Options of single targets: inputs longer than a parser's limit, so that the
# paths past it are reached (the delay file's 4096 bytes, a script line's
# 64 KiB, the TCP door's 8 KB request head), and silence for a target whose
# code prints on every run.
declare -A options=(
  [delay_file]="-max_len=8192"
  [script]="-max_len=70000"
  [command_line]="-close_fd_mask=3"
  [web_door]="-max_len=12000"
)
source tests/system/needs.sh
needs clang=clang clang++=clang || exit 1
# Without its runtime clang still compiles, and only the link says what is missing.
runtime="libclang_rt.fuzzer-$(uname -m).a"
[ -f "$(clang -print-file-name="$runtime")" ] ||
  { echo "FAIL: clang's libFuzzer runtime ($runtime) is missing: install the Debian package libclang-rt-14-dev"; exit 1; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
# A failed target is also named, one line, in the file TEST_FAILURES names.
failed() {
  [ -z "${TEST_FAILURES:-}" ] || echo "$1" >>"$TEST_FAILURES"
  status=1
}
for target in answers delay_file script tune key_decoder plain_lines keymap clock command_line game host_settings net_packet host_packet router_answers web_door; do
  binary="build/fuzz/fuzz/fuzz_$target"
  if [ -d "fuzz/regressions/$target" ] && [ -n "$(ls -A "fuzz/regressions/$target")" ]; then
    "$binary" "fuzz/regressions/$target"/* >"$scratch/$target-regressions.log" 2>&1 ||
      { echo "fuzz_$target: a regression case fails"; tail -30 "$scratch/$target-regressions.log"; failed "fuzz_$target (a regression case)"; }
  fi
  mkdir -p "$scratch/$target"
  if (cd "$scratch" && "$OLDPWD/$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 ${options[$target]:-} \
        -print_final_stats=1 "$scratch/$target" "$OLDPWD/fuzz/corpus/$target" >"$scratch/$target.log" 2>&1); then
    echo "fuzz_$target: $(grep -m1 -o 'Done [0-9]* runs' "$scratch/$target.log" || echo done), no failure"
  else
    echo "fuzz_$target: FAILED"; tail -40 "$scratch/$target.log"
    mkdir -p fuzz/found; cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* fuzz/found/ 2>/dev/null || true
    failed "fuzz_$target"
  fi
done
exit $status
