#!/usr/bin/env bash
# Saves pictures of two sample Prüfberichte into docs/, rendered by headless
# Chromium 1,280 pixels wide: a clean month of the register's exports
# (green: its one kind of note is the certificate habit) as
# pruefbericht-clean.png, and the same month with a day left out (red: a
# closing is missing) as pruefbericht.png, which is also printed to PDF (A4,
# as the print stylesheet lays it out). The month comes from the export
# generator in ../shared/tools; without it, the sample exports in examples/
# stand in.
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
source scripts/generated-month.sh
mkdir -p "$scratch/exports"
generated_month "$scratch/exports"
[ ${#month[@]} -gt 0 ] || month=(examples/*.tgz)
with_gap=("${month[@]}")
unset 'with_gap[1]'
"$bin/kombiva-cli" -q -o "$scratch/Gesamtdatei_2026-01.tar" "${month[@]}"
"$bin/kombiva-cli" -q -o "$scratch/Gesamtdatei_2026-01_Lücke.tar" "${with_gap[@]}"
# A new empty profile, and nothing that reaches out to the network.
chromium() {
  chromium-headless-shell --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$scratch/profile" --hide-scrollbars "$@" >/dev/null 2>&1
}
clean="file://$scratch/Gesamtdatei_2026-01.tar.pruefbericht.html"
gap="file://$scratch/Gesamtdatei_2026-01_Lücke.tar.pruefbericht.html"
chromium --window-size=1280,1000 --screenshot="$PWD/docs/pruefbericht-clean.png" "$clean"
chromium --window-size=1280,1400 --screenshot="$PWD/docs/pruefbericht.png" "$gap"
chromium --no-pdf-header-footer --print-to-pdf="$PWD/docs/pruefbericht.pdf" "$gap"
echo "report-screenshot: docs/pruefbericht-clean.png, docs/pruefbericht.png, docs/pruefbericht.pdf"
