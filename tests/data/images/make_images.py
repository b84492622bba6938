#!/usr/bin/env python3
"""Makes the HEIF and AVIF test pictures (needs heif-enc from libheif-examples).

marker.heic and marker.avif are 64 x 48 pictures in four quadrants: top-left
red, top-right green, bottom-left blue, bottom-right white.
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_bytes(width, height, rows, colour_type=2):
    """A minimal PNG: 8-bit samples, filter 0 on every row."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


def quadrant_rows(width, height):
    colours = {(0, 0): (255, 0, 0), (1, 0): (0, 255, 0), (0, 1): (0, 0, 255), (1, 1): (255, 255, 255)}
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            row.extend(colours[(x * 2 // width, y * 2 // height)])
        rows.append(row)
    return rows


def main():
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "marker.png")
        with open(source, "wb") as f:
            f.write(png_bytes(64, 48, quadrant_rows(64, 48)))
        subprocess.run(["heif-enc", "-q", "90", "-o", os.path.join(HERE, "marker.heic"), source], check=True)
        subprocess.run(["heif-enc", "-A", "-q", "90", "-o", os.path.join(HERE, "marker.avif"), source], check=True)


if __name__ == "__main__":
    main()
