#pragma once
// The open members of the point-stroke family: polyline (clicks), straight line
// (one drag) and free-hand curve (every mouse position while dragging).
#include "draw/PolygonStroke.h"

class CPolylineStroke : public CPolygonStroke {
    DECLARE_SERIAL(CPolylineStroke)
public:
    CPolylineStroke();
    explicit CPolylineStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    int TrackDblClk(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
};

class CLineStroke : public CPolylineStroke {
    DECLARE_SERIAL(CLineStroke)
public:
    CLineStroke();
    explicit CLineStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
    // The line of a line-to record: end points in metafile units.
    BOOL InitFromLineTo(CDC* pDC, POINT ptFrom, POINT ptTo, const LOGPEN* pPen);

protected:
    Gesture CreationGesture() const override { return Gesture::line; }
};

class CFreeHandStroke : public CPolygonStroke {
    DECLARE_SERIAL(CFreeHandStroke)
public:
    CFreeHandStroke();
    explicit CFreeHandStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    Gesture CreationGesture() const override { return Gesture::freeHand; }
};
