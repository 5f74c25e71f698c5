#!/usr/bin/env bash
# The Windows installer under wine, in a fresh prefix: a silent install, an
# upgrade over it, the installed kombiva-cli.exe merging the examples, and a
# silent uninstall that leaves nothing behind.
#   windows_installer_test.sh WINDOWS_BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$(dirname "$0")/wine_env.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

setup=$(ls -t "$build"/kombiva-*-win64-setup.exe 2>/dev/null | head -n1)
[ -n "$setup" ] || fail "no installer in $build (make windows writes it)"
version=$(basename "$setup" | sed 's/^kombiva-\(.*\)-win64-setup\.exe$/\1/')
scratch=$build/installer-test
rm -rf "$scratch"
mkdir -p "$scratch"

wine_prepare "$scratch/prefix"
windows_folder() { wine_unix_path "$(wine_run cmd /c echo "%$1%" | tr -d '\r')"; }
install_dir=$(windows_folder LOCALAPPDATA)/Programs/Kombiva
start_menu_link=$(windows_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Kombiva.lnk
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kombiva'

install() {
  wine_run "$setup" /S || fail "the installer failed"
  wine_settle
}

registry_value() {
  wine_run reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

check_installed() {
  local expected="gdpdu-01-09-2004.dtd index.xml kombiva-cli.exe Liesmich-Readme.txt uninstall.exe"
  local window=no
  [ -f "$install_dir/kombiva.exe" ] && window=yes && expected="$expected kombiva.exe"
  local found
  found=$(cd "$install_dir" && find . -mindepth 1 -printf '%P\n' | sort | xargs)
  [ "$found" = "$(echo $expected | tr ' ' '\n' | sort | xargs)" ] ||
    fail "installed files: '$found', expected '$expected'"
  cmp -s "$install_dir/index.xml" "$source_dir/data/index.xml" || fail "index.xml differs from data/"
  # The start menu leads to the window; without the window there is no entry.
  if [ $window = yes ]; then
    [ -f "$start_menu_link" ] || fail "no start-menu link $start_menu_link"
  else
    [ ! -e "$start_menu_link" ] || fail "a start-menu link without the window"
  fi
  [ "$(registry_value DisplayName)" = Kombiva ] || fail "no uninstall entry"
  [ "$(registry_value DisplayVersion)" = "$version" ] || fail "uninstall entry has the wrong version"
  local uninstaller
  uninstaller=$(registry_value UninstallString | tr -d '"')
  [ "$(wine_unix_path "$uninstaller")" = "$install_dir/uninstall.exe" ] ||
    fail "the uninstall entry names '$uninstaller'"
}

# The installed program merges the examples with the data files beside it;
# its working folders lie beside it too, as the window's do.
check_merge() {
  local total=$scratch/Gesamtdatei.tar
  local inputs=()
  for input in "$source_dir"/examples/*.tgz; do inputs+=("$(winepath -w "$input")"); done
  wine_run "$install_dir/kombiva-cli.exe" -q --work-dir "$(winepath -w "$install_dir")" \
    -o "$(winepath -w "$total")" "${inputs[@]}" || fail "kombiva-cli.exe failed"
  mkdir -p "$scratch/total"
  tar -xf "$total" -C "$scratch/total"
  for file in index.xml gdpdu-01-09-2004.dtd; do
    cmp -s "$scratch/total/$file" "$source_dir/data/$file" || fail "the total file's $file"
  done
  [ -s "$scratch/total/cashpointclosing.csv" ] || fail "the total file lacks cashpointclosing.csv"
}

# What an interrupted run leaves: working folders, one with a subfolder an
# input brought along, and the lock file.
leave_working_folders() {
  mkdir -p "$install_dir"/temp/sub "$install_dir"/temp2 "$install_dir"/result
  touch "$install_dir"/temp/sub/a.csv "$install_dir"/temp2/b.csv "$install_dir"/result/c.csv
  touch "$install_dir"/kombiva.lock
}

uninstall() {
  # The uninstaller copies itself away, starts the copy and returns at once;
  # wine_settle waits for the copy.
  wine_run "$install_dir/uninstall.exe" /S || fail "the uninstaller failed"
  wine_settle
  [ ! -e "$install_dir" ] || fail "left behind: $(find "$install_dir" | xargs)"
  [ ! -e "$start_menu_link" ] || fail "the start-menu link is left"
  wine_run reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left"
  return 0
}

install
check_installed
leave_working_folders
install
check_installed
check_merge
leave_working_folders
uninstall
wine_settle
rm -rf "$scratch"
echo "windows installer test: passed ($(basename "$setup"))"
