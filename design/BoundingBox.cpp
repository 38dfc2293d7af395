/*
 * Turns mouse positions into changes of the frame or the clip rectangle and shows a running drag
 * by XOR drawing. A press takes the old frame off, hit-tests the handles and icons and picks a
 * state; moves erase the last feedback, change the rectangle, angle or skew factors and draw
 * again; the release erases once more and answers with a result code. HitTest leaves the index,
 * handle and icon it found in members that OnPress and ResizeTo read afterwards. Because a second
 * drawing is what erases, the state, rectangles and m_bDragging must not change between a drawing
 * and the one that removes it.
 */
#include "design/BoundingBox.h"

#include "design/BBoxScrollView.h"
#include "draw/TransformMatrix.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "support/FrameStatusPanes.h"

#include <QImage>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

IMPLEMENT_DYNCREATE(CBoundingBox, CObject)

namespace {
// Outward step of each handle in pixels, in handle order. ComputeHandles multiplies it by 1 to
// stand outside the edge, by 0 to sit on it and by -1 to stand inside.
constexpr int kHandleOffsets[CBoundingBox::handleCount][2] = {{-3, -3}, {0, -3}, {3, -3}, {3, 0},
                                                              {3, 3},   {0, 3},  {-3, 3}, {-3, 0}};
// The rotation-mode icons' pictures, by icon number.
constexpr UINT kIconBitmaps[CBoundingBox::iconCount] = {4065, 4059, 4060, 4061, 4062,
                                                        4063, 4063, 4064, 4064};

// Loads a picture on first use and keeps it while the program runs. One that fails to load is kept
// as a null image, so it is tried once and DrawHandles skips it. The returned reference stays
// valid because a map does not move its entries when others are added.
const QImage& IconImage(UINT nID) {
    static std::map<UINT, QImage> images;
    auto it = images.find(nID);
    if (it == images.end()) {
        QImage image(QStringLiteral(":/bitmaps/%1.png").arg(nID));
        it = images.emplace(nID, image.convertToFormat(QImage::Format_RGB32)).first;
    }
    return it->second;
}

CFrameStatusPanes* Panes() {
    return CFrameStatusPanes::Current();
}

BOOL PtIn(const RECT& rc, int x, int y) {
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// Inside a rectangle in design units, edges included, whatever its direction.
BOOL PtInDoc(CRect rc, POINT p) {
    rc.NormalizeRect();
    return p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom;
}
} // namespace

CBoundingBox::CBoundingBox() {
    m_bOutlineAtRest = TRUE;
    for (auto& handles : m_pHandles) {
        handles = new RECT[handleCount];
        std::fill(handles, handles + handleCount, RECT{});
    }
    m_pIcons = new RECT[iconCount];
    std::fill(m_pIcons, m_pIcons + iconCount, RECT{});
}

CBoundingBox::~CBoundingBox() {
    for (auto& handles : m_pHandles)
        delete[] handles;
    delete[] m_pIcons;
}

void CBoundingBox::SetViewInfo(CBBoxScrollView* pView, int x0, int y0, int x1, int y1, int nState,
                               BOOL bBand, BOOL bOutline, COLORREF color, BOOL bOutside) {
    m_pView = pView;
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
    m_nState = nState;
    m_bBand = bBand;
    m_bOutlineAtRest = bOutline;
    m_color = color;
    m_bOutside = bOutside;
}

// ------------------------------------------------------------------ geometry

BOOL CBoundingBox::PrepareDC(CDC& dc) const {
    QWidget* w = m_pView ? m_pView->GetWidget() : nullptr;
    if (!w) return FALSE;
    const int dpi = w->screen() ? int(w->screen()->logicalDotsPerInch()) : 96;
    if (!dc.CreateInfoContext(dpi, dpi, w->size().expandedTo(QSize(1, 1)))) return FALSE;
    m_pView->OnPrepareDC(&dc);
    return TRUE;
}

CPoint CBoundingBox::ClientToDoc(int x, int y) const {
    CPoint p(x, y);
    CDC dc;
    if (PrepareDC(dc)) dc.DPtoLP(&p);
    return p;
}

RECT CBoundingBox::DocToClient(const RECT& rc) const {
    CRect r(rc);
    CDC dc;
    if (PrepareDC(dc)) dc.LPtoDP(&r);
    r.NormalizeRect();
    return r;
}

// Works out the squares afresh from the rectangles and the view's present mapping. DrawHandles and
// HitTest both call it first, so scrolling cannot leave a hit area apart from the drawn square.
void CBoundingBox::ComputeHandles() {
    for (int k = 0; k < 2; ++k) {
        RECT* handles = m_pHandles[k];
        if (k == 1 && !m_bHasClip) {
            std::fill(handles, handles + handleCount, RECT{});
            continue;
        }
        CRect rc = m_rects[k];
        rc.NormalizeRect();
        const RECT r = DocToClient(rc);
        // The middle is rounded up: edges at 10 and 15 give 13, edges at 10 and 14 give 12.
        const int mx = r.left + (r.right - r.left + 1) / 2;
        const int my = r.top + (r.bottom - r.top + 1) / 2;
        const POINT at[handleCount] = {{r.left, r.top},    {mx, r.top},         {r.right, r.top},
                                       {r.right, my},      {r.right, r.bottom}, {mx, r.bottom},
                                       {r.left, r.bottom}, {r.left, my}};
        // The frame's handles stand outside its edges when asked, the clip
        // rectangle's always inside.
        const int sign = k == 0 ? (m_bOutside ? 1 : 0) : -1;
        for (int i = 0; i < handleCount; ++i) {
            const int x = at[i].x + sign * kHandleOffsets[i][0];
            const int y = at[i].y + sign * kHandleOffsets[i][1];
            // Each square covers seven pixels about its point. With the frame's left edge at 100
            // and the handles outside, the centre is 97 and the square runs from 94 up to, but not
            // including, 101.
            handles[i] = RECT{x - 3, y - 3, x + 4, y + 4};
        }
    }
    std::fill(m_pIcons, m_pIcons + iconCount, RECT{});
    if (m_bHasClip || !m_bRotatable) return;
    // Taking the 16-pixel icon size off on the right and bottom makes the gap equal on all sides:
    // with d at 25 the icons end 9 pixels left of the frame and begin 9 pixels right of it, clear
    // of the handles.
    const int d = m_bOutside ? 25 : 22, e = m_bOutside ? 11 : 8;
    const RECT r = DocToClient(m_rects[0]);
    const int mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
    const POINT corner[iconCount - 1] = {{r.left - d, r.top - d},
                                         {r.right + d - 16, r.top - d},
                                         {r.right + d - 16, r.bottom + d - 16},
                                         {r.left - d, r.bottom + d - 16},
                                         {mx - e, r.top - d},
                                         {mx - e, r.bottom + d - 16},
                                         {r.left - d, my - e},
                                         {r.right + d - 16, my - e}};
    for (int i = 1; i < iconCount; ++i)
        m_pIcons[i] =
            RECT{corner[i - 1].x, corner[i - 1].y, corner[i - 1].x + 16, corner[i - 1].y + 16};
    const POINT c = GetRotationCentre();
    const RECT rc = DocToClient(RECT{c.x, c.y, c.x, c.y});
    m_pIcons[0] = RECT{rc.left - 8, rc.top - 8, rc.left + 8, rc.top + 8};
}

POINT CBoundingBox::GetRotationCentre() const {
    return POINT{m_ptCentre.x + m_nCentreDX, m_ptCentre.y + m_nCentreDY};
}

// Puts the base centre in the middle of the frame. Passing FALSE keeps the user's offset, so after
// a move or resize the rotation centre stands at the same distance from the new middle.
void CBoundingBox::RecalcCentre(BOOL bReset) {
    CRect rc = m_rects[0];
    rc.NormalizeRect();
    m_ptCentre = CPoint(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2);
    if (bReset) m_nCentreDX = m_nCentreDY = 0;
}

// Snaps the top-left corner and shifts the whole rectangle with it, so the size does not change.
// If the corner (103, 98) snaps to (100, 100), the rectangle moves by -3 and 2.
RECT CBoundingBox::SnappedRect(const RECT& rc) const {
    CRect r(rc);
    POINT tl{r.left, r.top};
    if (m_pView) m_pView->SnapToGrid(&tl);
    r.OffsetRect(tl.x - r.left, tl.y - r.top);
    return r;
}

// Starts from the press rectangle each time instead of the current one, so errors do not add up
// over many moves. The edges come out reversed when the pointer passes the opposite side. OnPress
// must have set m_rcPress, m_nIndex and m_nHandle before.
void CBoundingBox::ResizeTo(POINT p) {
    CRect& rc = m_rects[m_nIndex];
    const CRect& pr = m_rcPress;
    rc = pr;
    // An edge handle moves its side only.
    LONG* side[handleCount] = {nullptr, &rc.top,    nullptr, &rc.right,
                               nullptr, &rc.bottom, nullptr, &rc.left};
    if (m_nHandle >= 0 && m_nHandle < handleCount && side[m_nHandle]) {
        *side[m_nHandle] = (m_nHandle == 1 || m_nHandle == 5) ? p.y : p.x;
        return;
    }
    // A corner: the opposite corner (a, b) of the press rectangle stays.
    const bool left = m_nHandle == 0 || m_nHandle == 6;
    const bool top = m_nHandle == 0 || m_nHandle == 2;
    LONG u = left ? pr.left : pr.right, v = top ? pr.top : pr.bottom;
    const LONG a = left ? pr.right : pr.left, b = top ? pr.bottom : pr.top;
    if (m_nProportional) {
        // Past the fixed corner the corner's start is mirrored through it.
        if (u < a && p.x > a) u = 2 * a - u + 1;
        // The two tests for one axis cannot undo each other: with u at 0, a at 100 and the pointer
        // at 150, the first sets u to 201, and this one fails because 150 is not below 100.
        if (u > a && p.x < a) u = 2 * a - u - 1;
        if (v < b && p.y > b) v = 2 * b - v + 1;
        if (v > b && p.y < b) v = 2 * b - v - 1;
        // A press rectangle without width or height has no ratio to keep and would divide by zero,
        // so the corner then simply follows the pointer.
        if (u != a && v != b) {
            // yo is the height that the pointer's width calls for, xo the width that its height
            // calls for, and the larger of the two boxes wins. For a 200 by 100 frame at (0, 0)
            // dragged by its bottom-right corner to (300, 120), yo is 150 and xo is 240; 45000 is
            // not below 28800, so the corner goes to (300, 150).
            const long long yo = (long long)(p.x - a) * (v - b) / (u - a);
            const long long xo = (long long)(p.y - b) * (u - a) / (v - b);
            if (std::llabs(yo) * std::llabs(p.x - a) < std::llabs(xo) * std::llabs(p.y - b))
                p.x = LONG(a + xo);
            else
                p.y = LONG(b + yo);
        }
    }
    (left ? rc.left : rc.right) = p.x;
    (top ? rc.top : rc.bottom) = p.y;
}

// Angle in radians swept from the press point to p about the rotation centre, brought into one
// non-negative turn. Directions of 3.0 at the press and -3.0 now give about 0.28 instead of -6.0.
double CBoundingBox::AngleTo(POINT p) const {
    const POINT c = GetRotationCentre();
    const double a0 = std::atan2(double(m_ptPress.y - c.y), double(m_ptPress.x - c.x));
    const double a1 = std::atan2(double(p.y - c.y), double(p.x - c.x));
    return a1 >= a0 ? a1 - a0 : a1 + 2 * std::numbers::pi - a0;
}

void CBoundingBox::SkewTo(POINT p) {
    CRect rc = m_rects[0];
    rc.NormalizeRect();
    // A factor is the pointer's travel divided by the longer side: dragging the top icon 20 units
    // left on a 200 by 100 frame gives 20 / 200 = 0.1. Opposite sides have opposite signs, so
    // pulling the top to the left and the bottom to the right mean the same skew.
    double s = std::max(rc.Width(), rc.Height());
    if (s <= 0) s = 1;
    m_dSkew1 = m_dSkew2 = 0;
    switch (m_nState) {
    case stateSkewTop:
        m_dSkew2 = (m_ptPress.x - p.x) / s;
        break;
    case stateSkewBottom:
        m_dSkew2 = (p.x - m_ptPress.x) / s;
        break;
    case stateSkewLeft:
        m_dSkew1 = (m_ptPress.y - p.y) / s;
        break;
    case stateSkewRight:
        m_dSkew1 = (p.y - m_ptPress.y) / s;
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ drawing

void CBoundingBox::DrawHandles(CDC* pDC) {
    ComputeHandles();
    if (!pDC || !pDC->GetSafeHdc()) return;
    const int saved = pDC->SaveDC();
    // The squares are already client pixels, so the view's scale and origin must be out of the
    // way.
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    pDC->SelectStockObject(WHITE_BRUSH);
    pDC->SelectStockObject(NULL_PEN);
    pDC->SetROP2(R2_XORPEN);
    for (int k = 0; k < 2; ++k)
        if (k == 0 || m_bHasClip)
            for (int i = 0; i < handleCount; ++i)
                pDC->Rectangle(&m_pHandles[k][i]);
    if (!m_bHasClip && m_bRotatable)
        for (int i = 0; i < iconCount; ++i) {
            const QImage& icon = IconImage(kIconBitmaps[i]);
            if (icon.isNull()) continue;
            const RECT& r = m_pIcons[i];
            pDC->DrawImage(icon, icon.rect(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SRCINVERT);
        }
    pDC->RestoreDC(saved);
}

void CBoundingBox::DrawOutline(CDC* pDC, const RECT& rc) {
    if (!pDC || !pDC->GetSafeHdc() || !(m_bDragging || m_bOutlineAtRest)) return;
    CPen pen;
    // Dots mark a drag, a solid line the frame at rest, and a width of 0 gives one pixel at any
    // scale. An outline is removed only by the same pen, so m_bDragging must not change between
    // the two drawings.
    if (!pen.CreatePen(m_bDragging ? PS_DOT : PS_SOLID, 0, m_color)) return;
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_XORPEN);
    pDC->SetBkMode(TRANSPARENT);
    if (rc.left == rc.right || rc.top == rc.bottom) {
        pDC->MoveTo(rc.left, rc.top);
        pDC->LineTo(rc.right, rc.bottom);
    } else {
        pDC->Rectangle(&rc);
    }
    pDC->RestoreDC(saved);
}

void CBoundingBox::DrawPolygon(CDC* pDC, const POINT* pts, int n) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    CPen pen;
    if (!pen.CreatePen(m_bDragging ? PS_DOT : PS_SOLID, 0, m_color)) return;
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_XORPEN);
    pDC->SetBkMode(TRANSPARENT);
    pDC->Polyline(pts, n);
    pDC->RestoreDC(saved);
}

void CBoundingBox::DrawTransformed(CDC* pDC, BOOL bRotate) {
    CRect rc = m_rects[0];
    rc.NormalizeRect();
    // Polyline does not close a figure, so the first corner is repeated as the fifth point.
    POINT pts[5] = {{rc.left, rc.top},
                    {rc.right, rc.top},
                    {rc.right, rc.bottom},
                    {rc.left, rc.bottom},
                    {rc.left, rc.top}};
    const POINT c = GetRotationCentre();
    CTransformMatrix m;
    m.Translate(-c.x, -c.y, 0);
    if (bRotate)
        m.RotateZ(m_dAngle);
    else
        m.Skew(m_dSkew1, m_dSkew2);
    m.Translate(c.x, c.y, 0);
    m.TransformPoints(pts, 5);
    DrawPolygon(pDC, pts, 5);
}

void CBoundingBox::DrawFeedback(CDC* pDC) {
    switch (m_nState) {
    case stateMove:
        // Only the drawing is snapped. The stored rectangle keeps the pointer's exact travel until
        // OnRelease snaps it; snapping it at each step would lose movements smaller than the grid.
        DrawOutline(pDC, SnappedRect(m_rects[m_nIndex]));
        break;
    case stateResize:
    case stateBand:
        DrawOutline(pDC, m_rects[m_nIndex]);
        break;
    case stateCentre:
        DrawOutline(pDC, m_rects[0]);
        break;
    case stateRotate:
        // The upright frame is drawn once at the press and stays as a reference; OnMove redraws
        // just the turned one, and the release comes here again to remove both.
        DrawOutline(pDC, m_rects[0]);
        DrawTransformed(pDC, TRUE);
        break;
    case stateSkewTop:
    case stateSkewBottom:
    case stateSkewLeft:
    case stateSkewRight:
        DrawOutline(pDC, m_rects[0]);
        DrawTransformed(pDC, FALSE);
        break;
    default:
        break;
    }
}

void CBoundingBox::Draw(CDC* pDC) {
    if (!m_bShown) return;
    if (!pDC) {
        CTrackingDC dc(m_pView);
        Draw(&dc);
        return;
    }
    DrawHandles(pDC);
    DrawOutline(pDC, m_rects[0]);
    if (m_bHasClip) DrawOutline(pDC, m_rects[1]);
}

void CBoundingBox::InflateForHandles(RECT* pRect) const {
    if (!pRect) return;
    // The margin covers the handles, and 22 pixels more cover the icons round the frame. The
    // centre icon may lie anywhere, so it is invalidated by its own square from the last
    // computation.
    int n = m_bOutside ? 6 : 3;
    if (!m_bHasClip && m_bRotatable) {
        if (m_pView && m_pView->GetSafeHwnd()) m_pView->InvalidateRect(&m_pIcons[0]);
        n += 22;
    }
    pRect->left -= n;
    pRect->top -= n;
    pRect->right += n;
    pRect->bottom += n;
}

// ------------------------------------------------------------------ the selection

void CBoundingBox::SetRect(int left, int top, int right, int bottom, BOOL bRedraw,
                           BOOL bResetCentre) {
    const RECT rects[2] = {RECT{left, top, right, bottom}, RECT{}};
    SetRects(rects, FALSE, bRedraw, bResetCentre);
}

void CBoundingBox::SetRects(const RECT rects[2], BOOL bClip, BOOL bRedraw, BOOL bResetCentre) {
    // The old frame has to be removed before the rectangles change, because only the old values
    // repeat its lines.
    if (m_bShown && bRedraw) Draw(nullptr);
    m_bHasClip = FALSE;
    m_nIndex = 0;
    m_bShown = TRUE;
    m_rects[0] = rects[0];
    m_rects[0].NormalizeRect();
    m_rects[1].SetRectEmpty();
    if (bClip) {
        m_rects[1] = rects[1];
        m_rects[1].NormalizeRect();
        m_bHasClip = TRUE;
    }
    if (bResetCentre) RecalcCentre(TRUE);
    if (bRedraw) Draw(nullptr);
}

void CBoundingBox::SetRotatable(BOOL bRotatable) {
    m_bRotatable = bRotatable;
    if (!bRotatable) std::fill(m_pIcons, m_pIcons + iconCount, RECT{});
}

// Forgets the selection without erasing it. A frame still on screen has to be taken off with Draw
// beforehand, since Draw returns at once when m_bShown is FALSE.
void CBoundingBox::Reset() {
    if (!m_bShown) return;
    m_rects[0].SetRectEmpty();
    m_rects[1].SetRectEmpty();
    m_bShown = FALSE;
    m_nIndex = 0;
    m_bHasClip = FALSE;
}

void CBoundingBox::GetRect(RECT* pOut) const {
    if (pOut) *pOut = m_rects[0];
}

void CBoundingBox::GetRectByIndex(RECT* pOut, int nIndex) const {
    if (!pOut) return;
    if (nIndex != 0 && nIndex != 1) {
        *pOut = RECT{};
        return;
    }
    *pOut = m_rects[nIndex];
    pOut->top -= 1;
}

void CBoundingBox::GetPressRect(RECT* pOut) const {
    if (pOut) *pOut = m_rcPress;
}

void CBoundingBox::OffsetClipRect(int dx, int dy) {
    m_rects[1].OffsetRect(dx, dy);
}

// Lets the view choose by the given point and by rectangle [0], which the callers set to a point
// or a band. The view's rectangles are taken over even when it selects nothing, but m_bShown and
// m_bHasClip then turn FALSE.
BOOL CBoundingBox::SelectAt(int x, int y) {
    m_rects[1].SetRectEmpty();
    BOOL bClip = FALSE;
    RECT frame[2] = {m_rects[0], RECT{}};
    const BOOL selected = m_pView ? m_pView->SelectByTracker(x, y, frame, &bClip) : FALSE;
    m_rects[0] = frame[0];
    m_rects[1] = frame[1];
    m_rects[0].NormalizeRect();
    m_rects[1].NormalizeRect();
    m_bHasClip = selected && bClip;
    m_nIndex = 0;
    m_bShown = selected;
    return selected;
}

// ------------------------------------------------------------------ hit test

int CBoundingBox::HitTest(int x, int y) {
    if (!m_bShown) return hitNone;
    ComputeHandles();
    static constexpr int kHandleCodes[handleCount] = {hitSizeNWSE, hitSizeNS,   hitSizeNESW,
                                                      hitSizeWE,   hitSizeNWSE, hitSizeNS,
                                                      hitSizeNESW, hitSizeWE};
    // Handles come before icons and icons before the inside, and the frame's handles before the
    // clip's, so where squares overlap the earlier one wins.
    for (int k = 0; k < (m_bHasClip ? 2 : 1); ++k)
        for (int i = 0; i < handleCount; ++i)
            if (PtIn(m_pHandles[k][i], x, y)) {
                m_nIndex = short(k);
                m_nHandle = i;
                return kHandleCodes[i];
            }
    if (!m_bHasClip && m_bRotatable)
        for (int i = 0; i < iconCount; ++i)
            if (PtIn(m_pIcons[i], x, y)) {
                m_nIcon = i;
                if (i == 0) return hitCentre;
                if (i <= 4) return hitRotate;
                return i <= 6 ? hitSkewHorz : hitSkewVert;
            }
    return PtInDoc(m_rects[0], ClientToDoc(x, y)) ? hitInside : hitNone;
}

// ------------------------------------------------------------------ the drag

void CBoundingBox::ShowTrackRect() const {
    if (CFrameStatusPanes* panes = Panes()) {
        const CRect& r = m_rects[m_nIndex];
        panes->SetTrackRect(r.left, r.top, r.right, r.bottom);
    }
}

void CBoundingBox::EndStatus() const {
    CFrameStatusPanes* panes = Panes();
    if (!panes) return;
    if (m_bShown) {
        panes->SetTrackStart(0, 0);
        panes->SetTrackRect(m_rects[0].left, m_rects[0].top, m_rects[0].right, m_rects[0].bottom);
    } else {
        panes->ShowSizePane(FALSE);
    }
}

void CBoundingBox::OnPress(UINT nFlags, int x, int y) {
    const CPoint p = ClientToDoc(x, y);
    m_ptPress = p;
    m_nState = stateClick;
    m_nIndex = 0;
    const int hit = HitTest(x, y);
    // Taken after the hit test, which may have switched the index to the clip rectangle.
    m_rcPress = m_rects[m_nIndex];
    {
        CTrackingDC dc(m_pView);
        // The handles go while a drag runs.
        if (m_bShown) Draw(&dc);
        if (hit >= hitSizeNESW && hit <= hitSizeWE) {
            m_nState = stateResize;
            m_bDragging = TRUE;
            // Read at the press alone: pressing or letting go of the key later in the drag changes
            // nothing.
            m_nProportional = nFlags & MK_SHIFT;
            POINT snapped = p;
            if (m_pView) m_pView->SnapToGrid(&snapped);
            ResizeTo(snapped);
            DrawFeedback(&dc);
        } else if (hit >= hitCentre && hit <= hitSkewVert) {
            m_bDragging = TRUE;
            m_dAngle = m_dSkew1 = m_dSkew2 = 0;
            // Icons 5 to 8 map onto the four skew states in order; icon 7 gives 7 + 2 = 9,
            // stateSkewLeft.
            if (m_nIcon == 0)
                m_nState = stateCentre;
            else if (m_nIcon <= 4)
                m_nState = stateRotate;
            else
                m_nState = stateSkewTop + (m_nIcon - 5);
            DrawFeedback(&dc);
        }
    }
    // An inside hit or a miss leaves stateClick, and the first OnMove decides what the drag is.
    m_ptLast = p;
    if (CFrameStatusPanes* panes = Panes()) panes->ShowSizePane(TRUE);
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->SetCapture();
}

void CBoundingBox::OnMove(UINT, int x, int y) {
    const CPoint p = ClientToDoc(x, y);
    CTrackingDC dc(m_pView);
    switch (m_nState) {
    case stateClick:
        m_nIndex = 0;
        // The clip rectangle is tried before the frame, as it can lie over it. Failing both, a new
        // selection is sought at the press point, and only then does a band start.
        if (m_bHasClip && PtInDoc(m_rects[1], m_ptPress)) {
            m_nIndex = 1;
            m_nState = stateMove;
        } else if (m_bShown && PtInDoc(m_rects[0], m_ptPress)) {
            m_nState = stateMove;
        } else {
            m_rects[0].SetRect(m_ptPress.x, m_ptPress.y, m_ptPress.x, m_ptPress.y);
            if (SelectAt(m_ptPress.x, m_ptPress.y)) {
                m_nState = stateMove;
            } else if (m_bBand) {
                m_nState = stateBand;
                m_bDragging = TRUE;
                m_rects[0].SetRect(m_ptPress.x, m_ptPress.y, p.x, p.y);
                DrawFeedback(&dc);
            } else if (m_pView && CWnd::GetCapture() == m_pView) {
                ReleaseCapture();
            }
        }
        if (m_nState == stateMove) {
            // The frame follows the pointer from the press on.
            m_rcPress = m_rects[m_nIndex];
            m_bDragging = TRUE;
            m_rects[m_nIndex].OffsetRect(p.x - m_ptLast.x, p.y - m_ptLast.y);
            DrawFeedback(&dc);
        }
        break;
    case stateMove:
        // The order of erase, change and draw is fixed; the first drawing must still see the old
        // rectangle.
        DrawFeedback(&dc);
        m_rects[m_nIndex].OffsetRect(p.x - m_ptLast.x, p.y - m_ptLast.y);
        DrawFeedback(&dc);
        break;
    case stateResize: {
        DrawFeedback(&dc);
        POINT snapped = p;
        if (m_pView) m_pView->SnapToGrid(&snapped);
        ResizeTo(snapped);
        DrawFeedback(&dc);
        break;
    }
    case stateBand:
        DrawFeedback(&dc);
        m_rects[0].right = p.x;
        m_rects[0].bottom = p.y;
        DrawFeedback(&dc);
        break;
    case stateRotate:
        DrawTransformed(&dc, TRUE);
        m_dAngle = AngleTo(p);
        DrawTransformed(&dc, TRUE);
        break;
    case stateSkewTop:
    case stateSkewBottom:
    case stateSkewLeft:
    case stateSkewRight:
        DrawTransformed(&dc, FALSE);
        SkewTo(p);
        DrawTransformed(&dc, FALSE);
        break;
    // Moving the centre icon comes here: its outline stands still, and OnRelease alone takes the
    // new position.
    default:
        break;
    }
    m_ptLast = p;
    ShowTrackRect();
}

int CBoundingBox::OnRelease(UINT, int x, int y) {
    const CPoint p = ClientToDoc(x, y);
    if (m_pView && CWnd::GetCapture() == m_pView) ReleaseCapture();
    int nResult = stateClick;
    {
        CTrackingDC dc(m_pView);
        switch (m_nState) {
        case stateClick:
            m_rects[0].SetRect(m_ptPress.x, m_ptPress.y, m_ptPress.x, m_ptPress.y);
            if (SelectAt(m_ptPress.x, m_ptPress.y)) {
                RecalcCentre(TRUE);
                Draw(&dc);
            }
            break;
        case stateMove:
            DrawFeedback(&dc);
            m_rects[m_nIndex].OffsetRect(p.x - m_ptLast.x, p.y - m_ptLast.y);
            m_rects[m_nIndex] = SnappedRect(m_rects[m_nIndex]);
            RecalcCentre(FALSE);
            // No frame is drawn here after a move, resize, rotation or skew; the caller has to act
            // on the result code.
            nResult = m_nIndex ? int(resultClipMoved) : int(stateMove);
            break;
        case stateResize: {
            DrawFeedback(&dc);
            POINT snapped = p;
            if (m_pView) m_pView->SnapToGrid(&snapped);
            ResizeTo(snapped);
            RecalcCentre(FALSE);
            nResult = m_nIndex ? int(resultClipResized) : int(stateResize);
            break;
        }
        case stateBand:
            DrawFeedback(&dc);
            m_rects[0].right = p.x;
            m_rects[0].bottom = p.y;
            m_rects[0].NormalizeRect();
            // Cleared before Draw, so that the new frame gets the solid pen that later removes it.
            m_bDragging = FALSE;
            if (SelectAt(m_ptPress.x, m_ptPress.y)) {
                RecalcCentre(TRUE);
                Draw(&dc);
            }
            nResult = stateBand;
            break;
        case stateCentre:
            DrawFeedback(&dc);
            m_bDragging = FALSE;
            m_nCentreDX = p.x - m_ptCentre.x;
            m_nCentreDY = p.y - m_ptCentre.y;
            Draw(&dc);
            nResult = stateCentre;
            break;
        case stateRotate:
        case stateSkewTop:
        case stateSkewBottom:
        case stateSkewLeft:
        case stateSkewRight:
            DrawFeedback(&dc);
            nResult = m_nState;
            break;
        default:
            break;
        }
    }
    m_nState = stateClick;
    m_bDragging = FALSE;
    EndStatus();
    return nResult;
}

void CBoundingBox::OnRightButton() {
    if (!m_pView || CWnd::GetCapture() != m_pView) return;
    {
        CTrackingDC dc(m_pView);
        // If no move followed the press, the state is still stateClick and this draws nothing; the
        // frame removed at the press comes back through Draw below.
        DrawFeedback(&dc);
        m_bDragging = FALSE;
        m_rects[m_nIndex] = m_rcPress;
        Draw(&dc);
    }
    m_nState = stateClick;
    ReleaseCapture();
}
