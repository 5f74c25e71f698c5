#!/usr/bin/env bash
# Saves pictures of the Win32 window into docs/: step 1, a run under way, a
# finished run and one with a day left out, taken under wine on a virtual X
# server. The month comes from the export generator in ../shared/tools;
# without it, small exports of the driver's own stand in.
# Usage: scripts/screenshots-win32.sh [BUILD_FOLDER] (make screenshots does
# it; default build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}

scripts/bootstrap.sh screenshots
scripts/configure.sh --windows "$build" -DKOMBIVA_WITH_TESTS=ON
cmake --build "$build" --target kombiva-win32-screenshots
source scripts/wine-prefix.sh
prepare_wine_prefix x11
mkdir -p docs
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
source scripts/generated-month.sh
generated_month "$scratch"
for i in "${!month[@]}"; do month[i]="$(winepath -w "${month[i]}")"; done
pictures="$(winepath -w docs)"
# winepath's wine server knows no display: the window could not be made
# while it lasts.
wineserver -w
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
  wine "$build/bin/kombiva-win32-screenshots.exe" "$pictures" "${month[@]}"
wineserver -k || true
