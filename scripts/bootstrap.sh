#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, and only those that
# are missing (apt-get --no-install-recommends, as root or through sudo).
#   scripts/bootstrap.sh TARGET          installs what `make TARGET` needs
#   scripts/bootstrap.sh --list TARGET   prints those packages, installs nothing
set -euo pipefail

source_folder=$(cd "$(dirname "$0")/.." && pwd)

# The packages, one list per kind of work; each target below takes the lists
# it needs.
# Building the Linux programs: the compiler, CMake, Ninja, Python for the code
# made at build time, zlib and libdeflate, and OpenSSL's libcrypto for SHA-256.
linux_build=(g++ make cmake ninja-build pkg-config python3 zlib1g-dev libdeflate-dev libssl-dev)
# The Qt window: Qt 6 with the German texts of its own dialogs, and Carlito,
# Calibri's metric twin, for its font.
qt_window=(qt6-base-dev qt6-translations-l10n fonts-crosextra-carlito)
# The Linux tests: GoogleTest and the tools they call or compare with
# (strace lets them watch and time a run's system calls).
linux_tests=(libgtest-dev tar gzip libarchive-tools libxml2-utils dpkg-dev desktop-file-utils strace)
# The Debian package: dpkg-shlibdeps names its dependencies.
debian_package=(dpkg-dev)
# The Windows programs and their zip and installer, cross-built with
# MinGW-w64 (Python makes code at build time here too); libdeflate is built
# from Debian's source package (see windows_libdeflate below), which
# dpkg-source unpacks.
windows_build=(make cmake ninja-build python3 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
               libz-mingw-w64-dev nsis dpkg-dev)
# The Windows tests under wine: GoogleTest's sources, and of wine's
# recommended packages only its fonts; the Win32 window's test runs on a
# virtual X server, with Carlito for Calibri.
windows_tests=(googletest wine wine64 fonts-wine xvfb xauth fonts-crosextra-carlito)
# libFuzzer comes with clang's runtime.
fuzzing=(clang libclang-rt-14-dev)
# The pictures: the windows on a virtual X server, the report in headless
# Chromium.
screenshots=(xvfb xauth chromium-headless-shell)
# bench-e2e counts the system calls with strace and takes libdeflate-gunzip
# as the fastest inflater there is.
benchmarks=(strace time libdeflate-tools)

targets="run build demo package bench fuzz windows test test-release test-asan test-windows test-win32
         test-windows-installer screenshots"

usage() {
  echo "usage: scripts/bootstrap.sh [--list] TARGET" >&2
  echo "targets:" $targets >&2
  exit 2
}

list=no
if [ "${1:-}" = --list ]; then
  list=yes
  shift
fi
[ $# -eq 1 ] || usage

case $1 in
  run | build | demo)     groups="linux_build qt_window" ;;
  package)                groups="linux_build qt_window debian_package" ;;
  bench)                  groups="linux_build qt_window benchmarks" ;;
  fuzz)                   groups="linux_build fuzzing" ;;
  windows)                groups="windows_build" ;;
  test-release)           groups="linux_build qt_window linux_tests" ;;
  test-asan)              groups="linux_build linux_tests" ;;
  test-win32)             groups="windows_build windows_tests" ;;
  # The cross build's tests drive kombiva-cli.exe with the Linux build's
  # cli_tests, and the installer's test takes the installer of that build.
  test | test-windows | test-windows-installer)
                          groups="linux_build qt_window linux_tests windows_build windows_tests" ;;
  screenshots)            groups="linux_build qt_window windows_build windows_tests screenshots" ;;
  *)                      echo "bootstrap: unknown target '$1'" >&2; usage ;;
esac

# The groups' packages, each once, in their order.
packages=()
declare -A seen=()
for group in $groups; do
  declare -n group_packages=$group
  for package in "${group_packages[@]}"; do
    [ -n "${seen[$package]:-}" ] && continue
    seen[$package]=1
    packages+=("$package")
  done
  unset -n group_packages
done

if [ $list = yes ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "bootstrap: this is not a Debian system; install these packages or their equivalents by hand:" >&2
  echo "  ${packages[*]}" >&2
  exit 1
fi

# Windows' libdeflate: Debian's source package of the version that the
# Linux build gets, fetched through an apt configuration of its own (the
# machine's sources stay as they are: apt checks the source index's signature
# and the files' hashes as ever), cross-built with MinGW-w64 and kept in
# build/mingw-w64-libdeflate, where cmake/mingw-w64.cmake finds it. Built
# once per version, in a few seconds; needs no root.
windows_libdeflate() {
  local prefix=$source_folder/build/mingw-w64-libdeflate
  local version
  version=$(dpkg-query -W -f='${Version}' libdeflate-dev 2>/dev/null ||
            apt-cache policy libdeflate-dev | sed -n 's/^ *Candidate: //p')
  [ -f "$prefix/version" ] && [ "$(cat "$prefix/version")" = "$version" ] && return
  # "libdeflate-dev | 1.14-1 | http://deb.debian.org/debian bookworm/main amd64 Packages"
  local origin
  origin=$(apt-cache madison libdeflate-dev | awk -F' [|] ' -v version="$version" '$2 ~ "^ *" version "$" { print $3; exit }')
  if [ -z "$version" ] || [ -z "$origin" ]; then
    echo "bootstrap: apt knows no libdeflate-dev to take libdeflate's source from; run apt-get update" >&2
    exit 1
  fi
  local uri dist
  read -r uri dist _ <<<"$origin"
  echo "bootstrap: building libdeflate $version for Windows from Debian's source package"
  local work=$prefix.work
  rm -rf "$work" "$prefix"
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.list.d"
  echo "deb-src $uri ${dist%/*} ${dist##*/}" >"$work/sources.list"
  local apt=(apt-get -q -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/sources.list.d"
             -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
  if ! { "${apt[@]}" update && (cd "$work" && "${apt[@]}" source --download-only "libdeflate=$version") &&
         dpkg-source -x "$work"/libdeflate_*.dsc "$work/source" &&
         make -C "$work/source" -j 2 CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
           libdeflatestatic.lib; } >"$work.log" 2>&1; then
    echo "bootstrap: building libdeflate for Windows failed; the last lines of $work.log:" >&2
    tail -n 20 "$work.log" >&2
    exit 1
  fi
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$work/source/libdeflate.h" "$prefix/include/"
  cp "$work/source/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  echo "$version" >"$prefix/version"
  rm -rf "$work" "$work.log"
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  [[ " $groups " == *" windows_build "* ]] && windows_libdeflate
  exit 0
fi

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
[[ " $groups " == *" windows_build "* ]] && windows_libdeflate
exit 0
