/*
 * Turns a postal code and an address into the bars of the customer barcode and draws them.
 * CodesForCard takes the digits of the postal code, adds the block and house number from
 * ExtractAddressNumber and has BuildCodes produce start, data, check and stop codes. DrawBars
 * splits these into bar types with BarTypes, places each bar with PlaceBar and fills it in device
 * pixels. Lengths follow from the point size: the pitch is 0.12 mm a point and a full bar 0.36 mm
 * a point.
 */
#include "layout/ZipBarCode.h"

#include "layout/AddressSplit.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/kst/StringFuncs.h"
#include "postal/AddressParse.h"

#include <QString>
#include <cmath>

namespace {

// Each decimal digit of a code is the type of one bar, in order: 144 is a bar of type 1 followed
// by two of type 4.
const WORD kDigitCodes[10] = {144, 114, 132, 312, 123, 141, 321, 213, 231, 411};
// Check values 10 to 18: the hyphen, then the control codes CC1 to CC8.
const WORD kCheckCodes[19] = {144, 114, 132, 312, 123, 141, 321, 213, 231, 411,
                              414, 324, 342, 234, 432, 243, 423, 441, 111};

bool IsKanjiNumber(QChar c) {
    return QStringView(u"〇一二三四五六七八九十百千").contains(c);
}

// A kanji number read as a value when one of these follows it.
bool EndsKanjiNumber(const QString& s, qsizetype at) {
    if (at >= s.size()) return false;
    const QChar c = s[at];
    // The last of these words has two characters, hence the comparison of a pair; near the end of
    // the text mid returns less and does not match.
    return c == u'丁' || c == u'番' || c == u'号' || c == u'線' || c == u'ﾉ' ||
           QStringView(s).mid(at, 2) == u"地割";
}

bool IsLetter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

int Round(double v) {
    return int(std::lround(v));
}

// Bar width in millimetres.
double BarWidthMm(int points, int barWidth) {
    switch (barWidth) {
    case CZipBarCode::widthThin:
        return points * 0.055;
    case CZipBarCode::widthThick:
        return points * 0.065;
    default:
        return points * 0.06;
    }
}

} // namespace

CString CZipBarCode::ExtractAddressNumber(const CString& address) {
    // An address with a post-office box yields the box number alone, whatever stands before it:
    // "私書箱 １２号" gives 12.
    const int box = address.Find(CString(u"私書箱"));
    if (box >= 0) {
        CString rest = address.Mid(box + 3);
        rest.TrimLeft();
        rest = StringToHan(rest);
        const QString& r = rest.q();
        qsizetype i = 0;
        while (i < r.size() && (r[i] == u' ' || r[i] == u'\t'))
            ++i;
        long long value = 0;
        // The bound on the value stops the reading after nine significant digits, far from an
        // overflow.
        for (; i < r.size() && r[i] >= u'0' && r[i] <= u'9' && value < 100000000; ++i)
            value = value * 10 + (r[i].unicode() - u'0');
        return CString(QString::number(value));
    }

    CString parts[6];
    SplitAddressPieces(StringToZen(address), parts);
    CString joined = StringToHan(parts[4] + parts[5]);
    // IsLetter knows capitals only, so small letters would otherwise become separators.
    joined.MakeUpper();
    const QString& s = joined.q();

    // Kanji numbers before a block word become digits; every other double-byte
    // character and every sign a separator.
    QString t;
    t.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (Cp932::IsFullWidth(c.unicode())) {
            qsizetype j = i;
            while (j < s.size() && IsKanjiNumber(s[j]))
                ++j;
            // A kanji number without such a word after it is taken as part of a name and falls
            // through to the separator. In "三丁目" the first character becomes 3 and the other two
            // become separators.
            if (j > i && EndsKanjiNumber(s, j)) {
                t += QString::number(KanjiNumToInt(CString(s.mid(i, j - i))));
                i = j;
                continue;
            }
            t += u'-';
        } else if (c == u'&' || c == u'.' || c == u'/' || c == u'･') {
        } else if (c >= u'0' && c <= u'9') {
            t += c;
        } else if (IsLetter(c)) {
            const bool afterDigit = !t.isEmpty() && t.back() >= u'0' && t.back() <= u'9';
            // An F after a digit marks a floor and separates: "10F2" becomes "10-2". Elsewhere F
            // is kept like another letter.
            t += (c == u'F' && afterDigit) ? QChar(u'-') : c;
        } else {
            t += u'-';
        }
        ++i;
    }

    // Words of two or more letters are separators; then runs of separators become
    // one, none at the ends.
    QString w;
    w.reserve(t.size());
    for (qsizetype i = 0; i < t.size();) {
        qsizetype j = i;
        while (j < t.size() && IsLetter(t[j]))
            ++j;
        if (j - i >= 2) {
            w += u'-';
            i = j;
        } else {
            w += t[i++];
        }
    }
    QString u;
    u.reserve(w.size());
    // A separator is kept only after a character that is not one, which removes leading and
    // repeated ones; a single one can remain at the end and is cut below. "3--20-B-501" becomes
    // "3-20-B-501".
    for (QChar c : w)
        if (c != u'-' || (!u.isEmpty() && u.back() != u'-')) u += c;
    if (u.endsWith(u'-')) u.chop(1);

    // A single letter joins its neighbours.
    QString v;
    v.reserve(u.size());
    // Looks at the neighbours in u, not in the result, so the separators on both sides of a letter
    // go: "3-20-B-501" becomes "3-20B501".
    for (qsizetype i = 0; i < u.size(); ++i) {
        if (u[i] == u'-' &&
            ((i > 0 && IsLetter(u[i - 1])) || (i + 1 < u.size() && IsLetter(u[i + 1]))))
            continue;
        v += u[i];
    }
    return CString(v);
}

