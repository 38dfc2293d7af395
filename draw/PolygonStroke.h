#pragma once
// CPolygonStroke: the point stroke. Its points are kept relative to the shape's
// top-left corner in a frame of the reference size (the base's width and
// height), so that a resize rewrites no point; drawPoints hold them in design
// coordinates for drawing, hit-testing and point editing. Closed it is a filled
// polygon; open (the polyline family) a line.
#include "draw/Stroke.h"

#include <vector>

class CPolygonStroke : public CStroke {
    DECLARE_SERIAL(CPolygonStroke)
public:
    CPolygonStroke();
    explicit CPolygonStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    RECT* GetBoundRect(RECT* pOut) const override;
    BOOL SetLogPen(const LOGPEN* pPen) override;
    BOOL SetLogBrush(const LOGBRUSH* pBrush) override;
    BOOL GetLogPen(LOGPEN* pPen) const override;
    BOOL GetLogBrush(LOGBRUSH* pBrush) const override;
    CStroke* ConvertToPolygon() override;
    CStroke* Rotate(double dAngle, const POINT* pCentre) override;
    CStroke* Skew(double dFactorX, double dFactorY, const POINT* pCentre) override;
    BOOL Edit(CZorareView* pView) override;
    BOOL EndEdit(CZorareView* pView) override;
    BOOL IsEditing() const override;
    BOOL GetCursor(int x, int y, int* pCursor, int* pStatusText) override;
    int BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackDblClk(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    RECT* DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) override;
    void CancelTrack(CDC* pDC, CZorareView* pView) override;
    BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
    BOOL CanDrawMetaFile() const override { return TRUE; }
    BOOL CanRotate() const override { return TRUE; }

    // The operations the family adds.
    virtual int GetPointCount() const;
    virtual POINT* GetPoints();
    virtual int GetDrawPointCount() const;
    virtual POINT* GetDrawPoints();
    // Design coordinates.
    virtual void SetPoints(int n, const POINT* pts);
    virtual RECT* GetShapeRect(RECT* pOut) const;
    virtual int IsClosed() const;
    virtual void MovePoint(int nIndex, int x, int y, CZorareView* pView);

    BOOL Init(const POINT* pts, int n, const LOGPEN* pPen, const LOGBRUSH* pBrush, BOOL bOpen);
    // A new closed polygon of the document through design points (shape conversions).
    static CPolygonStroke* NewClosed(CZaveveDoc* pDoc, const POINT* pts, int n, const LOGPEN* pPen,
                                     const LOGBRUSH* pBrush);
    // Bounds, shape and reference size from design points in drawPoints' place.
    void SetGeometryFromPoints(const POINT* pts, int n);
    void UpdateDrawPoints();

    int GetPolyFillMode() const { return m_nPolyFillMode; }
    int GetRop2() const { return m_nRop2; }
    BYTE GetEditState() const { return m_editState; }
    int GetEditIndex() const { return m_nEditIndex; }

protected:
    // The head that the old polygon and poly-polygon records share (bounds, size,
    // shape, brush, pen), and its scaling to tenths of a millimetre once read.
    WORD ReadOldShapeHead(CArchive& ar, SIZE& size);
    void FinishOldShapeHead(WORD wVersion, const SIZE& size);
    enum : BYTE { EDIT_ACTIVE = 0x01, EDIT_MOVED = 0x02 };
    // How a gesture of creation goes for this kind.
    enum class Gesture { clicks, line, freeHand };
    virtual Gesture CreationGesture() const { return Gesture::clicks; }
    // Open kinds end creation open with a hollow brush.
    void MakeOpen();
    void Reset();
    BOOL IsCreating() const { return m_points.empty() && !m_drawPoints.empty(); }
    void DrawSegment(CDC* pDC, int nFrom) const;
    void DrawPath(CDC* pDC) const;
    // The dragged point's two segments and the handles at their ends.
    void DrawEditedPoint(CDC* pDC) const;
    void DrawHandles(CDC* pDC, const POINT* pts, int n) const;
    int FinishCreation(CZorareView* pView);
    CStroke* TransformInPlace(const class CTransformMatrix& matrix);

    CRect m_rcShape;
    LOGBRUSH m_brush{};
    LOGPEN m_pen{};
    int m_nPolyFillMode = 1;
    int m_nRop2 = 13;
    int m_nClosed = 1;
    std::vector<POINT> m_points;
    std::vector<POINT> m_drawPoints;
    BYTE m_editState = 0;
    int m_nEditIndex = -1;
};
