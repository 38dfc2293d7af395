/*
 * Draws a single line of text that either fills a rectangle or runs along a line, polyline or
 * elliptical arc, with an optional frame or end bars. A mouse gesture moves through the stages in
 * m_stage and leaves its shape in m_rcPath and, for lines and polylines, in m_points. RecalcLayout
 * turns that shape into m_rcBounds, which Draw then uses to place the frame around text on a path,
 * so it must run after the path or text changes. Measuring and drawing share LayOutAlongPath. Text
 * editing goes through the dialog hooks in g_services, with m_nEditState telling creation from
 * editing.
 */
#include "draw/OneLineStringStroke.h"

#include "draw/BunAttr.h"
#include "draw/FrameMapping.h"
#include "draw/KxbBunAdjust.h"
#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "support/KstFont.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(COneLineStringStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_ONE_LINE = 25831;
constexpr UINT ID_EDIT_STROKE = 34819;
// Serialize writes this number first and refuses to read a higher one, so it must rise whenever
// the field order below changes.
constexpr BYTE kVersion = 2;
constexpr DWORD kMaxPoints = 1 << 20;
constexpr double kPi = 3.14159265358979323846;

// Frame widths for the smaller side m: outer, inner (double frames), gap.
struct FrameWidths {
    int outer, inner, gap;
};
// Integer arithmetic with floors of 1 for the two lines, so that even a tiny frame gets a visible
// pen. For m = 200 and kind 0, outer is 6, inner 4 and gap max(20, 9) = 20; kind 2 gives 18, 12
// and 27.
FrameWidths WidthsFor(int m, int widthKind) {
    const int percent = widthKind == 0 ? 3 : widthKind == 1 ? 6 : 9;
    FrameWidths w;
    w.outer = std::max(1, m * percent / 100);
    w.inner = std::max(1, 2 * w.outer / 3);
    w.gap = std::max(m / 10, 3 * w.outer / 2);
    return w;
}

// A GDI pen is centred on the line it draws, so callers pass an inset that includes half the pen
// width to keep the stroke inside rc. The pen must be selected out again before it goes out of
// scope, because GDI does not delete a selected object.
void FrameRect(CDC* pDC, const CRect& rc, int width, int inset, COLORREF colour) {
    CPen pen(PS_SOLID, width, colour);
    CPen* old = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CRect r = rc;
    r.DeflateRect(inset, inset);
    pDC->Rectangle(r);
    if (oldBrush) pDC->SelectObject(HGDIOBJ(oldBrush->m_hObject));
    pDC->SelectObject(old);
}

double Length(const POINT& a, const POINT& b) {
    return std::hypot(double(b.x - a.x), double(b.y - a.y));
}
} // namespace

namespace {
// Shared by all strokes of this class. Each hook may be null and is tested before it is called.
OneLineStringViewServices g_services;
} // namespace

void SetOneLineStringViewServices(const OneLineStringViewServices& services) {
    g_services = services;
}

const OneLineStringViewServices& GetOneLineStringViewServices() {
    return g_services;
}

COneLineStringStroke::COneLineStringStroke() {
    ResetText();
}

COneLineStringStroke::COneLineStringStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {
    ResetText();
}

COneLineStringStroke::~COneLineStringStroke() = default;

// Sets the persistent fields to the values of an empty horizontal-size stroke with no direction
// chosen yet; the default arc of 180 is a half ellipse. Edit state and gesture state are not
// touched here.
void COneLineStringStroke::ResetText() {
    m_strText.Empty();
    m_rcPath.SetRectEmpty();
    m_nDirection = kUndecided;
    m_nPathKind = kRect;
    m_nSizeMode = 1;
    m_dwReserved = 0;
    m_bReserved = 0;
    m_bFrameInTextColour = 1;
    m_crText = m_crReserved = m_crFrame = 0;
    m_lf = LOGFONT();
    m_nFrameKind = kSingle;
    m_nFrameWidth = 0;
    m_nArcAngle = 180;
    m_points.clear();
}

// Reading must follow the writing order exactly, since the archive holds no field tags. The
// reserved fields are carried through, so a load followed by a save keeps their values.
void COneLineStringStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        ShapeRecords::WriteRect(ar, m_rcPath);
        ar << m_nDirection << m_nPathKind << m_nSizeMode << m_dwReserved << m_bReserved
           << m_bFrameInTextColour << DWORD(m_crText) << DWORD(m_crReserved) << DWORD(m_crFrame)
           << m_nFrameKind << m_nFrameWidth << m_nArcAngle;
        WriteLogFont(ar, m_lf);
        ar << m_strText << DWORD(m_points.size());
        for (const POINT& p : m_points)
            ShapeRecords::WritePoint(ar, p);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version > kVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    // Version 1 has one more byte here than version 2, and it must be 1. It has to be consumed
    // before the rectangle, or every later field would be read one byte off.
    if (version == 1) {
        BYTE check = 0;
        ar >> check;
        if (check != 1) AfxThrowArchiveException(CArchiveException::badSchema);
    }
    ShapeRecords::ReadRect(ar, m_rcPath);
    // The colours are stored as DWORD, so they are read into locals of that type and then
    // assigned.
    DWORD text = 0, reserved = 0, frame = 0;
    ar >> m_nDirection >> m_nPathKind >> m_nSizeMode >> m_dwReserved >> m_bReserved >>
        m_bFrameInTextColour >> text >> reserved >> frame >> m_nFrameKind >> m_nFrameWidth >>
        m_nArcAngle;
    m_crText = text;
    m_crReserved = reserved;
    m_crFrame = frame;
    ReadLogFont(ar, m_lf);
    DWORD count = 0;
    ar >> m_strText >> count;
    // Refuses counts above 1,048,576 before any point is read.
    if (count > kMaxPoints) AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<POINT> points;
    // Read one by one: a count the bytes cannot hold ends at the file's end.
    for (DWORD i = 0; i < count; ++i) {
        POINT p{};
        ShapeRecords::ReadPoint(ar, p);
        points.push_back(p);
    }
    // The points are collected in a local vector first, so an exception halfway through them
    // leaves m_points as it was.
    m_points = std::move(points);
}

