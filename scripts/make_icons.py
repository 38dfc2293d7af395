#!/usr/bin/env python3
"""Writes the program's window icons (res/icons/<id>.png, 48x48): the program
and the address window a postcard, the card window an address book, the design
window a card with a picture."""
import os
import struct
import zlib

S = 48


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(S)] for _ in range(S)]


def rect(px, x0, y0, x1, y1, color):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = color


def frame(px, x0, y0, x1, y1, color):
    for x in range(x0, x1 + 1):
        px[y0][x] = px[y1][x] = color
    for y in range(y0, y1 + 1):
        px[y][x0] = px[y][x1] = color


WHITE, GREY, RED, INK = (255, 255, 255, 255), (90, 90, 90, 255), (214, 40, 40, 255), (30, 50, 110, 255)


def card(px):
    rect(px, 7, 1, 40, 46, WHITE)
    frame(px, 7, 1, 40, 46, GREY)


def postcard():
    px = canvas()
    card(px)
    # Postal-code boxes (3 and 4) at the top right, the address in vertical lines.
    for i, x in enumerate([15, 19, 23, 28, 31, 34, 37][::-1]):
        frame(px, x - 1, 4, x + 1, 8, RED)
    rect(px, 33, 12, 34, 36, INK)
    rect(px, 29, 12, 30, 28, INK)
    rect(px, 22, 10, 25, 40, INK)
    rect(px, 12, 26, 13, 42, INK)
    return px


def book():
    px = canvas()
    rect(px, 8, 3, 38, 44, (40, 90, 170, 255))
    frame(px, 8, 3, 38, 44, (20, 45, 100, 255))
    rect(px, 8, 3, 11, 44, (20, 45, 100, 255))
    for i, color in enumerate([(230, 80, 80, 255), (240, 190, 40, 255), (80, 180, 90, 255), (240, 240, 240, 255)]):
        rect(px, 39, 6 + i * 9, 42, 12 + i * 9, color)
    rect(px, 16, 12, 32, 18, WHITE)
    return px


def design():
    px = canvas()
    card(px)
    for y in range(S):
        for x in range(S):
            for cx, cy, r, color in [(24, 18, 9, (240, 120, 150, 255)), (24, 18, 4, (250, 210, 60, 255))]:
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = color
    rect(px, 12, 32, 35, 33, INK)
    rect(px, 12, 37, 30, 38, INK)
    return px


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "icons")
    os.makedirs(folder, exist_ok=True)
    for rid, make in [(128, postcard), (130, postcard), (129, book), (132, design)]:
        with open(os.path.join(folder, f"{rid}.png"), "wb") as f:
            f.write(png(make()))


if __name__ == "__main__":
    main()
