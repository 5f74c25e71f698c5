#!/usr/bin/env bash
# Saves pictures of the real window into docs/: step 1, a run under way, a
# finished run and one with a day left out. The window runs under a virtual
# X server, so no display is needed. The month comes from the export
# generator in ../shared/tools; without it, small exports of the driver's
# own stand in. Usage: scripts/screenshots.sh BIN_FOLDER (make screenshots
# does it).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:?usage: scripts/screenshots.sh BIN_FOLDER}"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "screenshots: xvfb-run is missing (Debian package xvfb)." >&2
  exit 1
fi
mkdir -p docs
# The total file's path shows in the status line; a fixed one keeps the
# pictures the same from one run to the next.
total_folder=/tmp/Steuerprüfung
mkdir -p "$total_folder"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"; rm -f "$total_folder"/Gesamtdatei_2026-01.tar*; rmdir "$total_folder" 2>/dev/null || true' EXIT
source scripts/generated-month.sh
generated_month "$scratch"
# The real X11 platform, whatever the caller's QT_QPA_PLATFORM says.
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
  "$bin/kombiva-screenshots" "$PWD/docs" "$total_folder/Gesamtdatei_2026-01.tar" "${month[@]}"