BOOL COneLineStringStroke::AddContextMenuItems(CMenu* pMenu) {
    if (!pMenu) return FALSE;
    // Both items go in at position 0, so the one inserted last ends up on top: the edit command
    // first, then the separator, then whatever the menu already held.
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_EDIT_STROKE, "編集(&E)");
    return TRUE;
}

CStroke* COneLineStringStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    // The base part is copied even when the source is another kind of stroke; the fields below
    // need a source of this class. Copying from itself stops here too, and so keeps the edit
    // state.
    const auto* p = DYNAMIC_DOWNCAST(COneLineStringStroke, pSrc);
    if (!p || p == this) return this;
    m_strText = p->m_strText;
    m_rcPath = p->m_rcPath;
    m_nDirection = p->m_nDirection;
    m_nPathKind = p->m_nPathKind;
    m_nSizeMode = p->m_nSizeMode;
    m_dwReserved = p->m_dwReserved;
    m_bReserved = p->m_bReserved;
    m_bFrameInTextColour = p->m_bFrameInTextColour;
    m_crText = p->m_crText;
    m_crReserved = p->m_crReserved;
    m_crFrame = p->m_crFrame;
    m_lf = p->m_lf;
    m_nFrameKind = p->m_nFrameKind;
    m_nFrameWidth = p->m_nFrameWidth;
    m_nArcAngle = p->m_nArcAngle;
    m_points = p->m_points;
    // The copy does not take part in an edit of its source. A caller that copies into a stroke
    // being edited must put the state back itself, as FinishInlineEdit does.
    m_nEditState = kIdle;
    return this;
}

void COneLineStringStroke::Offset(int dx, int dy) {
    CStroke::Offset(dx, dy);
    // The points need no shift of their own, because they are stored relative to the top left of
    // m_rcPath.
    m_rcPath.OffsetRect(dx, dy);
}

void COneLineStringStroke::MapRect(RECT rcOld, RECT rcNew, int) {
    // A rectangle without width or height gives no scale to map by, so the stroke stays unchanged.
    if (rcOld.right == rcOld.left || rcOld.bottom == rcOld.top) return;
    m_rcBounds = MapFrameRect(m_rcBounds, rcOld, rcNew);
    m_rcBounds.NormalizeRect();
    m_rcPath = MapFrameRect(m_rcPath, rcOld, rcNew);
    m_rcPath.NormalizeRect();
    // Keeps at least one unit on each axis, because an empty path would not be drawn or laid out.
    if (m_rcPath.Width() < 1) m_rcPath.right = m_rcPath.left + 1;
    if (m_rcPath.Height() < 1) m_rcPath.bottom = m_rcPath.top + 1;
    if (m_nPathKind == kRect) return;
    // The path shrinks until what it covers lies within the new bounds, then
    // is centred in them.
    const CRect target = m_rcBounds;
    // RecalcLayout overwrites m_rcBounds, which is why the wanted bounds were saved in target.
    // Each failed turn takes 4 units off a side longer than 4, and once both sides are at most 4
    // the path collapses to 1 by 1, so the loop ends. A width of 12 goes 12, 8, 4.
    for (;;) {
        RecalcLayout();
        if (target.left <= m_rcBounds.left && target.top <= m_rcBounds.top &&
            m_rcBounds.right <= target.right && m_rcBounds.bottom <= target.bottom)
            break;
        if (m_rcPath.Width() <= 1 && m_rcPath.Height() <= 1) break;
        m_rcPath.DeflateRect(m_rcPath.Width() > 4 ? 2 : 0, m_rcPath.Height() > 4 ? 2 : 0);
        if (m_rcPath.Width() <= 4 && m_rcPath.Height() <= 4)
            m_rcPath.SetRect(m_rcPath.left, m_rcPath.top, m_rcPath.left + 1, m_rcPath.top + 1);
    }
    // The sums are twice the centres, so halving their difference gives the shift between centres.
    // Path and bounds move together and no new layout is needed.
    const int dx = (target.left + target.right - m_rcBounds.left - m_rcBounds.right) / 2;
    const int dy = (target.top + target.bottom - m_rcBounds.top - m_rcBounds.bottom) / 2;
    m_rcPath.OffsetRect(dx, dy);
    m_rcBounds.OffsetRect(dx, dy);
}

