#!/usr/bin/python3
"""Reads pixels of a screenshot relative to a picture found on it.

usage: pixel_probe.py SHOT.png R,G,B X,Y [X,Y ...]

The origin is the top-left corner of the box around every pixel of exactly
the colour R,G,B (a colour the page shows only in that picture). Prints
"origin X Y", then one line "X,Y R G B" for each probe, X and Y counted from
the origin. Exits 1 when the colour is nowhere on the screenshot.
"""
import sys

from PIL import Image


def main(arguments: list[str]) -> int:
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with Image.open(arguments[0]) as shot:
        image = shot.convert("RGB")
    anchor = tuple(int(v) for v in arguments[1].split(","))
    mask = Image.new("L", image.size)
    mask.putdata([255 if pixel == anchor else 0 for pixel in image.getdata()])
    box = mask.getbbox()
    if box is None:
        print("the colour %s is not on the screenshot" % (anchor,), file=sys.stderr)
        return 1
    print("origin %d %d" % box[:2])
    for probe in arguments[2:]:
        x, y = (int(v) for v in probe.split(","))
        r, g, b = image.getpixel((box[0] + x, box[1] + y))
        print("%d,%d %d %d %d" % (x, y, r, g, b))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
