#!/usr/bin/env bash
# Cross-builds rally.exe and pacer.exe for 64-bit Windows (stripped, release,
# each a single file) and packs build/windows/VantroPong-<version>-win64.zip.
# Installs what is missing first. SDL2, libpng, ENet, libminiupnpc, libnatpmp
# and libqrencode are built once as static libraries from their Debian source
# packages and kept in build/windows-deps/, beside Boost's headers (Debian's
# libboost1.74-dev, pointed to alone); GoogleTest likewise from the googletest
# package, for the Windows tests.
# With "test" as argument: then runs the Windows tests under Wine
# (tests/windows/run.sh). JOBS=N limits the builds and the tests to N jobs at
# once.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
source scripts/jobs.sh
source tests/system/mirror.sh
scripts/install-deps.sh "$([ "${1:-}" = test ] && echo windows-test || echo windows)"

# The versions of bookworm, whose source packages the build is known with.
sdl_version="2.26.5+dfsg-1"
png_version="1.6.39-2+deb12u5"
# ENet's from trixie: the mirror has lost bookworm's original tarball, and
# keeps of trixie's package the original tarball alone. Every ENet 1.3 has the
# same protocol, so this one talks with the Linux build's.
enet_version="1.3.18+ds-1"
miniupnpc_version="2.2.4-1"
natpmp_version="20150609-7.1"
qrencode_version="4.1.1-1"
deps="$root/build/windows-deps"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
zlib=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)
jobs="$(jobs_or "$(nproc)")"

# The Debian mirror the machine already uses for bookworm, and so for trixie.
debian_mirror() {
  local uri
  uri="$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
         awk '$2 == "bookworm" { print $1; exit }')"
  echo "${uri:-http://deb.debian.org/debian/}"
}

# apt-get with a private list of bookworm's and trixie's source packages, so that the
# machine's own sources stay as they are.
private_apt() {
  apt-get -o Dir::Etc::SourceList="$deps/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
          -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache="$deps/apt/cache" \
          -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch_sources() {
  mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  local suite
  for suite in bookworm trixie; do
    echo "deb-src [signed-by=$keyring] $(debian_mirror) $suite main"
  done >"$deps/apt/sources.list"
  private_apt update -qq || { mirror_reachable "$(debian_mirror)" || exit $?; exit 1; }
  (cd "$deps/src" && private_apt source -qq --download-only "libsdl2=$sdl_version" "libpng1.6=$png_version" \
                                     "miniupnpc=$miniupnpc_version" "libnatpmp=$natpmp_version" \
                                     "qrencode=$qrencode_version")
  for dsc in "$deps"/src/*.dsc; do
    # apt-get has checked the files against the archive's signed index.
    (cd "$deps/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
  done
  fetch_enet_tarball
}

# ENet's original tarball alone, checked against the hash that the archive's
# signed index gives for it, and unpacked by hand: without the Debian part of
# the package there is nothing for dpkg-source to unpack.
fetch_enet_tarball() {
  local name="" hash=""
  read -r name hash < <(private_apt source -qq --print-uris "enet=$enet_version" 2>/dev/null |
                        awk '$2 ~ /\.orig\.tar\./ { sub(/^SHA256:/, "", $4); print $2, $4 }') || true
  [ -n "$hash" ] || { echo "windows: the index names no original tarball of enet $enet_version" >&2; exit 1; }
  # Fails for the two missing files, and leaves the tarball.
  (cd "$deps/src" && private_apt source -qq --download-only "enet=$enet_version" >/dev/null 2>&1) || true
  (cd "$deps/src" && echo "$hash  $name" | sha256sum --quiet -c -) ||
    { echo "windows: $name is missing or not the archive's" >&2; exit 1; }
  mkdir -p "$deps/src/enet"
  tar -xf "$deps/src/$name" -C "$deps/src/enet" --strip-components=1
}

cross_build() {  # source folder, build folder, CMake options...
  local source="$1" build="$2"
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$build.log" 2>&1 ||
    { cat "$build.log"; exit 1; }
  cmake --build "$build" --target install -j "$jobs" >>"$build.log" 2>&1 || { tail -50 "$build.log"; exit 1; }
}

# libnatpmp has no CMake or Makefile for MinGW, only build.bat: its three
# files compiled as build.bat compiles its static library. Its headers go in a
# folder of their own, since one of them has the plain name declspec.h.
build_natpmp() {
  local source build="$deps/natpmp" file
  source="$(echo "$deps"/src/libnatpmp-*/)"
  mkdir -p "$build" "$prefix/lib" "$prefix/include/natpmp"
  for file in getgateway natpmp wingettimeofday; do
    x86_64-w64-mingw32-gcc-posix -c -O2 -Wall -DWIN32 -DSTATICLIB -o "$build/$file.o" "$source/$file.c" \
      >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
  done
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libnatpmp.a" "$build"/*.o
  cp "$source/natpmp.h" "$source/declspec.h" "$prefix/include/natpmp/"
}

