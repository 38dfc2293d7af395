#!/usr/bin/env python3
"""Writes the program's cursors (res/cursors/<id>.cur): 32x32, black strokes
with a white rim, with their hot spots. Run again after changing a shape."""
import math
import os
import struct

SIZE = 32


class Canvas:
    def __init__(self):
        self.ink = [[False] * SIZE for _ in range(SIZE)]
        self.fill = [[False] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, filled=False):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            (self.fill if filled else self.ink)[y][x] = True

    def line(self, x0, y0, x1, y1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)

    def poly(self, pts, filled=False):
        for a, b in zip(pts, pts[1:] + pts[:1]):
            self.line(*a, *b)
        if filled:
            for y in range(SIZE):
                for x in range(SIZE):
                    if inside(pts, x, y):
                        self.dot(x, y, True)

    def circle(self, cx, cy, r, a0=0, a1=360):
        steps = max(16, int(r * 8))
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.dot(cx + r * math.cos(a), cy + r * math.sin(a))

    def rect(self, x0, y0, x1, y1):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])

    def head(self, x, y, dx, dy, size=3):
        # A filled arrow head at (x, y) pointing along (dx, dy).
        px, py = -dy, dx
        self.poly([(x, y), (x - dx * size + px * size, y - dy * size + py * size),
                   (x - dx * size - px * size, y - dy * size - py * size)], True)

    def double_arrow(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y1)
        length = math.hypot(x1 - x0, y1 - y0)
        dx, dy = (x1 - x0) / length, (y1 - y0) / length
        self.head(x1, y1, dx, dy)
        self.head(x0, y0, -dx, -dy)

    def pixels(self):
        # Black ink and fill, a white rim around them, transparent elsewhere.
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                if self.ink[y][x] or self.fill[y][x]:
                    row.append((0, 0, 0, 255))
                elif any(0 <= x + i < SIZE and 0 <= y + j < SIZE and
                         (self.ink[y + j][x + i] or self.fill[y + j][x + i])
                         for i in (-1, 0, 1) for j in (-1, 0, 1)):
                    row.append((255, 255, 255, 255))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def inside(pts, x, y):
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def arrow(c):
    c.poly([(1, 1), (1, 17), (5, 13), (8, 20), (10, 19), (7, 12), (12, 12)], True)


def crosshair(c):
    c.line(10, 1, 10, 19)
    c.line(1, 10, 19, 10)


def magnifier(c, plus):
    c.circle(12, 12, 8)
    c.line(18, 18, 27, 27)
    c.line(19, 18, 28, 27)
    c.line(8, 12, 16, 12)
    if plus:
        c.line(12, 8, 12, 16)


# Small marks of the drawing tools, drawn in the lower right of a crosshair.
def tool_mark(c, n):
    x, y = 20, 20
    marks = [
        lambda: c.line(x, y + 9, x + 9, y),                       # line
        lambda: c.rect(x, y + 2, x + 9, y + 8),                   # rectangle
        lambda: c.circle(x + 5, y + 5, 4),                        # ellipse
        lambda: c.poly([(x, y + 9), (x + 3, y), (x + 9, y + 4), (x + 6, y + 9)]),  # polygon
        lambda: c.circle(x + 5, y + 9, 6, 200, 340),              # arc
        lambda: (c.circle(x + 5, y + 5, 4, 0, 270), c.line(x + 5, y + 5, x + 9, y + 5),
                 c.line(x + 5, y + 5, x + 5, y + 1)),             # pie
        lambda: (c.line(x, y + 9, x + 4, y), c.line(x + 4, y, x + 8, y + 9),
                 c.line(x + 2, y + 5, x + 6, y + 5)),             # text
        lambda: (c.line(x + 5, y, x + 5, y + 9), c.line(x + 2, y, x + 8, y)),  # vertical text
        lambda: [c.dot(x + i, y + 5 + 3 * math.sin(i)) for i in range(10)],   # freehand
        lambda: (c.rect(x, y + 1, x + 9, y + 8), c.line(x, y + 1, x + 9, y + 8)),  # picture
        lambda: c.poly([(x, y + 9), (x + 5, y), (x + 9, y + 9)]),  # triangle
        lambda: (c.rect(x + 1, y + 1, x + 8, y + 8), c.rect(x + 3, y + 3, x + 6, y + 6)),  # frame
        lambda: (c.line(x, y + 2, x + 9, y + 2), c.line(x, y + 5, x + 9, y + 5),
                 c.line(x, y + 8, x + 9, y + 8)),                 # lines
        lambda: (c.circle(x + 5, y + 5, 4), c.dot(x + 5, y + 5)),  # point
        lambda: (c.line(x, y, x + 9, y + 9), c.line(x + 9, y, x, y + 9)),  # cross
    ]
    marks[n]()


