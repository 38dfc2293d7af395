/*
 * Turns the spacing settings of a text block into percentages, moves the block and its font to and
 * from an archive, and replaces a font face that is not installed. The archive functions work as
 * pairs: reader and writer must name the same fields in the same order and widths, since nothing
 * in the data marks a field. The old font layout has a reader only, which widens it to the current
 * byte form and then shares the same decoder.
 */
#include "draw/BunAttr.h"

#include "support/KstFont.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, 5> kCharSpacing = {-10, -5, 0, 5, 10};
constexpr std::array<int, 5> kLineSpacing = {0, 25, 50, 75, 100};
const char* const kMinchoFallback[] = {"ＭＳ 明朝", nullptr};

int FromTable(const std::array<int, 5>& table, int index) {
    // An index a damaged file carries beyond the table takes its nearest end.
    return table[size_t(std::clamp(index, 0, int(table.size()) - 1))];
}

void WriteShort(CArchive& ar, short v) {
    ar << WORD(v);
}
short ReadShort(CArchive& ar) {
    WORD w = 0;
    ar >> w;
    return short(w);
}
} // namespace

// The flag decides what the number means. With BUNATTR_CHAR_PERCENT a 3 is 3 percent and is
// returned unclamped; without it 3 is an index and gives 5 percent.
int BunCharSpacingPercent(const BUNATTR& attr) {
    if (attr.wFlags & BUNATTR_CHAR_PERCENT) return attr.nCharSpacing;
    return FromTable(kCharSpacing, attr.nCharSpacing);
}

int BunLineSpacingPercent(const BUNATTR& attr) {
    if (attr.wFlags & BUNATTR_LINE_PERCENT) return attr.nLineSpacing;
    return FromTable(kLineSpacing, attr.nLineSpacing);
}

void WriteLogFont(CArchive& ar, const LOGFONT& lf) {
    BYTE bytes[LOGFONT_FILE_SIZE] = {};
    LogFontToBytes(lf, bytes);
    ar.Write(bytes, LOGFONT_FILE_SIZE);
}

// A short read throws before lf is touched, so the caller never gets half a font.
void ReadLogFont(CArchive& ar, LOGFONT& lf) {
    BYTE bytes[LOGFONT_FILE_SIZE] = {};
    if (ar.Read(bytes, LOGFONT_FILE_SIZE) != LOGFONT_FILE_SIZE)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    LogFontFromBytes(bytes, lf);
}

// Rebuilds the current byte form from the narrower old one. Each 16-bit number is sign-extended
// and laid out low byte first, so a height of -12 becomes F4 FF FF FF. The 40 bytes behind the
// numbers are the same in both forms and go in at offset 20.
void ReadOldLogFont(CArchive& ar, LOGFONT& lf) {
    BYTE bytes[LOGFONT_FILE_SIZE] = {};
    for (int i = 0; i < 5; ++i) {
        LONG v = ReadShort(ar);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = BYTE(DWORD(v) >> (8 * b));
    }
    if (ar.Read(bytes + 20, 8 + LF_FACESIZE) != 8 + LF_FACESIZE)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    LogFontFromBytes(bytes, lf);
}

// The widths add up to BUNATTR_FILE_SIZE: 16 for the frame, 20 for the shorts, 8 for two colours,
// 60 for the font and 14 for the rest, 118 in all. A changed type here shifts everything that
// follows in the file.
void WriteTextAttr(CArchive& ar, const BUNATTR& a) {
    ar << LONG(a.rcFrame.left) << LONG(a.rcFrame.top) << LONG(a.rcFrame.right)
       << LONG(a.rcFrame.bottom);
    for (short v : {a.nDirection, a.nCharWidth, a.nCharHeight, a.nWorkPitchA, a.nWorkPitchB,
                    a.nCharsPerLine, a.nLines, a.nEffect, a.nCharSpacing, a.nLineSpacing})
        WriteShort(ar, v);
    ar << DWORD(a.crText) << DWORD(a.crEffect);
    WriteLogFont(ar, a.lfFont);
    ar << a.bAutoFit << a.wFlags << a.nRenmen;
    WriteShort(ar, a.nAlign);
    ar << a.wReserved << a.nBorder << a.nBorderWidth << DWORD(a.crBack);
}

void ReadTextAttr(CArchive& ar, BUNATTR& a) {
    a = BUNATTR();
    LONG l = 0, t = 0, r = 0, b = 0;
    ar >> l >> t >> r >> b;
    a.rcFrame = RECT{l, t, r, b};
    for (short* v : {&a.nDirection, &a.nCharWidth, &a.nCharHeight, &a.nWorkPitchA, &a.nWorkPitchB,
                     &a.nCharsPerLine, &a.nLines, &a.nEffect, &a.nCharSpacing, &a.nLineSpacing})
        *v = ReadShort(ar);
    DWORD text = 0, effect = 0, back = 0;
    ar >> text >> effect;
    a.crText = text;
    a.crEffect = effect;
    ReadLogFont(ar, a.lfFont);
    ar >> a.bAutoFit >> a.wFlags >> a.nRenmen;
    a.nAlign = ReadShort(ar);
    ar >> a.wReserved >> a.nBorder >> a.nBorderWidth >> back;
    a.crBack = back;
}

// The font is replaced as a whole, so apart from the four copied fields everything, the height
// included, comes from CKstFont.
void NormalizeTextFont(BUNATTR& attr) {
    CKstFont font(CString(attr.lfFont.lfFaceName), kMinchoFallback);
    font.m_lf.lfWeight = attr.lfFont.lfWeight;
    font.m_lf.lfItalic = attr.lfFont.lfItalic;
    font.m_lf.lfUnderline = attr.lfFont.lfUnderline;
    font.m_lf.lfStrikeOut = attr.lfFont.lfStrikeOut;
    attr.lfFont = font.GetLogFont();
}
