#!/usr/bin/env bash
# Builds kombiva.exe and kombiva-cli.exe for 64-bit Windows with MinGW-w64
# into BUILD_FOLDER/bin, and the zip and the installer into BUILD_FOLDER.
# Installs the cross compiler, Windows' zlib and NSIS first if they are
# missing.
#   scripts/cross-windows.sh BUILD_FOLDER [HOST_BIN]
# With HOST_BIN, the bin folder of a Linux build of the same sources with its
# tests, it builds the tests too (GoogleTest from Debian's sources), for
# scripts/wine-ctest.sh; that build's cli_tests then drive kombiva-cli.exe.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:?usage: scripts/cross-windows.sh BUILD_FOLDER [HOST_BIN]}
host_bin=${2:-}

if [ -n "$host_bin" ]; then
  scripts/bootstrap.sh test-windows
  options=(-DKOMBIVA_WITH_TESTS=ON "-DKOMBIVA_HOST_BIN=$(cd "$host_bin" && pwd)")
else
  scripts/bootstrap.sh windows
  options=(-DKOMBIVA_WITH_TESTS=OFF)
fi

scripts/configure.sh --windows "$build" "${options[@]}"
cmake --build "$build" ${JOBS:+-j "$JOBS"}
cmake --build "$build" --target windows-packages
echo "cross-windows: $build/bin/kombiva.exe $build/bin/kombiva-cli.exe"
echo "cross-windows: packages in $build: kombiva-*-win64.zip, kombiva-*-win64-setup.exe"
