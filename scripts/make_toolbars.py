#!/usr/bin/env python3
"""Writes the main frame's toolbars (res/toolbars/<id>.tb, the buttons of a bar,
and <id>.png, its button pictures in a row): for every bar a small set of
16x15 pictures and a large set of 28x28. Each picture is drawn once in a 16x16
plane from a few shapes (pages, folders, outlines in the program's ink, red and
yellow marks) and sampled into both sizes, so all bars have one look."""
import math
import os
import struct
import zlib

INK = (30, 50, 110, 255)
WHITE = (255, 255, 255, 255)
GREY = (120, 120, 120, 255)
LIGHT = (200, 215, 235, 255)
RED = (214, 40, 40, 255)
YELLOW = (250, 205, 50, 255)
BROWN = (170, 120, 40, 255)
GREEN = (40, 160, 60, 255)
SKY = (120, 175, 235, 255)


# ---- shapes in the 16x16 plane: each answers whether a point lies inside it

def rect(x0, y0, x1, y1, color):
    return (color, lambda u, v: x0 <= u < x1 and y0 <= v < y1)


def frame(x0, y0, x1, y1, color, w=1.0):
    def inside(u, v):
        if not (x0 <= u < x1 and y0 <= v < y1):
            return False
        return u < x0 + w or u >= x1 - w or v < y0 + w or v >= y1 - w
    return (color, inside)


def seg_dist(u, v, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / n))
    px, py = ax + t * dx - u, ay + t * dy - v
    return math.hypot(px, py)


def line(points, color, w=1.2):
    segs = list(zip(points, points[1:]))
    return (color, lambda u, v: any(seg_dist(u, v, a, b) <= w / 2 for a, b in segs))


def poly(points, color):
    def inside(u, v):
        c = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > v) != (y2 > v) and u < (x2 - x1) * (v - y1) / (y2 - y1) + x1:
                c = not c
        return c
    return (color, inside)


def ellipse(cx, cy, rx, ry, color):
    return (color, lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1)


def ring(cx, cy, rx, ry, color, w=1.2):
    def inside(u, v):
        d = math.hypot((u - cx) / rx, (v - cy) / ry)
        return abs(d - 1) * min(rx, ry) <= w / 2
    return (color, inside)


def angle_in(u, v, cx, cy, a0, a1):
    a = math.degrees(math.atan2(cy - v, u - cx)) % 360
    return (a - a0) % 360 <= (a1 - a0) % 360


def arc(cx, cy, r, a0, a1, color, w=1.2):
    def inside(u, v):
        return abs(math.hypot(u - cx, v - cy) - r) <= w / 2 and angle_in(u, v, cx, cy, a0, a1)
    return (color, inside)


def pie(cx, cy, r, a0, a1, color):
    def inside(u, v):
        return math.hypot(u - cx, v - cy) <= r and angle_in(u, v, cx, cy, a0, a1)
    return (color, inside)


def outlined(shape_fn, fill, *args):
    return [shape_fn(*args, fill)]


# ---- pieces the pictures share

def page(x0, y0, x1, y1, fill=WHITE):
    return [rect(x0, y0, x1, y1, fill), frame(x0, y0, x1, y1, INK)]


def text_lines(x0, y0, x1, n, step=2.0, color=GREY):
    return [rect(x0, y0 + i * step, x1, y0 + i * step + 1, color) for i in range(n)]


def folder(open_=False):
    s = [rect(1, 4, 6, 6, BROWN), rect(1, 5, 14, 14, YELLOW), frame(1, 5, 14, 14, BROWN)]
    if open_:
        s += [poly([(3, 8), (16, 8), (13, 14), (1, 14)], (255, 225, 110, 255)),
              line([(3, 8), (15.5, 8), (13, 13.5)], BROWN, 1.0)]
    return s