std::vector<WORD> CZipBarCode::BuildCodes(const CString& text) {
    std::vector<WORD> data;
    // One place more than needed, since a letter in the last position adds two codes.
    data.reserve(kDataCodes + 1);
    for (QChar c : text.q()) {
        if (c >= u'0' && c <= u'9') {
            data.push_back(kDigitCodes[c.unicode() - u'0']);
        } else if (c == u'-' || c == u'ｰ') {
            data.push_back(codeHyphen);
        } else if (IsLetter(c)) {
            // A letter takes two codes, a control code for its group of ten and a digit within the
            // group: B gives CC1 and 1, K gives CC2 and 0, Z gives CC3 and 5. Characters of other
            // kinds are skipped.
            const int n = c.unicode() - u'A';
            data.push_back(n < 10 ? codeCC1 : n < 20 ? codeCC2 : codeCC3);
            data.push_back(kDigitCodes[n % 10]);
        }
        if (int(data.size()) >= kDataCodes) break;
    }
    // Cuts the second code of a letter that began in the last place, leaving its control code
    // there; shorter data is then filled up with CC4 to the fixed length.
    data.resize(std::min<size_t>(data.size(), kDataCodes));
    while (int(data.size()) < kDataCodes)
        data.push_back(codeCC4);

    int sum = 0;
    for (WORD code : data)
        sum += CheckValue(code);
    // Makes the sum including the check value a multiple of 19. A sum of 50 leaves 12, so the
    // check value is 7; the outer remainder turns 19 into 0 when nothing is left over.
    const int check = (19 - sum % 19) % 19;

    std::vector<WORD> codes;
    codes.reserve(kDataCodes + 3);
    codes.push_back(codeStart);
    codes.insert(codes.end(), data.begin(), data.end());
    codes.push_back(kCheckCodes[check]);
    codes.push_back(codeStop);
    return codes;
}

std::vector<WORD> CZipBarCode::CodesForCard(const CString& postalCode, const CString& address) {
    QString digits;
    const CString half = StringToHan(postalCode);
    for (QChar c : half.q())
        if (c >= u'0' && c <= u'9') digits += c;
    // An empty result means no barcode, and DrawBars then draws nothing. It is given for anything
    // but seven digits and for a code that ends in 00.
    if (digits.size() != 7 || digits.endsWith(u"00")) return {};
    return BuildCodes(CString(digits) + ExtractAddressNumber(address));
}

std::vector<int> CZipBarCode::BarTypes(const std::vector<WORD>& codes) {
    std::vector<int> bars;
    bars.reserve(kBarCount);
    for (WORD code : codes) {
        // A code below 100 has two bars only; a zero pushed for the missing one would shift the
        // bars after it.
        if (code >= 100) bars.push_back(code / 100);
        bars.push_back(code / 10 % 10);
        bars.push_back(code % 10);
    }
    return bars;
}

