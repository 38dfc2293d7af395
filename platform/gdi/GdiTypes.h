/*
 * Supplies the vocabulary that drawing code passes around: opaque handle types, constants grouped
 * by the call or record that takes them, and plain records with default member values. The
 * constants are unscoped enums, so their names are global and equal values from different groups
 * convert to integers without complaint. A font description has two forms, the LOGFONT used in
 * memory and a 60-byte form used in files, and crosses between them through the two conversion
 * functions. Several records end in a one-element array that stands for a longer run, so their
 * sizeof is not their real length.
 */
#pragma once
// The Windows graphics interface's records, handles and constants, as the
// system's drawing code uses them.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

#include <cstring>

// Handles. Every kind is its own type, each converts to HGDIOBJ; the data
// behind them belongs to GdiObject.cpp.
struct GdiHandleData;
using HGDIOBJ = GdiHandleData*;
// These structs stay incomplete here, so users of this header can pass handles around but not look
// inside. Separate types let the compiler reject an HBRUSH where an HPEN is expected.
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HBITMAP__;
struct HRGN__;
struct HPALETTE__;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
class CDC;
struct HDC__;
using HDC = HDC__*;
struct HMETAFILE__;
struct HENHMETAFILE__;
using HMETAFILE = HMETAFILE__*;
using HENHMETAFILE = HENHMETAFILE__*;

// Object types (GetObjectType).
enum : int {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_DC = 3,
    OBJ_PAL = 5,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
    OBJ_REGION = 8,
    OBJ_MEMDC = 10,
    OBJ_EXTPEN = 11,
};

// Pens.
enum : UINT {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    // Keeps the low four bits, which hold the line pattern: 0x0102 & 0x0F gives 2, PS_DOT.
    PS_STYLE_MASK = 0x0F,
};
struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth; // only x counts
    COLORREF lopnColor = 0;
};

// Brushes.
enum : UINT {
    BS_SOLID = 0,
    BS_NULL = 1,
    // Same value as BS_NULL, so a switch cannot have a case for both.
    BS_HOLLOW = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
};
enum : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    // Pointer-sized because its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap
    // handle for BS_PATTERN.
    LONG_PTR lbHatch = 0;
};

// Fonts.
constexpr int LF_FACESIZE = 32;
// The face name is held as UTF-8 in a NUL-filled array three times the Windows
// size, so that any name of at most 31 code-page-932 bytes fits and a byte-wise
// comparison of two records zero-initialised and filled through SetFaceName
// still compares the fonts. The 60-byte Windows form (face in code page 932)
// exists only in files: LogFontToBytes / LogFontFromBytes.
constexpr int LF_FACEBYTES = LF_FACESIZE * 3;
enum : int {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900,
};
enum : BYTE {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    SHIFTJIS_CHARSET = 128,
    OEM_CHARSET = 255,
};
enum : BYTE {
    OUT_DEFAULT_PRECIS = 0,
    OUT_TT_PRECIS = 4,
    OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    PROOF_QUALITY = 2,
    ANTIALIASED_QUALITY = 4,
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
};
struct LOGFONT {
    // By Windows convention a negative height measures the characters, a positive one the whole
    // cell with its internal leading, and 0 asks for a default.
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    // The initial 0 means ANSI_CHARSET; DEFAULT_CHARSET is 1 and has to be set explicitly.
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    // A plain string copy of "Arial" over "Courier New" would leave "r New" behind the terminator,
    // and a byte-wise comparison would then see a different font.
    char lfFaceName[LF_FACEBYTES] = {};

    // Writes the face NUL-filled, cut to 31 code-page-932 bytes; FALSE when cut.
    BOOL SetFaceName(const char* utf8);
};
using LPLOGFONT = LOGFONT*;
// Five 4-byte numbers, eight single bytes and 32 face bytes: 20 + 8 + 32 = 60. The face in memory
// takes 96 bytes, so a LOGFONT cannot be copied to a file as it stands.
constexpr int LOGFONT_FILE_SIZE = 60;
// The array bound is not enforced by the compiler; the caller must provide all 60 bytes.
void LogFontToBytes(const LOGFONT& lf, BYTE out[LOGFONT_FILE_SIZE]);
void LogFontFromBytes(const BYTE in[LOGFONT_FILE_SIZE], LOGFONT& lf);
// Field by field, the face by its text; 0 when the same font is described.
int CompareLogFont(const LOGFONT& a, const LOGFONT& b);

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
enum : BYTE {
    // Named the wrong way round in Windows itself: the bit is set for a variable-pitch font and
    // clear for a fixed-pitch one.
    TMPF_FIXED_PITCH = 0x01,
    TMPF_VECTOR = 0x02,
    TMPF_TRUETYPE = 0x04,
    TMPF_DEVICE = 0x08,
};
// The advance is A + B + C; A and C are signed because a glyph may overhang its cell, as in -1 + 8
// - 2 = 5. Convert abcB to int before comparing such sums, since mixing int with UINT gives an
// unsigned result.
struct ABC {
    int abcA = 0;
    UINT abcB = 0;
    int abcC = 0;
};