def floppy(dx=0.0, dy=0.0):
    return [rect(2 + dx, 2 + dy, 14 + dx, 14 + dy, SKY), frame(2 + dx, 2 + dy, 14 + dx, 14 + dy, INK),
            rect(5 + dx, 2 + dy, 11 + dx, 6 + dy, WHITE), rect(9 + dx, 3 + dy, 10 + dx, 5 + dy, INK),
            rect(4 + dx, 9 + dy, 12 + dx, 14 + dy, WHITE), frame(4 + dx, 9 + dy, 12 + dx, 14 + dy, INK)]


def magnifier(cx=9.5, cy=6.5, r=3.5):
    return [ellipse(cx, cy, r, r, (225, 240, 255, 255)), ring(cx, cy, r, r, INK, 1.4),
            line([(cx - r * 0.7, cy + r * 0.7), (cx - r * 0.7 - 4, cy + r * 0.7 + 4)], BROWN, 2.2)]


def scissors():
    return [line([(4, 1), (10.5, 10)], INK, 1.3), line([(12, 1), (5.5, 10)], INK, 1.3),
            ring(4.5, 12.5, 2.2, 2.2, RED, 1.4), ring(11.5, 12.5, 2.2, 2.2, RED, 1.4)]


def two_pages():
    return page(1, 1, 10, 11) + text_lines(3, 3, 8, 3) + page(6, 5, 15, 15) + text_lines(8, 7, 13, 3)


def clipboard(inner=None):
    s = [rect(2, 2, 13, 15, BROWN), frame(2, 2, 13, 15, INK), rect(5, 1, 10, 4, GREY),
         frame(5, 1, 10, 4, INK)]
    s += page(6, 6, 15, 15)
    s += inner if inner is not None else text_lines(8, 8, 13, 3)
    return s


def curved_arrow(right):
    if right:
        pts = [(3, 12), (3, 8), (5, 5.5), (8, 5), (12, 5)]
        head = [(10, 1.5), (14.5, 5), (10, 8.5)]
    else:
        pts = [(13, 12), (13, 8), (11, 5.5), (8, 5), (4, 5)]
        head = [(6, 1.5), (1.5, 5), (6, 8.5)]
    return [line(pts, INK, 1.8), poly(head, INK)]


def person(x, y, color=INK):
    return [ellipse(x, y, 1.8, 1.8, color), poly([(x - 3, y + 6), (x - 2.5, y + 3), (x + 2.5, y + 3),
                                                  (x + 3, y + 6)], color)]


def postcard():
    s = page(3, 1, 13, 15)
    s += [frame(x, 2, x + 1.6, 4.5, RED, 0.6) for x in (10.6, 8.8, 7.0)]
    s += [rect(10, 6, 11, 13, INK), rect(7.5, 6, 8.5, 11, INK)]
    return s


def grid_lines(color=GREY):
    s = page(1, 1, 15, 15)
    for t in (4.5, 8, 11.5):
        s += [rect(t, 1.5, t + 0.8, 14.5, color), rect(1.5, t, 14.5, t + 0.8, color)]
    return s


def arrow_cursor():
    return [poly([(4, 1), (4, 13), (7, 10), (9.5, 15), (11.5, 14), (9, 9), (13, 9)], WHITE),
            line([(4, 1), (4, 13), (7, 10), (9.5, 15), (11.5, 14), (9, 9), (13, 9), (4, 1)], INK, 1.1)]


def order(front_top, one_step):
    back = [rect(1, 1, 10, 10, LIGHT), frame(1, 1, 10, 10, INK)]
    front = [rect(6, 6, 15, 15, SKY if front_top else LIGHT), frame(6, 6, 15, 15, INK)]
    mark = RED if not one_step else YELLOW
    if front_top:
        return back + front + [rect(8, 8, 13, 13, mark)]
    return front + back + [rect(3, 3, 8, 8, mark)]


def letter_a(color=INK):
    return [line([(3, 14), (8, 2), (13, 14)], color, 2.0), line([(5, 10), (11, 10)], color, 1.6)]


