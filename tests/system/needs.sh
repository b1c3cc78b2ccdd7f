# Sourced by the tests and scripts that run tools of their own.
# needs TOOL=PACKAGE...: every tool is on PATH; for each that is not, a line
# names the Debian package that brings it, so that a missing tool never reads
# as something the test found. False when any is missing.
needs() {
  local pair missing=0
  for pair in "$@"; do
    command -v "${pair%%=*}" >/dev/null 2>&1 && continue
    echo "FAIL: ${pair%%=*} is missing: install the Debian package ${pair#*=} (scripts/install-deps.sh installs what the tests need)"
    missing=1
  done
  return $missing
}
