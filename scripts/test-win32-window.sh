#!/usr/bin/env bash
# Cross-builds the Win32 window's test and runs it under wine on a virtual X
# server. Usage: scripts/test-win32-window.sh [BUILD_FOLDER] (make
# test-win32 does it; default build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}

scripts/bootstrap.sh test-win32
scripts/configure.sh --windows "$build" -DKOMBIVA_WITH_TESTS=ON
cmake --build "$build" --target win32_window_tests
source scripts/wine-prefix.sh
prepare_wine_prefix x11
# Once at 96 dpi and once at 144, set as the screen's dpi in the prefix.
status=0
for dpi in 96 144; do
  echo "test-win32: at $dpi dpi"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  KOMBIVA_TEST_DPI=$dpi timeout 300 xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24" \
    wine "$build/bin/win32_window_tests.exe" || status=$?
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
wineserver -k || true
exit "$status"