def picture(x0=1, y0=2, x1=15, y1=14):
    return [rect(x0, y0, x1, y1, (225, 240, 255, 255)), frame(x0, y0, x1, y1, INK),
            ellipse(x1 - 4, y0 + 3.5, 1.6, 1.6, RED),
            poly([(x0 + 1, y1 - 1), (x0 + 5, y0 + 5), (x0 + 8, y1 - 4), (x0 + 10, y1 - 6), (x1 - 1, y1 - 1)], GREEN)]


ICONS = {
    47521: page(1, 2, 15, 14) + [rect(1, 2, 15, 5, RED), frame(1, 2, 15, 14, INK),
                                 poly([(6, 7), (11, 9.5), (6, 12)], GREEN)],
    57600: [poly([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)], WHITE),
            line([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15), (3, 1)], INK, 1.0),
            poly([(10, 1), (10, 4), (13, 4)], LIGHT), line([(10, 1), (10, 4), (13, 4)], INK, 0.8),
            ellipse(12, 12, 3, 3, YELLOW), ring(12, 12, 3, 3, BROWN, 0.8)],
    57601: folder(True),
    57603: floppy(),
    47522: floppy(-1.5, -1.5) + floppy(1.5, 1.5),
    57607: [rect(4, 1, 12, 7, WHITE), frame(4, 1, 12, 7, INK), rect(1, 6, 15, 13, LIGHT),
            frame(1, 6, 15, 13, INK), rect(4, 10, 12, 15, WHITE), frame(4, 10, 12, 15, INK),
            rect(12, 8, 14, 9, GREEN)],
    57609: page(1, 1, 11, 15) + text_lines(3, 3, 9, 4) + magnifier(10.5, 9.5, 3.3),
    57635: scissors(),
    57634: two_pages(),
    57637: clipboard(),
    33855: curved_arrow(False),
    33856: curved_arrow(True),
    33820: magnifier(9.5, 6.5, 4.5),
    33798: text_lines(1, 2, 9, 5, 2.6, INK) + [line([(12.5, 2), (12.5, 12)], RED, 1.6),
                                               poly([(9.5, 10), (15.5, 10), (12.5, 15)], RED)],
    33801: [poly([(1, 2), (15, 2), (10, 8), (10, 14), (6, 15), (6, 8)], SKY),
            line([(1, 2), (15, 2), (10, 8), (10, 14), (6, 15), (6, 8), (1, 2)], INK, 1.0)],
    33794: letter_a() + [rect(1, 14.5, 15, 15.5, RED)],
    47520: [ellipse(8, 8, 5.5, 5.5, GREY)] +
           [line([(8 + 5 * math.cos(a), 8 + 5 * math.sin(a)), (8 + 7.4 * math.cos(a), 8 + 7.4 * math.sin(a))], GREY, 2.4)
            for a in [i * math.pi / 4 for i in range(8)]] +
           [ellipse(8, 8, 2.3, 2.3, WHITE), ring(8, 8, 5.5, 5.5, INK, 0.8)],
    34773: clipboard(person(10.5, 8.5, RED)),
    34775: picture(1, 1, 12, 11) + [line([(13, 9), (13, 15)], GREEN, 1.8),
                                    poly([(10, 12), (16, 12), (13, 15.8)], GREEN)],
    34833: page(1, 1, 15, 15) + [rect(x, y, x + 1.2, y + 1.2, INK) for x in (4, 7.5, 11) for y in (4, 7.5, 11)],
    34832: grid_lines(INK),
    34835: grid_lines() + [line([(2.5, 8.3), (13.5, 8.3)], RED, 1.4), poly([(1.5, 8.3), (4.5, 6), (4.5, 10.6)], RED),
                           poly([(14.5, 8.3), (11.5, 6), (11.5, 10.6)], RED)],
    34836: [arc(8, 7, 5, 180, 360, RED, 3.2), rect(3, 1, 6.2, 7, RED), rect(9.8, 1, 13, 7, RED),
            rect(3, 1, 6.2, 3, GREY), rect(9.8, 1, 13, 3, GREY)],
    34839: [rect(1, 5, 15, 11, YELLOW), frame(1, 5, 15, 11, BROWN)] +
           [rect(x, 5, x + 0.8, 8 if i % 2 else 9, INK) for i, x in enumerate((3, 5, 7, 9, 11, 13))],
    47512: page(1, 3, 15, 14, LIGHT) + person(5, 6) + text_lines(9, 6, 13.5, 3, 2.2, INK),
    47506: postcard(),
    47505: page(1, 1, 15, 15) + [rect(1, 1, 15, 4, SKY), frame(1, 1, 15, 15, INK)] +
           sum([[rect(3, y, 6, y + 1, GREY), frame(7, y - 0.5, 13.5, y + 1.5, INK, 0.7)] for y in (6, 9, 12)], []),
    47507: page(1, 2, 15, 14) + [rect(1, 2, 15, 5, SKY), frame(1, 2, 15, 14, INK)] +
           [rect(1, y, 15, y + 0.8, GREY) for y in (8, 11)] + [rect(6, 2, 6.8, 14, GREY), rect(10.5, 2, 11.3, 14, GREY)],
    47508: page(2, 1, 14, 15) + picture(3.5, 3, 12.5, 10) + text_lines(4, 11.5, 12, 2, 1.8),
    47525: [poly([(1, 8), (8, 1.5), (15, 8)], RED), line([(1, 8), (8, 1.5), (15, 8)], INK, 1.0),
            rect(3, 8, 13, 15, WHITE), frame(3, 8, 13, 15, INK), rect(7, 10, 10, 15, BROWN)],
    57669: arrow_cursor() + [arc(12.5, 4, 2.4, -90, 180, RED, 1.4), line([(12.5, 6.4), (12.5, 8.5)], RED, 1.4),
                             rect(12, 9.8, 13.1, 11, RED)],
    34785: arrow_cursor(),
    34855: [rect(2, 2, 14, 4.5, INK), rect(6.8, 2, 9.2, 14.5, INK), rect(5, 13, 11, 14.5, INK)],
    34787: picture(),
    34863: page(1, 2, 15, 15) + [rect(1, 2, 15, 5.5, RED), frame(1, 2, 15, 15, INK)] +
           [rect(x, y, x + 1.5, y + 1.5, INK) for x in (3, 6.5, 10) for y in (7.5, 11)],
    34788: [line([(2, 14), (14, 2)], INK, 1.6)],
    34789: [line([(1.5, 11), (3, 6), (5, 4), (7, 6), (8, 10), (10, 12), (12, 10), (13.5, 5), (14.5, 3)], INK, 1.5)],
    34790: [frame(2, 3, 14, 13, INK, 1.5)],
    34791: [line([(5, 3), (11, 3), (14, 6), (14, 10), (11, 13), (5, 13), (2, 10), (2, 6), (5, 3)], INK, 1.5)],
    34792: [ring(8, 8, 6.3, 4.8, INK, 1.5)],
    34793: [line([(1.5, 13), (5, 4), (8.5, 11), (11, 3), (14.5, 9)], INK, 1.5)],
    34794: [poly([(8, 2), (14.5, 6.5), (12, 14), (4, 14), (1.5, 6.5)], LIGHT),
            line([(8, 2), (14.5, 6.5), (12, 14), (4, 14), (1.5, 6.5), (8, 2)], INK, 1.3)],
    34795: [arc(8, 10, 6.3, 0, 180, INK, 1.6)],
    34796: [pie(6, 10, 8.5, 0, 75, LIGHT), line([(14.5, 10), (6, 10), (8.2, 1.8)], INK, 1.2),
            arc(6, 10, 8.5, 0, 75, INK, 1.4)],
    34797: [poly([(2, 9)] + [(8 + 6.3 * math.cos(math.radians(a)), 11 - 6.3 * math.sin(math.radians(a)))
                             for a in range(160, 10, -15)] + [(14, 9)], LIGHT),
            arc(8, 11, 6.3, 20, 160, INK, 1.4), line([(2.1, 8.8), (13.9, 8.8)], INK, 1.2)],
    34862: [line([(1.5, 10), (10, 1.5)], INK, 1.4), line([(6, 14.5), (14.5, 6)], INK, 1.4)],
    34798: order(True, False),
    34860: order(True, True),
    34861: order(False, True),
    34799: order(False, False),
}
ICONS[34777] = ICONS[57635]
ICONS[34778] = ICONS[57634]
ICONS[34779] = ICONS[57637]
ICONS[34776] = ICONS[33855]
ICONS[34851] = ICONS[33856]
# The view-settings bar's first and sixth buttons sit under its zoom and grid
# boxes; their pictures show when the bar has no boxes.
ICONS[34834] = magnifier(9.5, 6.5, 4.5) + [rect(7, 6, 12, 7, RED), rect(9, 4, 10, 9, RED)]

