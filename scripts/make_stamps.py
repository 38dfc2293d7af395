#!/usr/bin/env python3
"""Writes the stamp marks that an address layout can carry on the stamp's side
of a card or envelope (res/bitmaps/<id>.png, white ground): the marks of
postage paid in bulk, paid later and paid by the addressee, square and round;
the New Year mark, the place of the stamp, express and registered mail; the
postcard caption across and down; and the envelope notices (confidential,
invoice, photographs, estimate enclosed, important, urgent).

Postal marks are in the program's ink, notices in its red (the colours of the
toolbar pictures). The lettering is IPAex Gothic (Debian's
fonts-ipaexfont-gothic), whose TrueType outlines this script reads and fills
itself, so it needs nothing beyond Python."""
import math
import os
import struct

from make_toolbars import INK, RED, WHITE, png

FONT = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf"
SUB = 4  # rows sampled a pixel; the coverage along a row is exact


# ---- TrueType outlines

class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        self.tables = {}
        for i in range(struct.unpack(">H", d[4:6])[0]):
            tag, _, off, length = struct.unpack(">4sIII", d[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode()] = (off, length)
        head = self.tables["head"][0]
        self.upm = struct.unpack(">H", d[head + 18:head + 20])[0]
        self.long_loca = struct.unpack(">h", d[head + 50:head + 52])[0] == 1
        self.cmap = self._cmap()

    def _cmap(self):
        d, base = self.data, self.tables["cmap"][0]
        for i in range(struct.unpack(">H", d[base + 2:base + 4])[0]):
            plat, enc, off = struct.unpack(">HHI", d[base + 4 + 8 * i:base + 12 + 8 * i])
            if (plat, enc) == (3, 1) and struct.unpack(">H", d[base + off:base + off + 2])[0] == 4:
                return self._format4(base + off)
        raise SystemExit("no Unicode character map in " + FONT)

    def _format4(self, t):
        d = self.data
        n = struct.unpack(">H", d[t + 6:t + 8])[0] // 2
        ends = struct.unpack(">%dH" % n, d[t + 14:t + 14 + 2 * n])
        starts = struct.unpack(">%dH" % n, d[t + 16 + 2 * n:t + 16 + 4 * n])
        deltas = struct.unpack(">%dh" % n, d[t + 16 + 4 * n:t + 16 + 6 * n])
        ro = t + 16 + 6 * n
        offsets = struct.unpack(">%dH" % n, d[ro:ro + 2 * n])
        m = {}
        for s in range(n):
            for c in range(starts[s], ends[s] + 1):
                if c == 0xFFFF:
                    continue
                if offsets[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    a = ro + 2 * s + offsets[s] + 2 * (c - starts[s])
                    g = struct.unpack(">H", d[a:a + 2])[0]
                    g = (g + deltas[s]) & 0xFFFF if g else 0
                m[c] = g
        return m

    def _glyph_range(self, g):
        d, loca = self.data, self.tables["loca"][0]
        if self.long_loca:
            a, b = struct.unpack(">II", d[loca + 4 * g:loca + 4 * g + 8])
        else:
            a, b = (2 * v for v in struct.unpack(">HH", d[loca + 2 * g:loca + 2 * g + 4]))
        return self.tables["glyf"][0] + a, b - a

    def contours(self, g):
        """The glyph's closed contours as lists of points in font units, curves flattened."""
        d = self.data
        off, length = self._glyph_range(g)
        if length == 0:
            return []
        n = struct.unpack(">h", d[off:off + 2])[0]
        p = off + 10
        if n < 0:
            return self._composite(p)
        ends = struct.unpack(">%dH" % n, d[p:p + 2 * n])
        p += 2 * n
        p += 2 + struct.unpack(">H", d[p:p + 2])[0]
        count = ends[-1] + 1 if n else 0
        flags = []
        while len(flags) < count:
            f = d[p]
            p += 1
            flags.append(f)
            if f & 8:
                flags.extend([f] * d[p])
                p += 1
        coords = []
        for short, same in ((2, 16), (4, 32)):
            v, vals = 0, []
            for f in flags:
                if f & short:
                    v += d[p] if f & same else -d[p]
                    p += 1
                elif not f & same:
                    v += struct.unpack(">h", d[p:p + 2])[0]
                    p += 2
                vals.append(v)
            coords.append(vals)
        out, start = [], 0
        for e in ends:
            pts = [(coords[0][i], coords[1][i], flags[i] & 1) for i in range(start, e + 1)]
            out.append(flatten(pts))
            start = e + 1
        return out

    def _composite(self, p):
        d, out = self.data, []
        while True:
            flags, g = struct.unpack(">HH", d[p:p + 4])
            p += 4
            if flags & 1:
                dx, dy = struct.unpack(">hh", d[p:p + 4])
                p += 4
            else:
                dx, dy = struct.unpack(">bb", d[p:p + 2])
                p += 2
            a, b, c, e = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = e = struct.unpack(">h", d[p:p + 2])[0] / 16384
                p += 2
            elif flags & 0x40:
                a, e = (v / 16384 for v in struct.unpack(">hh", d[p:p + 4]))
                p += 4
            elif flags & 0x80:
                a, b, c, e = (v / 16384 for v in struct.unpack(">hhhh", d[p:p + 8]))
                p += 8
            for contour in self.contours(g):
                out.append([(a * x + c * y + dx, b * x + e * y + dy) for x, y in contour])
            if not flags & 0x20:
                return out


def flatten(pts):
    """Quadratic TrueType points (x, y, on-curve) to a closed polyline."""
    if not pts:
        return []
    if not pts[0][2]:
        if pts[-1][2]:
            pts = pts[-1:] + pts[:-1]
        else:
            mid = ((pts[0][0] + pts[-1][0]) / 2, (pts[0][1] + pts[-1][1]) / 2, 1)
            pts = [mid] + pts
    out = [(pts[0][0], pts[0][1])]
    i, n = 1, len(pts)
    while i <= n:
        x, y, on = pts[i % n]
        if on:
            out.append((x, y))
            i += 1
            continue
        nx, ny, non = pts[(i + 1) % n]
        end = (nx, ny) if non else ((x + nx) / 2, (y + ny) / 2)
        sx, sy = out[-1]
        for k in range(1, 7):
            t = k / 6
            out.append(((1 - t) ** 2 * sx + 2 * t * (1 - t) * x + t * t * end[0],
                        (1 - t) ** 2 * sy + 2 * t * (1 - t) * y + t * t * end[1]))
        i += 2 if non else 1
    return out


# ---- a picture filled shape by shape (non-zero winding)

class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[WHITE[:3] for _ in range(w)] for _ in range(h)]

    def fill(self, contours, color):
        cover = [[0.0] * self.w for _ in range(self.h)]
        edges = []
        for c in contours:
            for (x0, y0), (x1, y1) in zip(c, c[1:] + c[:1]):
                if y0 != y1:
                    edges.append((x0, y0, x1, y1))
        for row in range(self.h * SUB):
            y = (row + 0.5) / SUB
            hits = []
            for x0, y0, x1, y1 in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    hits.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            if not hits:
                continue
            hits.sort()
            line, wind = cover[row // SUB], 0
            for (xa, da), (xb, _) in zip(hits, hits[1:]):
                wind += da
                if wind:
                    span(line, xa, xb, self.w)
        for y in range(self.h):
            for x in range(self.w):
                a = min(1.0, cover[y][x] / SUB)
                if a > 0:
                    p = self.px[y][x]
                    self.px[y][x] = tuple(round(p[i] * (1 - a) + color[i] * a) for i in range(3))

    def rgba(self):
        return [[p + (255,) for p in row] for row in self.px]


def span(line, xa, xb, w):
    xa, xb = max(0.0, xa), min(float(w), xb)
    if xb <= xa:
        return
    a, b = int(xa), min(w - 1, int(xb))
    if a == b:
        line[a] += xb - xa
        return
    line[a] += a + 1 - xa
    for x in range(a + 1, b):
        line[x] += 1.0
    if b < w:
        line[b] += xb - b


# ---- shapes as contours

def box(x0, y0, x1, y1):
    return [[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]]


def frame(x0, y0, x1, y1, w):
    # The inner contour runs the other way, so it cuts the hole.
    return box(x0, y0, x1, y1) + [[(x0 + w, y0 + w), (x0 + w, y1 - w), (x1 - w, y1 - w),
                                   (x1 - w, y0 + w)]]


def circle(cx, cy, r, reverse=False, n=96):
    pts = [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n))
           for k in range(n)]
    return [pts[::-1] if reverse else pts]


