#!/usr/bin/env python3
"""End-to-end benchmark of kombiva-cli on generated daily exports.

    make bench-e2e      (or: bench/e2e_bench.py BUILD_DIR [--without-by-hand] [year|large|3x1000])

For a year of daily exports (365 days at the generator's default size), for
30 large ones (about 5 MB each) and for three registers of 1,000 days each
in one total file, it prints the wall time and peak memory of kombiva-cli
beside
  (a) the limit: decompressing all inputs to /dev/null with gzip, then
      writing a file of the total file's size once (synced, as Kombiva does);
  (b) merging by hand with GNU tar (bench/merge_by_hand.sh), no corrections
      (the year and the large set only).
It times the merge as a user runs it, checking the total file while writing
it (kombiva-cli -q -o T.tar inputs), against the limit, and the check's
share: what the merge alone (--no-check) doesn't take. Beside that the check
of the written file on its own (kombiva-cli check), with its peak memory
beyond that of the program doing nothing (--version). Each command runs five
times; the best time counts (the machine may be busy). One more run of
kombiva-cli under `strace -c -f` counts its system calls per input. The
exports are made once, in BUILD_DIR/bench-data/.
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
# Targets, times the limit: the merge alone, and the merge with its check.
MERGE_TARGET = {"year": 1.5, "large": 2, "3x1000": 1.5}
CHECKED_TARGET = {"year": 1.1, "large": 1.3, "3x1000": 1.1}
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


def limit(inputs, size, scratch):
    target = os.path.join(scratch, "limit.bin")
    decompress, _ = best_of(["sh", "-c", 'gzip -dc "$@" >/dev/null', "sh", *inputs])
    write, _ = best_of(["dd", "if=/dev/zero", "of=" + target, "bs=1M", "count=%d" % -(-size // MIB),
                        "conv=fsync", "status=none"])
    return decompress + write


def report(name, inputs, cli, scratch, by_hand_wanted):
    total = os.path.join(scratch, name + ".tar")
    by_hand = os.path.join(scratch, name + "-by-hand.tar")
    kombiva, peak = best_of([cli, "-q", "--no-check", "-o", total, *inputs])
    checked, checked_peak = best_of([cli, "-q", "-o", total, *inputs])
    calls = system_calls([cli, "-q", "--no-check", "-o", total, *inputs], scratch)
    size = os.path.getsize(total)
    check, check_peak = best_of([cli, "check", total])
    _, idle_peak = best_of([cli, "--version"])
    floor = limit(inputs, size, scratch)
    hand = None
    if by_hand_wanted and name in BY_HAND_TARGET:
        hand, _ = best_of([os.path.join(SOURCE, "bench", "merge_by_hand.sh"), by_hand, *inputs])
    largest = max(len(gzip.decompress(open(i, "rb").read())) for i in inputs)
    compressed = sum(os.path.getsize(i) for i in inputs)
    memory_target = 2 * largest + 64 * MIB
    print(f"\n{name}: {len(inputs)} inputs, {compressed / 1e6:.1f} MB compressed, "
          f"largest unpacked {largest / 1e6:.1f} MB, total file {size / 1e6:.1f} MB")
    print(f"  kombiva-cli        {kombiva:8.3f} s   peak memory {peak / MIB:7.1f} MiB   (--no-check)")
    print(f"  limit (gzip + dd)  {floor:8.3f} s   -> kombiva is {kombiva / floor:.2f}x the limit "
          f"(target <= {MERGE_TARGET[name]}x)")
    ratio = checked / floor
    share = max(checked - kombiva, 0)
    print(f"  merge + check      {checked:8.3f} s   peak memory {checked_peak / MIB:7.1f} MiB   -> {ratio:.2f}x the limit "
          f"(target <= {CHECKED_TARGET[name]}x): {'met' if ratio <= CHECKED_TARGET[name] else 'MISSED'}; "
          f"peak target 64 MiB: {'met' if checked_peak <= 64 * MIB else 'MISSED'}")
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
          f"{'met' if peak < memory_target else 'MISSED'}")
    beyond = check_peak - idle_peak
    print(f"  check alone        {check:8.3f} s   -> {check / kombiva:.2f}x the merge (target <= 1x): "
          f"{'met' if check <= kombiva else 'MISSED'}")
    print(f"  check memory       {check_peak / MIB:8.1f} MiB peak, {beyond / MIB:.1f} MiB beyond the idle program "
          f"(target < 64 MiB): {'met' if beyond < 64 * MIB else 'MISSED'}")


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