// Turns the stored shape into points in document coordinates, in reading order. The rectangle kind
// has no path and yields an empty vector, as does a line without points.
std::vector<POINT> COneLineStringStroke::PathPoints() const {
    std::vector<POINT> path;
    if (m_nPathKind == kLine || m_nPathKind == kPolyline) {
        if (m_points.empty()) return path;
        // Points taken for another path size are scaled to this one.
        LONG maxX = 0, maxY = 0;
        for (const POINT& p : m_points) {
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        // The largest coordinate plus 1 is the box width as TakeGesturePoints made it, so an
        // unresized path has scale 1. Points from 0 to 99 in a path 200 wide get sx = 2, and the
        // last lands at 198 from the left.
        const double sx = double(m_rcPath.Width()) / double(maxX + 1);
        const double sy = double(m_rcPath.Height()) / double(maxY + 1);
        for (const POINT& p : m_points)
            path.push_back({m_rcPath.left + LONG(std::lround(p.x * sx)),
                            m_rcPath.top + LONG(std::lround(p.y * sy))});
        return path;
    }
    if (m_nPathKind != kArcUp && m_nPathKind != kArcDown) return path;
    const bool vertical = m_nDirection == kVertical;
    const double a = m_rcPath.Width() / 2.0, b = m_rcPath.Height() / 2.0;
    const double cx = m_rcPath.left + a, cy = m_rcPath.top + b;
    const double radius = std::max(a, b);
    // Larger ellipses get finer steps in degrees, which keeps the chords short. At a radius just
    // under 500, one degree is still below 9 units.
    const double step = radius < 500 ? 1 : radius < 1000 ? 0.7 : radius < 2000 ? 0.5 : 0.1;
    const double half = m_nArcAngle / 2.0;
    // Centred on the top or right (bulging up or right), the bottom or left.
    double centre = m_nPathKind == kArcUp ? (vertical ? 0 : 270) : (vertical ? 180 : 90);
    double from = centre - half, to = centre + half;
    // The lower or left arc is walked backwards so that text still reads left to right or top to
    // bottom. A horizontal arc of 180 centred on 90 spans 0 to 180 and therefore starts at 180,
    // its left end.
    const bool reverse = m_nPathKind == kArcDown;
    // Rounded up, with the offset capped in the loop, so the last point falls exactly on the end
    // of the arc even when the step does not divide it. An arc of 180 at step 1 gives 181 points.
    const int n = int(std::ceil((to - from) / step));
    for (int i = 0; i <= n; ++i) {
        const double deg =
            reverse ? to - std::min(to - from, i * step) : from + std::min(to - from, i * step);
        const double r = deg * kPi / 180;
        path.push_back(
            {LONG(std::lround(cx + a * std::cos(r))), LONG(std::lround(cy + b * std::sin(r)))});
    }
    return path;
}

// Has two modes: with a DC it draws the characters, and with a null DC it measures on the
// reference DC and adds each character's turned cell to pCovered. Keeping both in one routine
// makes the measured and drawn positions follow the same rules. Empty text, fewer than two points
// or a path of no length does nothing.
void COneLineStringStroke::LayOutAlongPath(CDC* pDC, const std::vector<POINT>& path,
                                           CRect* pCovered) {
    const int n = m_strText.GetLength();
    if (n == 0 || path.size() < 2) return;
    std::vector<double> lengths(path.size(), 0.0);
    // lengths[i] is the distance along the path from its start to point i, so it never decreases.
    for (size_t i = 1; i < path.size(); ++i)
        lengths[i] = lengths[i - 1] + Length(path[i - 1], path[i]);
    const double total = lengths.back();
    if (total <= 0) return;
    // The spacing puts the first and last characters at the two ends of the path. A length of 400
    // with 5 characters gives 100, hence a font size of 60, 80 or 100 by size mode. A single
    // character sits at the start.
    const double s = n > 1 ? total / (n - 1) : total;
    // Measuring uses the full spacing whatever the size mode, so the bounds leave room for the
    // largest mode and do not change with it.
    const double factor = !pDC ? 1.0 : m_nSizeMode == 0 ? 0.6 : m_nSizeMode == 1 ? 0.8 : 1.0;
    const int size = std::max(1, int(std::lround(s * factor)));
    const bool vertical = m_nDirection == kVertical;
    CDC* measure = pDC ? pDC : GetReferenceDC();
    const COLORREF colour = CKxbBunAdjust::GetNearestVisibleColor(pDC, m_crText);
    const COLORREF oldColour = pDC ? pDC->SetTextColor(colour) : 0;
    const int oldMode = pDC ? pDC->SetBkMode(TRANSPARENT) : 0;
    size_t seg = 1;
    for (int i = 0; i < n; ++i) {
        // The last character takes total itself, so rounding cannot push it off the end; the
        // others are capped to it.
        const double at = i == n - 1 && n > 1 ? total : std::min(total, i * s + 0.5);
        // The distances rise from character to character, so seg moves forward from where it was
        // and is not reset.
        while (seg + 1 < path.size() && lengths[seg] < at)
            ++seg;
        const POINT& a = path[seg - 1];
        const POINT& b = path[seg];
        const double piece = lengths[seg] - lengths[seg - 1];
        // Repeated points make a piece of length 0; its start is used instead of dividing by zero.
        const double t = piece > 0 ? (at - lengths[seg - 1]) / piece : 0;
        const double px = a.x + (b.x - a.x) * t, py = a.y + (b.y - a.y) * t;
        // The direction, from a window of at least 10 units on one axis.
        size_t lo = seg - 1, hi = seg;
        // Points are whole units, so a single short piece gives a coarse direction. The window
        // widens on both sides until it is long enough or holds the whole path.
        while (std::abs(path[hi].x - path[lo].x) < 10 && std::abs(path[hi].y - path[lo].y) < 10 &&
               (lo > 0 || hi + 1 < path.size())) {
            if (lo > 0) --lo;
            if (hi + 1 < path.size()) ++hi;
        }
        // The arguments are dx, dy rather than the usual dy, dx, so down is 0 and right is 90.
        // Subtracting 90 for horizontal writing makes a rightward path 0 and one falling at 45
        // degrees -45, which matches GDI's counterclockwise angles.
        double angle =
            std::atan2(double(path[hi].x - path[lo].x), double(path[hi].y - path[lo].y)) * 180 /
            kPi;
        if (!vertical) angle -= 90;
        LOGFONT lf = m_lf;
        // A positive height asks for the whole cell height, unlike the negative character height
        // used in DrawInRect.
        lf.lfHeight = size;
        lf.lfWidth = 0;
        CKstFont font(&lf);
        font.SetDirection(vertical ? CKstFont::dirVertical : CKstFont::dirHorizontal, TRUE);
        LOGFONT turned = font.GetLogFont();
        // Set after SetDirection so that the path's angle is the one that counts. The unit is
        // tenths of a degree; vertical writing straight down has angle 0 and gets -900, a quarter
        // turn clockwise.
        turned.lfEscapement = turned.lfOrientation = LONG(angle * 10) - (vertical ? 900 : 0);
        CFont f;
        // Leaving by break, not return, still reaches the code that restores the DC's colour and
        // background mode.
        if (!f.CreateFontIndirect(&turned)) break;
        CFont* old = measure->SelectObject(&f);
        const CString ch(m_strText[i]);
        const CSize extent = measure->GetTextExtent(ch);
        TEXTMETRIC tm{};
        measure->GetTextMetrics(&tm);
        const double theta = turned.lfEscapement / 10.0 * kPi / 180;
        double c = std::cos(theta), sn = std::sin(theta);
        // Clears tiny remainders at right angles, so that cells there stay exactly upright or
        // level.
        if (std::abs(c) < 0.0005) c = 0;
        if (std::abs(sn) < 0.0005) sn = 0;
        // Along the baseline (c, -sn), down the glyph (sn, c): the cell's
        // centre on the path.
        const double w = extent.cx / 2.0, h = tm.tmHeight / 2.0;
        // TextOut is given the cell's top left corner, so the half width and half height are taken
        // back along the turned axes. At angle 0 this is px - w, py - h; at -90 degrees it is px +
        // h, py - w.
        const int x = int(std::lround(px - c * w - sn * h));
        const int y = int(std::lround(py + sn * w - c * h));
        if (pDC) {
            pDC->TextOut(x, y, ch);
        } else if (pCovered) {
            // The corners are offsets in the unturned cell, rotated about the same top left corner
            // that drawing would use.
            const double corners[4][2] = {{0, 0}, {2 * w, 0}, {0, 2 * h}, {2 * w, 2 * h}};
            for (const auto& k : corners) {
                const LONG cx = LONG(std::lround(x + c * k[0] + sn * k[1]));
                const LONG cy = LONG(std::lround(y - sn * k[0] + c * k[1]));
                // UnionRect ignores empty rectangles, so each corner is passed as a 1 by 1 square.
                pCovered->UnionRect(pCovered, CRect(cx, cy, cx + 1, cy + 1));
            }
        }
        // The font must leave the DC before f is destroyed at the end of this turn.
        measure->SelectObject(old);
    }
    if (pDC) {
        pDC->SetTextColor(oldColour);
        pDC->SetBkMode(oldMode);
    }
}

// Derives m_rcBounds, m_nWidth and m_nHeight from the path, text and frame kind. A stroke with no
// path yet keeps the bounds it had. While a path is measured, kRecomputing is set in m_nEditState,
// which is why the edit code masks that bit before comparing states.
void COneLineStringStroke::RecalcLayout() {
    if (m_nPathKind == kRect) {
        // The text fills its rectangle: that is what it covers.
        if (!m_rcPath.IsRectEmpty()) {
            m_rcBounds = m_rcPath;
            m_rcBounds.NormalizeRect();
            m_nWidth = m_rcBounds.Width();
            m_nHeight = m_rcBounds.Height();
        }
        return;
    }
    if (m_rcPath.IsRectEmpty() && m_points.empty()) return;
    m_nEditState |= kRecomputing;
    CRect covered;
    covered.SetRectEmpty();
    const std::vector<POINT> path = PathPoints();
    for (const POINT& p : path)
        covered.UnionRect(&covered, CRect(p.x, p.y, p.x + 1, p.y + 1));
    LayOutAlongPath(nullptr, path, &covered);
    const int m = std::min(covered.Width(), covered.Height());
    if (m_nFrameKind == kBars) {
        covered.InflateRect(covered.Width() / 5, 0);
    } else {
        // The widest frame kind is assumed whatever m_nFrameWidth says, so the margin does not
        // depend on the chosen width. With m = 200 it is (12 + 27 + 1) / 2 = 20 on each side.
        const FrameWidths w = WidthsFor(m, 2);
        const int grow = (w.inner + w.gap + 1) / 2;
        covered.InflateRect(grow, grow);
    }
    m_rcBounds = covered;
    m_nWidth = covered.Width();
    m_nHeight = covered.Height();
    m_nEditState &= ~kRecomputing;
}

COLORREF COneLineStringStroke::FrameColour(CDC* pDC) const {
    return CKxbBunAdjust::GetNearestVisibleColor(pDC, m_bFrameInTextColour ? m_crText : m_crFrame);
}

// Fits the text into the path rectangle: draws the frame, searches for a font size that fits the
// remaining area, places the characters one by one, then adds the bars. The bars come last because
// their thickness depends on the room the text leaves.
void COneLineStringStroke::DrawInRect(CDC* pDC) {
    CRect rc = m_rcPath;
    rc.NormalizeRect();
    CString text = m_strText;
    // The direction comes from the rectangle's shape, not from m_nDirection; a square is written
    // horizontally.
    const bool vertical = rc.Height() > rc.Width();
    // In vertical writing these dashes are drawn as the long vowel mark. The change is made in a
    // local copy, so the stored text keeps its own characters.
    if (vertical)
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] == u'－' || text[i] == u'―' || text[i] == u'‐') text.SetAt(i, u'ー');
    const int along = vertical ? rc.Height() : rc.Width();
    const int across = vertical ? rc.Width() : rc.Height();
    // The frame and the room it leaves.
    CRect area = rc;
    if (m_nFrameKind == kSingle || m_nFrameKind == kDouble) {
        const FrameWidths w = WidthsFor(across, m_nFrameWidth);
        const COLORREF colour = FrameColour(pDC);
        FrameRect(pDC, rc, w.outer, w.outer / 2, colour);
        if (m_nFrameKind == kDouble) {
            // The pen is centred gap + inner / 2 from the edge. With outer 6, inner 4 and gap 20,
            // the inner line covers 20 to 24 and the text area begins at 24.
            FrameRect(pDC, rc, w.inner, w.gap + w.inner / 2, colour);
            area.DeflateRect(w.inner + w.gap, w.inner + w.gap);
        } else {
            area.DeflateRect(w.outer, w.outer);
        }
    }
    // From here on width runs along the writing and height across it, in both directions.
    const int width = vertical ? area.Height() : area.Width();
    const int height = vertical ? area.Width() : area.Height();
    // A rectangle too small to leave room keeps its frame, which is already drawn, but gets no
    // text.
    if (width <= 0 || height <= 0) return;
    // The size search.
    int c = Cp932::Length(text);
    if (m_nFrameKind == kBars) c += c / 2;
    if (m_nFrameKind == kSingle || m_nFrameKind == kDouble) c += 2;
    c = std::max(c, 1);
    // The first guess is meant to be too large, since the loop can lower f but not raise it. For c
    // = 10 in 300 by 50 it is min(90, 50) = 50.
    int f = std::min(3 * (width / c), height);
    CDC* measure = GetReferenceDC();
    auto fontFor = [&](int height, CFont& font) {
        LOGFONT lf = m_lf;
        lf.lfHeight = -height;
        lf.lfWidth = 0;
        CKstFont k(&lf);
        k.SetDirection(vertical ? CKstFont::dirVertical : CKstFont::dirHorizontal, TRUE);
        return font.CreateFontIndirect(&k.GetLogFont()) != FALSE;
    };
    CSize extent(0, 0);
    while (f > 1) {
        CFont font;
        // Trial fonts are a tenth larger than f, which is also what size mode 2 adds afterwards.
        // With f = 50 the trial is 55, so the large mode draws at the size that was tested.
        if (!fontFor(11 * f / 10, font)) break;
        CFont* old = measure->SelectObject(&font);
        extent = measure->GetTextExtent(text);
        measure->SelectObject(old);
        // With a frame or bars, one more f of width is required, which leaves some space at the
        // ends of the text.
        const int textWidth = int(extent.cx) + (m_nFrameKind != kNoFrame ? f : 0);
        const int textHeight = int(extent.cy);
        if (textWidth < width && textHeight < height) break;
        const int overflow = std::max(textWidth - width, textHeight - height);
        // The step is the overflow spread over c, at least 1 so that the loop ends. An overflow of
        // 45 with c = 10 lowers f by 4.
        f -= std::max(1, overflow / c);
    }
    if (m_nSizeMode == 0) f = f * 9 / 10;
    if (m_nSizeMode == 2) f = f * 11 / 10;
    // Even when no size fitted, the text is drawn at 2 rather than left out.
    f = std::max(f, 2);
    CFont font;
    if (!fontFor(f, font)) return;
    CFont* oldMeasure = measure->SelectObject(&font);
    extent = measure->GetTextExtent(text);
    std::vector<int> before;
    // before[i] is the width of the first i characters, and so the offset of character i.
    // Measuring whole prefixes keeps the positions in step with the extent of the full string.
    for (int i = 0; i <= text.GetLength(); ++i)
        before.push_back(i == 0 ? 0 : int(measure->GetTextExtent(text.Left(i)).cx));
    measure->SelectObject(oldMeasure);
    // Placement: centred with a frame, else at the start (and in vertical
    // writing at the far side across the line).
    const int textAlong = int(extent.cx);
    const int textAcross = int(extent.cy);
    // In vertical writing the start across the line is the right edge, because the turned glyphs
    // extend to the left of the point given to TextOut.
    int start = vertical ? area.top : area.left;
    int cross = vertical ? area.right : area.top;
    if (m_nFrameKind != kNoFrame) {
        start += (width - textAlong) / 2;
        cross = vertical ? area.right - (height - textAcross) / 2
                         : area.top + (height - textAcross) / 2;
    }
    CFont* old = pDC->SelectObject(&font);
    const COLORREF oldColour =
        pDC->SetTextColor(CKxbBunAdjust::GetNearestVisibleColor(pDC, m_crText));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < text.GetLength(); ++i) {
        const CString ch(text[i]);
        if (vertical)
            pDC->TextOut(cross, start + before[size_t(i)], ch);
        else
            pDC->TextOut(start + before[size_t(i)], cross, ch);
    }
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
    pDC->SelectObject(old);
    if (m_nFrameKind == kBars) {
        // slack is the free space at each end. A width of 300 with 200 of text 40 high gives slack
        // 50 and thickness 50 - 10 = 40, leaving 10 between bar and text; m_nFrameWidth 0 makes
        // the bar 40 * 3 / 10 = 12 long.
        const int slack = (width - textAlong) / 2;
        const int thickness = std::max(1, slack - textAcross / 4);
        const int length = (textAcross ? textAcross : across) *
                           (m_nFrameWidth == 0   ? 3
                            : m_nFrameWidth == 1 ? 6
                                                 : 9) /
                           10;
        const COLORREF colour = FrameColour(pDC);
        const int mid = vertical ? (rc.left + rc.right) / 2 : (rc.top + rc.bottom) / 2;
        for (int end : {0, 1}) {
            CRect bar = vertical ? CRect(mid - length / 2, end ? rc.bottom - thickness : rc.top,
                                         mid + length / 2, end ? rc.bottom : rc.top + thickness)
                                 : CRect(end ? rc.right - thickness : rc.left, mid - length / 2,
                                         end ? rc.right : rc.left + thickness, mid + length / 2);
            pDC->FillSolidRect(bar, colour);
        }
    }
    (void)along;
}

