#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing: with "play", only what
# building and running the two programs need; with "package", also what making
# the Debian package needs; with "windows", what the Windows cross-build needs,
# and with "windows-test" also its tests under Wine; without an argument,
# everything the tests, the fuzzers, the package checks and the Windows build
# and its tests need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libx11-dev libtomlplusplus-dev libenet-dev
  libminiupnpc-dev libnatpmp-dev libqrencode-dev libboost1.74-dev
)
mode="${1:-}"
[ "$mode" = play ] || packages+=(dpkg-dev)
# CPack's Debian generator looks at the programs with file(1).
[ "$mode" = package ] && packages+=(file)
windows=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev libboost1.74-dev googletest debian-archive-keyring
         cmark-gfm)
# libqrencode-dev: the Windows tests compare the cross-built libqrencode with it;
# miniupnpd, nftables and iproute2: their home-router part; nodejs: the
# joiner page's own packets for the browser door's part.
windows_test=(wine wine64 tmux xvfb xauth xdotool python3 nodejs libqrencode-dev miniupnpd-nftables nftables iproute2)
[ "$mode" = windows ] && packages+=("${windows[@]}")
[ "$mode" = windows-test ] && packages+=("${windows[@]}" "${windows_test[@]}")
if [ -z "$mode" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 git
    clang libclang-rt-14-dev
    xvfb xauth xdotool libxtst-dev x11-utils libgl1-mesa-dri
    lintian appstream desktop-file-utils debootstrap man-db file
    miniupnpd-nftables nftables iproute2
    qrencode zbar-tools
    "${windows[@]}" "${windows_test[@]}"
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
# The router test runs a miniupnpd of its own in namespaces of its own: the
# package's service is kept from starting while it is installed (a
# policy-rc.d that refuses, where none is), and stopped if it started anyway.
policy=/usr/sbin/policy-rc.d
own_policy=""
if printf '%s\n' "${missing[@]}" | grep -q '^miniupnpd' && [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null && $sudo chmod +x "$policy" && own_policy=yes
fi
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
[ -n "$own_policy" ] && $sudo rm -f "$policy"
if command -v systemctl >/dev/null && systemctl is-active -q miniupnpd 2>/dev/null; then
  $sudo systemctl disable --now miniupnpd
fi
