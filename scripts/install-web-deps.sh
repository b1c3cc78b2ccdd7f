#!/usr/bin/env bash
# Installs what the browser build needs, when missing: emscripten, cmark-gfm
# (the guide's page) and Python's web server; with "test" also Debian's
# Chromium and the browser tests' npm packages (puppeteer-core, which never
# downloads a browser of its own, and ws, the joiner page's test host). Node and npm come from Debian only where
# there are none yet.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten cmark-gfm python3 libtomlplusplus-dev)
[ "${1:-}" = test ] && packages+=(chromium)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci starts from nothing each time: only when the lock file is newer than
# what is installed.
if [ "${1:-}" = test ] && [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