// Text along a path is laid out afresh on each call, but its frame is taken from m_rcBounds as
// RecalcLayout left it. Path kinds above kPolyline draw nothing.
void COneLineStringStroke::Draw(CDC* pDC) {
    if (!pDC || m_strText.IsEmpty() || m_rcPath.IsRectEmpty()) return;
    if (m_nPathKind == kRect) {
        DrawInRect(pDC);
        return;
    }
    if (m_nPathKind > kPolyline) return;
    LayOutAlongPath(pDC, PathPoints(), nullptr);
    if (m_nFrameKind == kSingle || m_nFrameKind == kDouble) {
        CRect rc = m_rcBounds;
        rc.NormalizeRect();
        const FrameWidths w = WidthsFor(std::min(rc.Width(), rc.Height()), m_nFrameWidth);
        FrameRect(pDC, rc, w.outer, w.outer / 2, FrameColour(pDC));
        if (m_nFrameKind == kDouble)
            FrameRect(pDC, rc, w.inner, w.gap + w.inner / 2, FrameColour(pDC));
    }
}

CString COneLineStringStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_ONE_LINE);
}

// ---------------------------------------------------------------------------
// Drawing with the mouse and editing through the view's dialog.

CZorareView* COneLineStringStroke::ViewOfDocument() const {
    return g_services.viewOf && m_pDocument ? g_services.viewOf(m_pDocument) : nullptr;
}

