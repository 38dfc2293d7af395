#!/usr/bin/env python3
"""Writes the button strip of the list window's toolbar (res/toolbars/131.png):
eight 16x15 pictures in the order of res/toolbars/131.tb: first card, last card,
go to card number, fifty-sound index, copy cards, paste cards, and two blank
places that the edit bar's editor and the conversion button take."""
import os
import struct
import zlib

W, H, COUNT = 16, 15, 8
CLEAR = (0, 0, 0, 0)
INK, BLUE, PAPER, EDGE = (30, 30, 30, 255), (30, 70, 170, 255), (255, 255, 255, 255), (90, 90, 90, 255)
RED = (200, 40, 40, 255)


def strip_png(px):
    width = W * COUNT
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, H, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rect(px, n, x0, y0, x1, y1, color):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][n * W + x] = color


def frame(px, n, x0, y0, x1, y1, fill, edge):
    rect(px, n, x0, y0, x1, y1, edge)
    rect(px, n, x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)


def triangle(px, n, x0, rightwards, color):
    # A filled arrow head 5 wide and 9 high, pointing left or right.
    for i in range(5):
        x = x0 + (i if rightwards else 4 - i)
        rect(px, n, x, 3 + i, x, 11 - i, color)


def card(px, n, x0, y0):
    frame(px, n, x0, y0, x0 + 8, y0 + 10, PAPER, EDGE)
    for y in (y0 + 3, y0 + 5, y0 + 7):
        rect(px, n, x0 + 2, y, x0 + 6, y, BLUE)


def main():
    px = [[CLEAR for _ in range(W * COUNT)] for _ in range(H)]
    # First card: a bar and an arrow to the left.
    rect(px, 0, 3, 3, 4, 11, INK)
    triangle(px, 0, 6, False, INK)
    triangle(px, 0, 10, False, INK)
    # Last card: an arrow to the right and a bar.
    triangle(px, 1, 1, True, INK)
    triangle(px, 1, 5, True, INK)
    rect(px, 1, 11, 3, 12, 11, INK)
    # Go to a card number: a card with a "#".
    card(px, 2, 1, 2)
    for x in (10, 13):
        rect(px, 2, x, 5, x, 13, RED)
    for y in (7, 11):
        rect(px, 2, 8, y, 15, y, RED)
    # Fifty-sound index: tabs down the side of a book.
    frame(px, 3, 2, 1, 11, 13, PAPER, EDGE)
    for i, y in enumerate((2, 5, 8, 11)):
        rect(px, 3, 12, y, 14, y + 1, (RED, BLUE, (40, 150, 60, 255), (230, 160, 30, 255))[i])
    # Copy cards: two cards, one over the other.
    card(px, 4, 1, 1)
    card(px, 4, 6, 4)
    # Paste cards: a clipboard with a card.
    frame(px, 5, 1, 2, 10, 14, (200, 160, 90, 255), (120, 80, 30, 255))
    rect(px, 5, 4, 1, 7, 3, EDGE)
    card(px, 5, 6, 4)
    out = os.path.join(os.path.dirname(__file__), "..", "res", "toolbars", "131.png")
    with open(out, "wb") as f:
        f.write(strip_png(px))


if __name__ == "__main__":
    main()
