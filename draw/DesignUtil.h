#pragma once
// Small services several stroke kinds share: picture sizes from printer pixels,
// band bitmaps and masked bands for printing picture effects, line breaks of
// stored texts, bitmap-file checks and temporary file names.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/gdi/MetaFile.h"

class CDC;
class CBitmap;

// The horizontal resolution of the reference printer that the size-reset
// command installs while it runs; 1 when none is installed.
UINT GetReferenceDpi();
// Installs (a resolution) or removes (0) the reference printer's resolution.
void SetReferenceDpi(UINT nDpi);
// cx, cy from reference-printer pixels to design units.
void DeviceToDesignSize(SIZE* pSize);

// A 24-bit band section for pDC; pSize's height becomes the rows made. FALSE when
// no band of at least one row can be made.
BOOL CreateBandDib(CDC* pDC, CBitmap* pBitmap, SIZE* pSize);
// Draws the band onto the target inside the clip shape (a Windows metafile
// framed by rcFrame) and leaves the target as it is outside; throws the memory
// exception when the metafile, the memory context or the mask cannot be made.
void DrawMaskedBand(CDC* pTarget, CDC* pBand, int x, int y, const RECT& rcFrame, int nBandWidth,
                    int nBandHeight, int nBandOffset, const BYTE* pMetafileBits, UINT nSize);

// Plays the clip shape (a Windows metafile) framed by rcFrame, moved up by
// nBandOffset rows, with every brush in one colour.
void PlayClipShape(CDC& mem, HMETAFILE hmf, const RECT& rcFrame, int nBandOffset, COLORREF colour);

// A carriage return not followed by a line feed gets one.
void NormalizeLineBreaks(CString& text);
BOOL IsBmpFile(LPCTSTR pszPath);
// Reads the bitmap file and info headers; tells the user when the file is
// missing or no bitmap.
BOOL CheckBmpFile(LPCTSTR pszPath, LPCTSTR pszCaption);
// A new, empty file "KXB<nnnn>.<ext>" in the temporary folder; empty when none
// could be made.
CString MakeTempFileName(LPCTSTR pszExt = nullptr);