# Bars: small bitmap id, large bitmap id, buttons (0 a separator).
BARS = [
    (128, 136, [47521, 57600, 57601, 57603, 47522, 0, 57607, 57609]),
    (3055, 3068, [57635, 57634, 57637, 0, 33855, 33856, 0, 33820, 33798, 33801, 0, 33794, 47520]),
    (3067, 3071, [57635, 57634, 57637, 0, 33855, 33856, 0, 33798, 0, 33794, 47520]),
    (4058, 4096, [34777, 34778, 34779, 34773, 0, 34776, 34851, 0, 34775, 47520]),
    (4091, 4097, [34834, 0, 34833, 34832, 34835, 34836, 0, 34839]),
    (134, 138, [47512, 47506, 47505, 47507, 47508, 0, 47525, 57669]),
    (6049, 6102, [34785, 34855, 34787, 34863] + list(range(34788, 34798)) + [34862]),
    (6053, 6100, [34785, 34855, 34863]),
    (4098, 4100, [34777, 34778, 34779, 0, 34776, 34851, 0, 34775, 47520]),
    (6103, 6104, [34785, 34855] + list(range(34788, 34798)) + [34862]),
    (6105, 6106, [34785, 34855]),
    (4050, 4051, [34798, 34860, 34861, 34799]),
]


