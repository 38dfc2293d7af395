#pragma once
// Design files and metafile files drawn into a rectangle from outside a design
// window: previews of the file dialog, the picture holder and the card window.
// Each reads the file into a temporary document of its own and reports nothing
// to the user; a file that cannot be read gives FALSE.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CDC;
class CObArray;
class CZaveveDoc;
struct HMETAFILE__;

// Draws the metafile file (with or without its placeable header) into the rectangle.
BOOL DrawMetaFileFromFile(CDC* pDC, const RECT* pRect, LPCTSTR pszPath);
// Plays Windows metafile bits with the box as its window into the target.
BOOL PlayMetaFileInRect(CDC* pDC, const RECT* pTarget, const RECT* pBox, const BYTE* pData,
                        UINT nSize);
// Draws the design file scaled into the rectangle: the extent of its strokes
// with bFitContent (when it has any), otherwise its paper. The two values of
// the picture holder's user data are accepted and not needed for the drawing.
BOOL DrawDesignFile(CDC* pDC, const RECT* pRect, LPCTSTR pszPath, BOOL bFitContent, int nValue1 = 0,
                    int nValue2 = 0);
// The size of the design file's drawing (with bIncludePaper united with its
// paper), at least 1 by 1; FALSE when the file is no readable design.
BOOL GetDesignFilePaperSize(SIZE* pSize, LPCTSTR pszPath, BOOL bIncludePaper);

// The rectangle of a mouse drag from (x1, y1) to (x2, y2): flag bit 0 (Shift)
// makes it a square towards the second point, bit 1 (Ctrl) centres it on the
// first point.
class CKxbGetEditRect {
public:
    static RECT* GetEditRect(RECT* pOut, int x1, int y1, int x2, int y2, UINT nFlags);
};

// Turns the shapes of a Windows metafile played into the target rectangle
// (design units) into strokes of the document, appended to the array in the
// order of their records: lines, rectangles, ellipses, rounded rectangles,
// arcs, chords, pies, polygons, polylines and poly-polygons, with the pen and
// brush selected when each was drawn. pWindow, when given, is the window the
// metafile draws in unless its own records set one. The number of strokes made.
int MetafileToStrokes(CZaveveDoc* pDoc, HMETAFILE__* hmf, CObArray& strokes, const RECT* pTarget,
                      const RECT* pWindow = nullptr);
