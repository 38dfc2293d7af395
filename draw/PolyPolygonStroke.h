#pragma once
// CPolyPolygonStroke: several closed polygons drawn as one filled figure, so that
// holes and islands share one pen and brush. It comes from metafiles, old
// designs and the clipboard, never from the mouse; its points are kept and
// edited as the polygon's are, all polygons one after another, with the count
// of each polygon beside them.
#include "draw/PolygonStroke.h"

#include <vector>

class CPolyPolygonStroke : public CPolygonStroke {
    DECLARE_SERIAL(CPolyPolygonStroke)
public:
    CPolyPolygonStroke();
    explicit CPolyPolygonStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    int BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    int TrackDblClk(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    void CancelTrack(CDC* pDC, CZorareView* pView) override;
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
    BOOL CanEdit() const override { return TRUE; }
    // Replaces every point; the counts stay.
    void SetPoints(int n, const POINT* pts) override;

    // Builds the stroke from design points and the count of each polygon; FALSE
    // (and nothing changed) when the counts do not add up to n or there are none.
    BOOL InitPolygons(const POINT* pts, int n, const int* counts, int nPolygons, const LOGPEN* pPen,
                      const LOGBRUSH* pBrush);
    int GetPolygonCount() const { return int(m_polyCounts.size()); }
    const int* GetPolyCounts() const { return m_polyCounts.data(); }

private:
    std::vector<int> m_polyCounts;
};
