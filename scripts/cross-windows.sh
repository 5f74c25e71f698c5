#!/usr/bin/env bash
# Builds kombiva-cli.exe for 64-bit Windows with MinGW-w64, into
# build/windows/bin (or the folder given as the first argument). Installs
# the cross compiler and Windows' zlib first if they are missing.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build/windows}

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ninja-build)
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "cross-windows: this is not a Debian system; install these packages or their equivalents by hand:" >&2
  echo "  ${packages[*]}" >&2
  exit 1
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "cross-windows: installing ${missing[*]}"
  run_as_root=()
  [ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${run_as_root[@]}" apt-get update -qq
  "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DKOMBIVA_WITH_WINDOW=OFF \
  -DKOMBIVA_WITH_TESTS=OFF >/dev/null
cmake --build "$build" --target kombiva-cli
echo "cross-windows: $build/bin/kombiva-cli.exe"
