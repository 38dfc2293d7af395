// DrawText of CDC: lines, alignment, word breaks, prefixes, ellipses and the
// size of the text (DT_CALCRECT).
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/TextBreak.h"
#include "platform/gdi/TextLayout.h"

#include <cmath>

// count is applied after the decoding, so it limits UTF-16 units and not bytes: a count of 2 keeps
// two kanji that take six bytes of UTF-8. A negative count takes the whole text, and a null text
// is drawn as an empty one.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rc, UINT format) {
    QString s = QString::fromUtf8(text ? text : "");
    if (count >= 0 && count < s.size()) s.truncate(count);
    return DrawText(CString(s), rc, format);
}

// The text is measured and broken once; DT_CALCRECT then answers the size before the state of the
// DC is touched, otherwise the lines are drawn one by one between saving and restoring that state.
// dir turns steps down the page into steps of y.
int CDC::DrawText(const CString& source, LPRECT rc, UINT format) {
    if (!rc) return 0;
    QString text = source.q();
    // -1 lies in no line, so nothing is underlined unless StripPrefix sets an index.
    int underline = -1;
    if (!(format & DT_NOPREFIX)) text = TextBreak::StripPrefix(text, &underline);
    TEXTMETRIC tm;
    GetTextMetrics(&tm);
    if (format & DT_EXPANDTABS) {
        // Tabs every eight average characters, as blanks of that width.
        QString expanded;
        for (QChar c : text)
            expanded += c == '\t' ? QString(8, ' ') : QString(c);
        text = expanded;
    }
    const std::shared_ptr<const CFontSpec> shared =
        Gdi::SharedFontSpec(static_cast<HFONT>(m_state.font));
    const CFontSpec& spec = *shared;
    const std::shared_ptr<const CTextLayout> whole =
        CTextLayout::Shared(shared, text, m_state.charExtra);
    const std::vector<double>& adv = whole->Advances();
    // Logical y may grow upwards (the metric modes): lines then go down in y.
    const int dir = m_state.map.ScaleY() < 0 ? -1 : 1;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int width = std::abs(rc->right - rc->left);
    bool single = format & DT_SINGLELINE;
    std::vector<TextBreak::Line> lines =
        TextBreak::Break(text, adv, width, (format & DT_WORDBREAK) && !single, single);
    // Fractions are summed first and rounded once: three advances of 6.4 give 19, where rounding
    // each would give 18.
    auto lineWidth = [&](const TextBreak::Line& l) {
        double w = 0;
        for (int i = l.start; i < l.start + l.length; ++i)
            w += adv[size_t(i)];
        return int(std::lround(w));
    };
    int widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, lineWidth(l));
    int total = lineHeight * int(lines.size());
    // Only right and bottom change, and the breaks follow the width that came in. With dir -1, top
    // 100 and a total of 30 the bottom becomes 70.
    if (format & DT_CALCRECT) {
        rc->right = rc->left + widest;
        rc->bottom = rc->top + dir * total;
        return total;
    }
    int y = rc->top;
    // In a rectangle 40 high a line of 16 starts 12 from the top; a line higher than the rectangle
    // starts above it. DT_VCENTER wins when DT_BOTTOM is set too.
    if (single && (format & DT_VCENTER))
        y = rc->top + dir * ((std::abs(rc->bottom - rc->top) - lineHeight) / 2);
    else if (single && (format & DT_BOTTOM))
        y = rc->bottom - dir * lineHeight;
    // Without a clip only the alignment and the current position change, and
    // only they are put back: saving the whole state costs as much as drawing
    // a character. A recording keeps the saved states it was given.
    const bool keepState = (format & DT_NOCLIP) && !m_recorder;
    const UINT oldAlign = m_state.textAlign;
    const CPoint oldPosition = m_state.position;
    const int saved = keepState ? 0 : SaveDC();
    if (!(format & DT_NOCLIP))
        IntersectClipRect(rc->left, std::min(rc->top, rc->bottom), rc->right,
                          std::max(rc->top, rc->bottom));
    SetTextAlign(TA_LEFT | TA_TOP);
    for (const auto& l : lines) {
        QString piece = text.mid(l.start, l.length);
        int w = lineWidth(l);
        if ((format & DT_END_ELLIPSIS) && w > width) {
            // Cut so that the ellipsis still fits.
            const QString dots = "...";
            CTextLayout dotsLayout(spec, dots, m_state.charExtra);
            // With a width of 100, dots of 12 and advances of 10, room is 88: eight characters are
            // kept and w becomes 92. A width below that of the dots leaves the dots alone.
            double room = width - dotsLayout.Extent(), used = 0;
            int keep = 0;
            while (keep < l.length && used + adv[size_t(l.start + keep)] <= room)
                used += adv[size_t(l.start + keep++)];
            piece = text.mid(l.start, keep) + dots;
            w = int(std::lround(used + dotsLayout.Extent()));
        }
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        DrawTextLine(x, y, piece, nullptr, 0, nullptr, nullptr);
        if (underline >= l.start && underline < l.start + l.length) {
            double ux = x;
            for (int i = l.start; i < underline; ++i)
                ux += adv[size_t(i)];
            CPen pen(PS_SOLID, 0, m_state.textColor);
            CPen* old = SelectObject(&pen);
            int uy = y + dir * (tm.tmAscent + 1);
            MoveTo(int(std::lround(ux)), uy);
            LineTo(int(std::lround(ux + adv[size_t(underline)])), uy);
            // The old pen goes back before the local one is destroyed, because the destructor of
            // CPen deletes its handle.
            SelectObject(old);
        }
        y += dir * lineHeight;
    }
    if (keepState) {
        m_state.textAlign = oldAlign;
        m_state.position = oldPosition;
    } else {
        RestoreDC(saved);
    }
    // y now stands below the line, so this is the distance from the top of the rectangle to the
    // lower edge of the line: 12 + 16 = 28 for a centred line of 16 in a height of 40.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return std::abs(y - rc->top);
    return total;
}