// Glyph outlines.
enum : UINT {
    GGO_METRICS = 0,
    GGO_BITMAP = 1,
    GGO_NATIVE = 2,
    // The grey formats yield n * n + 1 levels: 5, 17 and 65 for 2, 4 and 8.
    GGO_GRAY2_BITMAP = 4,
    GGO_GRAY4_BITMAP = 5,
    GGO_GRAY8_BITMAP = 6,
    GGO_GLYPH_INDEX = 0x80,
};
// Failure cannot be 0, because a blank glyph legitimately needs 0 bytes.
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
struct GLYPHMETRICS {
    UINT gmBlackBoxX = 0;
    UINT gmBlackBoxY = 0;
    POINT gmptGlyphOrigin;
    short gmCellIncX = 0;
    short gmCellIncY = 0;
};
// A 16.16 number, value + fract / 65536. The fraction always counts upwards, so -0.5 is value -1
// with fract 0x8000.
struct FIXED {
    WORD fract = 0;
    short value = 0;
};
// Starts as all zeros, not as the identity; for an untransformed glyph set the value of eM11 and
// eM22 to 1.
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};
struct POINTFX {
    FIXED x, y;
};
// cb covers this header and the curves that follow it, so adding cb to its address reaches the
// next contour.
struct TTPOLYGONHEADER {
    DWORD cb = 0;
    DWORD dwType = 0;
    POINTFX pfxStart;
};
struct TTPOLYCURVE {
    WORD wType = 0;
    WORD cpfx = 0;
    // Stands for cpfx points: a record takes 4 + 8 * cpfx bytes, 28 for three points, and the next
    // one starts there.
    POINTFX apfx[1];
};
enum : DWORD { TT_POLYGON_TYPE = 24 };
enum : WORD { TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2, TT_PRIM_CSPLINE = 3 };

// Mapping modes.
enum : int {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

// Background, fill, stretch and mix modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int {
    BLACKONWHITE = 1,
    WHITEONBLACK = 2,
    COLORONCOLOR = 3,
    HALFTONE = 4,
    STRETCH_ANDSCANS = 1,
    STRETCH_ORSCANS = 2,
    STRETCH_DELETESCANS = 3,
    STRETCH_HALFTONE = 4,
};
enum : int {
    // Each code less one is a truth table whose bit number is 2 * pen + destination. R2_COPYPEN
    // gives 12, binary 1100, set wherever the pen bit is 1; R2_XORPEN gives 6, binary 0110.
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Raster operations of BitBlt and PatBlt.
enum : DWORD {
    // Bits 16 to 23 are a truth table with bit number 4 * pattern + 2 * source + destination. 0xCC
    // is set wherever the source is 1, 0xF0 wherever the pattern is 1, and 0x88 where source and
    // destination both are.
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

// Text alignment, output and DrawText.
enum : UINT {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    // Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM, so mask with 6 or 24 and
    // compare the whole result instead of testing one bit.
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_RTLREADING = 256,
};
enum : UINT {
    ETO_OPAQUE = 0x0002,
    ETO_CLIPPED = 0x0004,
    ETO_GLYPH_INDEX = 0x0010,
};
enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_TABSTOP = 0x0080,
    DT_NOCLIP = 0x0100,
    DT_EXTERNALLEADING = 0x0200,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_INTERNAL = 0x1000,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    // Lets DrawText write the shortened text back, so the caller's string must be writable.
    DT_MODIFYSTRING = 0x10000,
    DT_RTLREADING = 0x20000,
    DT_WORD_ELLIPSIS = 0x40000,
};

// Regions.
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Order matters for RGN_DIFF, which removes the second region from the first; RGN_COPY takes the
// first alone.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
};

// Device capabilities.
enum : int {
    DRIVERVERSION = 0,
    TECHNOLOGY = 2,
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    ASPECTX = 40,
    ASPECTY = 42,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
    // The whole sheet in device units; HORZRES covers only the printable width, and
    // PHYSICALOFFSETX is where that begins.
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};
enum : int {
    // Shares the DT_ prefix with the DrawText flags but answers TECHNOLOGY; DT_RASPRINTER and
    // DT_RIGHT are both 2.
    DT_PLOTTER = 0,
    DT_RASDISPLAY = 1,
    DT_RASPRINTER = 2,
    DT_METAFILE = 5,
};
enum : int {
    RC_BITBLT = 1,
    RC_PALETTE = 0x0100,
    RC_STRETCHBLT = 0x0800,
    RC_STRETCHDIB = 0x2000,
};

// Bitmaps.
#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType = 0;
    // Packing puts this at offset 2 and makes the header 14 bytes, as in the file; natural
    // alignment would move it to 4.
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
#pragma pack(pop)
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    // Positive means the bottom row comes first in memory, negative the top row.
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    // 0 means the full table for the bit depth, 256 entries at 8 bits.
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct BITMAPCOREHEADER {
    DWORD bcSize = 12;
    WORD bcWidth = 0;
    WORD bcHeight = 0;
    WORD bcPlanes = 1;
    WORD bcBitCount = 0;
};
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Allocate for the real table: 40 + 256 * 4 = 1064 bytes for 256 colours.
    RGBQUAD bmiColors[1];
};
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};
enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
constexpr DWORD CBM_INIT = 4;
constexpr WORD BMP_SIGNATURE = 0x4D42;
// Bytes of one row of a DIB: padded to 32 bits.
constexpr int DibRowBytes(int width, int bitCount) {
    // Adding 31 rounds up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 units, 12 bytes. The product is computed in int and has to fit.
    return ((width * bitCount + 31) / 32) * 4;
}

// Palettes.
struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    // Stands for palNumEntries entries, so 256 of them need 4 + 256 * 4 = 1028 bytes.
    PALETTEENTRY palPalEntry[1];
};
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) {
    return 0x02000000 | RGB(r, g, b);
}
// The top byte is 0xFF, so this differs from a plain RGB value (0) and a PALETTERGB one (2).
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Printing.
struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCTSTR lpszDocName = nullptr;
    LPCTSTR lpszOutput = nullptr;
    LPCTSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using ABORTPROC = BOOL (*)(HDC, int);
enum : int { SP_ERROR = -1, SP_APPABORT = -2, SP_USERABORT = -3 };

// ExtFloodFill, arcs.
enum : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
