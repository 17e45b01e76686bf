#!/usr/bin/python3
"""Decodes TIFF files with Pillow and writes what it sees next to each file.

For every path given, PATH.pil receives a line "mode width height colours",
the pixels as Pillow holds them (1-bit images as 0/255 bytes, I;16 as
little-endian words, everything else one byte a sample) and, for palette
images, the colour table as RGB bytes.
"""
import sys

from PIL import Image


def decode(path):
    with Image.open(path) as image:
        image.load()
        mode = image.mode
        pixels = image.convert("L").tobytes() if mode == "1" else image.tobytes()
        palette = bytes(image.getpalette() or []) if mode == "P" else b""
        header = "%s %d %d %d\n" % (mode, image.width, image.height, len(palette) // 3)
    with open(path + ".pil", "wb") as out:
        out.write(header.encode("ascii"))
        out.write(pixels)
        out.write(palette)


def main(paths):
    failed = 0
    for path in paths:
        try:
            decode(path)
        except Exception as error:  # report every file, not just the first
            print("%s: %s" % (path, error), file=sys.stderr)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
