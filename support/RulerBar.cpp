/*
 * Paints a ruler in two stages. PrepareDC first puts the active view's mapping on the DC and picks
 * the tick spacing, and DrawScale draws ticks in logical units while collecting labels with device
 * positions. OnPaint then restores the DC and writes the labels in pixels, followed by the corner
 * box and the mark. The mouse mark is only stored state: setting or removing it invalidates the
 * ruler, and the next paint shows the result.
 */
#include "support/RulerBar.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/View.h"

#include <QSizePolicy>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CRulerBar, CDialogBar)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr const char* kRulerFace = "ＭＳ ゴシック";

// All values are tenths of a millimetre. Each label spacing is a multiple of its tick, so labels
// fall on ticks, and of 10, so LabelText loses nothing. The rows must stay in descending order.
// Below the top row, tick equals the from of the row above, which keeps ticks more than about 4
// pixels apart.
struct StepRow {
    int from, tick, label;
};
// From the largest spacing down: the first row whose lower bound w reaches.
constexpr StepRow kSteps[] = {{5000, 10000, 50000}, {2500, 5000, 20000}, {2000, 2500, 5000},
                              {1000, 2000, 10000},  {500, 1000, 5000},   {250, 500, 2500},
                              {200, 250, 2000},     {100, 200, 1000},    {50, 100, 500},
                              {25, 50, 250},        {20, 25, 100},       {10, 20, 100},
                              {5, 10, 50},          {2, 5, 50},          {1, 2, 10}};

void MakeFont(CFont& font, int height, int escapement) {
    LOGFONT lf;
    lf.lfHeight = height;
    // In tenths of a degree: 900 turns the text to read upwards.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = 400;
    lf.lfCharSet = 128; // SHIFTJIS_CHARSET
    lf.SetFaceName(kRulerFace);
    font.CreateFontIndirect(&lf);
}

} // namespace

// For w = 30 the first row reached is {25, 50, 250}: a tick every 5 mm and a label every 25 mm. A
// w of 0 reaches no row and takes the finest spacing, 1 and 10.
void CRulerBar::StepsFor(int w, int& nTick, int& nLabel) {
    for (const StepRow& r : kSteps)
        if (w >= r.from) {
            nTick = r.tick;
            nLabel = r.label;
            return;
        }
    nTick = 1;
    nLabel = 10;
}

bool CRulerBar::LabelFits(int start, int width, int lo, int hi) {
    // On the horizontal ruler lo is 20: a label 12 pixels wide centred at 24 would start at 18 and
    // is dropped.
    return start >= lo && start + width <= hi;
}

CString CRulerBar::LabelText(int v) {
    CString s;
    s.Format("%d", v / 10);
    return s;
}

LRESULT CRulerBar::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    HandleInitDialog(wParam, lParam);
    // The bar is as long as the frame's side and 20 pixels thick.
    if (QWidget* body = GetWidget()) {
        // Only the thickness is fixed; the length may grow without limit, so the layout can
        // stretch the bar along the frame.
        if (IsHorizontal()) {
            body->setMinimumWidth(kThickness);
            body->setMaximumWidth(QWIDGETSIZE_MAX);
            body->setFixedHeight(kThickness);
            body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            body->setMinimumHeight(kThickness);
            body->setMaximumHeight(QWIDGETSIZE_MAX);
            body->setFixedWidth(kThickness);
            body->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        }
        m_sizeDefault = CSize(kThickness, kThickness);
    }
    return TRUE;
}

CView* CRulerBar::PrepareDC(CDC* pDC) {
    CFrameWnd* frame = GetParentFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return nullptr;
    view->OnPrepareDC(pDC, nullptr);
    // The view's logical origin, seen from the ruler.
    CPoint origin = pDC->LPtoDP(CPoint(0, 0));
    // Going through screen coordinates accounts for the distance between the view's and the
    // ruler's client areas.
    view->ClientToScreen(&origin);
    ScreenToClient(&origin);
    const CPoint org = pDC->GetViewportOrg();
    // Only the axis along the ruler follows the view; across it the DC keeps the origin it had.
    pDC->SetViewportOrg(origin.x, IsHorizontal() ? org.y : origin.y);
    CSize four(4, 4);
    pDC->DPtoLP(&four);
    // abs, because an axis may run backwards. Both rulers use the horizontal extent, so they get
    // the same spacing at the same zoom.
    StepsFor(std::abs(four.cx), m_nTick, m_nLabel);
    return view;
}

int CRulerBar::DevicePosition(const POINT& logical) {
    // Uses a DC of its own, since during painting the caller's DC is already back in pixels.
    CClientDC dc(this);
    if (!PrepareDC(&dc)) return -1;
    const CPoint p = dc.LPtoDP(logical);
    return IsHorizontal() ? p.x : p.y;
}

int CRulerBar::MarkPosition() const {
    // The cast is needed because PrepareDC also stores the tick spacing in the members.
    return m_bMark ? const_cast<CRulerBar*>(this)->DevicePosition(m_ptMark) : -1;
}

void CRulerBar::DrawMark(const POINT* pLogical) {
    if (!pLogical) return;
    // Painting happens in OnPaint: the mark moves and the ruler repaints.
    m_bMark = TRUE;
    // Kept in logical units, so the mark moves with the view's zoom and scrolling at the next
    // repaint.
    m_ptMark = *pLogical;
    Invalidate(TRUE);
}

void CRulerBar::EraseMark(const POINT* pLogical) {
    // The point is tested only for null; its position plays no part, since at most one mark
    // exists.
    if (!m_bMark || !pLogical) return;
    m_bMark = FALSE;
    Invalidate(TRUE);
}

