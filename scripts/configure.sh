#!/usr/bin/env bash
# Configures a build folder for Ninja, warnings as errors, and keeps CMake's
# output in FOLDER/configure.log; a failed configure shows its last lines.
# The options in CMAKE_FLAGS come last, so they win.
#   scripts/configure.sh [--windows] FOLDER [CMAKE_OPTION...]
# --windows cross-builds for 64-bit Windows with MinGW-w64: a Release build
# with the Win32 window instead of the Qt one.
set -euo pipefail

source_folder=$(cd "$(dirname "$0")/.." && pwd)
options=()
if [ "${1:-}" = --windows ]; then
  options=("-DCMAKE_TOOLCHAIN_FILE=$source_folder/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
           -DKOMBIVA_WITH_WINDOW=OFF)
  shift
fi
folder=${1:?usage: scripts/configure.sh [--windows] FOLDER [CMAKE_OPTION...]}
shift
log=$folder/configure.log

mkdir -p "$folder"
# shellcheck disable=SC2086 # CMAKE_FLAGS holds several options
if ! cmake -S "$source_folder" -B "$folder" -G Ninja -DKOMBIVA_WERROR=ON "${options[@]}" "$@" ${CMAKE_FLAGS:-} \
       >"$log" 2>&1; then
  echo "configure: configuring $folder failed; the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
if grep -q '^CMake Warning' "$log"; then
  echo "configure: CMake warned while configuring $folder; see $log" >&2
fi
