/*
 * Measures, spreads and draws single pieces of address text and manages the chain of records that
 * hang from them. Lengths are estimated from the size and the pitch of a record; SpreadToRun
 * raises the pitch until the text fills a run, and Draw then places each character by the same
 * estimates. The width rules stand in MeasureLength, PitchShare and Advance alike, so a change to
 * one has to be made in the others. Chain methods start at the record they are called on, and each
 * record owns the next.
 */
#include "layout/VavezLine.h"

#include "platform/core/Cp932.h"
#include "platform/core/Markers.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

#include <cmath>
#include <cstring>

// The new record starts without a successor, as the assignment leaves m_pNext alone.
CVavezLine::CVavezLine(const CVavezLine& other) {
    *this = other;
}

// The target keeps whatever chain it already has. The fields are listed by hand because the owning
// pointer cannot be copied, so a new field must be added here or copies will lose it.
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
    // Counts this record too, so the answer is at least 1; records before it are not seen.
    for (const CVavezLine* p = this; p; p = p->m_pNext.get())
        ++n;
    return n;
}

// The copy constructor takes no chain along, so the new record is the last one. The chain owns it,
// and callers must not delete the returned pointer.
CVavezLine* CVavezLine::AppendContinuation(BOOL copy) {
    CVavezLine* last = GetLast();
    last->m_pNext = copy ? std::make_unique<CVavezLine>(*last) : std::make_unique<CVavezLine>();
    return last->m_pNext.get();
}

// Plain minimum and maximum, so empty boxes count as well: a box 100,100,150,110 with a
// continuation still at 0,0,0,0 gives 0,0,150,110.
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

namespace {

// What a character advances in pitches when the line is not in glyph mode.
double PitchShare(char16_t c) {
    if (c == Markers::kNameSeparator) return 0;
    // Tested before the half width, so that a blank takes 0.5 whatever IsHalfWidth says of it.
    if (IsBlank(c)) return 0.5;
    return Cp932::IsHalfWidth(c) ? 0.6 : 1;
}

} // namespace

double CVavezLine::MeasureLength(int from, int to, BOOL trailing, CDC* /*pDC*/) const {
    const QString& s = m_strText.q();
    if (to < 0 || to > s.size()) to = int(s.size());
    // A pitch of 0 means not spread, and the size stands in for it. With size 50 and pitch 60 a
    // full-width and a half-width character measure 60 + 36 = 96; in glyph mode the pitch plays no
    // part.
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
        else
            advance = pitch * PitchShare(c);
        length += advance;
        last = advance;
        lastChar = c;
    }
    // With size 50 and pitch 60, two full-width characters measure 120, and 110 with trailing set,
    // as the gap after the last one is taken off.
    if (trailing && !glyph && lastChar != 0) {
        if (lastChar == u' ')
            length -= pitch - size;
        else if (last > size)
            length -= last - size;
    }
    return length;
}

// Three full-width characters at pitch 40 over a run of 121 measure 120, then 120.6, then 121.2,
// so 40.4 is set and returned. A line that already fills the run keeps the pitch it came with.
double CVavezLine::SpreadToRun(double pitch, int run) {
    double p = pitch;
    // Out of glyph mode the length is the pitch times the characters' shares,
    // up to the rounding of the sum, which only counts right at run.
    double shares = 0;
    // A pitch of 0 is left out because MeasureLength reads it as the size, which the product of
    // pitch and shares would miss.
    if (!IsGlyphMode() && p > 0)
        for (QChar c : m_strText.q())
            shares += PitchShare(c.unicode());
    for (int guard = 0; guard < 100000; ++guard) {
        bool shorter;
        const double estimate = p * shares;
        // The product settles clear cases without walking the text at every step. Within a
        // billionth of the run rounding could tip the answer, and the real sum decides.
        if (shares > 0 && estimate < run * (1 - 1e-9)) {
            shorter = true;
        } else if (shares > 0 && estimate > run * (1 + 1e-9)) {
            shorter = false;
        } else {
            // MeasureLength reads the pitch from the member, so it must be set before the call.
            m_dPitch = p;
            shorter = MeasureLength() < run;
        }
        if (!shorter) break;
        p += 0.2;
    }
    // Needed even after the loop, because steps settled by the product do not store their pitch.
    m_dPitch = p;
    return p;
}

