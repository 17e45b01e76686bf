#!/usr/bin/python3
"""Makes TIFF files the way other programs write them: Pillow and libtiff's tools.

usage: make_foreign_tiffs.py FOLDER

Writes FOLDER/NAME.tif for every case below. For each file Pillow can decode
it also writes FOLDER/NAME.expect: a line "type bits width height colours"
(type 0 grey, 1 RGB, 2 palette), then the pixels as our images hold them
(lines packed to whole bytes, 1-bit with 1 for white, 16-bit samples
little-endian), then the palette as 8-bit RGB triples.
"""
import os
import struct
import subprocess
import sys

from PIL import Image, TiffImagePlugin

WIDTH, HEIGHT = 67, 41
GREY, RGB, PALETTE = 0, 1, 2


def sample(x, y, channel=0):
    """Scan-like content: a gradient with noise, cut by flat runs."""
    if (x // 9 + y // 5) % 4 == 0:
        return 0x5A
    return (x * 3 + y * 5 + channel * 70 + ((x * 7919 + y * 104729) >> 3) % 13) & 0xFF


def grey_image():
    image = Image.new("L", (WIDTH, HEIGHT))
    image.putdata([sample(x, y) for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def rgb_image():
    image = Image.new("RGB", (WIDTH, HEIGHT))
    image.putdata([tuple(sample(x, y, c) for c in range(3)) for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def words(bands, byteorder="<"):
    """16-bit samples spread over the whole range, `bands` a pixel."""
    values = [(sample(x, y, c) * 257 + x * 31 + c) & 0xFFFF
              for y in range(HEIGHT) for x in range(WIDTH) for c in range(bands)]
    return struct.pack(byteorder + "%dH" % len(values), *values)


class Maker:
    def __init__(self, folder):
        self.folder = folder

    def path(self, name):
        return os.path.join(self.folder, name + ".tif")

    def run(self, *args):
        subprocess.run(args, check=True, cwd=self.folder, stdout=subprocess.DEVNULL)

    def pillow(self, name, image, strip_size=None, **options):
        saved = TiffImagePlugin.STRIP_SIZE
        if strip_size is not None:
            TiffImagePlugin.STRIP_SIZE = strip_size
        try:
            image.save(self.path(name), **options)
        finally:
            TiffImagePlugin.STRIP_SIZE = saved

    def tiffcp(self, name, source, *options):
        self.run("tiffcp", *options, self.path(source), self.path(name))

    def tiffset(self, name, source, *options):
        self.tiffcp(name, source)
        self.run("tiffset", *options, self.path(name))

    def raw2tiff(self, name, data, *options):
        raw = os.path.join(self.folder, name + ".raw")
        with open(raw, "wb") as out:
            out.write(data)
        self.run("raw2tiff", "-w", str(WIDTH), "-l", str(HEIGHT), *options, raw, self.path(name))


def make_files(m):
    grey, rgb = grey_image(), rgb_image()
    one = grey.point(lambda v: 255 if v > 100 else 0).convert("1")
    palette = rgb.convert("P", palette=Image.ADAPTIVE, colors=200)

    # Pillow's own writer (uncompressed, one strip, LONG sizes, no
    # resolution unless asked) and its libtiff writer (compressed, SHORT sizes).
    m.pillow("pil_L", grey)
    m.pillow("pil_L_dpi", grey, dpi=(254.5, 100.25))
    m.pillow("pil_L_cm", grey, resolution=100, resolution_unit=3, tiffinfo={286: 2.54, 287: 5.08})
    m.pillow("pil_L_xpos_only", grey, tiffinfo={286: 1.5})
    m.pillow("pil_L_ypos_only", grey, tiffinfo={287: 1.5})
    m.pillow("pil_L_lzw", grey, strip_size=1000, compression="tiff_lzw")
    m.pillow("pil_L_lzw_pred", grey, strip_size=1000, compression="tiff_lzw", tiffinfo={317: 2})
    m.pillow("pil_L_packbits", grey, strip_size=1000, compression="packbits")
    m.pillow("pil_1", one)
    m.pillow("pil_1_packbits", one, compression="packbits")
    m.pillow("pil_1_lzw", one, strip_size=100, compression="tiff_lzw")
    m.pillow("pil_RGB", rgb, dpi=(300, 300))
    m.pillow("pil_RGB_packbits", rgb, strip_size=2000, compression="packbits")
    m.pillow("pil_RGB_lzw_pred", rgb, strip_size=2000, compression="tiff_lzw", tiffinfo={317: 2})
    m.pillow("pil_P", palette)
    m.pillow("pil_P_lzw", palette, strip_size=1000, compression="tiff_lzw")
    m.pillow("pil_I16", Image.frombytes("I;16", (WIDTH, HEIGHT), words(1)))
    m.pillow("pil_I16B", Image.frombytes("I;16B", (WIDTH, HEIGHT), words(1, ">")))
    m.pillow("pil_pages", grey, save_all=True, append_images=[rgb])
    m.pillow("pil_RGBA", rgb.convert("RGBA"))
    m.pillow("pil_LA", grey.convert("LA"))
    m.pillow("pil_CMYK", rgb.convert("CMYK"))
    m.pillow("pil_F", grey.convert("F"))
    m.pillow("pil_RGB_jpeg", rgb, compression="jpeg")
    m.pillow("pil_L_deflate", grey, compression="tiff_adobe_deflate")
    m.pillow("pil_1_group4", one, compression="group4")

    # libtiff's tools on those files.
    m.tiffcp("cp_tiles", "pil_L", "-t", "-w", "16", "-l", "16")
    m.tiffcp("cp_planar2", "pil_RGB", "-p", "separate")
    m.tiffcp("cp_zip", "pil_L", "-c", "zip")
    m.tiffcp("cp_bigtiff", "pil_L", "-8")
    m.tiffcp("cp_g3", "pil_1", "-c", "g3")
    m.tiffcp("cp_fill2_L", "pil_L", "-f", "lsb2msb", "-r", "9")
    m.tiffcp("cp_fill2_1_lzw", "pil_1", "-f", "lsb2msb", "-c", "lzw")
    m.tiffcp("cp_fill2_RGB_packbits", "pil_RGB", "-f", "lsb2msb", "-c", "packbits")
    m.tiffcp("cp_RGB_bigendian_lzw2", "pil_RGB", "-B", "-c", "lzw:2", "-r", "6")
    m.tiffcp("cp_P_bigendian", "pil_P", "-B", "-r", "8")
    m.run("tiffcp", m.path("pil_RGB"), m.path("pil_L"), m.path("cp_two_dirs"))
    m.tiffset("set_orientation3", "pil_L_dpi", "-s", "274", "3")
    m.tiffset("set_no_rowsperstrip", "pil_L_dpi", "-u", "278")
    m.tiffset("set_no_unit", "pil_L_dpi", "-u", "296")
    m.tiffset("set_unit_none", "pil_L_dpi", "-s", "296", "1")
    m.raw2tiff("raw_grey8_white_fill2", bytes(grey.tobytes()), "-p", "miniswhite")
    m.raw2tiff("raw_grey16_white", words(1), "-M", "-c", "none", "-d", "short", "-p", "miniswhite")
    m.raw2tiff("raw_rgb16_strips", words(3), "-M", "-c", "none", "-d", "short", "-b", "3", "-p", "rgb", "-r", "7")
    m.raw2tiff("raw_sshort", words(1), "-M", "-c", "none", "-d", "sshort")
    m.raw2tiff("raw_sbyte", bytes(grey.tobytes()), "-M", "-c", "none", "-d", "sbyte")
    m.raw2tiff("raw_float", words(2), "-M", "-c", "none", "-d", "float")
    m.run("tiff2rgba", m.path("pil_RGB"), m.path("rgba_alpha"))
    m.run("tiff2rgba", "-n", m.path("pil_RGB"), m.path("rgba_no_alpha"))
    m.run("tiffcrop", "-U", "px", "-X", "20", "-Y", "11", m.path("pil_RGB"), m.path("crop_RGB"))
    grey.convert("RGB").save(os.path.join(m.folder, "source.ppm"))
    m.run("ppm2tiff", "-c", "lzw", "-R", "150", os.path.join(m.folder, "source.ppm"), m.path("ppm_lzw"))


# Where Pillow does not give the pixels as TIFF defines them, the expected
# lines are mended here.
def mend(name, data):
    if name == "raw_grey16_white":
        # Pillow leaves 16-bit min-is-white samples as stored.
        return bytes(b ^ 0xFF for b in data)
    if name == "raw_rgb16_strips":
        # Pillow keeps only the high byte of 16-bit RGB: check it, then
        # expect the full samples that went in.
        source = words(3)
        if data != source[1::2]:
            raise RuntimeError("Pillow decodes other 16-bit RGB samples")
        return source
    return data


def expectation(name, path):
    with Image.open(path) as image:
        image.load()
        bits = image.tag_v2.get(258, (1,))[0]
        mode = image.mode
        if image.tag_v2.get(274, 1) == 3:
            # Pillow turns the image by its Orientation; the reader keeps the
            # stored order, as TIFF lets a reader do.
            image = image.transpose(Image.Transpose.ROTATE_180)
        if mode in ("1", "L", "I;16", "I;16B"):
            kind = GREY
        elif mode == "RGB":
            kind = RGB
        elif mode == "P":
            kind = PALETTE
        else:
            return None
        data = image.tobytes()
        if mode == "I;16B":
            data = b"".join(data[i + 1:i + 2] + data[i:i + 1] for i in range(0, len(data), 2))
        colours = bytes(image.getpalette() or []) if mode == "P" else b""
        head = "%d %d %d %d %d\n" % (kind, bits, image.width, image.height, len(colours) // 3)
        return head.encode("ascii") + mend(name, data) + colours


def main(folder):
    make_files(Maker(folder))
    for entry in sorted(os.listdir(folder)):
        name, extension = os.path.splitext(entry)
        if extension != ".tif":
            continue
        try:
            expected = expectation(name, os.path.join(folder, entry))
        except (OSError, SyntaxError):  # Pillow cannot decode it
            continue
        if expected is not None:
            with open(os.path.join(folder, name + ".expect"), "wb") as out:
                out.write(expected)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
