/*
 * Turns an extraction condition into a stored record and back, and decides card by card whether
 * the condition holds. The CExtractTest constructor does the work that is the same for all cards:
 * it picks the comparison way, direction and expected results, builds the comparers, and reads the
 * typed data once as date keys or folded text. IsExtracted then fetches the card's item from the
 * document and hands it to MatchText, MatchDate or IsMatch according to the category. Negation is
 * applied last, so the early returns before it reject a card whether the condition is negated or
 * not.
 */
#include "address/ExtractCondition.h"

#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kst/StringFuncs.h"
#include "platform/store/KstDBRecord.h"

#include <algorithm>

namespace {
// Must stay equal to the initial value of m_nExpected2: the constructor builds the second comparer
// when that member has been changed from it. It lies outside the expected results -1, 0 and 1.
constexpr int kNone = -100;
constexpr const char* kDefaultLayout = "ﾃﾞﾌｫﾙﾄ";

// A date's key for ordering, its absent parts as the condition counts them.
long DateKey(int y, int m, int d, const int parts[3]) {
    // The parts array describes data 1 and is applied to card and data alike, so a part that data
    // 1 lacks cannot decide the order. With parts {0, 5, 1}, both 1980/5/1 and 2001/5/1 become 0 +
    // 500 + 1 = 501 and count as equal.
    if (parts[0] <= 0) y = 0;
    if (parts[1] <= 0) m = 1;
    if (parts[2] <= 0) d = 1;
    return y * 10000L + m * 100 + d;
}
// A date as the card form writes it, four digits and the month and day after
// slashes, read without the general parser, which a whole book's dates make
// costly; FALSE for anything else, which goes to the parser.
bool QuickDate(QStringView s, int& y, int& m, int& d) {
    int parts[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int k = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            parts[k] = parts[k] * 10 + (u - u'0');
            // The limit of four digits a part also keeps the sum far from overflowing an int.
            if (++digits[k] > 4) return false;
        } else if (u == u'/' && k < 2 && digits[k] > 0) {
            ++k;
        } else {
            return false;
        }
    }
    // Both slashes and a four-digit year are required: 1980/5/1 passes, 80/5/1 and 1980/5 go to
    // the parser. The month needs no test for zero digits, since a slash is accepted only after a
    // digit.
    if (k != 2 || digits[0] != 4 || digits[1] > 2 || digits[2] > 2 || digits[2] == 0) return false;
    // Days that every month has; the parser checks the rest.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 28) return false;
    y = parts[0];
    m = parts[1];
    d = parts[2];
    return true;
}
} // namespace

void ExtractCondition::ToRecord(CKstDBRecord& r) const {
    // A record may arrive with fewer attributes than the layout has, so it is grown first and then
    // cleared, which leaves no value of an earlier condition in the attributes that this category
    // does not write.
    while (r.GetAttrCount() < attrCount)
        r.SetAttr(r.GetAttrCount(), 0);
    for (int i = 0; i < attrCount; ++i)
        r.SetAttr(i, 0);
    r.SetAttr(0, WORD(category));
    // The item is stored as its ID, not as its number; FromRecord converts it back.
    r.SetAttr(1, WORD(CKstAddrDB::ItemNoToID(item)));
    if (category == catHistory) {
        r.SetAttr(2, WORD(historyColumn));
        r.SetAttr(3, WORD(direction));
    }
    // The range runs up to catHistory because a history condition keeps the mark it looks for in
    // the comparison.
    if (category >= catText && category <= catHistory) r.SetAttr(4, WORD(comparison));
    if (category == catDate) r.SetAttr(6, zodiac ? 1 : 0);
    r.SetAttr(7, WORD(scope));
    r.SetAttr(8, WORD(negate));
    const bool texts = category >= catText && category <= catNumber;
    r.SetField(0, texts ? data1 : CString());
    r.SetField(1, texts && category != catText ? data2 : CString());
}