def ring(cx, cy, r, w):
    return circle(cx, cy, r) + circle(cx, cy, r - w, True)


def dashed(x0, y0, x1, y1, w, dash):
    out = []
    for a, b, horizontal, fixed in ((x0, x1, True, y0), (x0, x1, True, y1 - w),
                                    (y0, y1, False, x0), (y0, y1, False, x1 - w)):
        t = a
        while t < b:
            e = min(b, t + dash)
            out += box(t, fixed, e, fixed + w) if horizontal else box(fixed, t, fixed + w, e)
            t += 2 * dash
    return out


FACE = None


def text(s, x, y, size, vertical=False, pitch=1.0):
    """Characters in em squares of the size from (x, y), across or down."""
    scale = size / FACE.upm
    out = []
    for i, ch in enumerate(s):
        cx = x + (0 if vertical else i * size * pitch)
        cy = y + (i * size * pitch if vertical else 0)
        base = cy + 0.88 * size
        for c in FACE.contours(FACE.cmap.get(ord(ch), 0)):
            out.append([(cx + px * scale, base - py * scale) for px, py in c])
    return out


def centred(s, cx, cy, size, vertical=False, pitch=1.0):
    length = size * (pitch * (len(s) - 1) + 1)
    if vertical:
        return text(s, cx - size / 2, cy - length / 2, size, True, pitch)
    return text(s, cx - length / 2, cy - size / 2, size, False, pitch)


