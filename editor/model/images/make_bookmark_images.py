#!/usr/bin/env python3
"""Writes WrenpadBookmarkImages.png: the editor's bookmark image strip.

Fourteen images of 14 x 14 pixels side by side (196 x 14, 8 bits per pixel with a palette): the
digits 1 to 9 on a light box, then five plain boxes (yellow, red, green, blue, violet). Everything
outside the boxes is fuchsia, which the editor draws transparent.

Run it from any folder; it writes the file beside itself. Only the standard library is needed.
"""

import os
import struct
import zlib

SIZE = 14
COUNT = 14

# Palette index 0 is the transparent surround.
PALETTE = [
    (255, 0, 255),    # 0 fuchsia surround
    (0, 0, 0),        # 1 digit
    (112, 112, 112),  # 2 light box border
    (255, 255, 228),  # 3 light box fill
    (255, 214, 0),    # 4 yellow
    (156, 124, 0),    # 5 yellow border
    (226, 38, 38),    # 6 red
    (132, 0, 0),      # 7 red border
    (46, 168, 46),    # 8 green
    (0, 96, 0),       # 9 green border
    (44, 96, 226),    # 10 blue
    (0, 38, 136),     # 11 blue border
    (150, 64, 204),   # 12 violet
    (86, 22, 128),    # 13 violet border
]

# 5 x 7 digits, one string per row.
DIGITS = {
    1: ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    2: ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    3: ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    4: ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    5: ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    6: ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    7: ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    8: ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    9: ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}

# The box covers columns and rows 1 to 12 with its corner pixels cut off.
BOX_FIRST, BOX_LAST = 1, 12
DIGIT_LEFT, DIGIT_TOP = 4, 3


def box(fill, border):
    image = [[0] * SIZE for _ in range(SIZE)]
    for y in range(BOX_FIRST, BOX_LAST + 1):
        for x in range(BOX_FIRST, BOX_LAST + 1):
            edge_x = x in (BOX_FIRST, BOX_LAST)
            edge_y = y in (BOX_FIRST, BOX_LAST)
            if edge_x and edge_y:
                continue  # rounded corner
            image[y][x] = border if edge_x or edge_y else fill
    return image


def digit_image(number):
    image = box(3, 2)
    for row, bits in enumerate(DIGITS[number]):
        for column, bit in enumerate(bits):
            if bit == "1":
                image[DIGIT_TOP + row][DIGIT_LEFT + column] = 1
    return image


def strip():
    images = [digit_image(n) for n in range(1, 10)]
    images += [box(4, 5), box(6, 7), box(8, 9), box(10, 11), box(12, 13)]
    assert len(images) == COUNT
    return [sum((image[y] for image in images), []) for y in range(SIZE)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    width, height = len(rows[0]), len(rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    palette = b"".join(bytes(colour) for colour in PALETTE)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "WrenpadBookmarkImages.png")
    with open(target, "wb") as output:
        output.write(png(strip()))


if __name__ == "__main__":
    main()