COneLineStringEditor* COneLineStringStroke::GetEditDialog() const {
    CZorareView* view = ViewOfDocument();
    return view && g_services.dialogOf ? g_services.dialogOf(view) : nullptr;
}

namespace {
// The fallback has no erase argument, so bErase matters just when the invalidate hook is set.
// Empty rectangles are skipped.
void Repaint(CZorareView* pView, const RECT& rc, BOOL bErase) {
    if (!pView || IsRectEmpty(&rc)) return;
    if (g_services.invalidate)
        g_services.invalidate(pView, &rc, bErase);
    else
        StrokeView::InvalidateDocRect(pView, rc);
}
} // namespace

// The state changes once the dialog has been shown, so a failed call leaves the stroke idle and a
// busy stroke does not open the dialog again.
int COneLineStringStroke::BeginCreate(CZorareView* pView) {
    if (m_nEditState != kIdle || !g_services.showDialog || !g_services.showDialog(pView, this))
        return STROKE_TRACK_NOT_HANDLED;
    m_nEditState = kCreating;
    return STROKE_TRACK_BEGIN;
}

BOOL COneLineStringStroke::Edit(CZorareView* pView) {
    if (m_nEditState != kIdle || !g_services.showDialog || !g_services.showDialog(pView, this))
        return FALSE;
    m_nEditState = kEditing;
    // What undo puts back when the edit ends with OK.
    m_pBeforeEdit = std::make_unique<COneLineStringStroke>();
    m_pBeforeEdit->CopyFrom(this);
    return TRUE;
}

