/*
 * Lays out the digit boxes of a postal code and prepares the code's text for them. SetupBoxes
 * takes the start point from the stroke's bounds, has ConvertGeometry rescale sizes and gaps when
 * the requested count differs from the one in use, places the boxes and returns the bounds around
 * them. Since m_nBoxCount records the form the geometry now has, repeating the call with the same
 * count converts nothing. NormalizeCode works on text alone and reads only the box style from the
 * object.
 */
#include "layout/ZipBoxes.h"

#include "platform/core/Cp932.h"
#include "platform/kst/StringFuncs.h"

#include <cmath>

namespace {

// Factors of x, y, w1, h1, gap1, group gap, w2, h2, gap2 from one form of the
// boxes to the other: sender to 7, sender to 5, addressee to 7, addressee to 5.
const double kFactors[4][9] = {
    {0.7894736842105261, 1, 1, 0.9838709677419353, 1, 0.8333333333333334, 1, 0.9838709677419353, 1},
    {1.266666666666667, 1, 1, 1.016393442622951, 1, 1.2, 1, 1.016393442622951, 1},
    {0.924843423799583, 1.1009174311926606, 0.8749999999999999, 0.8876404494382019,
     0.482758620689655, 0.5263157894736842, 0.8484848484848482, 0.8777777777777778,
     0.5217391304347825},
    {1.081264108352144, 0.9083333333333333, 1.142857142857143, 1.126582278481013, 2.071428571428572,
     1.9, 1.178571428571429, 1.139240506329114, 1.916666666666667},
};

// Each conversion rounds to whole units, so going to the other form and back may not restore the
// exact sizes.
int Scale(int v, double f) {
    return int(std::lround(v * f));
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

CZipBoxes::Count CZipBoxes::BoxCountFor(bool addressee, bool addresseeZip7,
                                        bool addresseeZip7TwoRows, bool senderZip7) {
    if (addressee) return addresseeZip7 ? Count{7, addresseeZip7TwoRows} : Count{5, false};
    return Count{senderZip7 ? 7 : 5, false};
}

int CZipBoxes::GetFrameWidth(int group) const {
    if (!m_bBoxStyle) return 2;
    if (!m_bAddressee) return 1;
    return group == 0 ? 7 : 4;
}

void CZipBoxes::SetBoxGeometry(BOOL digitsInBoxes, CSize size1, int gap1, int groupGap, CSize size2,
                               int gap2) {
    m_bDigitsInBoxes = digitsInBoxes;
    m_w1 = size1.cx, m_h1 = size1.cy, m_gap1 = gap1, m_groupGap = groupGap;
    m_w2 = size2.cx, m_h2 = size2.cy, m_gap2 = gap2;
    // Empty boxes tell SetupBoxes to start from the bounds instead of from the old position of box
    // 0.
    for (CRect& box : m_boxes)
        box.SetRectEmpty();
}

void CZipBoxes::ConvertGeometry(CPoint& start, int toCount, int layoutWidth, bool labelCells) {
    const double* f = kFactors[(m_bAddressee ? 2 : 0) + (toCount == 7 ? 0 : 1)];
    CPoint p = start;
    // The factors apply to an upright row, so a turned start point is rotated into that frame with
    // the old m_h1, scaled, and rotated back below with the new m_h1. The rotation therefore has
    // to come before the sizes are scaled.
    if (m_nDirection == 1) p = CPoint(start.y, layoutWidth - m_h1 - start.x);
    if (!labelCells) p = CPoint(Scale(p.x, f[0]), Scale(p.y, f[1]));
    m_w1 = Scale(m_w1, f[2]), m_h1 = Scale(m_h1, f[3]), m_gap1 = Scale(m_gap1, f[4]);
    m_groupGap = Scale(m_groupGap, f[5]), m_w2 = Scale(m_w2, f[6]), m_h2 = Scale(m_h2, f[7]);
    m_gap2 = Scale(m_gap2, f[8]);
    start = m_nDirection == 1 ? CPoint(layoutWidth - m_h1 - p.y, p.x) : p;
}

CRect CZipBoxes::SetupBoxes(const CRect& bounds, Count count, int layoutWidth, bool labelCells) {
    const int fw = GetFrameWidth(0);
    CPoint start(bounds.left + fw, bounds.top + fw);
    // In the two-row form a turned layout has its extra column left of box 0, so the left edge of
    // the bounds is not where box 0 starts; its own position is used while it is known.
    if (m_nDirection == 1 && !m_boxes[0].IsRectEmpty()) start.x = m_boxes[0].left;

    const int requested = count.twoRows ? 5 : count.count;
    if (requested != m_nBoxCount) {
        ConvertGeometry(start, requested, layoutWidth, labelCells);
        m_nBoxCount = requested;
    }

    for (CRect& box : m_boxes)
        box.SetRectEmpty();
    const bool turned = m_nDirection == 1;
    int x = start.x, y = start.y;
    for (int i = 0; i < requested && i < kMaxBoxes; ++i) {
        const int w = i < 3 ? m_w1 : m_w2, h = i < 3 ? m_h1 : m_h2;
        const int advance = (i < 2 ? m_gap1 : i == 2 ? m_groupGap : m_gap2);
        if (turned) {
            // Right and bottom are the last unit inside the box: at x = 100 a width of 57 ends at
            // 156, and with a gap of 13 the next box starts at 170. Turned boxes swap width and
            // height and advance downwards.
            m_boxes[i].SetRect(x, y, x + h - 1, y + w - 1);
            y += w + advance;
        } else {
            m_boxes[i].SetRect(x, y, x + w - 1, y + h - 1);
            x += w + advance;
        }
    }
    if (count.twoRows) {
        for (int i = 5; i < 7; ++i) {
            // Places 6 and 7 copy boxes 3 and 4 and move by exactly one box height, so the two
            // rows touch without a gap.
            m_boxes[i] = m_boxes[i - 2];
            if (turned)
                m_boxes[i].OffsetRect(-m_h2, 0);
            else
                m_boxes[i].OffsetRect(0, m_h2);
        }
    }

    CRect all;
    all.SetRectEmpty();
    for (const CRect& box : m_boxes) {
        if (box.IsRectEmpty()) continue;
        if (all.IsRectEmpty())
            all = box;
        else
            all.UnionRect(&all, &box);
    }
    if (all.IsRectEmpty()) return bounds;
    all.InflateRect(fw, fw);
    return all;
}

// With seven places "123-4567" splits into "123" and, past the separator, "4567"; the result is
// "1234567" in box style and "123-4567" otherwise. With five places it is cut to "123-45".
CString CZipBoxes::NormalizeCode(const CString& text, Count count, int paperKind, bool shiftJisFont,
                                 CString& prefix) const {
    const QString s = StringToHan(text).q();
    qsizetype first = 0;
    while (first < s.size() && !IsDigit(s[first]))
        ++first;
    // The cut below counts Shift-JIS bytes, so the prefix's bytes are added to the limit;
    // otherwise a long prefix would cost digits.
    const int firstByte = Cp932::Length(s.left(first));

    // The first three places, then the rest without the separator, cut to the boxes.
    const CString three = Cp932::LeftBytes(CString(s.mid(first)), 3);
    qsizetype rest = first + three.GetLength();
    while (rest < s.size() && !IsDigit(s[rest]))
        ++rest;
    const CString rebuilt = Cp932::LeftBytes(CString(s.left(first)) + three + CString(s.mid(rest)),
                                             firstByte + count.count);

    QString code;
    int digits = 0;
    for (QChar c : rebuilt.q()) {
        if (!IsDigit(c)) continue;
        if (digits == 3 && !m_bBoxStyle) code += u'-';
        code += c;
        ++digits;
    }
    prefix = CString(s.left(first));
    if (prefix.IsEmpty() && (paperKind == 7 || paperKind == 8) && !code.isEmpty())
        prefix = CString(u"〒");
    CString result(code);
    if (shiftJisFont) result = StringToZen(result);
    return result;
}
