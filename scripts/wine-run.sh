#!/usr/bin/env bash
# Runs a Windows program under wine in the prefix named by WINEPREFIX, with
# the settings the tests rely on: UTF-8 for the host side, no wine debug
# chatter, and never a wait for the Mono or Gecko installers.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the wine prefix to use}"
export WINEPREFIX LANG=C.UTF-8 WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree=;mshtml="
exec wine "$@"
