#!/usr/bin/env python3
"""Writes the pictures of the greeting kinds of the sent-and-received history
(res/bitmaps/IDB_DU_<kind>.png, and IDB_<kind>_SPL.png for the mark list of the
form wizard), 16x16: New Year's cards a red sun (received: a ring), summer
greetings blue waves, letters an envelope, presents a wrapped box, flowers a
blossom, Christmas a tree, mourning a black-edged card (received: open)."""
import os
import struct
import zlib

S = 16
NONE = (0, 0, 0, 0)
RED, BLUE, PALE = (214, 40, 40, 255), (40, 110, 200, 255), (200, 225, 250, 255)
WHITE, GREY, BLACK = (255, 255, 255, 255), (110, 110, 110, 255), (20, 20, 20, 255)
ORANGE, PINK, YELLOW = (240, 150, 40, 255), (235, 110, 160, 255), (250, 210, 50, 255)
GREEN, BROWN = (40, 150, 60, 255), (130, 85, 40, 255)


def png(px):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", S, S, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[NONE for _ in range(S)] for _ in range(S)]


def rect(px, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(S, y1 + 1)):
        for x in range(max(0, x0), min(S, x1 + 1)):
            px[y][x] = c


def frame(px, x0, y0, x1, y1, c):
    rect(px, x0, y0, x1, y0, c)
    rect(px, x0, y1, x1, y1, c)
    rect(px, x0, y0, x0, y1, c)
    rect(px, x1, y0, x1, y1, c)


def disc(px, cx, cy, r, c, inner=-1.0):
    for y in range(S):
        for x in range(S):
            d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if inner * inner <= d <= r * r or (inner < 0 and d <= r * r):
                px[y][x] = c


def sun(received):
    px = canvas()
    disc(px, 8, 8, 6.5, RED, 4.0 if received else -1.0)
    return px


def waves():
    px = canvas()
    rect(px, 1, 2, 14, 13, PALE)
    for y in (4, 8, 12):
        for x in range(1, 15):
            px[y - (1 if x % 4 in (1, 2) else 0)][x] = BLUE
    return px


def envelope():
    px = canvas()
    rect(px, 1, 3, 14, 12, WHITE)
    frame(px, 1, 3, 14, 12, GREY)
    for i in range(7):
        px[4 + i // 2 + (i % 2)][2 + i] = GREY
        px[4 + i // 2 + (i % 2)][13 - i] = GREY
    return px


def present():
    px = canvas()
    rect(px, 2, 5, 13, 14, ORANGE)
    rect(px, 7, 5, 8, 14, RED)
    rect(px, 2, 8, 13, 9, RED)
    disc(px, 6, 3.5, 2.2, RED, 1.0)
    disc(px, 10, 3.5, 2.2, RED, 1.0)
    return px


def flower():
    px = canvas()
    for cx, cy in ((8, 3.5), (12.5, 7), (11, 12), (5, 12), (3.5, 7)):
        disc(px, cx, cy, 3.0, PINK)
    disc(px, 8, 8.5, 2.5, YELLOW)
    return px


def tree():
    px = canvas()
    for y in range(1, 13):
        half = y // 2
        rect(px, 8 - half, y, 7 + half, y, GREEN)
    rect(px, 7, 13, 8, 15, BROWN)
    px[1][7] = px[1][8] = YELLOW
    return px


def mourning(received):
    px = canvas()
    rect(px, 2, 1, 13, 14, WHITE if received else GREY)
    frame(px, 2, 1, 13, 14, BLACK)
    frame(px, 3, 2, 12, 13, BLACK)
    return px


PICTURES = {
    "IDB_DU_NNGSEND": mourning(False), "IDB_DU_NNGRECV": mourning(True),
    "IDB_DU_SEND": sun(False), "IDB_DU_RECV": sun(True),
    "IDB_DU_SUMMR": waves(), "IDB_DU_ENVLP": envelope(), "IDB_DU_PRSNT": present(),
    "IDB_DU_FLOWR": flower(), "IDB_DU_XMAS": tree(),
    "IDB_SEND_SPL": sun(False), "IDB_SUMMR_SPL": waves(), "IDB_ENVLP_SPL": envelope(),
    "IDB_PRSNT_SPL": present(), "IDB_FLOWR_SPL": flower(), "IDB_XMAS_SPL": tree(),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps")
    os.makedirs(out, exist_ok=True)
    for name, px in PICTURES.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(px))


if __name__ == "__main__":
    main()