int CZipBarCode::CheckValue(WORD code) {
    for (int i = 0; i < 19; ++i)
        if (kCheckCodes[i] == code) return i;
    return -1;
}

// Returns tenths of a millimetre: 10 points give a height of 36.
CSize CZipBarCode::GetBarcodeSize(int points, int barWidth) {
    const double w = BarWidthMm(points, barWidth);
    const double p = points * 0.12;
    return CSize(Round((63 * p - p - w + 4 * p) * 10), Round(points * 0.36 * 10));
}

CZipBarCode::Bar CZipBarCode::PlaceBar(int index, int type, int points, int barWidth, int dpi) {
    // Full bars are three thirds high. Upper bars fill the top two thirds, lower bars the bottom
    // two, timing bars the middle one: at 10 points a timing bar starts at 1.2 mm and is 1.2 mm
    // long.
    double offset = 0, length = points * 0.36;
    switch (type) {
    case barUpper:
        length = points * 0.24;
        break;
    case barLower:
        offset = points * 0.12, length = points * 0.24;
        break;
    case barTiming:
        offset = points * 0.12, length = points * 0.12;
        break;
    default:
        break;
    }
    const double w = BarWidthMm(points, barWidth);
    const double p = points * 0.12;
    // Without a resolution the result is in tenths of a millimetre, otherwise in pixels. The
    // position is rounded from index times pitch, so rounding errors do not add up along the
    // symbol.
    if (dpi <= 0)
        return Bar{Round(index * p * 10), Round(offset * 10), Round(length * 10), Round(w * 10)};

    const double px = dpi / 25.4;
    Bar bar{Round(index * p * px), Round(offset * px), Round(length * px), Round(w * px)};
    if (dpi <= 200) {
        // Coarse printers: every bar of one width and the pitch a whole number of
        // pixels, the symbol centred on its nominal extent.
        bar.width = Round(points * 0.06 * px) + (barWidth == widthThin    ? -1
                                                 : barWidth == widthThick ? 1
                                                                          : 0);
        if (bar.width < 1) bar.width = 1;
        // At 200 dpi and 10 points the pitch of 9.45 pixels becomes 9 and the normal width 5. What
        // the rounded span lacks is split between both ends; when the pitch was rounded up, the
        // first positions can be negative.
        const int pitch = Round(p * px);
        const int span = (kBarCount - 1) * pitch + bar.width;
        const double nominal = ((kBarCount - 1) * p + w) * px;
        bar.position = pitch * index + int(std::floor((nominal - span) / 2 + 0.5));
    }
    return bar;
}

void CZipBarCode::DrawBars(CDC* pDC, const CRect& stroke, const std::vector<WORD>& codes,
                           int points, int barWidth) {
    if (codes.empty()) return;
    // A stroke higher than wide gets the symbol turned: it runs upwards from the bottom, with the
    // tops of the bars to the left. The margin of 20 units is 2 mm.
    const bool across = stroke.Width() > stroke.Height();
    const CPoint origin(stroke.left + 20, across ? stroke.top + 20 : stroke.bottom - 20);
    const bool printing = pDC->IsPrinting();
    const int dpi = printing ? pDC->GetDeviceCaps(across ? LOGPIXELSX : LOGPIXELSY) : 0;
    const std::vector<int> types = BarTypes(codes);

    std::vector<CRect> rects;
    rects.reserve(types.size());
    // When printing, only the origin is converted, since PlaceBar already answers in pixels; on
    // the screen each rectangle is converted as a whole.
    CPoint o = printing ? pDC->LPtoDP(origin) : origin;
    for (int i = 0; i < int(types.size()); ++i) {
        const Bar b = PlaceBar(i, types[size_t(i)], points, barWidth, dpi);
        CRect r = across ? CRect(o.x + b.position, o.y + b.offset, o.x + b.position + b.width,
                                 o.y + b.offset + b.length)
                         : CRect(o.x + b.offset, o.y - b.position - b.width,
                                 o.x + b.offset + b.length, o.y - b.position);
        if (!printing) {
            pDC->LPtoDP(&r);
            // The mapping may reverse an axis, which would leave top and bottom exchanged.
            r.NormalizeRect();
        }
        rects.push_back(r);
    }

    // Device pixels addressed directly, so that no mapping moves a bar off its pixel.
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    for (const CRect& r : rects)
        pDC->FillSolidRect(&r, RGB(0, 0, 0));
    pDC->RestoreDC(saved);
}
