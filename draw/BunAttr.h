#pragma once
// BUNATTR: everything about how the text of a text frame looks (frame, writing
// direction, character size and counts, spacing, colours, font, effect, border,
// background). Text frames, the address side's free items and the text-frame
// editor hand it to one another as one unit; the layout engine reads it and
// writes the chosen size and counts back.
#include "platform/core/Archive.h"
#include "platform/gdi/GdiTypes.h"

struct BUNATTR {
    RECT rcFrame{};      // tenths of a millimetre
    short nDirection{};  // 0 horizontal, 1 vertical (columns right to left)
    short nCharWidth{};  // across the column in vertical writing
    short nCharHeight{}; // along the column in vertical writing
    short nWorkPitchA{};
    short nWorkPitchB{};
    short nCharsPerLine{};
    short nLines{};
    short nEffect{};      // 0 none, 1 shadow, 2 extrusion, 3 outline
    short nCharSpacing{}; // index 0-4, or a percentage with BUNATTR_CHAR_PERCENT
    short nLineSpacing{}; // index 0-4, or a percentage with BUNATTR_LINE_PERCENT
    COLORREF crText{};    // also the border, underline and strike-out colour
    COLORREF crEffect{};
    LOGFONT lfFont{};
    BYTE bAutoFit{};
    WORD wFlags{};
    BYTE nRenmen{}; // connected kana: 0 off, 1 the H face, 2 the L face
    short nAlign{}; // 0 start, 1 centre, 2 end, 3 justify
    WORD wReserved{};
    BYTE nBorder{};      // 0 none, 1 single, 2 double
    BYTE nBorderWidth{}; // 0 thin, 1 medium, 2 thick
    COLORREF crBack{};   // with BUNATTR_FILL_BACK; BUNATTR_NO_BACK for none
};

enum : WORD {
    BUNATTR_ADDRESS_MERGE = 0x01,
    BUNATTR_FILL_BACK = 0x02,
    BUNATTR_CHAR_PERCENT = 0x04,
    BUNATTR_LINE_PERCENT = 0x08,
    BUNATTR_TEXT_MERGE = 0x10,
};

constexpr COLORREF BUNATTR_NO_BACK = 0xFFFFFFFF;

// Bytes the block takes in a design file.
constexpr int BUNATTR_FILE_SIZE = 118;

// Spacing in percent of the character size, from the index tables or the
// stored percentage.
int BunCharSpacingPercent(const BUNATTR& attr);
int BunLineSpacingPercent(const BUNATTR& attr);

// The block without a version byte; the font as its 60-byte file form.
void WriteTextAttr(CArchive& ar, const BUNATTR& attr);
void ReadTextAttr(CArchive& ar, BUNATTR& attr);
void WriteLogFont(CArchive& ar, const LOGFONT& lf);
void ReadLogFont(CArchive& ar, LOGFONT& lf);
// The old format's LOGFONT: five 16-bit numbers, eight bytes, a 32-byte face.
void ReadOldLogFont(CArchive& ar, LOGFONT& lf);
// The face made installed (the Mincho face when the stored one is missing)
// with weight, italic, underline and strike-out kept.
void NormalizeTextFont(BUNATTR& attr);