void CRulerBar::DrawMarkLine(CDC* pDC) {
    if (!m_bMark) return;
    const int at = DevicePosition(m_ptMark);
    // Covers both a missing view and a point scrolled off before the ruler's start.
    if (at < 0) return;
    CRect rc;
    GetClientRect(&rc);
    CPen pen;
    // XOR with white inverts the colours below, so the line shows on the background and on ticks
    // alike.
    pen.CreatePen(PS_DOT, 0, RGB(255, 255, 255));
    CPen* old = pDC->SelectObject(&pen);
    const int rop = pDC->SetROP2(R2_XORPEN);
    if (IsHorizontal()) {
        pDC->MoveTo(at, rc.top);
        pDC->LineTo(at, rc.bottom);
    } else {
        pDC->MoveTo(rc.left, at);
        pDC->LineTo(rc.right, at);
    }
    pDC->SetROP2(rop);
    pDC->SelectObject(old);
}

void CRulerBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    // Saved before PrepareDC changes the mapping; the labels, corner and mark below need plain
    // pixels again.
    const int saved = dc.SaveDC();
    std::vector<ScaleLabel> labels;
    if (PrepareDC(&dc)) {
        dc.SetBkMode(TRANSPARENT);
        CRect rc = client;
        dc.DPtoLP(&rc);
        // With an axis that runs backwards the converted edges come out swapped, and the tick
        // loops need left <= right and top <= bottom.
        rc.NormalizeRect();
        DrawScale(&dc, rc, labels);
    }
    dc.RestoreDC(saved);
    // The labels in pixels, across the ruler or turned along it.
    CFont font;
    MakeFont(font, 12, IsHorizontal() ? 0 : 900);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // A label is written only where it can be read whole: not under the
    // corner box, not over the ruler's end (half a "-10" left beside the box
    // would read as "0").
    const int lo = IsHorizontal() ? kThickness : 0;
    const int hi = IsHorizontal() ? client.right : client.bottom;
    for (const ScaleLabel& l : labels) {
        const int width = dc.GetTextExtent(l.text).cx, half = width / 2;
        const int at = IsHorizontal() ? l.anchor.x : l.anchor.y;
        if (!LabelFits(at - half, width, lo, hi)) continue;
        // Turned text runs upwards from its start, so the vertical label begins half its width
        // below the tick, where the horizontal one begins half to the left.
        if (IsHorizontal())
            dc.TextOut(l.anchor.x - half, l.anchor.y, l.text);
        else
            dc.TextOut(l.anchor.x, l.anchor.y + half, l.text);
    }
    dc.SelectObject(old);
    // Drawn after the scale, so the box covers ticks that run beneath it; the mark comes last, on
    // top of everything.
    DrawCorner(&dc);
    DrawMarkLine(&dc);
}

void CRulerBar::DrawCorner(CDC*) {}

// s is the logical length of 2 pixels, so plain ticks are 2 and labelled ones 4 pixels long at any
// zoom. Label positions are converted here, while the view's mapping is still on the DC.
void CHRulerBar::DrawScale(CDC* pDC, const CRect& rc, std::vector<ScaleLabel>& labels) {
    CSize two(2, 2);
    pDC->DPtoLP(&two);
    const int s = std::abs(two.cy);
    const int step = m_nTick;
    // The first tick: the step's multiple at the left edge, rounded as integers do.
    const int first = step * ((rc.left + step - 1) / step);
    for (int v = first; v <= rc.right; v += step) {
        const bool labelled = v == 0 || v % m_nLabel == 0;
        const int length = labelled ? 2 * s : s;
        pDC->MoveTo(v, rc.bottom - length);
        pDC->LineTo(v, rc.bottom);
        if (labelled) labels.push_back({pDC->LPtoDP(CPoint(v, rc.top)), LabelText(v)});
    }
}

void CHRulerBar::DrawCorner(CDC* pDC) {
    // The corner box with the unit.
    const CRect corner(0, 0, kThickness, kThickness);
    pDC->FillSolidRect(&corner, GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(&corner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    CFont unit;
    MakeFont(unit, 14, 0);
    CFont* old = pDC->SelectObject(&unit);
    const CSize ext = pDC->GetTextExtent(CString("mm"));
    pDC->TextOut((kThickness - ext.cx) / 2, (kThickness - ext.cy) / 2 - 2, CString("mm"));
    pDC->SelectObject(old);
}

// Tick lengths are 8 pixels at zero, 4 at each 10 mm and 2 elsewhere, independent of the labels:
// with labels every 250 units, 100 gets a longer tick without a number and 250 a short one with
// "25".
void CVRulerBar::DrawScale(CDC* pDC, const CRect& rc, std::vector<ScaleLabel>& labels) {
    CSize two(2, 2), four(4, 4);
    pDC->DPtoLP(&two);
    pDC->DPtoLP(&four);
    const int s2 = std::abs(two.cx), s4 = std::abs(four.cx);
    const int step = m_nTick;
    const int first = step * ((rc.top + step - 1) / step);
    for (int v = first; v <= rc.bottom; v += step) {
        // Every ten millimetres a long tick, labelled or not.
        const int length = v == 0 ? 2 * s4 : v % 100 == 0 ? s4 : s2;
        pDC->MoveTo(rc.right - length, v);
        pDC->LineTo(rc.right, v);
        if (v == 0 || v % m_nLabel == 0)
            labels.push_back({pDC->LPtoDP(CPoint(rc.left, v)), LabelText(v)});
    }
}
