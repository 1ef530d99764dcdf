#!/usr/bin/env python3
"""Exact comparison of two screenshots of the example game: every pixel the same.

Usage: sameShots.py <expected.png> <actual.png> <name>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compareShots import read_png  # noqa: E402


def main():
    expected_path, actual_path, name = sys.argv[1:4]
    ew, eh, expected = read_png(expected_path)
    aw, ah, actual = read_png(actual_path)
    if (ew, eh) != (aw, ah):
        print(f"FAIL {name}: the picture is {aw}x{ah}, not {ew}x{eh}")
        return 1
    differing = [(x // 3, y) for y, (e, a) in enumerate(zip(expected, actual)) for x in range(0, len(e), 3)
                 if e[x:x + 3] != a[x:x + 3]]
    if differing:
        x, y = differing[0]
        print(f"FAIL {name}: {len(differing)} pixels differ from the expected picture, the first at {x},{y}")
        return 1
    print(f"{name}: every pixel is the expected one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