def column_bar(c, double):
    c.line(15, 4, 15, 27)
    if double:
        c.line(18, 4, 18, 27)
    c.double_arrow(4, 16, 29, 16)


CURSORS = {}


def cursor(cid, hot):
    def wrap(f):
        CURSORS[cid] = (f, hot)
        return f
    return wrap


@cursor(13889, (1, 1))
def select(c):
    arrow(c)


@cursor(13890, (1, 1))
def select_add(c):
    arrow(c)
    c.line(17, 23, 25, 23)
    c.line(21, 19, 21, 27)


@cursor(13891, (1, 1))
def select_box(c):
    arrow(c)
    c.rect(16, 19, 25, 27)


@cursor(13893, (1, 1))
def select_point(c):
    arrow(c)
    c.rect(18, 21, 22, 25)
    c.poly([(18, 21), (22, 21), (22, 25), (18, 25)], True)


@cursor(13892, (16, 16))
def move(c):
    c.double_arrow(4, 16, 28, 16)
    c.double_arrow(16, 4, 16, 28)


@cursor(13894, (16, 16))
def rotation_centre(c):
    c.circle(16, 16, 6)
    c.line(16, 5, 16, 27)
    c.line(5, 16, 27, 16)


@cursor(13895, (16, 16))
def rotate(c):
    c.circle(16, 16, 9, -60, 220)
    c.head(16 + 9 * math.cos(math.radians(-60)), 16 + 9 * math.sin(math.radians(-60)), 0.9, 0.45)


@cursor(13897, (16, 16))
def skew_horizontal(c):
    c.double_arrow(5, 16, 27, 16)
    c.line(8, 10, 24, 10)
    c.line(8, 22, 24, 22)


@cursor(13896, (16, 16))
def skew_vertical(c):
    c.double_arrow(16, 5, 16, 27)
    c.line(10, 8, 10, 24)
    c.line(22, 8, 22, 24)


for n in range(15):
    def tool(c, n=n):
        crosshair(c)
        tool_mark(c, n)
    CURSORS[13824 + n] = (tool, (10, 10))


@cursor(4109, (12, 12))
def zoom_in(c):
    magnifier(c, True)


@cursor(4110, (12, 12))
def zoom_out(c):
    magnifier(c, False)


@cursor(4123, (2, 29))
def pen(c):
    c.poly([(2, 29), (4, 22), (22, 4), (27, 9), (9, 27)])
    c.line(20, 6, 25, 11)


@cursor(15128, (16, 16))
def column_resize(c):
    column_bar(c, False)


@cursor(15131, (16, 16))
def column_reopen(c):
    column_bar(c, True)


@cursor(15129, (16, 16))
def column_move(c):
    c.double_arrow(3, 22, 29, 22)
    c.rect(10, 6, 22, 16)


@cursor(15130, (24, 16))
def mark_column(c):
    c.poly([(24, 16), (10, 8), (10, 24)], True)


@cursor(15132, (16, 16))
def slot_scroll(c):
    c.rect(9, 8, 23, 24)
    c.head(5, 16, -1, 0, 4)
    c.head(27, 16, 1, 0, 4)


def cur_bytes(pixels, hot):
    rows = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = (SIZE + 31) // 32 * 4
    mask = b"".join(
        bytes(sum(0x80 >> i for i in range(8) if row[x + i][3] == 0) for x in range(0, SIZE, 8)).ljust(mask_row, b"\0")
        for row in reversed(pixels))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = header + rows + mask
    return (struct.pack("<HHH", 0, 2, 1) +
            struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(image), 22) + image)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "cursors")
    os.makedirs(folder, exist_ok=True)
    for cid, (draw, hot) in sorted(CURSORS.items()):
        c = Canvas()
        draw(c)
        with open(os.path.join(folder, f"{cid}.cur"), "wb") as f:
            f.write(cur_bytes(c.pixels(), hot))
    print(len(CURSORS), "cursors")


if __name__ == "__main__":
    main()
