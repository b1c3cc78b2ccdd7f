#!/usr/bin/env bash
# The browser tests' Node part on a fresh Debian 12, with the Node its own
# apt installs (18) rather than whatever this machine has: in the clean root
# that the package test keeps (clean_root.sh), tests/web/run.js runs the
# browser tests that need no browser (those that do not import browser.js,
# among them answer.test.js, which imports the page's own answer.js) with JOBS
# set, as scripts/web.sh runs them. Needs root; skipped without it, and when the
# package mirror cannot be reached (but for CI, see mirror.sh).
# Usage: node_test.sh SOURCE_DIR
set -u
if [ "$(id -u)" != 0 ]; then
  echo "skipped: the clean root needs root (chroot, mounts)"
  exit 77
fi
. "$(dirname "$0")/clean_root.sh"
source="$(realpath "$1")"
work="$(mktemp -d)"
trap 'clean_root_close && rm -rf --one-file-system "$work"' EXIT

clean_root_open "$source" "$work" || exit $?
clean_root_apt install -y -qq --no-install-recommends nodejs || {
  status=$?
  [ "$status" = 77 ] && exit 77
  echo "FAIL: apt-get cannot install nodejs in the clean root"
  exit 1
}
echo "Node in the clean root: $(inside node --version)"

# The tests and the page's scripts where they are in the tree, so that the
# tests' imports and the package.json files beside them hold as they do here.
copy="$root/tmp/src"
mkdir -p "$copy/tests/web" "$copy/platform/page"
cp "$source"/tests/web/*.js "$source/tests/web/package.json" "$copy/tests/web/"
cp "$source"/platform/page/*.js "$source/platform/page/package.json" "$copy/platform/page/"
mapfile -t files < <(cd "$source/tests/web" && grep -L "from './browser.js'" ./*.test.js | sort)
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no browser-free test in tests/web"; exit 1; }
echo "browser-free tests: ${files[*]}"
inside JOBS=2 sh -c 'cd /tmp/src/tests/web && exec node run.js "$@"' run "${files[@]}" >"$work/node.log" 2>&1
status=$?
cat "$work/node.log"
[ "$status" = 0 ] || { echo "FAIL: the browser-free tests fail under the clean root's Node (status $status)"; exit 1; }
echo "node test passed"
