#!/usr/bin/env python3
"""Comparison of two screenshots of the example game, loose or exact.

Usage: compareShots.py [--exact] <expected.png> <actual.png> <name>

The pictures must have the same size. Loosely, their mean difference must stay under 4 levels a
channel and at most 2% of the pixels may differ by more than 48 levels in some channel (a font, a
filter or a device may round differently; a missing sprite, a moved boat or a blank screen may
not). With --exact every pixel must be the expected one.
"""
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows of RGB bytes of an 8-bit RGB or RGBA PNG without interlacing."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG file")
    position, compressed = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
        elif kind == b"IDAT":
            compressed += body
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + predictor) & 255
        previous = line
        rows.append(bytes(line) if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
    return width, height, rows


def same(name, expected, actual):
    differing = [(x // 3, y) for y, (e, a) in enumerate(zip(expected, actual)) for x in range(0, len(e), 3)
                 if e[x:x + 3] != a[x:x + 3]]
    if differing:
        x, y = differing[0]
        print(f"FAIL {name}: {len(differing)} pixels differ from the expected picture, the first at {x},{y}")
        return 1
    print(f"{name}: every pixel is the expected one")
    return 0


def main():
    arguments = sys.argv[1:]
    exact = arguments[:1] == ["--exact"]
    expected_path, actual_path, name = arguments[1:4] if exact else arguments[0:3]
    ew, eh, expected = read_png(expected_path)
    aw, ah, actual = read_png(actual_path)
    if (ew, eh) != (aw, ah):
        print(f"FAIL {name}: the picture is {aw}x{ah}, not {ew}x{eh}")
        return 1
    if exact:
        return same(name, expected, actual)
    total, far = 0, 0
    for expected_row, actual_row in zip(expected, actual):
        for x in range(0, len(expected_row), 3):
            differences = [abs(expected_row[x + c] - actual_row[x + c]) for c in range(3)]
            total += sum(differences)
            far += max(differences) > 48
    mean = total / (ew * eh * 3)
    share = far / (ew * eh)
    print(f"{name}: mean difference {mean:.2f} a channel, {100 * share:.2f}% of the pixels far off")
    if mean >= 4 or share > 0.02:
        print(f"FAIL {name}: the picture is not the expected one")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