// Only the attributes that belong to the category are read; the other members keep their defaults.
// The comparison is taken as stored, and its users map a value outside their tables to a default.
ExtractCondition ExtractCondition::FromRecord(const CKstDBRecord& r) {
    ExtractCondition c;
    c.category = r.GetAttr(0);
    c.item = CKstAddrDB::ItemIDToNo(r.GetAttr(1));
    if (c.category >= catText && c.category <= catNumber) {
        c.comparison = r.GetAttr(4);
        c.data1 = r.GetField(0);
        c.data2 = r.GetField(1);
    }
    if (c.category == catDate) c.zodiac = r.GetAttr(6) != 0;
    if (c.category == catHistory) {
        c.comparison = r.GetAttr(4);
        c.historyColumn = r.GetAttr(2);
        c.direction = r.GetAttr(3);
    }
    c.scope = r.GetAttr(7);
    c.negate = r.GetAttr(8);
    return c;
}

// ---------------------------------------------------------------- the card test

CExtractTest::CExtractTest(const ExtractCondition& c) : m_c(c) {
    m_yearEnd = ThisYearEnd();
    switch (c.category) {
    case ExtractCondition::catText: {
        // Indexed by the comparison: equal, contains, begins, ends. The last two share one way and
        // differ in the direction, where 3 means that the end of the text counts.
        static const int ways[4][2] = {{CCompare::wayJis, 1},
                                       {CCompare::wayFind, 2},
                                       {CCompare::wayFindWidth, 2},
                                       {CCompare::wayFindWidth, 3}};
        const int k = c.comparison >= 0 && c.comparison < 4 ? c.comparison : 0;
        m_nWay = ways[k][0];
        m_nDir = ways[k][1];
        m_nExpected1 = 0;
        break;
    }
    case ExtractCondition::catDate:
    case ExtractCondition::catNumber: {
        m_nWay = c.category == ExtractCondition::catDate ? CCompare::wayDate : CCompare::wayNumber;
        m_nDir = 1;
        // Indexed by the comparison: equal, up to, from, between. The tests also accept 0, so
        // limits are inclusive. Between needs two verdicts: for 2001/1/1 to 2001/12/31 the card
        // key 20010615 gives 1 against 20010101 and -1 against 20011231.
        static const int expected[4] = {0, -1, 1, 1};
        m_nExpected1 = expected[c.comparison >= 0 && c.comparison < 4 ? c.comparison : 0];
        if (c.comparison == ExtractCondition::cmpBetween) m_nExpected2 = -1;
        break;
    }
    default:
        break;
    }
    // The zodiac check works on an age and needs no comparer, so both pointers stay null for it;
    // IsExtracted handles it before it looks at m_first.
    const bool texts = c.category >= ExtractCondition::catText &&
                       c.category <= ExtractCondition::catNumber && !c.zodiac;
    if (texts) {
        m_first = std::make_unique<CCompare>(m_nWay, m_nDir, FALSE, 0);
        m_first->SetRight(c.data1);
        if (m_nExpected2 != kNone) {
            m_second = std::make_unique<CCompare>(m_nWay, m_nDir, FALSE, 0);
            m_second->SetRight(c.data2);
        }
    }
    if (c.category == ExtractCondition::catDate) {
        // This must come before the loop below, which builds both keys with the parts found in
        // data 1.
        m_bDate1 = GetDateFromStr(c.data1, m_parts[0], m_parts[1], m_parts[2], 2);
        if (c.zodiac) m_zodiacAt = ZodiacReference(c.data1);
        const CString* data[2] = {&c.data1, &c.data2};
        for (int i = 0; i < 2; ++i) {
            int y = 0, m = 0, d = 0;
            m_bRightDate[i] = GetDateFromStr(*data[i], y, m, d, 2);
            if (m_bRightDate[i]) m_rightKey[i] = DateKey(y, m, d, m_parts);
        }
    }
    // Begins and ends ignore the width of characters, so their data is folded to half width;
    // contains ignores the letter case alone. MatchText must fold the card's text in the same way.
    if (c.category == ExtractCondition::catText) {
        const CString data = m_nWay == CCompare::wayFindWidth ? StringToHan(c.data1) : c.data1;
        m_folded = data.q().toLower();
    }
}

CExtractTest::~CExtractTest() = default;

CString CExtractTest::ThisYearEnd() {
    int y = 0, m = 0, d = 0;
    GetDateFromStr(GetDateOfToday(), y, m, d, 1);
    CString s;
    s.Format("%d/12/31", y);
    return s;
}

