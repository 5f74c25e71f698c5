#!/usr/bin/env bash
# The Debian package, built by CPack into a scratch folder and unpacked
# there: its control data, its files, the window's desktop entry, and
# kombiva-cli started through its link merging the examples.
#   debian_package_test.sh BUILD_DIR SOURCE_DIR WITH_WINDOW(ON|OFF)
set -euo pipefail

build=$(realpath "$1")
source_dir=$(realpath "$2")
with_window=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$build/package-test
rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/kombiva_*.deb)

check_control() {
  [ "$(dpkg-deb -f "$deb" Package)" = kombiva ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  local needed=(zlib1g libdeflate0 libstdc++6)
  [ "$with_window" = ON ] && needed+=(libqt6widgets6 libqt6gui6 libqt6core6)
  for package in "${needed[@]}"; do
    [[ ", $depends," == *", $package "* ]] || fail "Depends lacks $package: $depends"
  done
  dpkg-deb -I "$deb" | grep '^ Description: merges daily DSFinV-K exports' >/dev/null || fail "description"
}

# Every file with its mode and owner; links with their targets.
check_files() {
  local expected=(
    "lrwxrwxrwx root/root ./usr/bin/kombiva-cli -> ../lib/kombiva/kombiva-cli"
    "-rw-r--r-- root/root ./usr/lib/kombiva/gdpdu-01-09-2004.dtd"
    "-rw-r--r-- root/root ./usr/lib/kombiva/index.xml"
    "-rwxr-xr-x root/root ./usr/lib/kombiva/kombiva-cli")
  if [ "$with_window" = ON ]; then
    expected+=(
      "lrwxrwxrwx root/root ./usr/bin/kombiva -> ../lib/kombiva/kombiva"
      "-rwxr-xr-x root/root ./usr/lib/kombiva/kombiva"
      "-rw-r--r-- root/root ./usr/share/applications/kombiva.desktop"
      "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/kombiva.svg")
  fi
  local found
  found=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ' | sort)
  [ "$found" = "$(printf '%s\n' "${expected[@]}" | sort)" ] || fail "package files:
$found"
}

check_desktop_entry() {
  [ "$with_window" = ON ] || return 0
  local entry=$scratch/root/usr/share/applications/kombiva.desktop
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
  local program
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$scratch/root/usr/bin/$program" ] || fail "the desktop entry starts '$program', which is not in bin/"
}

# Through the link, the program finds the data files beside its real path
# and leaves its own folder as it was.
check_merge() {
  local program_folder=$scratch/root/usr/lib/kombiva
  local before
  before=$(ls -A "$program_folder")
  (cd "$scratch" && root/usr/bin/kombiva-cli -q -o Gesamtdatei.tar "$source_dir"/examples/*.tgz) ||
    fail "kombiva-cli failed"
  mkdir -p "$scratch/total"
  tar -xf "$scratch/Gesamtdatei.tar" -C "$scratch/total"
  for file in index.xml gdpdu-01-09-2004.dtd; do
    cmp -s "$scratch/total/$file" "$source_dir/data/$file" || fail "the total file's $file"
  done
  [ -s "$scratch/total/cashpointclosing.csv" ] || fail "the total file lacks cashpointclosing.csv"
  [ "$(ls -A "$program_folder")" = "$before" ] || fail "the run wrote into the program's folder"
}

check_control
check_files
dpkg-deb -x "$deb" "$scratch/root"
check_desktop_entry
check_merge
rm -rf "$scratch"
echo "debian package test: passed ($(basename "$deb"))"
