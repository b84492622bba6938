#!/usr/bin/env python3
"""Regenerates the decoder corpus in this folder.

Small valid pictures are made here (PNG, BMP and raw streams by hand; JPEG,
TIFF, GIF and WebP converted from the PNG with the `vips` command), then cut
short, damaged at seeded random places, or given lying headers. Every file is
fed to both the picture decoder and the raw stream reader by the
OskaImageIOCorpusReplay test and is a seed for the fuzzer.
"""
import glob
import os
import random
import shutil
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_bytes(width, height, rows, colour_type=2, depth=8, declared=None):
    """A minimal PNG (filter 0 on every row); declared overrides the header size."""
    w, h = declared or (width, height)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw))
            + png_chunk(b"IEND", b""))


def gradient_rows(width, height, channels):
    return [[(x * 40 + y * 7 + c * 90) % 256 for x in range(width) for c in range(channels)]
            for y in range(height)]


def bmp_bytes(width, height, bits=24, declared=None):
    w, h = declared or (width, height)
    stride = (width * bits // 8 + 3) & ~3
    pixels = b"".join(bytes(((x * 50 + y * 30 + c * 80) % 256) for x in range(width)
                            for c in range(bits // 8)).ljust(stride, b"\x00") for y in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + info + pixels


def raw_record(width, height, count=None, payload=None):
    count = width * height * 4 if count is None else count
    payload = bytes((i * 37) % 256 for i in range(width * height * 4)) if payload is None else payload
    return struct.pack("<III", width, height, count) + payload


def damaged(data, rng, flips):
    data = bytearray(data)
    for _ in range(flips):
        data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data)


def vips_convert(source, suffix, options=""):
    with tempfile.TemporaryDirectory() as tmp:
        target = os.path.join(tmp, "out" + suffix + options)
        subprocess.run(["vips", "copy", source, target], check=True)
        with open(os.path.join(tmp, "out" + suffix), "rb") as f:
            return f.read()


def main():
    rng = random.Random(20240611)
    for old in glob.glob(os.path.join(HERE, "*.bin")):
        os.remove(old)
    files = {}

    png_rgb = png_bytes(12, 8, gradient_rows(12, 8, 3))
    files["png-rgb"] = png_rgb
    files["png-grey-alpha"] = png_bytes(5, 4, gradient_rows(5, 4, 2), colour_type=4)
    files["png-16bit-rgba"] = png_bytes(3, 3, gradient_rows(3, 3, 8), colour_type=6, depth=16)
    files["png-cut-in-idat"] = png_rgb[:60]
    files["png-cut-in-header"] = png_rgb[:20]
    files["png-damaged"] = damaged(png_rgb, rng, 4)
    # Headers that lie about the size: the data cannot fill the picture.
    files["png-claims-20001-wide"] = png_bytes(12, 8, gradient_rows(12, 8, 3), declared=(20001, 8))
    files["png-claims-huge"] = png_bytes(12, 8, gradient_rows(12, 8, 3), declared=(0x7fffffff, 0x7fffffff))
    files["png-claims-20000-square"] = png_bytes(12, 8, gradient_rows(12, 8, 3), declared=(20000, 20000))

    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "seed.png")
        with open(source, "wb") as f:
            f.write(png_bytes(16, 16, gradient_rows(16, 16, 3)))
        for name, suffix, options in (("jpeg", ".jpg", "[Q=50]"), ("tiff", ".tif", ""),
                                      ("gif", ".gif", ""), ("webp", ".webp", "[lossless]")):
            data = vips_convert(source, suffix, options)
            files[name] = data
            files[name + "-cut-half"] = data[:len(data) // 2]
            files[name + "-cut-header"] = data[:min(len(data) - 1, 24)]
            files[name + "-damaged"] = damaged(data, rng, 6)
            files[name + "-damaged-more"] = damaged(data, rng, 40)

    bmp = bmp_bytes(7, 5)
    files["bmp-24bit"] = bmp
    files["bmp-32bit-top-down"] = bmp_bytes(4, 4, bits=32, declared=(4, -4))
    files["bmp-cut"] = bmp[:len(bmp) - 9]
    files["bmp-claims-huge"] = bmp_bytes(7, 5, declared=(20000, 20000))
    files["bmp-damaged"] = damaged(bmp, rng, 8)

    files["raw-two-records"] = raw_record(3, 2) + raw_record(2, 2)
    files["raw-count-disagrees"] = raw_record(3, 2, count=23)
    files["raw-claims-20000-square"] = raw_record(20000, 20000, payload=b"\x01" * 64)
    files["raw-too-wide"] = raw_record(20001, 1, payload=b"")
    files["raw-cut"] = raw_record(4, 4)[:40]
    files["raw-second-record-cut"] = raw_record(2, 2) + raw_record(3, 3)[:20]

    for name, data in files.items():
        with open(os.path.join(HERE, name + ".bin"), "wb") as f:
            f.write(data)
    print("wrote %d files" % len(files))


if __name__ == "__main__":
    if not shutil.which("vips"):
        raise SystemExit("the vips command is needed (libvips-tools)")
    main()
