#!/usr/bin/env python3
"""Checks a picture of the new game's 640 x 480 window at one step of newGameRuns.sh.

Usage: newGameScreens.py <step> <picture.xwd> <previous picture.xwd or ->
Steps: start (background, sprite in the middle, button), moved (the sprite right of where it was
in the previous picture), console (the console's black panel with lines on it), inspector (the
inspector's panel with its groups' headers and rows of fields, the console closed), closed
(the editor and the inspector gone), dynamic (the inspector's add and delete icons)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import xwdToPng  # noqa: E402

BACKGROUND = (20, 30, 60)
BUTTON = (40, 110, 60)
INSPECTOR = (50, 50, 60)
# The header bar of the inspector's groups, from the rollout's picture.
GROUP_HEADER = (69, 69, 89)
# The inspector's icons, from the tools' pictures: the plus of the add button, the cross of the
# delete button.
ADD_ICON = (89, 217, 102)
DELETE_ICON = (242, 77, 64)


def load(path):
    width, height, rows = xwdToPng.read_dump(path)
    if (width, height) != (640, 480):
        raise SystemExit(f"the window is {width} x {height}, not 640 x 480")
    return lambda x, y: tuple(rows[y][3 * x:3 * x + 3])


def sprite_centre(pixel):
    """The mean x of the pixels that are not background in the sprite's band of rows."""
    xs = [x for y in range(200, 281, 2) for x in range(0, 640, 2) if pixel(x, y) != BACKGROUND]
    if len(xs) < 50:
        raise SystemExit(f"no sprite in the middle band ({len(xs)} pixels)")
    return sum(xs) / len(xs)


def bright_pixels(pixel, left, top, right, bottom):
    return sum(1 for y in range(top, bottom) for x in range(left, right) if min(pixel(x, y)) > 150)


def main():
    step, path, previous = sys.argv[1:4]
    pixel = load(path)
    if step == "start":
        for point in ((5, 5), (630, 10), (5, 400), (630, 470)):
            assert pixel(*point) == BACKGROUND, (point, pixel(*point))
        assert pixel(30, 430) == BUTTON, pixel(30, 430)
        centre = sprite_centre(pixel)
        assert abs(centre - 320) < 12, f"the sprite is centred at x {centre}, not 320"
    elif step == "moved":
        before, after = sprite_centre(load(previous)), sprite_centre(pixel)
        assert after - before > 30, f"the sprite went from x {before} to {after}"
    elif step == "console":
        black = sum(1 for y in range(0, 220, 2) for x in range(0, 600, 2) if pixel(x, y) == (0, 0, 0))
        assert black > 0.7 * 300 * 110, f"the console's panel has {black} black pixels"
        lines = bright_pixels(pixel, 0, 0, 640, 240)
        assert lines > 300, f"the console shows {lines} bright pixels"
        assert pixel(5, 400) == BACKGROUND, pixel(5, 400)
    elif step == "inspector":
        assert pixel(332, 300) == INSPECTOR, pixel(332, 300)
        assert pixel(5, 5) == BACKGROUND, f"the console is still open: {pixel(5, 5)}"
        column = [pixel(600, y) == GROUP_HEADER for y in range(34, 406)]
        headers = sum(1 for above, here in zip(column, column[1:]) if here and not above)
        assert headers >= 4, f"the inspector shows {headers} group headers"
        text = bright_pixels(pixel, 336, 34, 610, 406)
        assert text > 1500, f"the inspector shows {text} bright pixels of text"
    elif step == "dynamic":
        colours = [pixel(x, y) for y in range(34, 406) for x in range(336, 626)]
        for name, colour in (("add", ADD_ICON), ("delete", DELETE_ICON)):
            count = sum(1 for p in colours if max(abs(a - b) for a, b in zip(p, colour)) < 8)
            assert count >= 8, f"the inspector shows {count} pixels of the {name} icon"
    elif step == "closed":
        for point in ((5, 5), (332, 300), (600, 100)):
            assert pixel(*point) == BACKGROUND, (point, pixel(*point))
    else:
        raise SystemExit(f"no step {step}")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        raise SystemExit(f"FAIL: {failure}")