namespace {

// Estimated advance of one character, as measured.
double Advance(const CVavezLine& line, char16_t c) {
    // Must agree with MeasureLength, from which Draw works out where centred and end-aligned text
    // starts.
    const double pitch = line.m_dPitch != 0 ? line.m_dPitch : line.m_nSize;
    const double size = line.m_nSize;
    if (c == Markers::kNameSeparator) return 0;
    if (line.IsGlyphMode()) {
        if (IsBlank(c)) return size / 4;
        if (c == u'（' || c == u'）') return size * 0.43;
        return Cp932::IsHalfWidth(c) ? size * 0.96 * 0.6 : size * 0.96;
    }
    if (IsBlank(c)) return pitch * 0.5;
    return Cp932::IsHalfWidth(c) ? pitch * 0.6 : pitch;
}

// At most one byte less than the field is copied over the zeros, so a long face name is cut and
// still ends in a zero.
void SetFace(LOGFONT& lf, const CString& face) {
    const QByteArray utf8 = face.q().toUtf8();
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    std::memcpy(lf.lfFaceName, utf8.constData(),
                std::min<size_t>(size_t(utf8.size()), sizeof(lf.lfFaceName) - 1));
}

} // namespace

void CVavezLine::Draw(CDC* pDC, const CString& face, int weight) const {
    const QString& s = m_strText.q();
    if (s.isEmpty() || m_nSize <= 0) return;
    // A line with an escapement takes the horizontal branch even if its direction is vertical; the
    // font then carries the angle.
    const bool vertical = IsVertical() && m_nEscapement == 0;
    LOGFONT lf{};
    // A negative height asks GDI for the character height without the internal leading.
    lf.lfHeight = -m_nSize;
    lf.lfWeight = weight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfEscapement = lf.lfOrientation = vertical ? 0 : m_nEscapement;
    SetFace(lf, face);
    CFont upright;
    upright.CreateFontIndirect(&lf);
    // Characters turned in vertical lines: dashes, prolonged marks, brackets.
    lf.lfEscapement = lf.lfOrientation = -900;
    CFont turned;
    turned.CreateFontIndirect(&lf);
    CFont* old = pDC->SelectObject(&upright);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);

    const int along = vertical ? m_rcBox.Height() : m_rcBox.Width();
    double pos = 0;
    if (m_nAlign != alignStart && m_nAlign != alignGlyphStart) {
        // Measured with trailing so that the gap after the last character does not push the text
        // off its edge. In a box of 300, a length of 200 starts at 50 when centred and at 100 at
        // the end; text longer than the box starts before it.
        const double free = along - MeasureLength(0, -1, TRUE);
        pos = m_nAlign == alignCentre ? free / 2 : free;
    }
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const double advance = Advance(*this, c);
        if (IsBlank(c)) {
            pos += advance;
            continue;
        }
        // Only the drawn position is rounded; pos keeps its fraction, so errors do not add up
        // along the line.
        const int p = int(std::lround(pos));
        CString ch(c == Markers::kNameSeparator ? u'・' : c);
        if (vertical) {
            const int cx = (m_rcBox.left + m_rcBox.right) / 2;
            const int y = m_rcBox.top + p;
            const double cell =
                c == Markers::kNameSeparator ? m_nSize / 3.0 : std::max(advance, 1.0);
            const bool turn = QStringView(u"ー－―‐〜～…（）「」『』【】〔〕［］｛｝＜＞《》")
                                  .contains(QChar(c)) ||
                              Cp932::IsHalfWidth(c);
            if (turn) {
                pDC->SelectObject(&turned);
                pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
                // Turned a quarter clockwise: the baseline runs down the middle of the column.
                pDC->TextOut(cx - int(m_nSize * 0.38), y, ch, ch.GetLength());
                // DrawText needs the top left alignment and the upright font again for the
                // characters that follow.
                pDC->SetTextAlign(TA_LEFT | TA_TOP);
                pDC->SelectObject(&upright);
            } else {
                CRect box(cx - m_nSize, y, cx + m_nSize, y + int(std::lround(cell)));
                pDC->DrawText(ch, &box,
                              format | DT_CENTER |
                                  (c == Markers::kNameSeparator ? DT_VCENTER : DT_TOP));
                // Advance gives 0 for the separator, so its third of the size is added here.
                if (c == Markers::kNameSeparator) pos += m_nSize / 3;
            }
        } else {
            const int x = m_rcBox.left + p;
            if (c == Markers::kNameSeparator) {
                // At least a third of the size between the names.
                CRect box(x, m_rcBox.top, x + m_nSize / 3, m_rcBox.bottom);
                pDC->DrawText(ch, &box, format | DT_CENTER | DT_VCENTER);
                pos += m_nSize / 3;
            } else {
                // The extra size of width leaves room for glyphs wider than their estimate;
                // aligned left, they do not shift.
                CRect box(x, m_rcBox.top, x + int(std::lround(advance)) + m_nSize, m_rcBox.bottom);
                pDC->DrawText(ch, &box, format | DT_LEFT | DT_VCENTER);
            }
        }
        pos += advance;
    }
    // The old font goes back before the two local fonts are destroyed, as a font must not be
    // deleted while it is selected.
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}
