#!/usr/bin/python3
"""Loads the built ScanvetRes library and checks each picture and icon with
Pillow: present, a PNG that decodes, of its size, with a see-through
background where it has one.

usage: check_images.py LIBRARY
"""

import ctypes
import io
import sys

from PIL import Image

# id: (width, height, corners transparent)
IMAGES = {
    186: (100, 118, True),
    185: (100, 118, True),
    182: (75, 70, True),
    190: (32, 32, True),
    188: (32, 32, True),
    181: (16, 16, True),
    180: (16, 16, True),
    128: (32, 32, True),
}


def main() -> int:
    library = ctypes.CDLL(sys.argv[1])
    entry = library.ScanvetResImage
    entry.argtypes = [ctypes.c_int, ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte)), ctypes.POINTER(ctypes.c_int)]
    entry.restype = ctypes.c_int
    failures = []
    for image_id, (width, height, clear_corners) in IMAGES.items():
        data = ctypes.POINTER(ctypes.c_ubyte)()
        size = ctypes.c_int(0)
        if entry(image_id, ctypes.byref(data), ctypes.byref(size)) != 0:
            failures.append(f"{image_id}: missing")
            continue
        png = ctypes.string_at(data, size.value)
        try:
            image = Image.open(io.BytesIO(png))
            image.load()
        except Exception as error:  # noqa: BLE001 - any decoding failure is the finding
            failures.append(f"{image_id}: not a PNG Pillow reads ({error})")
            continue
        if image.size != (width, height):
            failures.append(f"{image_id}: {image.size[0]} x {image.size[1]}, expected {width} x {height}")
        rgba = image.convert("RGBA")
        alphas = [rgba.getpixel(corner)[3] for corner in ((0, 0), (width - 1, 0), (0, height - 1))]
        if clear_corners and any(alphas):
            failures.append(f"{image_id}: corners not transparent ({alphas})")
        if rgba.getextrema()[3][1] != 255:
            failures.append(f"{image_id}: nothing opaque drawn")
    missing = entry(187, ctypes.byref(ctypes.POINTER(ctypes.c_ubyte)()), ctypes.byref(ctypes.c_int()))
    if missing != -1:
        failures.append(f"187: answered {missing}, expected -1")
    for failure in failures:
        print(failure)
    print(f"{len(IMAGES)} images checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
