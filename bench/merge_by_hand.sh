#!/usr/bin/env bash
# What a user would do without Kombiva: unpack each export with GNU tar,
# append each CSV file without its header line, pack the result. No
# corrections. Usage: merge_by_hand.sh OUTPUT INPUT...
set -euo pipefail
output="$1"
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/result"
for input in "$@"; do
  rm -rf "$work/in"
  mkdir "$work/in"
  tar -xzf "$input" -C "$work/in"
  for csv in "$work"/in/*.csv; do
    name=$(basename "$csv")
    if [ -e "$work/result/$name" ]; then
      tail -n +2 "$csv" >>"$work/result/$name"
    else
      cp "$csv" "$work/result/$name"
    fi
  done
done
tar -cf "$output" -C "$work/result" .
