/*
 * Orders two strings, or searches for one in the other, in the way chosen at construction. Text
 * order compares byte keys built from code-page-932 codes; numbers and dates compare by value when
 * both sides parse. SetRight stores the right side and its folded form, so it must come before Cmp
 * and FindIndex, while Compare takes both sides as arguments. Direction -1 reverses an order, and
 * 3 makes a search run backwards.
 */
#include "platform/kst/Compare.h"

#include "platform/core/Cp932.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kst/StringFuncs.h"
#include "platform/kst/Value.h"

#include <cstring>

namespace {

int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Bytes compare as unsigned, so double-byte characters sort after ASCII. When one key begins the
// other, the shorter comes first.
int CompareBytes(const QByteArray& a, const QByteArray& b) {
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    if (c) return Sign(c);
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Writes the sort bytes of one character at p (three at most); returns the end.
char* PutJis(char* p, char16_t ch, BOOL bCase) {
    if (!bCase && ch >= u'A' && ch <= u'Z') ch = char16_t(ch + 32);
    if (!bCase && ch >= 0xFF21 && ch <= 0xFF3A) ch = char16_t(ch + 32);
    const unsigned code = ch < 0x80 ? ch : Cp932::CharToCode(ch);
    // A character without a code gets 0xFF, above the lead bytes of code page 932, then its UTF-16
    // unit, high byte first, so it sorts behind the double-byte characters.
    if (code == 0 && ch != 0) {
        *p++ = char(0xFF);
        *p++ = char(ch >> 8);
        *p++ = char(ch & 0xFF);
    } else if (code < 0x100) {
        *p++ = char(code);
    } else {
        *p++ = char(code >> 8);
        *p++ = char(code & 0xFF);
    }
    return p;
}

QString Fold(const CString& text, int way, BOOL bCase) {
    QString s = (way == CCompare::wayFindWidth ? StringToHan(text) : text).q();
    return bCase ? s : s.toLower();
}

} // namespace

CCompare::CCompare(int nWay, int nDirection, BOOL bCase, int)
    : m_nWay(nWay), m_nDirection(nDirection), m_bCase(bCase) {}

void CCompare::SetRight(const CString& right) {
    m_right = right;
    m_rightFolded = CString(Fold(right, m_nWay, m_bCase));
}

QByteArray CCompare::JisKey(const CString& text, BOOL bCase) {
    return JisKey(QStringView(text.q()), bCase);
}

QByteArray CCompare::JisKey(QStringView text, BOOL bCase) {
    // PutJis writes at most three bytes per UTF-16 unit, so the buffer cannot overflow; the unused
    // rest is cut off below.
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    char* end = out.data();
    for (QChar c : text)
        end = PutJis(end, c.unicode(), bCase);
    out.truncate(end - out.constData());
    return out;
}

QByteArray CCompare::KanaKey(const CString& text) {
    // Readings in any script sort together: hiragana become katakana, then
    // everything half-width, then code-page-932 byte order.
    QString s = text.q();
    // The offset turns U+3042 into U+30A2, for example.
    for (QChar& c : s)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) c = QChar(char16_t(c.unicode() + 0x60));
    return JisKey(StringToHan(CString(s)), FALSE);
}

int CCompare::Compare(const CString& left, const CString& right) const {
    int r = 0;
    switch (m_nWay) {
    case wayNumber: {
        double a, b;
        // If either side is not a number, both are compared as text.
        if (CValue::StrToVal(left, a) && CValue::StrToVal(right, b))
            r = a < b ? -1 : a > b ? 1 : 0;
        else
            r = CompareBytes(JisKey(left, m_bCase), JisKey(right, m_bCase));
        break;
    }
    case wayDate: {
        int ay, am, ad, by, bm, bd;
        if (GetDateFromStr(left, ay, am, ad, 2) && GetDateFromStr(right, by, bm, bd, 2)) {
            // Packed so that year, then month, then day decides: 2024, 3, 5 becomes 20240305.
            const long a = ay * 10000L + am * 100 + ad, b = by * 10000L + bm * 100 + bd;
            r = a < b ? -1 : a > b ? 1 : 0;
        } else {
            r = CompareBytes(JisKey(left, m_bCase), JisKey(right, m_bCase));
        }
        break;
    }
    case wayKana:
        r = CompareBytes(KanaKey(left), KanaKey(right));
        break;
    case wayExact:
        // Compares UTF-16 units; m_bCase has no effect here.
        r = Sign(QString::compare(left.q(), right.q()));
        break;
    default:
        r = CompareBytes(JisKey(left, m_bCase), JisKey(right, m_bCase));
        break;
    }
    return m_nDirection == -1 ? -r : r;
}

int CCompare::FindIndex(const CString& left, int nFrom) const {
    const QString text = Fold(left, m_nWay, m_bCase);
    const QString& pat = m_rightFolded.q();
    if (pat.isEmpty()) return -1;
    if (m_nDirection == 3) {
        const qsizetype from = nFrom < 0 ? text.size() : nFrom;
        // Occurrences must end at or before the start position.
        const qsizetype start = from - pat.size();
        // lastIndexOf would count a negative start from the end of the text. Searching "abcabc"
        // for "abc" with nFrom 5 gives start 2 and finds 0, since the match at 3 ends too late.
        if (start < 0) return -1;
        return int(text.lastIndexOf(pat, start));
    }
    return int(text.indexOf(pat, std::max(0, nFrom)));
}

int CCompare::Cmp(const CString& left) const {
    if (m_nWay == wayFind || m_nWay == wayFindWidth) {
        const int index = FindIndex(left, m_nDirection == 3 ? -1 : 0);
        if (index < 0) return -1;
        // The index counts in the folded text, so the byte offset is taken there too. For a
        // search, 0 means a match at the very start, not equality.
        const CString text(Fold(left, m_nWay, m_bCase));
        return Cp932::IndexToByteOffset(text, index);
    }
    return Compare(left, m_right);
}
