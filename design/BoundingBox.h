#pragma once
// CBoundingBox: the selection frame of the design view. It draws the handles
// of the selection, tells which handle or area lies under a point and runs
// the drags of the selection tool: moving the selection (or the clip
// rectangle of one clipped picture), resizing it by eight handles, the rubber
// band, moving the rotation centre, rotating and skewing. It only tracks and
// draws feedback; the view decides from the release result what a drag does
// to the strokes.
//
// Rectangles are in design units (tenths of a millimetre); mouse points and
// handle squares are client pixels, converted through the view's own
// OnPrepareDC. Feedback is XOR drawing (drawing it again takes it off), made
// through the view's CTrackingDC.
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CBBoxScrollView;

class CBoundingBox : public CObject {
    DECLARE_DYNCREATE(CBoundingBox)
public:
    // Drag states; a release answers the state (11 and 12 for the clip rectangle).
    enum State : int {
        stateClick = 0,
        stateMove = 2,
        stateResize = 3,
        stateBand = 4,
        stateCentre = 5,
        stateRotate = 6,
        stateSkewTop = 7,
        stateSkewBottom = 8,
        stateSkewLeft = 9,
        stateSkewRight = 10,
    };
    enum Result : int { resultClipMoved = 11, resultClipResized = 12 };
    // Hit-test codes, which are the cursor numbers of the view.
    enum Hit : int {
        hitNone = 0,
        hitSizeNESW = 5,
        hitSizeNS = 6,
        hitSizeNWSE = 7,
        hitSizeWE = 8,
        hitInside = 9,
        hitCentre = 10,
        hitRotate = 11,
        hitSkewHorz = 12,
        hitSkewVert = 13,
    };
    // Handles: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom,
    // 6 bottom-left, 7 left. Icons: 0 centre, 1 to 4 rotation (top-left,
    // top-right, bottom-right, bottom-left), 5 to 8 skew (top, bottom, left, right).
    enum { handleCount = 8, iconCount = 9 };

    CBoundingBox();
    ~CBoundingBox() override;
    CBoundingBox(const CBoundingBox&) = delete;
    CBoundingBox& operator=(const CBoundingBox&) = delete;

    // The owning view, its visible area (design units) and the frame's manner.
    void SetViewInfo(CBBoxScrollView* pView, int x0, int y0, int x1, int y1, int nState, BOOL bBand,
                     BOOL bOutline, COLORREF color, BOOL bOutside);
    void SetRect(int left, int top, int right, int bottom, BOOL bRedraw, BOOL bResetCentre);
    // rects[1] is the clip rectangle of one clipped picture, taken when bClip.
    void SetRects(const RECT rects[2], BOOL bClip, BOOL bRedraw, BOOL bResetCentre);
    void SetRotatable(BOOL bRotatable);
    void Reset();
    void GetRect(RECT* pOut) const;
    // Rectangle [0] or [1] with its top one unit higher; empty for other indexes.
    void GetRectByIndex(RECT* pOut, int nIndex) const;
    void GetPressRect(RECT* pOut) const;
    BOOL HasClipRect() const { return m_bHasClip; }
    void OffsetClipRect(int dx, int dy);
    // The handles and the outline; a tracking DC of the view when pDC is null.
    void Draw(CDC* pDC);
    int HitTest(int x, int y);
    void OnPress(UINT nFlags, int x, int y);
    void OnMove(UINT nFlags, int x, int y);
    int OnRelease(UINT nFlags, int x, int y);
    // Cancels a drag (only while the view holds the capture).
    void OnRightButton();
    // Widens a rectangle (client pixels) that the view invalidates so that the
    // handles and icons are painted again too.
    void InflateForHandles(RECT* pRect) const;

    BOOL IsShown() const { return m_bShown; }
    int GetState() const { return m_nState; }
    int GetHandle() const { return m_nHandle; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsDragging() const { return m_bDragging; }
    void SetDragging(BOOL b) { m_bDragging = b; }
    BOOL IsRotatable() const { return m_bRotatable; }
    double GetAngle() const { return m_dAngle; }
    double GetSkewFactor1() const { return m_dSkew1; }
    double GetSkewFactor2() const { return m_dSkew2; }
    // The rotation centre: the frame's centre plus the user's offset.
    POINT GetRotationCentre() const;
    POINT GetCentreOffset() const { return POINT{m_nCentreDX, m_nCentreDY}; }
    // The client-pixel squares of the last drawing.
    const RECT* GetHandleRects(int nIndex) const { return nIndex ? m_pHandles[1] : m_pHandles[0]; }
    const RECT* GetIconRects() const { return m_pIcons; }

protected:
    // The view selects at the press point: rectangle [0] as the frame.
    BOOL SelectAt(int x, int y);

private:
    BOOL PrepareDC(CDC& dc) const;
    CPoint ClientToDoc(int x, int y) const;
    RECT DocToClient(const RECT& rc) const;
    void ComputeHandles();
    void DrawHandles(CDC* pDC);
    void DrawOutline(CDC* pDC, const RECT& rc);
    void DrawPolygon(CDC* pDC, const POINT* pts, int n);
    // The feedback of the current state: outline, band, turned or skewed frame.
    void DrawFeedback(CDC* pDC);
    // The frame turned by the angle, or skewed by the factors, about the centre.
    void DrawTransformed(CDC* pDC, BOOL bRotate);
    void ResizeTo(POINT p);
    RECT SnappedRect(const RECT& rc) const;
    void RecalcCentre(BOOL bReset);
    double AngleTo(POINT p) const;
    void SkewTo(POINT p);
    void ShowTrackRect() const;
    void EndStatus() const;

    int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
    CPoint m_ptPress;
    int m_nState = 0;
    BOOL m_bShown = FALSE;
    CPoint m_ptLast;
    CRect m_rcPress;
    CRect m_rects[2];
    int m_nHandle = 0;
    RECT* m_pHandles[2] = {nullptr, nullptr};
    RECT* m_pIcons = nullptr;
    CBBoxScrollView* m_pView = nullptr;
    BOOL m_bBand = FALSE;
    BOOL m_bOutlineAtRest = FALSE;
    COLORREF m_color = 0;
    BOOL m_bDragging = FALSE;
    UINT m_nProportional = 0;
    int m_nIcon = 0;
    int m_nCentreDX = 0, m_nCentreDY = 0;
    CPoint m_ptCentre;
    double m_dAngle = 0;
    double m_dSkew1 = 0, m_dSkew2 = 0;
    BOOL m_bRotatable = FALSE;
    BOOL m_bOutside = FALSE;
    short m_nIndex = 0;
    BOOL m_bHasClip = FALSE;
};