# Boost's headers, of which the Windows build uses Beast and Asio: the folder
# of Debian's libboost1.74-dev pointed to alone, so that no other header of
# /usr/include comes before MinGW's own.
point_to_boost() {
  [ -f /usr/include/boost/version.hpp ] || { echo "windows: libboost1.74-dev's headers are missing" >&2; exit 1; }
  ln -sfn /usr/include/boost "$prefix/include/boost"
}

build_libraries() {
  local stamp="$prefix/versions"
  local wanted="sdl2 $sdl_version, libpng $png_version, enet $enet_version, miniupnpc $miniupnpc_version, natpmp $natpmp_version, qrencode $qrencode_version, boost $(dpkg-query -W -f='${Version}' libboost1.74-dev), googletest $(dpkg-query -W -f='${Version}' googletest)"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ] && return 0
  # Without the mirror the sources cannot come: skipped, saying so (mirror.sh).
  mirror_reachable "$(debian_mirror)" || exit $?
  echo "windows: building static SDL2, libpng, ENet, libminiupnpc, libnatpmp, libqrencode and GoogleTest (once, kept in build/windows-deps)"
  rm -rf "$deps"
  mkdir -p "$deps"
  fetch_sources
  # SDL2, the longest, builds beside the others, unless JOBS limits the
  # jobs: then one after another, so that no more than JOBS run at once.
  cross_build "$deps"/src/libsdl2-*/ "$deps/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &
  local sdl=$!
  [ -z "${JOBS:-}" ] || wait $sdl
  cross_build "$deps"/src/libpng1.6-*/ "$deps/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
              -DPNG_EXECUTABLES=OFF "${zlib[@]}"
  cross_build "$deps/src/enet" "$deps/enet"
  # Its install puts the library in lib/static; the others' are in lib.
  mv "$prefix/lib/static/libenet.a" "$prefix/lib/" && rmdir "$prefix/lib/static"
  # Its users define MINIUPNP_STATICLIB and link ws2_32 and iphlpapi.
  cross_build "$deps"/src/miniupnpc-*/ "$deps/miniupnpc" -DUPNPC_BUILD_SHARED=OFF -DUPNPC_BUILD_STATIC=ON \
              -DUPNPC_BUILD_TESTS=OFF -DUPNPC_BUILD_SAMPLE=OFF
  build_natpmp
  cross_build "$deps"/src/qrencode-*/ "$deps/qrencode" -DBUILD_SHARED_LIBS=OFF -DWITH_TOOLS=OFF -DWITH_TESTS=OFF
  point_to_boost
  cross_build /usr/src/googletest "$deps/googletest" -Dgtest_disable_pthreads=OFF
  wait $sdl
  echo "$wanted" >"$stamp"
}

build_programs() {
  local build="$root/build/windows-cross"
  # -O2: GCC 12's -O3 warns falsely (-Wrestrict) inside libstdc++'s strings.
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DRALLY_BENCH=OFF -DPLATFORM_BROWSER_DOOR=ON "${zlib[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  rm -f "$build"/VantroPong-*-win64.zip  # of an earlier version
  cmake --build "$build" --target windows_zip
  mkdir -p build/windows
  rm -f build/windows/*.zip
  cp "$build"/VantroPong-*-win64.zip "$build/rally/rally.exe" "$build/pacer/pacer.exe" build/windows/
  echo "windows: $(ls build/windows/*.zip)"
}

build_libraries
build_programs
if [ "${1:-}" = test ]; then
  # The tests compare the Windows programs with the native ones.
  if [ ! -x build/default/rally/rally ] || [ ! -x build/default/pacer/pacer ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target rally pacer
  fi
  tests/windows/run.sh "$root/build/windows-cross"
fi
