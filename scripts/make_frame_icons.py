#!/usr/bin/env python3
"""Writes the icons of the selection frame's rotation mode
(res/bitmaps/4059.png to 4065.png, 16x16): the four turning arrows of the
corners, the two skew arrows and the rotation centre. They are drawn by
inverting the screen, so black leaves it as it is and white inverts it."""
import math
import os

from make_icons import png

S = 16
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


def blank():
    return [[BLACK for _ in range(S)] for _ in range(S)]


def dot(px, x, y):
    x, y = int(round(x)), int(round(y))
    if 0 <= x < S and 0 <= y < S:
        px[y][x] = WHITE


def line(px, x0, y0, x1, y1):
    n = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
    for i in range(n + 1):
        t = i / n
        dot(px, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)


def arrow_head(px, x, y, dx, dy):
    # Two short strokes back from the tip (x, y) against the direction (dx, dy).
    for turn in (0.6, -0.6):
        c, s = math.cos(turn), math.sin(turn)
        bx, by = -(dx * c - dy * s), -(dx * s + dy * c)
        line(px, x, y, x + bx * 4, y + by * 4)


def turning_arrow(quarter):
    """A quarter circle around the frame's corner with arrow heads at both
    ends; quarter 0 is the top-left corner (the circle's centre at the
    bottom-right of the icon), then clockwise."""
    px = blank()
    cx, cy = 14.0, 14.0
    r = 10.0
    for i in range(41):
        a = math.radians(180 + 90 * i / 40)
        dot(px, cx + r * math.cos(a), cy + r * math.sin(a))
    arrow_head(px, cx - r, cy - 0.5, 0, 1)
    arrow_head(px, cx - 0.5, cy - r, 1, 0)
    for _ in range(quarter):
        px = [list(row) for row in zip(*px[::-1])]
    return px


def skew_arrow(vertical):
    px = blank()
    line(px, 2, 7, 13, 7)
    line(px, 2, 8, 13, 8)
    arrow_head(px, 1, 7.5, -1, 0)
    arrow_head(px, 14, 7.5, 1, 0)
    if vertical:
        px = [list(row) for row in zip(*px[::-1])]
    return px


def centre():
    px = blank()
    for i in range(48):
        a = 2 * math.pi * i / 48
        dot(px, 7.5 + 5 * math.cos(a), 7.5 + 5 * math.sin(a))
    line(px, 7.5, 0, 7.5, 15)
    line(px, 0, 7.5, 15, 7.5)
    return px


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps")
    icons = {4059: turning_arrow(0), 4060: turning_arrow(1), 4061: turning_arrow(2),
             4062: turning_arrow(3), 4063: skew_arrow(False), 4064: skew_arrow(True),
             4065: centre()}
    for nid, px in icons.items():
        with open(os.path.join(out, "%d.png" % nid), "wb") as f:
            f.write(png(px))


if __name__ == "__main__":
    main()
