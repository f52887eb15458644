#!/usr/bin/env python3
"""Draws the History panel's step icons into resources/history_<kind>.png.

The panel draws a row's icon 17 by 17 pixels over a navy (current), light
grey (done) or dark grey (undone) row, so each icon is a 17x17 picture on a
light tile with a dark rim that reads on all three, and a coloured motif for
its kind of step. Drawn here with 8x8 samples per pixel so that the script
needs nothing beyond Python; resources/resources.qrc lists the pictures.

Run from anywhere: python3 scripts/generate_history_icons.py
"""

import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')
SIZE = 17
SAMPLES = 8

RIM = (60, 60, 60)
TILE = (248, 248, 248)
INK = (70, 70, 70)
BLUE = (40, 120, 210)
RED = (205, 60, 55)
GREEN = (50, 150, 70)
ORANGE = (230, 140, 30)
YELLOW = (240, 200, 40)
PURPLE = (135, 70, 185)
PINK = (235, 130, 150)
BROWN = (150, 95, 45)
WOOD = (215, 170, 105)


def seg_dist2(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return qx * qx + qy * qy


def inside(px, py, pts):
    """Non-zero winding of a closed polygon."""
    wind = 0
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        if ay <= py:
            if by > py and (bx - ax) * (py - ay) - (px - ax) * (by - ay) > 0:
                wind += 1
        elif by <= py and (bx - ax) * (py - ay) - (px - ax) * (by - ay) < 0:
            wind -= 1
    return wind != 0


class Shape:
    def __init__(self, color, test, box):
        self.color, self.test, self.box = color, test, box


def bbox(pts, pad=0.0):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def fill(pts, color):
    return Shape(color, lambda x, y: inside(x, y, pts), bbox(pts))


def stroke(pts, color, width=1.2, closed=False):
    segs = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
    r2 = (width / 2.0) ** 2
    return Shape(color, lambda x, y: any(seg_dist2(x, y, a[0], a[1], b[0], b[1]) <= r2
                                         for a, b in segs), bbox(pts, width / 2.0))


def disc(cx, cy, r, color):
    return Shape(color, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                 (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, color, width=1.2):
    lo, hi = (r - width / 2.0) ** 2, (r + width / 2.0) ** 2
    return Shape(color, lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded(x0, y0, x1, y1, r, steps=6):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                       (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90.0 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def curve(p0, p1, p2, p3, steps=16):
    """A cubic Bezier as a polyline."""
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


def arc(cx, cy, r, a0, a1, steps=16):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def rotated(pts, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def dashes(a, b, dash, gap):
    """Pieces of the segment a-b, dash long with gap between."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    out, t = [], 0.0
    while t < length:
        e = min(length, t + dash)
        out.append([(a[0] + (b[0] - a[0]) * t / length, a[1] + (b[1] - a[1]) * t / length),
                    (a[0] + (b[0] - a[0]) * e / length, a[1] + (b[1] - a[1]) * e / length)])
        t = e + gap
    return out


# Every motif is drawn inside the tile, x and y from about 3 to 14.

def normal():
    # A plain edit: a page with lines of text.
    page = [(4.5, 2.5), (10.5, 2.5), (13, 5), (13, 14.5), (4.5, 14.5)]
    return [fill(page, (255, 255, 255)), stroke(page, INK, closed=True),
            stroke([(10.5, 2.5), (10.5, 5), (13, 5)], INK, 1.0)] + \
        [stroke([(6.5, y), (11, y)], BLUE, 1.1) for y in (7.5, 9.8, 12.1)]


def brush():
    handle = rotated(rect(7.6, 0.5, 9.4, 8.5), 8.5, 8.5, 40)
    tip = rotated([(7.3, 8.5), (9.7, 8.5), (9.9, 11), (8.5, 13.5), (7.1, 11)], 8.5, 8.5, 40)
    return [stroke(curve((2.5, 14), (4.5, 11.5), (6.5, 15), (8.5, 12.5)), BLUE, 1.6),
            fill(handle, BROWN), fill(tip, INK)]


def eraser():
    body = rotated(rect(4, 6, 14, 11), 9, 8.5, -35)
    band = rotated(rect(4, 6, 7.5, 11), 9, 8.5, -35)
    return [stroke([(3, 14.2), (14, 14.2)], INK, 1.0),
            fill(body, PINK), fill(band, (120, 150, 210)), stroke(body, INK, 1.0, closed=True)]


def fill_tool():
    bucket = rotated([(4, 6), (11, 6), (10.2, 13.5), (4.8, 13.5)], 7.5, 9.5, -25)
    return [fill(bucket, (190, 190, 190)), stroke(bucket, INK, 1.0, closed=True),
            stroke(rotated(arc(7.5, 6, 3.2, 180, 360), 7.5, 9.5, -25), INK, 1.0),
            fill([(12.3, 7.5), (14, 11), (13.6, 12.6), (12.3, 13.2), (11, 12.6), (10.6, 11)], BLUE)]


def paintbrush():
    # The brush over an area it paints.
    area = rect(2.8, 8.5, 10.5, 14.2)
    handle = rotated(rect(10.2, 0.5, 11.8, 7), 11, 7, 35)
    tip = rotated([(9.9, 7), (12.1, 7), (12.2, 9.2), (11, 11.5), (9.8, 9.2)], 11, 7, 35)
    return [fill(area, ORANGE), stroke(area, INK, 1.0, closed=True), fill(handle, BROWN),
            fill(tip, INK)]


def autoclose():
    # Two lines whose open ends the tool joins.
    return [stroke([(3, 3.5), (6.5, 13.5)], INK, 1.4), stroke([(14, 3.5), (10.5, 13.5)], INK, 1.4),
            stroke([(6.5, 13.5), (10.5, 13.5)], RED, 1.4),
            disc(6.5, 13.5, 1.3, RED), disc(10.5, 13.5, 1.3, RED)]


def geometric():
    square = rect(2.8, 2.8, 9.5, 9.5)
    return [fill(square, (255, 255, 255)), stroke(square, BLUE, 1.3, closed=True),
            disc(10, 10, 3.6, (255, 255, 255)), ring(10, 10, 3.6, GREEN, 1.3)]


def controlpointeditor():
    path = curve((3.2, 12.8), (3.2, 3), (13.8, 14), (13.8, 4.2))
    out = [stroke([(3.2, 12.8), (3.2, 4)], BLUE, 0.8), stroke([(13.8, 4.2), (13.8, 13)], BLUE, 0.8),
           stroke(path, INK, 1.3)]
    for x, y in ((3.2, 4), (13.8, 13)):
        out.append(disc(x, y, 1.2, BLUE))
    for x, y in ((3.2, 12.8), (13.8, 4.2)):
        out.append(fill(rect(x - 1.4, y - 1.4, x + 1.4, y + 1.4), RED))
    return out


def move():
    out = [stroke([(3.5, 8.5), (13.5, 8.5)], INK, 1.3), stroke([(8.5, 3.5), (8.5, 13.5)], INK, 1.3)]
    for a in (0, 90, 180, 270):
        out.append(fill(rotated([(14.6, 8.5), (11.6, 6.2), (11.6, 10.8)], 8.5, 8.5, a), INK))
    return out


def finger():
    # A pointing hand: one finger up over a fist.
    fingertip = rounded(6.3, 2.3, 9.1, 10, 1.4)
    fist = rounded(5, 8, 13, 14.6, 2)
    out = [fill(fist, WOOD), fill(fingertip, WOOD)]
    out += [stroke(fist, BROWN, 1.0, closed=True), stroke(fingertip, BROWN, 1.0, closed=True)]
    out += [fill(rounded(6.8, 8.2, 8.6, 10, 0.6), WOOD)]
    out += [stroke([(9.6, 9.2), (9.6, 11)], BROWN, 0.8), stroke([(11.3, 9.2), (11.3, 11)], BROWN, 0.8)]
    return out


def palette():
    board = [(8.5 + 6 * math.cos(math.radians(a)), 8.7 + 5.3 * math.sin(math.radians(a)))
             for a in range(0, 360, 15)]
    return [fill(board, WOOD), stroke(board, BROWN, 1.0, closed=True),
            disc(10.8, 11, 1.4, TILE),
            disc(5.6, 7.6, 1.3, RED), disc(8.6, 5.8, 1.3, YELLOW), disc(11.7, 7.2, 1.3, BLUE),
            disc(6.2, 11, 1.3, GREEN)]


def fx():
    # "fx" in a stroked letter shape.
    f = [stroke([(7, 3.4), (5.8, 3.4), (4.8, 4.6), (4.8, 14)], PURPLE, 1.6),
         stroke([(3.2, 7.5), (7, 7.5)], PURPLE, 1.6)]
    x = [stroke([(8.6, 8), (13.8, 14)], PURPLE, 1.6), stroke([(13.8, 8), (8.6, 14)], PURPLE, 1.6)]
    return f + x


def schematic():
    a, b = rect(2.6, 3, 8, 7.2), rect(9, 9.8, 14.4, 14)
    return [stroke([(8, 5.1), (11.7, 5.1), (11.7, 9.8)], INK, 1.1),
            fill(a, (130, 180, 235)), stroke(a, INK, 1.0, closed=True),
            fill(b, (150, 210, 150)), stroke(b, INK, 1.0, closed=True)]


def xsheet():
    sheet = rect(2.8, 2.8, 14.2, 14.2)
    out = [fill(sheet, (255, 255, 255)), fill(rect(6.6, 2.8, 10.4, 14.2), (255, 225, 150)),
           fill(rect(2.8, 2.8, 14.2, 5.2), (200, 200, 200))]
    out += [stroke([(2.8, y), (14.2, y)], INK, 0.7) for y in (5.2, 8.2, 11.2)]
    out += [stroke([(x, 2.8), (x, 14.2)], INK, 0.8) for x in (6.6, 10.4)]
    out.append(stroke(sheet, INK, 1.0, closed=True))
    return out


def filmstrip():
    strip = rect(4, 2.2, 13, 14.8)
    out = [fill(strip, INK)]
    for y in (3.2, 8.9):
        out.append(fill(rect(6.2, y, 10.8, y + 4.9), (140, 190, 240)))
    for y in (3, 5.3, 7.6, 9.9, 12.2):
        out.append(fill(rect(4.6, y + 0.2, 5.5, y + 1.3), TILE))
        out.append(fill(rect(11.5, y + 0.2, 12.4, y + 1.3), TILE))
    return out


def unidentified():
    # A question mark: a step of a kind that has no picture.
    hook = arc(8.5, 6.2, 2.8, 190, 400) + [(8.5, 10.4)]
    return [stroke(hook, RED, 1.8), disc(8.5, 13.2, 1.1, RED)]


ICONS = {
    'history_normal': normal, 'history_brush': brush, 'history_eraser': eraser,
    'history_fill': fill_tool, 'history_paintbrush': paintbrush,
    'history_autoclose': autoclose, 'history_geometric': geometric,
    'history_controlpointeditor': controlpointeditor, 'history_move': move,
    'history_finger': finger, 'history_palette': palette, 'history_fx': fx,
    'history_schematic': schematic, 'history_xsheet': xsheet,
    'history_filmstrip': filmstrip, 'history_unidentified': unidentified,
}


def render(shapes):
    tile_shape = rounded(0.5, 0.5, 16.5, 16.5, 3)
    inner = rounded(1.5, 1.5, 15.5, 15.5, 2.2)
    layers = [fill(tile_shape, RIM), fill(inner, TILE)] + shapes
    rows = []
    n = SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            live = [s for s in layers
                    if s.box[0] <= px + 1 and s.box[2] >= px and s.box[1] <= py + 1 and s.box[3] >= py]
            for sy in range(n):
                y = py + (sy + 0.5) / n
                for sx in range(n):
                    x = px + (sx + 0.5) / n
                    color = None
                    for s in reversed(live):
                        if s.test(x, y):
                            color = s.color
                            break
                    if color is not None:
                        acc[0] += color[0]
                        acc[1] += color[1]
                        acc[2] += color[2]
                        acc[3] += 1.0
            cover = acc[3]
            if cover == 0:
                row += bytes(4)
            else:
                row += bytes([int(round(acc[0] / cover)), int(round(acc[1] / cover)),
                              int(round(acc[2] / cover)), int(round(255 * cover / (n * n)))])
        rows.append(bytes(row))
    return png(b''.join(rows))


def png(raw):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def main():
    for name, draw in sorted(ICONS.items()):
        with open(os.path.join(ROOT, name + '.png'), 'wb') as f:
            f.write(render(draw()))
    print('%d history icons' % len(ICONS))


if __name__ == '__main__':
    sys.exit(main())