// A stroke being created goes through FinishInlineEdit, which ends in EndCreate, not here, so the
// two do not call each other endlessly. Otherwise the result is the state before the call, which
// FinishInlineEdit tests to see whether an edit really ended.
BOOL COneLineStringStroke::EndEdit(CZorareView* pView) {
    const BYTE state = m_nEditState & ~kRecomputing;
    if (state == kCreating) return FinishInlineEdit(pView);
    if (state != kIdle && g_services.hideDialog) g_services.hideDialog(pView);
    m_nEditState = kIdle;
    m_pBeforeEdit.reset();
    return state;
}

int COneLineStringStroke::EndCreate(CZorareView* pView) {
    // The dialog is hidden before the state is checked. The new stroke is accepted if the hook
    // reports success, there is text and the bounds are not empty.
    const BOOL visible = g_services.hideDialog && g_services.hideDialog(pView);
    if ((m_nEditState & ~kRecomputing) != kCreating) return STROKE_TRACK_CONTINUE;
    m_nEditState = kIdle;
    RECT rc;
    return visible && !m_strText.IsEmpty() && !IsRectEmpty(GetBoundRect(&rc))
               ? STROKE_TRACK_ACCEPTED
               : STROKE_TRACK_CONTINUE;
}

int COneLineStringStroke::FinishInlineEdit(CZorareView* pView) {
    const BYTE state = m_nEditState & ~kRecomputing;
    if (state == kIdle) return STROKE_TRACK_CONTINUE;
    COneLineStringEditor* dialog = GetEditDialog();
    if (state == kEditing) {
        // The live changes are already in the stroke: undo must put back what
        // it was when the edit began, so that state is what gets recorded.
        if (CStrokeDocSite* site = DocSite(); site && m_pBeforeEdit) {
            COneLineStringStroke now;
            now.CopyFrom(this);
            // The old contents are swapped in just for the recording, then the current ones
            // return. Both copies reset the edit state to idle, so it is set again below; without
            // that, EndEdit would report that nothing was being edited.
            CopyFrom(m_pBeforeEdit.get());
            site->RecordStrokeUndo(this);
            CopyFrom(&now);
            m_nEditState = state;
        }
        if (dialog) dialog->ApplyToStroke(this);
        RecalcLayout();
        m_rcPrevious = m_rcBounds;
        return EndEdit(pView) ? STROKE_TRACK_EDITED : STROKE_TRACK_CONTINUE;
    }
    if (dialog) dialog->ApplyToStroke(this);
    RecalcLayout();
    m_rcPrevious = m_rcBounds;
    return EndCreate(pView);
}

void COneLineStringStroke::CancelInlineEdit(CZorareView* pView) {
    if ((m_nEditState & ~kRecomputing) == kIdle) return;
    if (g_services.hideDialog) g_services.hideDialog(pView);
    Repaint(pView, m_rcBounds, FALSE);
    m_nEditState = kIdle;
    m_pBeforeEdit.reset();
}

// Takes over the dialog's values while it is still open. The old values are saved first and
// compared afterwards to decide between a new layout, a full repaint or a repaint of the affected
// area.
void COneLineStringStroke::ApplyDialogValues() {
    const BYTE placement = m_nPathKind, direction = m_nDirection;
    const BYTE frameKind = m_nFrameKind, frameWidth = m_nFrameWidth;
    const CString text = m_strText;
    if (COneLineStringEditor* dialog = GetEditDialog()) dialog->ApplyToStroke(this);
    // Kept before the bounds may be cleared below, so the area of the old drawing is repainted
    // too.
    const CRect old = m_rcBounds;
    bool relayout = false;
    if (text != m_strText) relayout = true;
    if (placement != m_nPathKind) {
        // Another kind of path: the path is drawn again.
        m_rcPath.SetRectEmpty();
        m_rcBounds.SetRectEmpty();
        m_nWidth = m_nHeight = 0;
        m_points.clear();
        m_nArcAngle = 0;
        // There is no path left to lay out until the next gesture supplies one.
        relayout = false;
    }
    const bool turned = (m_nPathKind == kArcUp || m_nPathKind == kArcDown) &&
                        direction != m_nDirection && !m_rcPath.IsRectEmpty();
    const bool framed =
        m_nPathKind != kRect && (frameKind != m_nFrameKind || frameWidth != m_nFrameWidth);
    if (relayout || turned || framed) RecalcLayout();
    CZorareView* view = ViewOfDocument();
    if (!view) return;
    CRect r;
    r.UnionRect(&old, &m_rcBounds);
    if (turned) {
        // The arc turns over: everything it may have covered is repainted.
        if (g_services.invalidate) g_services.invalidate(view, nullptr, TRUE);
        return;
    }
    if (framed) {
        // A wide margin for frame changes: a union of 300 by 90 grows by 300 on each side.
        const int grow = std::min(r.Width(), r.Height()) * 10 / 3;
        r.InflateRect(grow, grow);
    }
    Repaint(view, r, FALSE);
}

