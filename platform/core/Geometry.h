/*
 * Plain coordinate structs with thin value classes over them for arithmetic on points, sizes and
 * rectangles. CSize, CPoint and CRect add methods but no data to their bases, and the free
 * functions at the end rely on this when they change a caller's RECT in place through CRect
 * methods. The arithmetic and bitwise rectangle operators end in OffsetRect, IntersectRect or
 * UnionRect, so a change to one of those reaches the operators too. A rectangle whose edges are
 * swapped counts as empty; NormalizeRect puts them in order.
 */
#pragma once
// POINT, SIZE, RECT and the framework's CPoint, CSize, CRect with Windows semantics:
// a rectangle holds its left and top edges, not its right and bottom.
#include "platform/core/Types.h"

#include <algorithm>

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using POINTS = struct { SHORT x, y; };

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) { cx = x; cy = y; }
    CSize(SIZE s) : SIZE(s) {}
    CSize(POINT p) { cx = p.x; cy = p.y; }
    // Each 16-bit half is read as signed, low half first: 0xFFFF0005 gives cx 5 and cy -1. Without
    // the SHORT cast the -1 would come out as 65535.
    CSize(DWORD packed) { cx = SHORT(LOWORD(packed)); cy = SHORT(HIWORD(packed)); }
    bool operator==(SIZE o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(SIZE o) const { return !(*this == o); }
    void operator+=(SIZE o) { cx += o.cx; cy += o.cy; }
    void operator-=(SIZE o) { cx -= o.cx; cy -= o.cy; }
    CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(POINT p) : POINT(p) {}
    CPoint(SIZE s) { x = s.cx; y = s.cy; }
    CPoint(DWORD packed) { x = SHORT(LOWORD(packed)); y = SHORT(HIWORD(packed)); }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    bool operator==(POINT o) const { return x == o.x && y == o.y; }
    bool operator!=(POINT o) const { return !(*this == o); }
    void operator+=(SIZE s) { x += s.cx; y += s.cy; }
    void operator-=(SIZE s) { x -= s.cx; y -= s.cy; }
    void operator+=(POINT p) { x += p.x; y += p.y; }
    void operator-=(POINT p) { x -= p.x; y -= p.y; }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // Subtracting a point yields a distance, hence a CSize, while subtracting a SIZE moves the
    // point and stays a CPoint.
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    CRect(const RECT* r) : RECT(*r) {}
    CRect(POINT topLeft, SIZE size) : CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}
    CRect(POINT topLeft, POINT bottomRight) : CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // The reference aliases left and top, so writing through it moves that corner and leaves the
    // other where it is. This depends on the order of the edges in RECT and on CPoint having no
    // fields beyond x and y.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty: no area (width or height not positive). Null: all four edges 0.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The right and bottom edges lie outside the rectangle.
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
    // Compares edges, not area, so two empty rectangles with different edges are unequal.
    BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }
    // Each axis is handled by itself: (10, 5, 4, 20) becomes (4, 5, 10, 20), with top and bottom
    // untouched.
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    // Nothing stops the edges from crossing: (0, 0, 4, 4) deflated by 3 becomes (3, 3, 1, 1),
    // which has negative width and counts as empty.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
    void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Intersection and union as the system computes them: an empty result is set
    // to all zeros and answers FALSE; empty operands do not count in a union.
    BOOL IntersectRect(LPCRECT a, LPCRECT b)
    {
        // The inner edges of the pair bound the overlap: (0, 0, 10, 10) and (5, 5, 20, 20) give
        // (5, 5, 10, 10). Rectangles that merely touch give zero width or height and so no
        // intersection. The result is built in a local because a or b may be this rectangle, as in
        // operator&=.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    BOOL UnionRect(LPCRECT a, LPCRECT b)
    {
        // Copies are taken first because a or b may be this rectangle, which the steps below
        // overwrite.
        CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            if (rb.IsRectEmpty()) {
                SetRectEmpty();
                return FALSE;
            }
            *this = rb;
            return TRUE;
        }
        if (rb.IsRectEmpty()) {
            *this = ra;
            return TRUE;
        }
        // The result is the bounding box, which can cover points in neither operand: (0, 0, 2, 2)
        // and (5, 5, 6, 6) give (0, 0, 6, 6).
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
        return TRUE;
    }
    // Stores a without the part b covers, provided the rest is still one rectangle: (0, 0, 10, 10)
    // minus (0, 0, 10, 4) gives (0, 4, 10, 10). If b covers just a corner or a band through the
    // middle, a is stored whole. FALSE means that nothing is left.
    BOOL SubtractRect(LPCRECT a, LPCRECT b)
    {
        CRect ra(a), inter;
        if (ra.IsRectEmpty()) { SetRectEmpty(); return FALSE; }
        if (!inter.IntersectRect(a, b)) { *this = ra; return TRUE; }
        // Only a subtraction that leaves a rectangle changes it.
        if (inter.left <= ra.left && inter.right >= ra.right) {
            // Here b spans the full width. If it also spans the full height, top moves down to
            // bottom and the emptiness test below reports that nothing remains.
            if (inter.top <= ra.top) ra.top = std::min(inter.bottom, ra.bottom);
            else if (inter.bottom >= ra.bottom) ra.bottom = inter.top;
        } else if (inter.top <= ra.top && inter.bottom >= ra.bottom) {
            if (inter.left <= ra.left) ra.left = std::min(inter.right, ra.right);
            else if (inter.right >= ra.right) ra.right = inter.left;
        }
        if (ra.IsRectEmpty()) { SetRectEmpty(); return FALSE; }
        *this = ra;
        return TRUE;
    }
    bool operator==(const RECT& r) const { return EqualRect(&r); }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator+=(SIZE s) { OffsetRect(s); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    void operator&=(const RECT& r) { IntersectRect(this, &r); }
    // An empty rectangle takes over r, so bounds can be gathered with this operator starting from
    // a default CRect.
    void operator|=(const RECT& r) { UnionRect(this, &r); }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    CRect operator+(SIZE s) const { CRect r(*this); r.OffsetRect(s); return r; }
    CRect operator-(SIZE s) const { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
    CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
    CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
};

inline BOOL PtInRect(LPCRECT r, POINT p) { return CRect(r).PtInRect(p); }
inline BOOL IsRectEmpty(LPCRECT r) { return CRect(r).IsRectEmpty(); }
inline BOOL SetRect(LPRECT r, int l, int t, int rr, int b) { *r = RECT{l, t, rr, b}; return TRUE; }
inline BOOL SetRectEmpty(LPRECT r) { *r = RECT{}; return TRUE; }
inline BOOL CopyRect(LPRECT d, LPCRECT s) { *d = *s; return TRUE; }
// Changes the caller's RECT itself, so r must not be null; the TRUE is constant and tells nothing
// about the result.
inline BOOL OffsetRect(LPRECT r, int x, int y) { static_cast<CRect*>(r)->OffsetRect(x, y); return TRUE; }
inline BOOL InflateRect(LPRECT r, int x, int y) { static_cast<CRect*>(r)->InflateRect(x, y); return TRUE; }
inline BOOL IntersectRect(LPRECT d, LPCRECT a, LPCRECT b) { return static_cast<CRect*>(d)->IntersectRect(a, b); }
inline BOOL UnionRect(LPRECT d, LPCRECT a, LPCRECT b) { return static_cast<CRect*>(d)->UnionRect(a, b); }
inline BOOL EqualRect(LPCRECT a, LPCRECT b) { return CRect(a).EqualRect(b); }
