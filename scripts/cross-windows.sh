#!/usr/bin/env bash
# Builds kombiva.exe and kombiva-cli.exe for 64-bit Windows with MinGW-w64, into
# build/windows/bin (or the folder given as the first argument). Installs
# the cross compiler and Windows' zlib first if they are missing.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build/windows}

scripts/bootstrap.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis cmake ninja-build

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DKOMBIVA_WITH_WINDOW=OFF \
  -DKOMBIVA_WITH_TESTS=OFF >/dev/null
cmake --build "$build" --target kombiva kombiva-cli windows-packages
echo "cross-windows: $build/bin/kombiva.exe $build/bin/kombiva-cli.exe"
echo "cross-windows: packages in $build: kombiva-*-win64.zip, kombiva-*-win64-setup.exe"
