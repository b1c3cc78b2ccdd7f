#!/usr/bin/env bash
# The browser version of both programs: installs what is missing, builds the
# static folder build/web, and serves it on http://127.0.0.1:8000 (PORT picks
# another port). With "test": builds it and runs the browser tests in Debian's
# headless Chromium instead (they need the desktop build too, for the headless
# shots they compare with).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
source scripts/jobs.sh

scripts/install-web-deps.sh "$([ "$mode" = test ] && echo test || true)"
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web

if [ "$mode" != test ]; then
  port="${PORT:-8000}"
  echo "Open http://127.0.0.1:$port/ in a browser; Ctrl+C stops the server."
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi

# The number forms, built by the browser's C++ library and run under Node.
cmake --build --preset web --target web_number_tests
number_log="$(mktemp)"
trap 'rm -f "$number_log"' EXIT
if ! node build/web-build/web_number_tests.js 2>&1 | tee "$number_log"; then
  # GoogleTest's failed cases, for scripts/test.sh's summary.
  [ -z "${TEST_FAILURES:-}" ] ||
    sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_]*\.[A-Za-z0-9_/]*\).*/web_number_tests: \1/p' "$number_log" | sort -u >>"$TEST_FAILURES"
  exit 1
fi

if [ ! -x build/default/rally/rally ] || [ ! -x build/default/pacer/pacer ]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target rally pacer
fi
# The host's joiner page, which joiner.test.js serves to a host of its own,
# and the packets shared with the host's code, where the build makes them.
joiner_targets=(joiner_page)
cmake --build --preset default --target help | grep -q '^joiner_vectors:' && joiner_targets+=(joiner_vectors)
cmake --build --preset default --target "${joiner_targets[@]}"
# tests/web/run.js, not node --test: Node 18 has no --test-concurrency for JOBS.
cd tests/web
node run.js
