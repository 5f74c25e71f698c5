#!/usr/bin/env python3
"""kombiva-cli on inputs that no register makes: bounded memory and time.

    make bench-untrusted   (or: bench/untrusted_bench.py BUILD_DIR)

Prints wall time, peak memory and exit status of kombiva-cli on
  - a plain TAR of 1.5 GB (one large entry and an export beside it),
  - a decompression bomb: 3 GiB of zeros gzip-compressed to about 3 MB,
  - one input with 5k, 20k and 100k tiny entries.
The inputs are made once, in BUILD_DIR/bench-data/untrusted/.
"""
import gzip
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import time

MIB = 1024 * 1024


def measure(command):
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


class Zeros(io.RawIOBase):
    """`size` zero bytes, read without holding them."""

    def __init__(self, size):
        self.left = size

    def readable(self):
        return True

    def readinto(self, buffer):
        n = min(len(buffer), self.left)
        buffer[:n] = bytes(n)
        self.left -= n
        return n


def add(archive, name, size, source=None):
    info = tarfile.TarInfo(name)
    info.size = size
    info.mtime = 1700000000
    archive.addfile(info, source if source is not None else io.BytesIO(bytes(size)))


def make_large(path):
    with tarfile.open(path, "w", format=tarfile.GNU_FORMAT) as archive:
        add(archive, "businesscases.csv", 0)
        add(archive, "tse_export.tar", 1536 * MIB, io.BufferedReader(Zeros(1536 * MIB), 1 << 20))


def make_bomb(path):
    with open(path, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9) as out:
        with tarfile.open(fileobj=out, mode="w|", format=tarfile.GNU_FORMAT) as archive:
            add(archive, "zeros.csv", 3 * 1024 * MIB, io.BufferedReader(Zeros(3 * 1024 * MIB), 1 << 20))


def make_many(path, count):
    with tarfile.open(path, "w:gz", format=tarfile.GNU_FORMAT) as archive:
        for i in range(count):
            data = b"x;%d\r\n" % i
            info = tarfile.TarInfo("entries/e%06d.csv" % i)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    cli = os.path.join(build, "bin", "kombiva-cli")
    data = os.path.join(build, "bench-data", "untrusted")
    os.makedirs(data, exist_ok=True)
    cases = [("plain TAR of 1.5 GB", "large.tar", make_large),
             ("gzip bomb, 3 GiB of zeros", "bomb.tgz", make_bomb)]
    for count in (5000, 20000, 100000):
        cases.append(("%dk tiny entries" % (count // 1000), "many-%d.tgz" % count,
                      lambda path, count=count: make_many(path, count)))
    print("%-28s %10s %12s %6s" % ("input", "time (s)", "peak (MiB)", "exit"))
    for title, name, make in cases:
        path = os.path.join(data, name)
        if not os.path.exists(path):
            make(path + ".part")
            os.rename(path + ".part", path)
        with tempfile.TemporaryDirectory(dir=data) as scratch:
            wall, peak, code = measure([cli, "-q", "--work-dir", scratch, "-o", os.path.join(scratch, "total.tar"), path])
        print("%-28s %10.2f %12.1f %6d" % (title, wall, peak / MIB, code), flush=True)


if __name__ == "__main__":
    main()
