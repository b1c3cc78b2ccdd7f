#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing: with "play", only what
# building and running the two programs need; with "package", also what making
# the Debian package needs; without an argument, also what the tests, the
# fuzzers, the package checks and the Windows build and its tests under Wine
# need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libx11-dev libtomlplusplus-dev libenet-dev
)
[ "${1:-}" = play ] || packages+=(dpkg-dev)
if [ -z "${1:-}" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 git
    clang libclang-rt-14-dev
    xvfb xauth xdotool libxtst-dev x11-utils
    lintian appstream desktop-file-utils debootstrap
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev googletest
    wine wine64 debian-archive-keyring tmux
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