// Zero stands for blank as well as unreadable text, so a caller that treats the two differently
// has to test for emptiness itself.
int CExtractTest::YearOf(const CString& data1) {
    CString trimmed = data1;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return 0;
    // A year alone, as typed into the zodiac check.
    bool digits = trimmed.GetLength() <= 4;
    for (int i = 0; i < trimmed.GetLength() && digits; ++i)
        digits = trimmed[i] >= '0' && trimmed[i] <= '9';
    if (digits) return trimmed.q().toInt();
    int y = 0, m = 0, d = 0;
    return GetDateFromStr(trimmed, y, m, d, 2) && y > 0 ? y : 0;
}

CString CExtractTest::ZodiacReference(const CString& data1) {
    const int y = YearOf(data1);
    if (y <= 0) return ThisYearEnd();
    // The age reached within the year: counted at the year's last day.
    CString s;
    s.Format("%d/12/31", y);
    return s;
}

// The condition numbers its marks differently from the history data: set 0 becomes 1, none 1
// becomes 0, mourning 2 stays 2. An unknown mark is looked for as none.
int CExtractTest::MarkCode(int nMark) {
    switch (nMark) {
    case ExtractCondition::markSet:
        return 1;
    case ExtractCondition::markMourning:
        return 2;
    default:
        return 0;
    }
}

BOOL CExtractTest::IsMatch(const CString& cardText, const CCompare& comparer, const CString& right,
                           int nExpected) const {
    if (m_nWay == CCompare::wayDate) {
        int y = 0, m = 0, d = 0, ry = 0, rm = 0, rd = 0;
        // When either side does not read as a date, control falls through to the comparer below.
        if (GetDateFromStr(cardText, y, m, d, 2) && GetDateFromStr(right, ry, rm, rd, 2)) {
            // Only the parts the condition names count: 5/1 is the first of May
            // of any year.
            const long a = DateKey(y, m, d, m_parts), b = DateKey(ry, rm, rd, m_parts);
            const int r = a < b ? -1 : a > b ? 1 : 0;
            return r == nExpected || r == 0;
        }
    }
    const int r = comparer.Cmp(cardText);
    if (m_nWay == CCompare::wayFindWidth && m_nDir == 2) return r == 0;
    if (m_nWay == CCompare::wayFindWidth && m_nDir == 3) {
        // Not found has to be ruled out first: for a card one byte shorter than the data, the
        // difference below is also -1 and would pass as a match. Otherwise a card of 10 bytes ends
        // with data of 4 when the offset is 6.
        if (r == -1) return FALSE;
        // The offset counts bytes of the half-width text: the lengths too.
        const int card = Cp932::Length(StringToHan(cardText));
        const int data = Cp932::Length(StringToHan(right));
        return r == card - data;
    }
    if (m_nWay == CCompare::wayFind) return r >= 0;
    return r == nExpected || r == 0;
}

BOOL CExtractTest::MatchText(const CString& cardText) const {
    if (m_nWay == CCompare::wayJis) return m_first->Cmp(cardText) == 0;
    // Contains, begins and ends search the folded text for the folded data;
    // both sides in one form, so that offsets and lengths agree.
    if (m_folded.isEmpty()) return FALSE;
    CString form = cardText;
    if (m_nWay == CCompare::wayFindWidth) {
        // No character becomes less than one in the half-width form: as many
        // characters as the data has, from the end that counts, are enough.
        const QString& q = cardText.q();
        const qsizetype n = m_folded.size();
        QStringView part(q);
        if (part.size() > n) part = m_nDir == 3 ? part.right(n) : part.left(n);
        // ASCII and ideographs are their own half-width form (ASCII lowered):
        // compared in place, as most addresses and names are.
        const bool plain = std::all_of(part.begin(), part.end(), [](QChar c) {
            return c.unicode() < 0x80 || (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF);
        });
        if (plain) {
            // Plain text keeps its length when folded, so a short part cannot match. Other text
            // gets no such test, because a voiced full-width kana can become two half-width
            // characters.
            if (part.size() < n) return FALSE;
            for (qsizetype i = 0; i < n; ++i)
                if (part.at(i).toLower() != m_folded.at(i)) return FALSE;
            return TRUE;
        }
        form = StringToHan(CString(part.toString()));
    }
    const QString text = form.q().toLower();
    if (m_nWay == CCompare::wayFind) return text.contains(m_folded);
    return m_nDir == 3 ? text.endsWith(m_folded) : text.startsWith(m_folded);
}

