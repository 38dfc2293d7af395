/*
 * Moves pens, brushes, rectangles and points between GDI structures and an archive one field at a
 * time, with fixed-width casts so that struct padding and pointer size do not reach the file. The
 * current readers check coordinates and lengths against the device range; the old readers widen
 * 16-bit values and leave their units alone. An old record therefore takes two steps: read it,
 * then pass it once to ScaleOld with the version that opened it. Bad values are reported by
 * exception.
 */
#include "draw/ShapeRecords.h"

#include "platform/core/Exception.h"
#include "platform/gdi/Mapping.h"

namespace ShapeRecords {
void WritePen(CArchive& ar, const LOGPEN& pen) {
    ar << DWORD(pen.lopnStyle) << LONG(pen.lopnWidth.x) << LONG(pen.lopnWidth.y)
       << DWORD(pen.lopnColor);
}

namespace {
LONG ReadWithin(CArchive& ar, LONG limit) {
    LONG v = 0;
    ar >> v;
    if (v < -limit || v > limit) AfxThrowArchiveException(CArchiveException::badIndex);
    return v;
}
} // namespace

LONG ReadCoord(CArchive& ar) {
    return ReadWithin(ar, kDeviceCoordLimit);
}

LONG ReadLength(CArchive& ar) {
    return ReadWithin(ar, 2 * kDeviceCoordLimit);
}

void ReadPen(CArchive& ar, LOGPEN& pen) {
    // Fields go into locals first, so a throw part-way leaves the caller's pen as it was. The
    // order must stay that of WritePen.
    DWORD style = 0, colour = 0;
    ar >> style;
    const LONG x = ReadLength(ar);
    const LONG y = ReadLength(ar);
    ar >> colour;
    pen.lopnStyle = style;
    pen.lopnWidth.x = x;
    pen.lopnWidth.y = y;
    pen.lopnColor = colour;
}

void WriteBrush(CArchive& ar, const LOGBRUSH& brush) {
    // lbHatch is as wide as a pointer; the cast keeps the stored field at 32 bits in every build.
    ar << DWORD(brush.lbStyle) << DWORD(brush.lbColor) << DWORD(brush.lbHatch);
}

void ReadBrush(CArchive& ar, LOGBRUSH& brush) {
    DWORD style = 0, colour = 0, hatch = 0;
    ar >> style >> colour >> hatch;
    brush.lbStyle = style;
    brush.lbColor = colour;
    brush.lbHatch = LONG_PTR(hatch);
}

void WriteRect(CArchive& ar, const RECT& rc) {
    ar << LONG(rc.left) << LONG(rc.top) << LONG(rc.right) << LONG(rc.bottom);
}

void ReadRect(CArchive& ar, RECT& rc) {
    // The edges are checked for range but not for order, so right may come back less than left.
    const LONG l = ReadCoord(ar);
    const LONG t = ReadCoord(ar);
    const LONG r = ReadCoord(ar);
    const LONG b = ReadCoord(ar);
    rc.left = l;
    rc.top = t;
    rc.right = r;
    rc.bottom = b;
}

void WritePoint(CArchive& ar, const POINT& pt) {
    ar << LONG(pt.x) << LONG(pt.y);
}

void ReadPoint(CArchive& ar, POINT& pt) {
    const LONG x = ReadCoord(ar);
    const LONG y = ReadCoord(ar);
    pt.x = x;
    pt.y = y;
}

WORD ReadOldVersion(CArchive& ar) {
    WORD w = 0;
    ar >> w;
    if (w != 1 && w != 2) AfxThrowFileException(CFileException::generic, -1);
    return w;
}

short ReadOldShort(CArchive& ar) {
    WORD w = 0;
    ar >> w;
    // The cast brings the sign back: 0xFFF6 arrives as 65526 and becomes -10.
    return short(w);
}

void ReadOldRect(CArchive& ar, RECT& rc) {
    rc.left = ReadOldShort(ar);
    rc.top = ReadOldShort(ar);
    rc.right = ReadOldShort(ar);
    rc.bottom = ReadOldShort(ar);
}

void ReadOldPoint(CArchive& ar, POINT& pt) {
    pt.x = ReadOldShort(ar);
    pt.y = ReadOldShort(ar);
}

void ReadOldSize(CArchive& ar, SIZE& size) {
    size.cx = ReadOldShort(ar);
    size.cy = ReadOldShort(ar);
}

void ReadOldPen(CArchive& ar, LOGPEN& pen) {
    WORD style = 0;
    DWORD colour = 0;
    ar >> style;
    pen.lopnStyle = style;
    pen.lopnWidth.x = ReadOldShort(ar);
    pen.lopnWidth.y = ReadOldShort(ar);
    ar >> colour;
    pen.lopnColor = colour;
}

void ReadOldBrush(CArchive& ar, LOGBRUSH& brush) {
    WORD style = 0, hatch = 0;
    DWORD colour = 0;
    ar >> style >> colour >> hatch;
    brush.lbStyle = style;
    brush.lbColor = colour;
    brush.lbHatch = hatch;
}

void ScaleOld(WORD wVersion, RECT& rc) {
    if (wVersion != 1) return;
    // Each edge is divided on its own, towards zero: edges 19 and 31 become 1 and 3, so a width of
    // 12 turns into 2.
    rc.left /= 10;
    rc.top /= 10;
    rc.right /= 10;
    rc.bottom /= 10;
}

void ScaleOld(WORD wVersion, POINT& pt) {
    if (wVersion != 1) return;
    pt.x /= 10;
    pt.y /= 10;
}

void ScaleOld(WORD wVersion, SIZE& size) {
    if (wVersion != 1) return;
    size.cx /= 10;
    size.cy /= 10;
}

void ScaleOld(WORD wVersion, LOGPEN& pen) {
    if (wVersion != 1) return;
    pen.lopnWidth.x /= 10;
    // y takes the scaled x. A width below 10 becomes 0, which GDI draws one pixel wide.
    pen.lopnWidth.y = pen.lopnWidth.x;
}

void WriteVersion(CArchive& ar) {
    ar << BYTE(1);
}

void ReadVersion(CArchive& ar) {
    BYTE by = 0;
    ar >> by;
    if (by != 1) AfxThrowArchiveException(CArchiveException::badSchema);
}
} // namespace ShapeRecords
