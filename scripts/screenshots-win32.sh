#!/usr/bin/env bash
# Saves pictures of the Win32 window into docs/: step 1 and a run under way,
# taken under wine on a virtual X server. Usage: scripts/screenshots-win32.sh
# [BUILD_FOLDER] (make screenshots does it; default build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}

scripts/bootstrap.sh screenshots
scripts/configure.sh --windows "$build" -DKOMBIVA_WITH_TESTS=ON
cmake --build "$build" --target kombiva-win32-screenshots
source scripts/wine-prefix.sh
prepare_wine_prefix x11
mkdir -p docs
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
  wine "$build/bin/kombiva-win32-screenshots.exe" "$(winepath -w docs)"
wineserver -k || true
