#include "layout/VavezLine.h"

#include "platform/core/Cp932.h"
#include "platform/core/Markers.h"

CVavezLine::CVavezLine(const CVavezLine& other) {
    *this = other;
}

CVavezLine& CVavezLine::operator=(const CVavezLine& other) {
    if (this == &other) return *this;
    m_rcBox = other.m_rcBox;
    m_strText = other.m_strText;
    m_nItem = other.m_nItem;
    m_nSize = other.m_nSize;
    m_nDirection = other.m_nDirection;
    m_nAlign = other.m_nAlign;
    m_nEscapement = other.m_nEscapement;
    m_dPitch = other.m_dPitch;
    return *this;
}

CVavezLine* CVavezLine::GetLast() {
    CVavezLine* p = this;
    while (p->m_pNext)
        p = p->m_pNext.get();
    return p;
}

int CVavezLine::GetChainLength() const {
    int n = 0;
    for (const CVavezLine* p = this; p; p = p->m_pNext.get())
        ++n;
    return n;
}

CVavezLine* CVavezLine::AppendContinuation(BOOL copy) {
    CVavezLine* last = GetLast();
    last->m_pNext = copy ? std::make_unique<CVavezLine>(*last) : std::make_unique<CVavezLine>();
    return last->m_pNext.get();
}

CRect CVavezLine::GetChainExtent() const {
    CRect all = m_rcBox;
    for (const CVavezLine* p = m_pNext.get(); p; p = p->m_pNext.get()) {
        all.left = std::min(all.left, p->m_rcBox.left);
        all.top = std::min(all.top, p->m_rcBox.top);
        all.right = std::max(all.right, p->m_rcBox.right);
        all.bottom = std::max(all.bottom, p->m_rcBox.bottom);
    }
    return all;
}

void CVavezLine::OffsetChain(int dx, int dy) {
    for (CVavezLine* p = this; p; p = p->m_pNext.get())
        p->m_rcBox.OffsetRect(dx, dy);
}

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'　';
}

} // namespace

double CVavezLine::MeasureLength(int from, int to, BOOL trailing, CDC* /*pDC*/) const {
    const QString& s = m_strText.q();
    if (to < 0 || to > s.size()) to = int(s.size());
    const double pitch = m_dPitch != 0 ? m_dPitch : m_nSize;
    const double size = m_nSize;
    const bool glyph = IsGlyphMode();
    double length = 0, last = 0;
    char16_t lastChar = 0;
    for (int i = std::max(0, from); i < to; ++i) {
        const char16_t c = s[i].unicode();
        double advance;
        if (c == Markers::kNameSeparator)
            advance = 0;
        else if (glyph)
            advance = IsBlank(c)                   ? size / 4
                      : (c == u'（' || c == u'）') ? size * 0.43
                      : Cp932::IsHalfWidth(c)      ? size * 0.96 * 0.6
                                                   : size * 0.96;
        else if (IsBlank(c))
            advance = pitch * 0.5;
        else
            advance = Cp932::IsHalfWidth(c) ? pitch * 0.6 : pitch;
        length += advance;
        last = advance;
        lastChar = c;
    }
    if (trailing && !glyph && lastChar != 0) {
        if (lastChar == u' ')
            length -= pitch - size;
        else if (last > size)
            length -= last - size;
    }
    return length;
}
