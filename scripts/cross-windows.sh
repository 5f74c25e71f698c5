#!/usr/bin/env bash
# Builds kombiva.exe and kombiva-cli.exe for 64-bit Windows with MinGW-w64, into
# build/windows/bin (or the folder given as the first argument). Installs
# the cross compiler and Windows' zlib first if they are missing.
#
# With a second argument, the bin folder of a Linux build of the same
# sources, it builds the tests too (GoogleTest from Debian's sources), for
# scripts/wine-ctest.sh; that build's cli_tests then drive kombiva-cli.exe.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build/windows}
host_bin=${2:-}

scripts/bootstrap.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis cmake ninja-build

options=(-DKOMBIVA_WITH_TESTS=OFF)
if [ -n "$host_bin" ]; then
  scripts/bootstrap.sh googletest wine wine64 binutils-mingw-w64-x86-64 fonts-wine
  options=(-DKOMBIVA_WITH_TESTS=ON "-DKOMBIVA_HOST_BIN=$(cd "$host_bin" && pwd)")
fi

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DKOMBIVA_WITH_WINDOW=OFF \
  "${options[@]}" ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" ${JOBS:+-j "$JOBS"}
cmake --build "$build" --target windows-packages
echo "cross-windows: $build/bin/kombiva.exe $build/bin/kombiva-cli.exe"
echo "cross-windows: packages in $build: kombiva-*-win64.zip, kombiva-*-win64-setup.exe"
