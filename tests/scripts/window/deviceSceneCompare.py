#!/usr/bin/env python3
"""The device scene's picture and its checks.

Usage: deviceSceneCompare.py checker picture.png   writes the scene's 64 x 64 texture
       deviceSceneCompare.py compare gl.xwd d3d.xwd checks both window dumps and their agreement
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwdToPng  # noqa: E402

RED = (200, 30, 30)
YELLOW = (230, 220, 40)
BACKGROUND = (40, 80, 120)
# Half-transparent white over the background.
GLASS = tuple((255 + c) / 2 for c in BACKGROUND)
CELL = 8


def checker_colour(x, y):
    return RED if (x // CELL + y // CELL) % 2 == 0 else YELLOW


def checker_rows():
    return [b"".join(bytes(checker_colour(x, y)) for x in range(64)) for y in range(64)]


def near(pixel, colour, tolerance):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def check_picture(name, width, rows):
    def pixel(x, y):
        return tuple(rows[y][3 * x : 3 * x + 3])

    problems = []
    # The background, each of the texture's colours at texel centres (a pixel-aligned quad
    # draws its texels exactly), and the blended rectangle.
    spots = [((500, 400), BACKGROUND, 2), ((10, 10), BACKGROUND, 2), ((44, 44), RED, 2), ((52, 44), YELLOW, 2),
             ((44, 52), YELLOW, 2), ((100, 100), RED, 2), ((280, 90), GLASS, 3), ((201, 41), GLASS, 3)]
    for (x, y), colour, tolerance in spots:
        if not near(pixel(x, y), colour, tolerance):
            problems.append(f"{name}: pixel {x},{y} is {pixel(x, y)}, not {colour}")
    # Every texel of the pixel-aligned checker lands on its own pixel unmixed with its neighbours.
    mixed = [(x, y) for y in range(40, 104) for x in range(40, 104) if pixel(x, y) != checker_colour(x - 40, y - 40)]
    if mixed:
        x, y = mixed[0]
        problems.append(f"{name}: {len(mixed)} checker pixels are not their texel's colour, first {x},{y} {pixel(x, y)}")
    # The blended rectangle (200, 40) to (359, 139) covers its edges, last column and row
    # included, and nothing past them.
    for x, y, colour in [(200, 90, GLASS), (359, 90, GLASS), (280, 40, GLASS), (280, 139, GLASS),
                         (199, 90, BACKGROUND), (360, 90, BACKGROUND), (280, 39, BACKGROUND), (280, 140, BACKGROUND)]:
        if not near(pixel(x, y), colour, 3):
            problems.append(f"{name}: rectangle edge pixel {x},{y} is {pixel(x, y)}, not {colour}")
    ink = sum(1 for y in range(240, 288) for x in range(40, 280) if near(pixel(x, y), (255, 255, 0), 60))
    if ink < 40:
        problems.append(f"{name}: the caption shows {ink} ink pixels")
    return ink, problems


def compare(gl_path, d3d_path):
    gl_width, gl_height, gl_rows = xwdToPng.read_dump(gl_path)
    d3d_width, d3d_height, d3d_rows = xwdToPng.read_dump(d3d_path)
    problems = []
    if (gl_width, gl_height) != (d3d_width, d3d_height) or (gl_width, gl_height) != (640, 480):
        raise SystemExit(f"FAIL: window sizes {gl_width}x{gl_height} and {d3d_width}x{d3d_height}")
    gl_ink, found = check_picture("OpenGL", gl_width, gl_rows)
    problems += found
    d3d_ink, found = check_picture("D3D", d3d_width, d3d_rows)
    problems += found
    if abs(gl_ink - d3d_ink) > max(gl_ink, d3d_ink) // 4:
        problems.append(f"the caption's ink differs: {gl_ink} pixels through OpenGL, {d3d_ink} through D3D")
    total = 0
    far = 0
    for gl_row, d3d_row in zip(gl_rows, d3d_rows):
        for a, b in zip(gl_row, d3d_row):
            total += abs(a - b)
            far += abs(a - b) > 48
    mean = total / (640 * 480 * 3)
    if mean > 1.5 or far > 640 * 480 * 3 // 200:
        problems.append(f"the pictures differ: mean difference {mean:.3f}, {far} channels off by more than 48")
    if problems:
        raise SystemExit("FAIL:\n  " + "\n  ".join(problems))
    print(f"mean difference {mean:.3f}, {far} channels off by more than 48, caption ink {gl_ink} / {d3d_ink}")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "checker":
        xwdToPng.write_png(sys.argv[2], 64, 64, checker_rows())
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