# ---- the marks

def square_mark(lines, w=160, h=160):
    # A postal mark in a frame: its words on two or three lines across.
    p = Picture(w, h)
    p.fill(frame(4, 4, w - 4, h - 4, 5), INK)
    size = min(30, (w - 30) / max(len(t) for t in lines))
    step = (h - 20) / len(lines)
    for i, t in enumerate(lines):
        p.fill(centred(t, w / 2, 10 + step * (i + 0.5), size, pitch=1.0 if len(t) > 2 else 1.6), INK)
    return p


def round_mark(top, bottom, s=160):
    # A postal mark in a ring, split by a bar: the kind above, 郵便 below.
    p = Picture(s, s)
    c = s / 2
    p.fill(ring(c, c, c - 4, 5), INK)
    p.fill(box(14, c - 2, s - 14, c + 2), INK)
    p.fill(centred(top, c, c - 26, min(28, (s - 50) / len(top))), INK)
    p.fill(centred(bottom, c, c + 28, 30, pitch=1.4), INK)
    return p


def new_year(s=160):
    p = Picture(s, s)
    p.fill(frame(6, 6, s - 6, s - 6, 6), RED)
    p.fill(centred("年賀", s / 2, s / 2, 60, pitch=1.05), RED)
    return p


def stamp_place(w=140, h=170):
    # Where the stamp goes: a dashed frame with the word inside.
    p = Picture(w, h)
    p.fill(dashed(4, 4, w - 4, h - 4, 3, 10), INK)
    p.fill(centred("切手", w / 2, h / 2, 34, True, 1.3), INK)
    return p


def band(word, color, w=70, h=220):
    # A word down a band, as express and registered mail are marked.
    p = Picture(w, h)
    p.fill(box(4, 4, w - 4, h - 4), color)
    p.fill(centred(word, w / 2, h / 2, 44, True, 1.5), WHITE)
    return p


def caption(vertical):
    w, h = (70, 320) if vertical else (320, 70)
    p = Picture(w, h)
    p.fill(centred("郵便はがき", w / 2, h / 2, 50, vertical, 1.2), INK)
    return p


def notice(word):
    # An envelope notice in red, written down inside a frame.
    size = 40 if len(word) <= 3 else 32
    w = 80
    h = int(size * 1.15 * (len(word) - 1) + size + 40)
    p = Picture(w, h)
    p.fill(frame(4, 4, w - 4, h - 4, 4), RED)
    p.fill(centred(word, w / 2, h / 2, size, True, 1.15), RED)
    return p


MARKS = {
    3060: lambda: square_mark(["料金別納", "郵便"]),
    3062: lambda: round_mark("料金別納", "郵便"),
    3061: lambda: square_mark(["料金後納", "郵便"]),
    3063: lambda: round_mark("料金後納", "郵便"),
    3059: lambda: square_mark(["料金受取人払", "郵便"], 200, 160),
    3058: new_year,
    3069: stamp_place,
    3057: lambda: band("速達", RED),
    3056: lambda: band("書留", INK),
    3122: lambda: caption(False),
    3123: lambda: caption(True),
    3128: lambda: notice("親展"),
    3130: lambda: notice("請求書在中"),
    3132: lambda: notice("写真在中"),
    3133: lambda: notice("見積書在中"),
    3134: lambda: notice("重要"),
    3135: lambda: notice("至急"),
}


def main():
    global FACE
    FACE = Font(FONT)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "bitmaps")
    for ident, make in sorted(MARKS.items()):
        with open(os.path.join(out, "%d.png" % ident), "wb") as f:
            f.write(png(make().rgba()))


if __name__ == "__main__":
    main()
