#!/usr/bin/env bash
# Saves a picture of a sample Prüfbericht into docs/: the sample exports
# merged with the first one chosen twice, rendered by headless Chromium.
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
"$bin/kombiva-cli" -q -o "$scratch/Gesamtdatei_2026-01.tar" "${examples[@]}" "${examples[0]}"
# A new empty profile, and nothing that reaches out to the network.
chromium-headless-shell --headless --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$scratch/profile" --hide-scrollbars --window-size=1100,860 \
  --screenshot="$PWD/docs/pruefbericht.png" "file://$scratch/Gesamtdatei_2026-01.tar.pruefbericht.html" \
  >/dev/null 2>&1
echo "report-screenshot: docs/pruefbericht.png"
