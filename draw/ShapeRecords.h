#pragma once
// The pen and brush records of the shape strokes in the design file (16 and 12
// bytes) and the readers of the old 16-bit design format, whose records begin
// with a unit version: 1 hundredths of a millimetre, 2 design units.
#include "platform/core/Archive.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiTypes.h"

namespace ShapeRecords {
void WritePen(CArchive& ar, const LOGPEN& pen);
void ReadPen(CArchive& ar, LOGPEN& pen);
void WriteBrush(CArchive& ar, const LOGBRUSH& brush);
void ReadBrush(CArchive& ar, LOGBRUSH& brush);
void WriteRect(CArchive& ar, const RECT& rc);
void ReadRect(CArchive& ar, RECT& rc);
void WritePoint(CArchive& ar, const POINT& pt);
void ReadPoint(CArchive& ar, POINT& pt);
// A stored coordinate: a LONG within the device coordinate range
// (kDeviceCoordLimit either side of zero); a larger one is a damaged record and
// throws badIndex. Rectangles and points are read through it.
LONG ReadCoord(CArchive& ar);
// A stored size or pen width: at most the distance between two coordinates
// (twice kDeviceCoordLimit either way), else badIndex.
LONG ReadLength(CArchive& ar);

// The version that opens an old record: 1 or 2; any other throws CFileException
// generic.
WORD ReadOldVersion(CArchive& ar);
// Old records read in their own units; ScaleOld* turn version 1 into design units.
void ReadOldRect(CArchive& ar, RECT& rc);
void ReadOldPoint(CArchive& ar, POINT& pt);
void ReadOldSize(CArchive& ar, SIZE& size);
void ReadOldPen(CArchive& ar, LOGPEN& pen);
void ReadOldBrush(CArchive& ar, LOGBRUSH& brush);
short ReadOldShort(CArchive& ar);
void ScaleOld(WORD wVersion, RECT& rc);
void ScaleOld(WORD wVersion, POINT& pt);
void ScaleOld(WORD wVersion, SIZE& size);
void ScaleOld(WORD wVersion, LOGPEN& pen);

// The version byte of a class level; any other than 1 throws badSchema.
void WriteVersion(CArchive& ar);
void ReadVersion(CArchive& ar);
} // namespace ShapeRecords
