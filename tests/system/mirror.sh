# Sourced by the tests and scripts that fetch from the Debian package mirror.
# $mirror is the machine's own Debian mirror (from its apt sources), or
# deb.debian.org. mirror_reachable [MIRROR] is true when the mirror ($mirror
# by default) answers; when it does not, it says so and returns 77, a skip for
# ctest and scripts/test.sh, unless RALLY_MIRROR_REQUIRED=1 (set by .ci/run,
# so that an outage never passes CI quietly): then it returns 1, a failure.
mirror="$(grep -hoE '(URIs:|^deb) +[a-z]+://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
          awk '{ print $2 }' | head -1 || true)"  # the sources may be missing, and scripts run with pipefail
mirror="${mirror:-http://deb.debian.org/debian}"

mirror_reachable() {
  local base="${1:-$mirror}"
  local release="${base%/}/dists/bookworm/Release"
  if command -v curl >/dev/null 2>&1; then
    curl -fsS -o /dev/null --max-time 20 "$release" 2>/dev/null && return 0
  elif python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=20).read(1)' "$release" 2>/dev/null; then
    return 0
  fi
  if [ "${RALLY_MIRROR_REQUIRED:-0}" = 1 ]; then
    echo "FAIL: the package mirror $base cannot be reached (RALLY_MIRROR_REQUIRED=1: a run that must reach it)"
    return 1
  fi
  echo "skipped: the package mirror $base cannot be reached"
  return 77
}
