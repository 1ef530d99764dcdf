#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24 or 32 bits a pixel, true colour) into a PNG file.

Usage: xwdToPng.py dump.xwd picture.png
"""
import struct
import sys
import zlib


def read_dump(path):
    with open(path, "rb") as source:
        data = source.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    if version != 7:
        raise SystemExit("not an X window dump of version 7")
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colour_count = fields[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit("only 24 and 32 bits a pixel are read")
    start = header_size + colour_count * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(pixel, mask):
        shift = (mask & -mask).bit_length() - 1
        return (pixel & mask) >> shift

    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + (y + 1) * bytes_per_line]
        row = bytearray()
        for x in range(width):
            pixel = int.from_bytes(line[x * step : (x + 1) * step], order)
            row += bytes((channel(pixel, red_mask), channel(pixel, green_mask), channel(pixel, blue_mask)))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as target:
        target.write(b"\x89PNG\r\n\x1a\n")
        target.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        target.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        target.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    write_png(sys.argv[2], *read_dump(sys.argv[1]))
