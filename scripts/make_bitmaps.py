#!/usr/bin/env python3
"""Writes the pictures of the opening window's and the New dialog's buttons
(res/bitmaps/<id>.png, 48x48): a book or a card with the mark of the choice
(new, open, import, last files, wizard, samples). The second picture of each
button, shown while the mouse is over it, has a lit background."""
import os

from make_icons import S, book, canvas, design, frame, png, rect

GREEN, YELLOW, ORANGE, BROWN = (40, 160, 60, 255), (250, 205, 50, 255), (235, 130, 30, 255), (150, 100, 40, 255)
WHITE, GREY, INK = (255, 255, 255, 255), (90, 90, 90, 255), (30, 50, 110, 255)
LIT, LIT_EDGE = (255, 244, 200, 255), (230, 190, 90, 255)


def disc(px, cx, cy, r, color):
    for y in range(max(0, cy - r), min(S, cy + r + 1)):
        for x in range(max(0, cx - r), min(S, cx + r + 1)):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x] = color


def plus(px):
    disc(px, 36, 36, 10, GREEN)
    rect(px, 30, 35, 42, 37, WHITE)
    rect(px, 35, 30, 37, 42, WHITE)


def folder(px):
    rect(px, 22, 28, 30, 31, BROWN)
    rect(px, 22, 31, 45, 45, YELLOW)
    frame(px, 22, 31, 45, 45, BROWN)
    rect(px, 25, 35, 47, 45, ORANGE)


def clock(px):
    disc(px, 36, 36, 10, INK)
    disc(px, 36, 36, 8, WHITE)
    rect(px, 36, 30, 36, 36, INK)
    rect(px, 36, 36, 40, 36, INK)


def sheet_arrow(px):
    rect(px, 2, 2, 20, 26, WHITE)
    frame(px, 2, 2, 20, 26, GREY)
    for y in (7, 12, 17, 22):
        rect(px, 5, y, 17, y, GREY)
    rect(px, 20, 34, 32, 38, GREEN)
    for i in range(8):
        rect(px, 32 + i, 28 + i, 32 + i, 44 - i, GREEN)


def wand(px):
    for i in range(14):
        rect(px, 26 + i, 44 - i, 27 + i, 45 - i, BROWN)
    for cx, cy in ((42, 28), (36, 24), (44, 36)):
        rect(px, cx - 3, cy, cx + 3, cy, YELLOW)
        rect(px, cx, cy - 3, cx, cy + 3, YELLOW)


def stack(px):
    for d in (8, 4):
        rect(px, 7 + d, 1 + d, 40 + d - 8, 46 - 8 + d, (235, 235, 235, 255))
        frame(px, 7 + d, 1 + d, 40 + d - 8, 46 - 8 + d, GREY)


def book_with(mark):
    def make():
        px = book()
        mark(px)
        return px
    return make


def design_with(mark, behind=None):
    def make():
        px = canvas()
        if behind:
            behind(px)
        art = design()
        for y in range(S):
            for x in range(S):
                if art[y][x][3]:
                    px[y][x] = art[y][x]
        mark(px)
        return px
    return make


def lit(make):
    def made():
        px = make()
        out = canvas()
        rect(out, 0, 0, S - 1, S - 1, LIT)
        frame(out, 0, 0, S - 1, S - 1, LIT_EDGE)
        for y in range(S):
            for x in range(S):
                if px[y][x][3]:
                    out[y][x] = px[y][x]
        return out
    return made


NOTHING = lambda px: None

# (normal picture, picture under the mouse, drawing)
PICTURES = [
    (6128, 6129, book_with(clock)),           # the last files
    (6126, 6127, book_with(plus)),            # a new address book
    (6122, 6123, book_with(folder)),          # an address book to open
    (6130, 6131, book_with(sheet_arrow)),     # another program's address book
    (6132, 6120, design_with(plus)),          # a new design
    (6133, 6121, design_with(wand)),          # the design wizard
    (6124, 6125, design_with(folder)),        # a design to open
    (6135, 6134, design_with(NOTHING, stack)),  # a design from the samples
    (6119, 6113, book_with(plus)),            # New: address book
    (6114, 6115, design_with(plus)),          # New: design
    (6116, 6117, design_with(wand)),          # New: wizard
    (6118, 6112, design_with(NOTHING, stack)),  # New: samples
]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps")
    os.makedirs(out, exist_ok=True)
    for normal, hover, make in PICTURES:
        for rid, draw in ((normal, make), (hover, lit(make))):
            with open(os.path.join(out, f"{rid}.png"), "wb") as f:
                f.write(png(draw()))


if __name__ == "__main__":
    main()
