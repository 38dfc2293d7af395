#pragma once
// The rectangle and the ellipse: a shape rectangle (mirrored by a flipping
// resize while the bounds stay normalised), a pen and a brush.
#include "draw/Stroke.h"

class CRectStroke : public CStroke {
    DECLARE_SERIAL(CRectStroke)
public:
    CRectStroke();
    explicit CRectStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    void CancelTrack(CDC* pDC, CZorareView* pView) override;
    void SetRectFromShape() override;
    BOOL SetLogPen(const LOGPEN* pPen) override;
    BOOL SetLogBrush(const LOGBRUSH* pBrush) override;
    BOOL GetLogPen(LOGPEN* pPen) const override;
    BOOL GetLogBrush(LOGBRUSH* pBrush) const override;
    CStroke* ConvertToPolygon() override;
    BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
    BOOL CanDrawMetaFile() const override { return TRUE; }
    BOOL CanRotate() const override { return TRUE; }

    const RECT& GetShape() const { return m_rcShape; }

protected:
    // Reads the old record; bWidenEmpty makes a zero-width or zero-height shape one
    // unit wide, as the old rectangle reader did and the ellipse reader did not.
    void ReadOldRecord(CArchive& ar, BOOL bWidenEmpty);
    // The outline given to the polygon conversion: GetRect less half the pen
    // width on every side, or GetRect when that leaves nothing.
    CRect ConversionOutline(const RECT& rc) const;

    CRect m_rcShape;
    LOGPEN m_pen{};
    LOGBRUSH m_brush{};
};

class CEllipseStroke : public CRectStroke {
    DECLARE_SERIAL(CEllipseStroke)
public:
    CEllipseStroke();
    explicit CEllipseStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    RECT* DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) override;
    CStroke* ConvertToPolygon() override;
    BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
};

// Points of the polygon conversions, shared with the rounded rectangle.
namespace ShapeOutline {
// 360 points of the ellipse inscribed in rc, one a degree.
void Ellipse(const RECT& rc, POINT* pts);
// 360 points of the rounded rectangle rc with corner radii a, b.
void RoundRect(const RECT& rc, int a, int b, POINT* pts);
} // namespace ShapeOutline
