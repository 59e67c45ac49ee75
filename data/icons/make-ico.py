#!/usr/bin/env python3
"""Packs the rendered PNG icons into Windows .ico files (PNG-compressed
entries, which Windows Vista and later read), for the program file and the
document type: kanaroll.ico and application-x-kanaroll.ico.
Run after render-pngs.sh: python3 make-ico.py"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [16, 32, 48, 64, 128, 256]


def make_ico(name):
    images = []
    for size in SIZES:
        with open(os.path.join(HERE, "png", f"{name}-{size}.png"), "rb") as f:
            images.append((size, f.read()))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size >= 256 else size  # 0 means 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(os.path.join(HERE, f"{name}.ico"), "wb") as f:
        f.write(header + entries + b"".join(data for _, data in images))


for icon in ("kanaroll", "application-x-kanaroll"):
    make_ico(icon)
