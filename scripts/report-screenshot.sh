#!/usr/bin/env bash
# Saves a picture of a sample Prüfbericht into docs/ and prints it to PDF
# (A4, as the print stylesheet lays it out): the sample exports merged with
# the first one chosen twice and the second left out, rendered by headless
# Chromium 1,280 pixels wide.
# Usage: scripts/report-screenshot.sh BIN_FOLDER (make screenshots does it).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:?usage: scripts/report-screenshot.sh BIN_FOLDER}"

if ! command -v chromium-headless-shell >/dev/null 2>&1; then
  echo "report-screenshot: chromium-headless-shell is missing (Debian package chromium-headless-shell)." >&2
  exit 1
fi
mkdir -p docs
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
examples=(examples/*.tgz)
chosen=("${examples[@]}" "${examples[0]}")
unset 'chosen[1]'
"$bin/kombiva-cli" -q -o "$scratch/Gesamtdatei_2026-01.tar" "${chosen[@]}"
report="file://$scratch/Gesamtdatei_2026-01.tar.pruefbericht.html"
# A new empty profile, and nothing that reaches out to the network.
chromium() {
  chromium-headless-shell --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$scratch/profile" --hide-scrollbars "$@" >/dev/null 2>&1
}
chromium --window-size=1280,1400 --screenshot="$PWD/docs/pruefbericht.png" "$report"
chromium --no-pdf-header-footer --print-to-pdf="$PWD/docs/pruefbericht.pdf" "$report"
echo "report-screenshot: docs/pruefbericht.png, docs/pruefbericht.pdf"
