/*
 * Carries a legacy object's value, flags and clip shape through loading, saving and moving. The
 * clip bit in m_flags decides whether clip data follows in the archive, so flags and m_clip must
 * agree; ClearClip resets both together.
 */
#include "draw/FontEffectStroke.h"

#include "draw/ShapeRecords.h"

IMPLEMENT_SERIAL(CFontEffectStroke, CStroke, 1)

namespace {
constexpr int STROKE_FONT_EFFECT = 26;
} // namespace

CFontEffectStroke::CFontEffectStroke() = default;
CFontEffectStroke::CFontEffectStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

void CFontEffectStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_value << m_flags;
        if (HasClip()) m_clip.Write(ar, FALSE);
    } else {
        // The object may already hold a clip, which must not survive loading a record without one.
        ClearClip();
        ar >> m_value >> m_flags;
        if (HasClip()) m_clip.Read(ar, FALSE);
    }
}

void CFontEffectStroke::ReadOld(CArchive& ar) {
    ClearClip();
    WORD version = 0;
    ar >> version;
    SIZE size{};
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldSize(ar, size);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    ar >> m_value;
    if (version == 2) {
        ar >> m_flags;
        // Keeps the clip bit alone from old flags, whereas Serialize preserves the whole word.
        m_flags &= kFlagClip;
        if (HasClip()) m_clip.ReadOld(ar);
    }
}

void CFontEffectStroke::Offset(int dx, int dy) {
    m_rcBounds.OffsetRect(dx, dy);
    if (HasClip()) m_clip.rect.OffsetRect(dx, dy);
}

int CFontEffectStroke::GetStrokeType() const {
    return STROKE_FONT_EFFECT;
}

void CFontEffectStroke::SetClipRect(const RECT* pRect) {
    // Changes the rectangle without setting the clip bit; null is ignored.
    if (pRect) m_clip.rect = *pRect;
}

void CFontEffectStroke::MoveClipRect(const RECT* pRect) {
    SetClipRect(pRect);
}

RECT* CFontEffectStroke::GetClipRect(RECT* pOut) const {
    if (pOut) *pOut = m_clip.rect;
    return pOut;
}

void CFontEffectStroke::ClearClip() {
    m_clip.Clear();
    m_flags &= ~kFlagClip;
}

BOOL CFontEffectStroke::GetClipName(CString* pName) const {
    return m_clip.GetName(pName);
}

BOOL CFontEffectStroke::GetClipRects(RECT* pOut) const {
    return m_clip.Rects(pOut, m_rcBounds, HasClip());
}
