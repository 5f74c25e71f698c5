#!/usr/bin/env bash
# Runs every fuzz target of a build for a given number of seconds, each from
# the kept inputs in fuzz/corpus/<target>. Inputs that make a target fail are
# copied there too, so that the test command replays them from then on.
# Usage: scripts/fuzz.sh BUILD_FOLDER SECONDS [RUNS]
# With RUNS, a target stops after so many executions if that comes first.
set -euo pipefail

build=$1
seconds=$2
runs=${3:--1}
source_folder=$(cd "$(dirname "$0")/.." && pwd)
failed=0
# The line reader's and the held unpacking's targets write scratch files on
# every run: in memory (tmpfs) that runs about three times as fast as on a
# disk.
scratch=${TMPDIR:-/tmp}
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm

for program in "$build"/bin/fuzz_*; do
  target=${program##*/fuzz_}
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/findings"
  cp -n "$source_folder/fuzz/corpus/$target/"* "$work/corpus/" 2>/dev/null || true
  echo "fuzz: $target for $seconds s"
  if ! (cd "$work" && TMPDIR="$scratch" "$OLDPWD/$program" -max_total_time="$seconds" -runs="$runs" -max_len=8192 \
          -print_final_stats=1 -artifact_prefix=findings/ corpus >log.txt 2>&1); then
    failed=1
    echo "fuzz: $target found a failing input; see $work/log.txt" >&2
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)|cov:" "$work/log.txt" | tail -3 || true
  for finding in "$work/findings/"*; do
    [ -e "$finding" ] || continue
    cp "$finding" "$source_folder/fuzz/corpus/$target/finding-$(basename "$finding")"
  done
done
exit $failed
