#!/usr/bin/env python3
"""Writes the title picture that the splash window shows at start-up
(res/bitmaps/139.png, 360x216): a postcard with its postal-code boxes and
address lines over a card with a picture, on the program's blue, in the shapes
and colours of the toolbar pictures."""
import os

from make_toolbars import (BROWN, GREEN, INK, LIGHT, RED, SKY, WHITE, YELLOW, ellipse, frame, line,
                           png, poly, rect, render)

W, H = 360, 216
PLANE = (60.0, 36.0)
DEEP = (40, 70, 140, 255)


def picture():
    s = [rect(0, 0, 60, 36, DEEP), rect(0, 30, 60, 36, (30, 50, 110, 255))]
    # The card with a picture, tilted back behind the postcard.
    s += [poly([(6, 7), (30, 4), (33, 29), (9, 32)], WHITE),
          poly([(8.5, 9), (28.5, 6.5), (30.5, 21), (10.5, 23.5)], (225, 240, 255, 255)),
          ellipse(25, 10.5, 2.2, 2.2, RED),
          poly([(10.5, 23.5), (15, 13), (19, 19), (22, 15.5), (30.5, 21)], GREEN),
          line([(6, 7), (30, 4), (33, 29), (9, 32), (6, 7)], INK, 0.4)]
    # The postcard: postal-code boxes, stamp, address lines and the name.
    s += [rect(30, 3, 52, 33, WHITE), frame(30, 3, 52, 33, INK, 0.4)]
    s += [frame(x, 5, x + 2.2, 8.5, RED, 0.35) for x in (31.5, 34, 36.5, 39.5, 42, 44.5, 47)]
    s += [rect(46, 10, 50.5, 15.5, YELLOW), frame(46, 10, 50.5, 15.5, BROWN, 0.4)]
    s += [rect(47.5, 18, 48.6, 31, INK), rect(44.5, 18, 45.5, 27, INK), rect(38.5, 13, 41, 31, INK)]
    s += [rect(33, 24, 34, 31, LIGHT), rect(35, 24, 36, 30, LIGHT)]
    s += [line([(4, 34), (56, 34)], SKY, 0.5)]
    return s


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps", "139.png")
    with open(out, "wb") as f:
        f.write(png(render(picture(), W, H, 2, PLANE)))


if __name__ == "__main__":
    main()