BOOL CExtractTest::MatchDate(const CString& cardText) const {
    int y = 0, m = 0, d = 0;
    // The card's date is read once and its key serves both limits.
    const BOOL date = QuickDate(cardText.q(), y, m, d) || GetDateFromStr(cardText, y, m, d, 2);
    const long key = date ? DateKey(y, m, d, m_parts) : 0;
    auto test = [&](int i, const CCompare& comparer, const CString& right, int nExpected) -> BOOL {
        // The keys are usable only when both sides read as dates; otherwise IsMatch decides
        // through the comparer.
        if (!date || !m_bRightDate[i]) return IsMatch(cardText, comparer, right, nExpected);
        const int r = key < m_rightKey[i] ? -1 : key > m_rightKey[i] ? 1 : 0;
        return r == nExpected || r == 0;
    };
    if (!test(0, *m_first, m_c.data1, m_nExpected1)) return FALSE;
    return !m_second || test(1, *m_second, m_c.data2, m_nExpected2);
}

BOOL CExtractTest::IsExtracted(CVavezDoc& doc, int nRecord) const {
    BOOL match = FALSE;
    switch (m_c.category) {
    case ExtractCondition::catMark:
        match = doc.IsMarkedRecord(nRecord);
        break;
    case ExtractCondition::catHistory: {
        int v = 0;
        // Columns 0 to 7 are asked for as 8 to 15. A failed read counts as no match, which a
        // negated condition turns into an extraction.
        match = doc.GetItemData(v, m_c.item, nRecord, m_c.historyColumn + 8, m_c.direction) &&
                v == MarkCode(m_c.comparison);
        break;
    }
    case ExtractCondition::catCheck: {
        int v = 0;
        match = doc.GetItemData(v, m_c.item, nRecord) && v == 1;
        break;
    }
    case ExtractCondition::catText:
    case ExtractCondition::catDate:
    case ExtractCondition::catNumber: {
        // The counted age has no text of its own in this switch: the age item is read for the test
        // of emptiness, and the value is then worked out from the birthday.
        const int item =
            m_c.item == ExtractCondition::itemCountedAge ? ExtractCondition::itemAge : m_c.item;
        CString text;
        doc.GetItemData(text, item, nRecord);
        TrimStringRight(text);
        if (m_c.category == ExtractCondition::catDate && m_c.zodiac) {
            // A card without a birthday is never extracted, negated or not.
            if (text.IsEmpty()) return FALSE;
            const int age = GetAge(text, m_zodiacAt);
            // Ages 12, 24, 36 and so on match. The lower bound is needed because 0 % 12 is 0 too,
            // which would let in a child in its first year.
            match = age >= 1 && age % 12 == 0;
            break;
        }
        if (item == ExtractCondition::itemAge) {
            if (text.IsEmpty()) return FALSE;
            if (m_c.item == ExtractCondition::itemCountedAge) {
                CString birthday;
                doc.GetItemData(birthday, ExtractCondition::itemBirthday, nRecord);
                // The counted age is one at birth and grows at each New Year, hence the age at the
                // year's last day plus one: born 2000/5/3, with the reference 2020/12/31, gives 20
                // + 1 = 21.
                text.Format("%d", GetAge(birthday, m_yearEnd) + 1);
            }
        }
        // A card without a layout of its own is compared under the default layout's name, so that
        // a search for this name finds it.
        if (item == ExtractCondition::itemLayout && text.IsEmpty()) text = kDefaultLayout;
        if (!m_first) return FALSE;
        // An empty date or number is neither before nor after anything.
        if (m_c.category != ExtractCondition::catText && text.IsEmpty()) return FALSE;
        if (m_c.category == ExtractCondition::catText) {
            match = MatchText(text);
            break;
        }
        if (m_c.category == ExtractCondition::catDate) {
            match = MatchDate(text);
            break;
        }
        match = IsMatch(text, *m_first, m_c.data1, m_nExpected1);
        if (match && m_second) match = IsMatch(text, *m_second, m_c.data2, m_nExpected2);
        break;
    }
    default:
        return FALSE;
    }
    return m_c.negate ? !match : match;
}
