#!/usr/bin/env bash
# Builds the Debian package from a stripped release build with Debian's own
# hardening flags, and prints the path of the .deb (in build/package/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
scripts/install-deps.sh package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake --preset package -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package >/dev/null
rm -f build/package/*.deb
(cd build/package && cpack -G DEB >cpack.log 2>&1) || { cat build/package/cpack.log; exit 1; }
ls "$PWD"/build/package/*.deb
