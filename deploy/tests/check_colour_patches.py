#!/usr/bin/python3
"""Checks a kept picture of the target's patches (util\\color.cfg's area) as
an independent TIFF reader sees it: an RGB image whose six colour patches
show their colours. Prints one line per patch; exit 1 on the first doubt."""
import sys

from PIL import Image

# The kept area starts at (0.15, 1.5) inches on the sheet; the colour
# patches are 0.35 inch squares from (0.25, 2.3) on, side by side.
AREA_LEFT, AREA_TOP = 0.15, 1.5
PATCH_LEFT, PATCH_TOP, PATCH_SIZE = 0.25, 2.3, 0.35
# Which of red, green and blue each patch reflects strongly.
PATCHES = [("red", "R"), ("green", "G"), ("blue", "B"),
           ("cyan", "GB"), ("magenta", "RB"), ("yellow", "RG")]
HIGH, LOW = 140, 100


def main(path):
    image = Image.open(path)
    if image.mode != "RGB":
        print(f"{path}: mode {image.mode}, expected RGB")
        return 1
    dpi = image.info.get("dpi", (0, 0))[0]
    if dpi <= 0:
        print(f"{path}: no resolution")
        return 1
    for index, (name, strong) in enumerate(PATCHES):
        x = (PATCH_LEFT + PATCH_SIZE * (index + 0.5) - AREA_LEFT) * dpi
        y = (PATCH_TOP + PATCH_SIZE * 0.5 - AREA_TOP) * dpi
        pixel = image.getpixel((int(x), int(y)))
        print(f"{name} {pixel}")
        for channel, value in zip("RGB", pixel):
            if (channel in strong and value <= HIGH) or (channel not in strong and value >= LOW):
                print(f"{path}: the {name} patch reads {pixel}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
