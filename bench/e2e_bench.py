#!/usr/bin/env python3
"""End-to-end benchmark of kombiva-cli on generated daily exports.

    make bench-e2e      (or: bench/e2e_bench.py BUILD_DIR [--without-by-hand] [year|large|3x1000])

For a year of daily exports (365 days at the generator's default size), for
30 large ones (about 5 MB each) and for three registers of 1,000 days each
in one total file, it prints the wall time and peak memory of kombiva-cli
beside two limits:
  (a) gzip's: decompressing all inputs to /dev/null with gzip -dc, then
      writing a file of the total file's size once, synced, as Kombiva does
      (the limit of earlier figures, kept to compare with them);
  (b) the honest one: the fastest inflater there is, libdeflate-gunzip, on
      all inputs put one behind the other (one file, made beforehand), then
      writing the total file's size once, not synced;
and beside merging by hand with GNU tar (bench/merge_by_hand.sh), no
corrections (the year and the large set only).
It times the merge as a user runs it, checking the total file while writing
it (kombiva-cli -q -o T.tar inputs), against both limits, and the check's
share: what the merge alone (--no-check) doesn't take. Beside that the check
of the written file on its own (kombiva-cli check) against wc -l on the same
file, with its peak memory beyond that of the program doing nothing
(--version). Each command runs five times; the best time counts (the machine
may be busy). One more run of kombiva-cli under `strace -c -f` counts its
system calls per input. The exports are made once, in BUILD_DIR/bench-data/.
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GEN_EXPORTS = os.path.join(SOURCE, "..", "shared", "tools", "gen-exports")
# Each set: the generator's options for each register's exports.
SETS = [
    ("year", [["--days", "365"]]),
    ("large", [["--days", "30", "--target-mb", "5"]]),
    ("3x1000", [["--days", "1000", "--kasse-id", "KASSE0%d" % k, "--seed", str(k)] for k in (1, 2, 3)]),
]
# Targets: the merge alone, times gzip's limit; the merge with its check,
# times the honest limit; the check alone, times wc -l (on the large set).
MERGE_TARGET = {"year": 1.5, "large": 2, "3x1000": 1.5}
CHECKED_TARGET = 2
CHECK_ALONE_TARGET = {"large": 5}
# GNU tar by hand on the year and the large set only: on 3,000 inputs it
# would take the better part of an hour.
BY_HAND_TARGET = {"year": 3, "large": 1}
RUNS = 5
MIB = 1024 * 1024


def measure(command):
    """Wall time in seconds and peak resident memory in bytes of one command.

    GNU time takes the peak: Linux counts a child's peak from before its
    exec, so a child of this script would report this script's own memory."""
    with tempfile.NamedTemporaryFile(mode="r") as peak:
        start = time.perf_counter()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak.name, *command],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, errors = process.communicate()
        wall = time.perf_counter() - start
        if process.returncode != 0:
            sys.exit(f"failed: {' '.join(command)}\n{errors.decode(errors='replace')}")
        return wall, int(peak.read().split()[-1]) * 1024


def best_of(command):
    runs = [measure(command) for _ in range(RUNS)]
    return min(wall for wall, _ in runs), max(peak for _, peak in runs)


def system_calls(command, scratch):
    """System calls of one run of a command and its children, as strace -c -f counts them."""
    if not shutil.which("strace"):
        return None
    summary = os.path.join(scratch, "strace.txt")
    subprocess.run(["strace", "-c", "-f", "-o", summary, *command], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(summary) as lines:
        total = [line.split() for line in lines if line.rstrip().endswith(" total")]
    return int(total[-1][3])


def exports(build, name, registers):
    folder = os.path.join(build, "bench-data", "e2e-" + name)
    if not os.path.isdir(folder):
        print(f"generating the {name} set in {folder} ...", flush=True)
        for options in registers:
            subprocess.run([sys.executable, GEN_EXPORTS, *options, "--out", folder], check=True,
                           stdout=subprocess.DEVNULL)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".tgz"))


