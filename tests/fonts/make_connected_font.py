#!/usr/bin/env python3
"""Makes the small connected-kana font the tests draw with.

Its glyphs stand in the order of the Shift-JIS codes from lead byte 0x81 on
(188 a lead byte, after 257 glyphs of their own), its character map takes
each of those codes' characters to its glyph, and its "vmtx" table gives the
connected forms advances of their own: form f of a kana advances
560 + 40 x f of 1024, every other glyph a whole em. Each glyph is a box whose
height follows its advance, so that a picture shows which form was drawn.

usage: make_connected_font.py OUTPUT FAMILY
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPEM = 1024
FIRST = 257          # glyphs before the first code's
LEADS = range(0x81, 0x8D)
HIRAGANA = range(0x829F, 0x82F2)


def trail_offset(trail):
    return trail - 0x40 - (1 if trail >= 0x80 else 0)


def index_of(code):
    lead, trail = code >> 8, code & 0xFF
    return (lead - 0x81) * 188 + trail_offset(trail)


def form_code(kana, form):
    i = (kana - 0x829F) * 8 + (form - 1)
    trail = 0x40 + i % 188
    if i % 188 > 62:
        trail += 1
    return ((0x89 + i // 188) << 8) | trail


def box(height):
    """A hollow box as tall as the advance's share of the em."""
    pen = TTGlyphPen(None)
    top = 820
    bottom = top - max(96, height * 3 // 4 - 96)
    left, right, line = 200, 620, 48
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    pen.moveTo((left + line, bottom + line))
    pen.lineTo((right - line, bottom + line))
    pen.lineTo((right - line, top - line))
    pen.lineTo((left + line, top - line))
    pen.closePath()
    return pen.glyph()


def main():
    out, family = sys.argv[1], sys.argv[2]
    count = FIRST + len(LEADS) * 188
    order = [".notdef"] + ["g%d" % i for i in range(1, count)]
    advances = {name: UPEM for name in order}
    for kana in HIRAGANA:
        for form in range(1, 9):
            advances[order[FIRST + index_of(form_code(kana, form))]] = 560 + 40 * form
    cmap = {}
    for lead in LEADS:
        for trail in range(0x40, 0xFD):
            if trail == 0x7F:
                continue
            try:
                ch = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                cmap[ord(ch)] = order[FIRST + index_of((lead << 8) | trail)]
    glyphs = {name: box(advances[name]) for name in order}
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (UPEM, 96) for name in order})
    fb.setupHorizontalHeader(ascent=880, descent=-144)
    fb.setupVerticalMetrics({name: (advances[name], 0) for name in order})
    fb.setupVerticalHeader(ascent=UPEM // 2, descent=-UPEM // 2)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-144, usWinAscent=880, usWinDescent=144,
                ulCodePageRange1=1 << 17)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
