/*
 * Derives postal codes, company readings and honorifics from the texts passed in, without keeping
 * any state. Readings are handled in half-width form, which is also how the legal forms are spelt
 * here. The two honorific functions apply similar rules but differ when the person's name is
 * missing.
 */
#include "address/CardConvert.h"

#include "platform/kst/StringFuncs.h"

#include <array>

namespace CardConvert {

namespace {

bool IsDigit(QChar c) {
    // QChar::isDigit accepts any Unicode decimal digit, so full-width digits count too.
    return c.isDigit();
}

constexpr std::array<const char16_t*, 15> kLegalForms = {
    u"ｶﾌﾞｼｷｶﾞｲｼｬ", u"ｶﾌﾞｼｷｶｲｼｬ",  u"ﾕｳｹﾞﾝｶﾞｲｼｬ", u"ﾕｳｹﾞﾝｶｲｼｬ",   u"ｺﾞｳｼｶﾞｲｼｬ",
    u"ｺﾞｳｼｶｲｼｬ",   u"ｺﾞｳﾒｲｶﾞｲｼｬ", u"ｺﾞｳﾒｲｶｲｼｬ",  u"ｻﾞｲﾀﾞﾝﾎｳｼﾞﾝ", u"ｼｬﾀﾞﾝﾎｳｼﾞﾝ",
    u"ｶﾞｯｺｳﾎｳｼﾞﾝ", u"ｲﾘｮｳﾎｳｼﾞﾝ",  u"ｿｳｺﾞｶﾞｲｼｬ",  u"ｿｳｺﾞｶｲｼｬ",    u"ｼｭｳｷｮｳﾎｳｼﾞﾝ",
};

constexpr std::array<int, 6> kHonorifics = {3, 7, 9, 11, 13, 15};

} // namespace

// "123-4567" gives "123-45" with bFiveDigit and "123" without; "1234567" gives "12345" or "123". A
// text without digits comes back whole.
CString KeepOldZip(const CString& code, BOOL bFiveDigit) {
    const QString& s = code.q();
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && !IsDigit(s[i]))
        ++i;
    int digits = 0;
    while (i < n && IsDigit(s[i]) && digits < 3)
        ++i, ++digits;
    if (digits == 0) return CString(s.left(i));
    // A run longer than three digits ends the 3-digit part inside it.
    if (bFiveDigit) {
        qsizetype j = i;
        while (j < n && !IsDigit(s[j]))
            ++j;
        int more = 0;
        while (j < n && IsDigit(s[j]) && more < 2)
            ++j, ++more;
        // Separators are kept only when a digit follows them: "123-" gives "123".
        if (more > 0) i = j;
    }
    return CString(s.left(i));
}

CString ReadingFromCompany(const CString& company) {
    // Narrowing first lets full-width katakana pass the range test below; kanji and spaces are
    // dropped.
    const QString han = StringToHan(company).q();
    QString out;
    for (QChar c : han) {
        const char16_t u = c.unicode();
        const bool kana = u >= 0xFF61 && u <= 0xFF9F; // half-width katakana and punctuation
        const bool latin = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        const bool digit = u >= '0' && u <= '9';
        if (kana || latin || digit || u == '-') out += c;
    }
    return CString(out);
}

CString StripLegalForm(const CString& reading) {
    if (reading.IsEmpty()) return reading;
    QString s = reading.q();
    // The table's order decides which word is cut, not its position in the reading.
    for (const char16_t* word : kLegalForms) {
        const QString w = QString::fromUtf16(word);
        const qsizetype at = s.indexOf(w);
        if (at >= 0) {
            s.remove(at, w.size());
            return CString(s);
        }
    }
    return reading;
}

BOOL IsHonorificItem(int nItem) {
    for (int h : kHonorifics)
        if (h == nItem) return TRUE;
    return FALSE;
}

int NameItemOf(int nHonorificItem) {
    // Item 3 belongs to item 2, and each later honorific follows its name directly: 7 gives 6.
    return nHonorificItem == 3 ? 2 : nHonorificItem - 1;
}

CString DisplayHonorific(int nItem, const HonorificContext& c, const CString& defaultHonorific) {
    // A lone "*" means that no honorific is wanted, not even the default.
    if (c.stored.q() == QLatin1Char('*')) return CString();
    if (!c.stored.IsEmpty()) {
        // Item 3 shows its stored text without a name; the joint persons need one.
        if (nItem == 3 || !c.name.IsEmpty()) return c.stored;
        return CString();
    }
    // An empty default also suppresses 御中, which ExportHonorific does not do.
    if (defaultHonorific.IsEmpty()) return CString();
    if (nItem == 3) {
        // A position alone counts as a person: it gets the default, while a company alone gets 御中.
        if (c.name.IsEmpty() && c.position.IsEmpty())
            return c.company.IsEmpty() && c.department.IsEmpty() ? CString() : CString("御中");
        return defaultHonorific;
    }
    return c.name.IsEmpty() ? CString() : defaultHonorific;
}

CString ExportHonorific(int nItem, const HonorificContext& c, const CString& defaultHonorific) {
    if (c.stored.q() == QLatin1Char('*')) return CString();
    // A stored text goes out even without a name. The position is not consulted either, so a
    // company with only a position gets 御中 here but the default in DisplayHonorific.
    if (!c.stored.IsEmpty()) return c.stored;
    if (!c.name.IsEmpty()) return defaultHonorific;
    if (nItem == 3 && (!c.company.IsEmpty() || !c.department.IsEmpty())) return CString("御中");
    return CString();
}

} // namespace CardConvert
