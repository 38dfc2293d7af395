#pragma once
// COneLineStringStroke: one line of text that fills a rectangle at the
// largest size that has room, or runs along a straight line, an arc of an
// ellipse or a polyline with every character turned to the path's direction.
#include "draw/Stroke.h"

#include <vector>

constexpr int STROKE_ONE_LINE_STRING = 25;

class COneLineStringStroke : public CStroke {
    DECLARE_SERIAL(COneLineStringStroke)
public:
    enum PathKind : BYTE { kRect = 0, kLine = 1, kArcUp = 2, kArcDown = 3, kPolyline = 4 };
    enum Direction : BYTE { kUndecided = 0, kVertical = 1, kHorizontal = 2 };
    enum FrameKind : BYTE { kNoFrame = 0, kSingle = 1, kDouble = 2, kBars = 3 };

    COneLineStringStroke();
    explicit COneLineStringStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    BOOL CanEdit() const override { return TRUE; }
    CString GetTypeName() const override;
    int GetStrokeType() const override { return STROKE_ONE_LINE_STRING; }
    virtual void ResetText();

    // Bounds of what the layout covers, recomputed with the reference device.
    void RecalcLayout();

    // The stroke's values, as the one-line text dialog sets them.
    CString m_strText;
    CRect m_rcPath;
    BYTE m_nDirection = kUndecided;
    BYTE m_nPathKind = kRect;
    BYTE m_nSizeMode = 1;
    DWORD m_dwReserved = 0;
    BYTE m_bReserved = 0;
    BYTE m_bFrameInTextColour = 1;
    COLORREF m_crText = 0;
    COLORREF m_crReserved = 0;
    COLORREF m_crFrame = 0;
    LOGFONT m_lf;
    BYTE m_nFrameKind = kSingle;
    BYTE m_nFrameWidth = 0;
    WORD m_nArcAngle = 180;
    std::vector<POINT> m_points; // relative to the path rectangle's top left

private:
    // Lays the text out along the path (measuring when pDC is null: the
    // covered area widens *pCovered).
    void LayOutAlongPath(CDC* pDC, const std::vector<POINT>& path, CRect* pCovered);
    void DrawInRect(CDC* pDC);
    std::vector<POINT> PathPoints() const;
    COLORREF FrameColour(CDC* pDC) const;
};
