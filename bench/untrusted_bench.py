#!/usr/bin/env python3
"""kombiva-cli on inputs that no register makes: bounded memory and time.

    make bench-untrusted   (or: bench/untrusted_bench.py BUILD_DIR)

Prints wall time, peak memory and exit status of kombiva-cli on
  - a plain TAR of 1.5 GB (one large entry and an export beside it),
  - a decompression bomb: 3 GiB of zeros gzip-compressed to about 3 MB,
  - a .tgz whose lines.csv holds one line of 900 MB (copied in pieces),
  - a plain TAR whose tse.csv holds a record of 384 MB without its end (the
    run fails at 16 MiB: "line longer than 16 MiB"),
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
    """Wall time, peak resident memory in bytes (from GNU time: a child of
    this script would count the script's memory too) and exit status."""
    with tempfile.NamedTemporaryFile(mode="r") as peak:
        start = time.perf_counter()
        status = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, *command],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        return time.perf_counter() - start, int(peak.read().split()[-1]) * 1024, status


class Repeated(io.RawIOBase):
    """`size` bytes of `pattern` over and over, read without holding them."""

    def __init__(self, size, pattern=b"\0"):
        self.left = size
        self.pattern = pattern
        self.at = 0

    def readable(self):
        return True

    def readinto(self, buffer):
        n = min(len(buffer), self.left)
        repeats = (self.at + n) // len(self.pattern) + 1
        buffer[:n] = (self.pattern * repeats)[self.at:self.at + n]
        self.at = (self.at + n) % len(self.pattern)
        self.left -= n
        return n


class Joined(io.RawIOBase):
    """The bytes of several readers, one after the other."""

    def __init__(self, *parts):
        self.parts = list(parts)

    def readable(self):
        return True

    def readinto(self, buffer):
        while self.parts:
            n = self.parts[0].readinto(buffer)
            if n:
                return n
            self.parts.pop(0)
        return 0


def content(head, size, pattern, tail=b""):
    """A file's bytes: head, `size` bytes of `pattern`, tail."""
    return io.BufferedReader(Joined(io.BytesIO(head), Repeated(size, pattern), io.BytesIO(tail)), 1 << 20)


def add(archive, name, size, source=None):
    info = tarfile.TarInfo(name)
    info.size = size
    info.mtime = 1700000000
    archive.addfile(info, source if source is not None else io.BytesIO(bytes(size)))


def make_large(path):
    with tarfile.open(path, "w", format=tarfile.GNU_FORMAT) as archive:
        add(archive, "businesscases.csv", 0)
        add(archive, "tse_export.tar", 1536 * MIB, io.BufferedReader(Repeated(1536 * MIB), 1 << 20))


def make_bomb(path):
    with open(path, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9) as out:
        with tarfile.open(fileobj=out, mode="w|", format=tarfile.GNU_FORMAT) as archive:
            add(archive, "zeros.csv", 3 * 1024 * MIB, io.BufferedReader(Repeated(3 * 1024 * MIB), 1 << 20))


def make_long_line(path):
    head = b"Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE\r\nK1;"
    size = 900 * 1000 * 1000
    with tarfile.open(path, "w:gz", format=tarfile.GNU_FORMAT) as archive:
        add(archive, "lines.csv", len(head) + size + 2, content(head, size, b"ZAHL_ART_NAME;x", b"\r\n"))


def make_unended_record(path):
    head = (b"Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
            b"TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II\r\n"
            b'K1;2026-01-02;1;1;"S";"ecdsa";"utcTime";"UTF-8";"QUJD";"-----BEGIN CERTIFICATE-----\r\n')
    size = 384 * 1000 * 1000
    with tarfile.open(path, "w", format=tarfile.GNU_FORMAT) as archive:
        add(archive, "tse.csv", len(head) + size, content(head, size, b"MIIC5TCCAougAwIBAgIQ" * 3 + b"\r\n"))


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
             ("gzip bomb, 3 GiB of zeros", "bomb.tgz", make_bomb),
             ("900 MB line in a .tgz", "long-line.tgz", make_long_line),
             ("384 MB unended tse record", "unended-record.tar", make_unended_record)]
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
