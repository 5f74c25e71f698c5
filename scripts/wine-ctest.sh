#!/usr/bin/env bash
# Runs the ctest tests of a Windows cross build under wine, in the build's
# wine prefix (scripts/wine-prefix.sh). Its server is started here, kept alive
# for the whole run, warmed up by one program, and stopped by its pid at the
# end (a server started by the first test would hold ctest's pipes open
# through wine's service processes).
set -euo pipefail

build=$(cd "${1:?usage: wine-ctest.sh BUILD_FOLDER [ctest options]}" && pwd)
shift
source "$(dirname "$0")/wine-prefix.sh"
unset DISPLAY WAYLAND_DISPLAY

# The server and the service processes that the first program starts must
# not hold this script's output open: they get /dev/null.
mkdir -p "$WINEPREFIX"
wineserver -f -p </dev/null >/dev/null 2>&1 &
server=$!
stop_server() {
  wineserver -k 2>/dev/null || true  # ends the prefix's service processes
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop_server EXIT

# The warm-up: windows go to wine's null display driver, no X server needed.
prepare_wine_prefix null

cd "$build"
ctest --output-on-failure --timeout 600 "$@"