def render(shapes, w, h, samples, plane=(16.0, 16.0)):
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) * plane[0] / w
                    v = (y + (sy + 0.5) / samples) * plane[1] / h
                    color = None
                    for c, inside in shapes:
                        if inside(u, v):
                            color = c
                    if color:
                        for i in range(3):
                            acc[i] += color[i]
                        acc[3] += 255
            n = samples * samples
            a = acc[3] / n
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / (acc[3] / 255))) for i in range(3)) + (int(round(a)),))
        out.append(row)
    return out


def png(pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def strip(buttons, w, h, samples, cache):
    rows = [[] for _ in range(h)]
    for b in buttons:
        if b == 0:
            continue
        key = (b, w, h)
        if key not in cache:
            cache[key] = render(ICONS[b], w, h, samples)
        for y in range(h):
            rows[y].extend(cache[key][y])
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "toolbars")
    os.makedirs(out, exist_ok=True)
    cache = {}
    for small, large, buttons in BARS:
        lines = ["# Written by scripts/make_toolbars.py.", "SIZE 16 15"]
        lines += ["SEPARATOR" if b == 0 else "BUTTON %d" % b for b in buttons]
        with open(os.path.join(out, "%d.tb" % small), "w") as f:
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(out, "%d.png" % small), "wb") as f:
            f.write(png(strip(buttons, 16, 15, 4, cache)))
        with open(os.path.join(out, "%d.png" % large), "wb") as f:
            f.write(png(strip(buttons, 28, 28, 3, cache)))


if __name__ == "__main__":
    main()
