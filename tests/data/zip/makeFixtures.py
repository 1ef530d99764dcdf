#!/usr/bin/env python3
"""Writes the small hostile zip archives the script tests read (run it here to remake them).

huge.zip      "huge.bin" stored and "bomb.bin" deflated, each declaring 4 GiB over a few bytes,
              beside a sound "ok.txt".
damaged.zip   "lines.txt" stored with a wrong CRC, "method.txt" under an unknown method (99),
              and a sound "ok.txt".
unsafe.zip    "../escape.txt", whose path leaves the archive, beside a sound "fine.txt".
lines.zip     deflated members without a final line end: "abc.txt" holds "abc", "two.txt"
              holds "first\\nsecond"; and "script.cs", a one-line script that sets $scriptRan.
methods.zip   "bzip2.txt" and "lzma.txt" compressed by methods the engine does not read (12 and 14),
              beside a sound deflated "ok.txt".
"""
import struct
import zipfile
import zlib


def member(name, data, method=0, crc=None, declared=None):
    """A member as (local header + data, central record) with optional lying fields."""
    stored = zlib.compress(data)[2:-4] if method == 8 else data
    crc = zlib.crc32(data) if crc is None else crc
    size = len(data) if declared is None else declared
    compressed = len(stored) if declared is None or method == 8 else declared
    encoded = name.encode()
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, 0, 0x21, crc, compressed, size,
                        len(encoded), 0) + encoded + stored
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, method, 0, 0x21, crc,
                          compressed, size, len(encoded), 0, 0, 0, 0, 0, 0) + encoded
    return local, central


def archive(path, members):
    body = b""
    directory = b""
    for local, central in members:
        offset = len(body)
        body += local
        # The local header's offset sits in the last four bytes before the name.
        name_length = struct.unpack("<H", central[28:30])[0]
        directory += central[:42] + struct.pack("<I", offset) + central[46:46 + name_length]
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(members), len(members), len(directory),
                      len(body), 0)
    with open(path, "wb") as out:
        out.write(body + directory + end)


FourGiB = 0xFFFFFFF0
archive("huge.zip", [member("huge.bin", b"tiny", declared=FourGiB),
                     member("bomb.bin", b"z" * 64, method=8, declared=FourGiB),
                     member("ok.txt", b"fine\n")])
archive("damaged.zip", [member("lines.txt", b"one\ntwo\nthree\n", crc=0x12345678),
                        member("method.txt", b"secret", method=99),
                        member("ok.txt", b"fine\n")])
archive("unsafe.zip", [member("../escape.txt", b"out\n"), member("fine.txt", b"in\n")])
archive("lines.zip", [member("abc.txt", b"abc", method=8), member("two.txt", b"first\nsecond", method=8),
                      member("script.cs", b"$scriptRan = 1;\n", method=8)])

with zipfile.ZipFile("methods.zip", "w") as methods:
    for name, method in (("bzip2.txt", zipfile.ZIP_BZIP2), ("lzma.txt", zipfile.ZIP_LZMA),
                         ("ok.txt", zipfile.ZIP_DEFLATED)):
        info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
        methods.writestr(info, b"compressed text\n" * 8, compress_type=method)

for name in ("huge.zip", "damaged.zip", "unsafe.zip", "lines.zip", "methods.zip"):
    with zipfile.ZipFile(name) as check:
        check.namelist()
