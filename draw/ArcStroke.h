#pragma once
// The elliptic arc and its filled relatives, the chord and the pie. The ellipse
// is the shape; start and end are radial directions (as the GDI arc calls take
// them) kept relative to the shape's top-left corner in a frame of the
// reference size (the base's width and height), so a resize scales them
// without rewriting them. The arc runs counter-clockwise on the screen from
// the ray through start to the ray through end.
#include "draw/Stroke.h"

class CPolygonStroke;

class CArcStroke : public CStroke {
    DECLARE_SERIAL(CArcStroke)
public:
    CArcStroke();
    explicit CArcStroke(CZaveveDoc* pDoc);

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
    void SetRectFromShape() override;
    void SetSizeFromShape() override;
    CStroke* ConvertToPolygon() override;
    BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) override;
    BOOL CreateFromShape(const POINT* pPoints, int nCount, const LOGPEN* pPen,
                         const LOGBRUSH* pBrush, int nValue1, int nValue2) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
    BOOL CanDrawMetaFile() const override { return TRUE; }
    BOOL CanRotate() const override { return TRUE; }

    // The kind's GDI call with the current pen and brush.
    virtual void DrawShape(CDC* pDC, const RECT* pEllipse, int xStart, int yStart, int xEnd,
                           int yEnd);
    // Samples the arc's outline, one point a degree, into at most nMax points.
    virtual int GetPoints(POINT* pBuf, int nMax);

    const RECT& GetShape() const { return m_rcShape; }
    POINT GetStart() const { return m_ptStart; }
    POINT GetEnd() const { return m_ptEnd; }
    // Start and end as design positions on the current shape.
    POINT DesignStart() const { return DesignPosition(m_ptStart); }
    POINT DesignEnd() const { return DesignPosition(m_ptEnd); }

protected:
    // How the polygon conversion closes the sampled arc.
    enum class Closure { open, chord, pie };
    virtual Closure PolygonClosure() const { return Closure::open; }
    // Chord and pie fill their inside; the arc draws with no brush.
    virtual BOOL IsFilled() const { return FALSE; }
    POINT DesignPosition(POINT p) const;
    void Clear();
    // The band of the second gesture: the ellipse and a radial line towards pt.
    void DrawRadialBand(CDC* pDC, POINT pt) const;

    CRect m_rcShape;
    POINT m_ptStart{};
    POINT m_ptEnd{};
    LOGPEN m_pen{};
    LOGBRUSH m_brush{};
    BYTE m_clickStage = 0;
};

class CChordStroke : public CArcStroke {
    DECLARE_SERIAL(CChordStroke)
public:
    CChordStroke();
    explicit CChordStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    void DrawShape(CDC* pDC, const RECT* pEllipse, int xStart, int yStart, int xEnd,
                   int yEnd) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    Closure PolygonClosure() const override { return Closure::chord; }
    BOOL IsFilled() const override { return TRUE; }
};

class CPieStroke : public CArcStroke {
    DECLARE_SERIAL(CPieStroke)
public:
    CPieStroke();
    explicit CPieStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    void DrawShape(CDC* pDC, const RECT* pEllipse, int xStart, int yStart, int xEnd,
                   int yEnd) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    Closure PolygonClosure() const override { return Closure::pie; }
    BOOL IsFilled() const override { return TRUE; }
};
