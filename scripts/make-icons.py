#!/usr/bin/env python3
"""Draws Corvd's icons: a small terminal screen with a green prompt.

Writes programs/Corvd/icons/Icon0Big.ico and Icon1Small.ico, each holding a
32x32 and a 16x16 image (32-bit colour with alpha). The shapes are described
on the unit square and sampled 6x6 per pixel, so both sizes come out smooth
without an image library. Run it again after changing the drawing and
commit the .ico files.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'programs', 'Corvd', 'icons')

BODY = (0x2B, 0x5A, 0x8C)
BODY_EDGE = (0x17, 0x33, 0x52)
SCREEN = (0x0E, 0x16, 0x20)
PROMPT = (0x5C, 0xE6, 0x5C)
STAND = (0x8A, 0x9B, 0xB0)
TRAY_PROMPT = (0xFF, 0xD2, 0x4A)


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py) <= width / 2


def colour_at(x, y, small, prompt):
    """The colour at a point of the unit square (y down), or None."""
    w = 0.11 if small else 0.085
    if near_segment(x, y, 0.24, 0.30, 0.42, 0.46, w) or near_segment(x, y, 0.42, 0.46, 0.24, 0.62, w):
        return prompt
    if 0.48 <= x <= 0.74 and 0.56 <= y <= (0.66 if small else 0.64):
        return prompt
    if in_round_rect(x, y, 0.13, 0.19, 0.87, 0.73, 0.05):
        return SCREEN
    if in_round_rect(x, y, 0.02, 0.07, 0.98, 0.85, 0.12):
        inner = in_round_rect(x, y, 0.06, 0.11, 0.94, 0.81, 0.09)
        return BODY if inner else BODY_EDGE
    if 0.40 <= x <= 0.60 and 0.84 <= y <= 0.91:
        return STAND
    if in_round_rect(x, y, 0.24, 0.90, 0.76, 0.98, 0.03):
        return STAND
    return None


def render(size, prompt):
    n = 6
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, size <= 16, prompt)
                    if c:
                        r += c[0]; g += c[1]; b += c[2]; a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(stride)
        for i, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bytes(bits)
    return header + pixels + mask


def write_ico(path, images):
    data = [dib(rows) for rows in images]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for rows, blob in zip(images, data):
        size = len(rows)
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, 'wb') as f:
        f.write(out + b''.join(data))


os.makedirs(OUT, exist_ok=True)
write_ico(os.path.join(OUT, 'Icon0Big.ico'), [render(32, PROMPT), render(16, PROMPT)])
# The tray icon keeps the shape with an amber prompt, so it stands out
# among the other tray icons at 16 pixels.
write_ico(os.path.join(OUT, 'Icon1Small.ico'), [render(16, TRAY_PROMPT), render(32, TRAY_PROMPT)])
