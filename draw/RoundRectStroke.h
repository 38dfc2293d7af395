/*
 * Declares a stroke that keeps its own rectangle, corner size, pen and brush beside the bounds of
 * CStroke. The tracking overrides share m_cornerStage, which decides whether a call goes to the
 * base class or sizes the corner.
 */
#pragma once
// The rounded rectangle, made in two gestures: the rectangle is dragged, then
// the corner ellipse is sized.
#include "draw/Stroke.h"

class CRoundRectStroke : public CStroke {
    DECLARE_SERIAL(CRoundRectStroke)
public:
    CRoundRectStroke();
    explicit CRoundRectStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    int BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    RECT* DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) override;
    void CancelTrack(CDC* pDC, CZorareView* pView) override;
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
    const SIZE& GetCorner() const { return m_corner; }
    BYTE GetCornerStage() const { return m_cornerStage; }

private:
    void Clear();

    // The rectangle that is drawn. Loading a metafile record can leave it unnormalised, while
    // MapRect normalises it.
    CRect m_rcShape;
    // Full width and height of the corner ellipse, not its radii; ConvertToPolygon halves them.
    CSize m_corner;
    LOGPEN m_pen{};
    LOGBRUSH m_brush{};
    // 0 while idle or dragging the rectangle, 1 while sizing the corner. CopyFrom copies it too,
    // but Serialize does not store it.
    BYTE m_cornerStage = 0;
};