void COneLineStringStroke::DrawTrackingContent(CDC* pDC) {
    Draw(pDC);
}

// Stores the bounding box as the path and the points relative to it. For (10,20) and (110,70) the
// box is 10,20 to 111,71 and the points become (0,0) and (100,50). The extra unit keeps the box of
// a level or upright line from being empty, which Draw would reject.
void COneLineStringStroke::TakeGesturePoints(const std::vector<POINT>& points) {
    CRect box;
    box.SetRectEmpty();
    for (size_t i = 0; i < points.size(); ++i) {
        const CRect one(points[i].x, points[i].y, points[i].x + 1, points[i].y + 1);
        if (i == 0)
            box = one;
        else
            box.UnionRect(&box, &one);
    }
    m_rcPath = box;
    m_points.clear();
    for (const POINT& p : points)
        m_points.push_back({p.x - box.left, p.y - box.top});
}

// Makes the arc end in the direction of pt as seen from the centre of m_rcArc, symmetrically on
// both sides. For a horizontal kArcUp, a point level with the centre gives 180, one at 45 degrees
// below it 270, and one straight above gives 0, which is raised to 1.
void COneLineStringStroke::SetArcAngleFrom(POINT pt) {
    const double cx = (m_rcArc.left + m_rcArc.right) / 2.0;
    const double cy = (m_rcArc.top + m_rcArc.bottom) / 2.0;
    const double adx = std::abs(pt.x - cx), ady = std::abs(pt.y - cy);
    const double deg = 180 / kPi;
    const bool vertical = m_nDirection == kVertical;
    double angle;
    if (m_nPathKind == kArcUp)
        angle = vertical ? 2 * std::atan2(ady, pt.x - cx) * deg
                         : 180 + 2 * std::atan2(pt.y - cy, adx) * deg;
    else
        angle = vertical ? 2 * (180 - std::atan2(ady, pt.x - cx) * deg)
                         : 2 * (90 - std::atan2(pt.y - cy, adx) * deg);
    m_nArcAngle = WORD(std::clamp(int(angle), 1, 360));
}

// Draws in XOR, so a second call with the same stage and m_track erases the first. Callers
// therefore call it before and after they change either. For lines and polylines it covers the
// last segment alone.
void COneLineStringStroke::DrawBand(CDC* pDC) const {
    if (!pDC) return;
    CXorBand band(pDC);
    if (!band.IsReady()) return;
    if (m_stage == stageArcAngle) {
        pDC->Ellipse(m_rcArc);
        if (!m_track.empty()) {
            const POINT centre{(m_rcArc.left + m_rcArc.right) / 2,
                               (m_rcArc.top + m_rcArc.bottom) / 2};
            const POINT spoke[2] = {centre, m_track.back()};
            pDC->Polyline(spoke, 2);
        }
        return;
    }
    if (m_track.size() >= 2) {
        const POINT segment[2] = {m_track[m_track.size() - 2], m_track.back()};
        pDC->Polyline(segment, 2);
    }
}

RECT* COneLineStringStroke::DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) {
    if (m_stage == stageNone || (m_stage == stageDragging && m_nPathKind != kLine)) {
        // The rectangle of kind 0, the ellipse of the arc kinds.
        if (m_nPathKind == kRect || m_stage == stageNone)
            return CStroke::DrawTrackBand(pOut, pDC, pView);
        ComputeTrackRect(pOut, pView);
        CXorBand band(pDC);
        if (band.IsReady()) pDC->Ellipse(pOut);
        return pOut;
    }
    // Here the result is the box around all gesture points, joined with the ellipse while an arc's
    // angle is being set.
    CRect box = m_stage == stageArcAngle ? m_rcArc : CRect();
    for (const POINT& p : m_track)
        box.UnionRect(&box, CRect(p.x, p.y, p.x + 1, p.y + 1));
    *pOut = box;
    DrawBand(pDC);
    return pOut;
}

int COneLineStringStroke::BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    m_bTrackDone = 0;
    POINT pt{x, y};
    StrokeView::SnapToGrid(pView, &pt);
    switch (m_nPathKind) {
    case kRect:
    case kArcUp:
    case kArcDown:
        // While the angle is being set, a new press changes nothing; its release ends the gesture
        // in EndTrack.
        if (m_stage == stageArcAngle) return STROKE_TRACK_CONTINUE;
        m_stage = stageDragging;
        return CStroke::BeginTrack(nFlags, x, y, pDC, pView);
    case kLine:
        m_stage = stageDragging;
        // Two equal points: the first stays as the start and the last follows the mouse.
        m_track = {pt, pt};
        DrawBand(pDC);
        StrokeView::SetCapture(pView);
        return STROKE_TRACK_BEGIN;
    case kPolyline:
        if (m_stage != stagePolyline) {
            m_stage = stagePolyline;
            m_track = {pt, pt};
            StrokeView::SetCapture(pView);
        } else {
            // The moving point stays where it was clicked; a new one follows the mouse.
            DrawBand(pDC);
            m_track.back() = pt;
            m_track.push_back(pt);
        }
        DrawBand(pDC);
        return STROKE_TRACK_BEGIN;
    default:
        return STROKE_TRACK_CONTINUE;
    }
}