def write_once(size, target, synced):
    return ["dd", "if=/dev/zero", "of=" + target, "bs=1M", "count=%d" % -(-size // MIB), "status=none",
            *(["conv=fsync"] if synced else [])]


def gzip_limit(inputs, size, scratch):
    decompress, _ = best_of(["sh", "-c", 'gzip -dc "$@" >/dev/null', "sh", *inputs])
    write, _ = best_of(write_once(size, os.path.join(scratch, "limit.bin"), synced=True))
    return decompress + write


def honest_limit(inputs, size, scratch):
    together = os.path.join(scratch, "inputs.gz")
    with open(together, "wb") as out:
        for name in inputs:
            with open(name, "rb") as one:
                shutil.copyfileobj(one, out)
    decompress, _ = best_of(["sh", "-c", 'libdeflate-gunzip -c "$1" >/dev/null', "sh", together])
    os.remove(together)
    write, _ = best_of(write_once(size, os.path.join(scratch, "limit.bin"), synced=False))
    return decompress + write


def report(name, inputs, cli, scratch, by_hand_wanted):
    total = os.path.join(scratch, name + ".tar")
    by_hand = os.path.join(scratch, name + "-by-hand.tar")
    kombiva, peak = best_of([cli, "-q", "--no-check", "-o", total, *inputs])
    checked, checked_peak = best_of([cli, "-q", "-o", total, *inputs])
    calls = system_calls([cli, "-q", "--no-check", "-o", total, *inputs], scratch)
    size = os.path.getsize(total)
    check, check_peak = best_of([cli, "check", total])
    lines, _ = best_of(["wc", "-l", total])
    _, idle_peak = best_of([cli, "--version"])
    slow = gzip_limit(inputs, size, scratch)
    fast = honest_limit(inputs, size, scratch)
    hand = None
    if by_hand_wanted and name in BY_HAND_TARGET:
        hand, _ = best_of([os.path.join(SOURCE, "bench", "merge_by_hand.sh"), by_hand, *inputs])
    largest = max(len(gzip.decompress(open(i, "rb").read())) for i in inputs)
    compressed = sum(os.path.getsize(i) for i in inputs)
    memory_target = 2 * largest + 64 * MIB
    met = lambda yes: "met" if yes else "MISSED"
    print(f"\n{name}: {len(inputs)} inputs, {compressed / 1e6:.1f} MB compressed, "
          f"largest unpacked {largest / 1e6:.1f} MB, total file {size / 1e6:.1f} MB")
    print(f"  limit, gzip's      {slow:8.3f} s   (gzip -dc of every input + dd of the total's size, synced)")
    print(f"  limit, honest      {fast:8.3f} s   (libdeflate-gunzip of the inputs in one + dd of the total's size, "
          f"not synced)")
    print(f"  kombiva-cli        {kombiva:8.3f} s   peak memory {peak / MIB:7.1f} MiB   (--no-check): "
          f"{kombiva / slow:.2f}x gzip's limit (target <= {MERGE_TARGET[name]}x: "
          f"{met(kombiva / slow <= MERGE_TARGET[name])}), {kombiva / fast:.2f}x the honest one")
    ratio = checked / fast
    print(f"  merge + check      {checked:8.3f} s   peak memory {checked_peak / MIB:7.1f} MiB: {checked / slow:.2f}x "
          f"gzip's limit, {ratio:.2f}x the honest one (target <= {CHECKED_TARGET}x): {met(ratio <= CHECKED_TARGET)}; "
          f"peak target 64 MiB: {met(checked_peak <= 64 * MIB)}")
    share = max(checked - kombiva, 0)
    print(f"  the check's share  {share:8.3f} s   ({share / checked:.0%} of merge + check; it reads the total file "
          f"behind the writing, on a second thread)")
    if calls is None:
        print("  system calls       not counted (strace is not installed)")
    else:
        print(f"  system calls       {calls / len(inputs):8.0f} per input (strace -c -f; target <= 250 on the year)")
    if hand is not None:
        print(f"  by hand (GNU tar)  {hand:8.3f} s   -> kombiva is {hand / kombiva:.2f}x faster "
              f"(target >= {BY_HAND_TARGET[name]}x)")
    print(f"  memory target      {memory_target / MIB:8.1f} MiB (2 x largest unpacked input + 64 MiB): "
          f"{met(peak < memory_target)}")
    beyond = check_peak - idle_peak
    alone = f"{check / lines:.1f}x wc -l ({lines:.3f} s)"
    if name in CHECK_ALONE_TARGET:
        alone += f" (target <= {CHECK_ALONE_TARGET[name]}x): {met(check / lines <= CHECK_ALONE_TARGET[name])}"
    print(f"  check alone        {check:8.3f} s   -> {check / kombiva:.2f}x the merge (target <= 1x): "
          f"{met(check <= kombiva)}; {alone}")
    print(f"  check memory       {check_peak / MIB:8.1f} MiB peak, {beyond / MIB:.1f} MiB beyond the idle program "
          f"(target < 64 MiB): {met(beyond < 64 * MIB)}")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build", "release"))
    cli = os.path.join(build, "bin", "kombiva-cli")
    if not os.path.exists(GEN_EXPORTS):
        sys.exit("the export generator ../shared/tools/gen-exports is not there")
    # GNU tar by hand takes minutes on the year; a second look at Kombiva's
    # own figures can leave it out.
    by_hand_wanted = "--without-by-hand" not in sys.argv[2:]
    chosen = [arg for arg in sys.argv[2:] if not arg.startswith("--")] or [name for name, _ in SETS]
    with tempfile.TemporaryDirectory(dir=build) as scratch:
        for name, registers in SETS:
            if name in chosen:
                report(name, exports(build, name, registers), cli, scratch, by_hand_wanted)


if __name__ == "__main__":
    main()
