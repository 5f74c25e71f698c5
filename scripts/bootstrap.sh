#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kombiva
# need, and only those that are missing. Set KOMBIVA_WITH_WINDOW=OFF to leave
# out what only the Qt window needs. With arguments, it installs those
# packages instead. The Windows builds need MinGW-w64, Windows' zlib,
# GoogleTest's sources and wine; of wine's recommended packages only its
# fonts, for the Windows window.
set -euo pipefail

if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=(g++ make cmake ninja-build pkg-config zlib1g-dev libssl-dev libgtest-dev
            tar gzip libarchive-tools python3 libxml2-utils dpkg-dev
            g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev googletest
            wine wine64 fonts-wine)
  if [ "${KOMBIVA_WITH_WINDOW:-ON}" != OFF ]; then
    packages+=(qt6-base-dev qt6-translations-l10n xvfb xauth fonts-crosextra-carlito desktop-file-utils)
  fi
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "bootstrap: this is not a Debian system; install these packages or their equivalents by hand:" >&2
  echo "  ${packages[*]}" >&2
  exit 1
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run_as_root=()
elif command -v sudo >/dev/null 2>&1; then
  run_as_root=(sudo)
else
  echo "bootstrap: neither root nor sudo is available. Please install the missing packages by hand:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${run_as_root[@]}" apt-get update -qq ||
   ! "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "bootstrap: the installation failed. Please install the missing packages by hand:" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