int COneLineStringStroke::TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    POINT pt{x, y};
    switch (m_stage) {
    case stageDragging:
        if (m_nPathKind == kLine) {
            StrokeView::SnapToGrid(pView, &pt);
            DrawBand(pDC);
            m_track.back() = pt;
            DrawBand(pDC);
            return STROKE_TRACK_CONTINUE;
        }
        return CStroke::TrackMove(nFlags, x, y, pDC, pView);
    case stageArcAngle:
        DrawBand(pDC);
        // The angle stage needs one point, the end of the spoke, and it is not snapped to the
        // grid.
        m_track = {pt};
        DrawBand(pDC);
        return STROKE_TRACK_CONTINUE;
    case stagePolyline:
        StrokeView::SnapToGrid(pView, &pt);
        DrawBand(pDC);
        m_track.back() = pt;
        DrawBand(pDC);
        return STROKE_TRACK_CONTINUE;
    default:
        return STROKE_TRACK_CONTINUE;
    }
}

// Ends a drag or moves an arc on to its second stage. A polyline falls to the default case, since
// releasing the button between its clicks must not end it. m_bTrackDone is set when a usable shape
// was taken.
int COneLineStringStroke::EndTrack(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    RECT rc;
    const CRect before = m_rcBounds;
    switch (m_stage) {
    case stageDragging:
        if (m_nPathKind == kLine) {
            // Erases the band, which needs the stage and m_track as they are, so both are reset
            // afterwards.
            DrawBand(pDC);
            StrokeView::ReleaseCapture(pView);
            m_stage = stageNone;
            const POINT a = m_track.front(), b = m_track.back();
            m_track.clear();
            // A click without movement gives no direction to write along, so no path is taken.
            if (a.x == b.x && a.y == b.y) {
                m_rcBounds = before;
                return STROKE_TRACK_MORE;
            }
            TakeGesturePoints({a, b});
            m_bTrackDone = 1;
            RecalcLayout();
            Repaint(pView, m_rcBounds, FALSE);
            return STROKE_TRACK_MORE;
        }
        DrawTrackBand(&rc, pDC, pView);
        if (m_nPathKind == kRect) {
            StrokeView::ReleaseCapture(pView);
            m_stage = stageNone;
            CRect path(rc);
            m_rcPath = path;
            m_rcBounds = path;
            m_nWidth = path.Width();
            m_nHeight = path.Height();
            if (!path.IsRectEmpty()) {
                // The same test as in DrawInRect: 300 by 40 is horizontal, and vertical needs a
                // height greater than the width.
                m_nDirection = path.Height() > path.Width() ? kVertical : kHorizontal;
                m_bTrackDone = 1;
                Repaint(pView, path, FALSE);
            }
            return STROKE_TRACK_MORE;
        }
        // The ellipse of an arc; an empty one is dropped.
        if (IsRectEmpty(&rc)) {
            StrokeView::ReleaseCapture(pView);
            m_stage = stageNone;
            m_rcBounds.SetRectEmpty();
            return STROKE_TRACK_MORE;
        }
        // The release ends the ellipse but keeps the mouse capture, so that moves go on to turn
        // the spoke until the next release.
        m_rcArc = rc;
        m_stage = stageArcAngle;
        m_track = {POINT{x, y}};
        DrawBand(pDC);
        return STROKE_TRACK_MORE;
    case stageArcAngle: {
        DrawBand(pDC);
        StrokeView::ReleaseCapture(pView);
        // Reads m_rcArc and m_nPathKind, and must come before RecalcLayout, which lays the text
        // out with the new angle.
        SetArcAngleFrom(POINT{x, y});
        m_stage = stageNone;
        m_track.clear();
        m_points.clear();
        m_rcPath = m_rcArc;
        m_bTrackDone = 1;
        RecalcLayout();
        CRect r = m_rcBounds;
        const int grow = std::min(r.Width(), r.Height()) / 5;
        r.InflateRect(grow, grow);
        Repaint(pView, r, TRUE);
        return STROKE_TRACK_MORE;
    }
    default:
        return STROKE_TRACK_MORE;
    }
}

int COneLineStringStroke::TrackDblClk(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_stage == stagePolyline) {
        DrawBand(pDC);
        StrokeView::ReleaseCapture(pView);
        POINT pt{x, y};
        StrokeView::SnapToGrid(pView, &pt);
        // Clicks at A, B and C leave A, B, C, C in m_track, the last being the moving point;
        // dropping equal neighbours gives A, B, C.
        m_track.back() = pt;
        // The clicks of the double click add no points of their own.
        std::vector<POINT> points;
        for (const POINT& p : m_track)
            if (points.empty() || points.back().x != p.x || points.back().y != p.y)
                points.push_back(p);
        m_track.clear();
        m_stage = stageNone;
        // A single place is not a path, so nothing is taken and m_bTrackDone keeps the 0 from
        // BeginTrack.
        if (points.size() >= 2) {
            TakeGesturePoints(points);
            m_bTrackDone = 1;
            RecalcLayout();
            Repaint(pView, m_rcBounds, FALSE);
        }
        return STROKE_TRACK_MORE;
    }
    StrokeView::ReleaseCapture(pView);
    // Outside a polyline gesture, a double click opens the editor, unless the stroke is already
    // being created or edited.
    if ((m_nEditState & ~kRecomputing) != kIdle) return STROKE_TRACK_CONTINUE;
    return Edit(pView) ? STROKE_TRACK_BEGIN : STROKE_TRACK_NOT_HANDLED;
}

void COneLineStringStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    RECT rc;
    // The band is erased first, while the stage and points it was drawn from still exist. After
    // that the stroke has no path and no bounds, but keeps its text and style.
    if (m_stage != stageNone) DrawTrackBand(&rc, pDC, pView);
    StrokeView::ReleaseCapture(pView);
    m_stage = stageNone;
    m_track.clear();
    m_rcPath.SetRectEmpty();
    m_points.clear();
    m_rcPrevious.SetRectEmpty();
    m_rcBounds.SetRectEmpty();
    m_nWidth = m_nHeight = 0;
}
