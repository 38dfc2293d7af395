/*
 * Guesses which column of a foreign source feeds which item of the address book. ClassifyText
 * gives one text a vote and adds it to its column's Scores, an array indexed by item number.
 * GuessAssignment runs it over the records SampledCards picks, then settles in two rounds which
 * column a target item gets. The tests in ClassifyText depend on their order, as most of them run
 * only while no vote is cast. TitleItem and IsTitleRecord tell a row of column titles from data,
 * the latter with the same classifier. No state is kept between calls.
 */
#include "address/FieldGuess.h"

#include "platform/core/Cp932.h"
#include "platform/kst/StringFuncs.h"
#include "postal/AddressParse.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace FieldGuess {
namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsParen(QChar c) {
    return c == u'(' || c == u')';
}
bool IsBlank(QChar c) {
    return c == u' ';
}
// ASCII punctuation or a single-byte Japanese punctuation mark.
bool IsPunct(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x21 && u <= 0x7E) return !IsDigit(c) && !c.isLetter();
    return u >= 0xFF61 && u <= 0xFF65;
}
int Bytes(QChar c) {
    return Cp932::CharBytes(c.unicode());
}
int Bytes(const QString& s) {
    return Cp932::Length(s);
}

bool ContainsAny(const QString& s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.contains(QString::fromUtf16(w))) return true;
    return false;
}
bool EndsWithAny(const QString& s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.endsWith(QString::fromUtf16(w))) return true;
    return false;
}

// The run of digits from i: answers its end; value holds its value (capped).
qsizetype DigitRun(const QString& s, qsizetype i, long& value) {
    value = 0;
    while (i < s.size() && IsDigit(s[i])) {
        // Once the value has nine significant digits it stops growing, so at most 999999999 is
        // held and a 32-bit long cannot overflow. The end still moves over the whole run, and
        // callers judge its length by that.
        if (value < 100000000) value = value * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    return i;
}

// Non-digit characters from i; answers their end, bytes their byte count;
// paren is set when one of them is a parenthesis.
qsizetype NonDigits(const QString& s, qsizetype i, int& bytes, bool* paren = nullptr) {
    bytes = 0;
    while (i < s.size() && !IsDigit(s[i])) {
        if (paren && IsParen(s[i])) *paren = true;
        bytes += Bytes(s[i]);
        ++i;
    }
    return i;
}

bool LooksLikePostalCode(const QString& h) {
    // Wants exactly three digits, then nothing or a group of two or four, with up to two bytes of
    // other text before each group. "100-0001" passes: three digits, one byte, four digits with
    // the value 1. "1000001" fails because its first run is seven digits long.
    int bytes = 0;
    bool paren = false;
    qsizetype i = NonDigits(h, 0, bytes, &paren);
    if (paren || bytes > 2 || i == h.size()) return false;
    long value = 0;
    const qsizetype j = DigitRun(h, i, value);
    if (j - i != 3 || value < 1) return false;
    paren = false;
    const qsizetype k = NonDigits(h, j, bytes, &paren);
    if (paren || bytes > 2) return false;
    if (k == h.size()) return true;
    const qsizetype m = DigitRun(h, k, value);
    return (m - k == 2 || m - k == 4) && value > 0;
}

bool IsReadingText(const QString& h) {
    // An empty text passes too, so ClassifyText asks only for texts longer than five bytes.
    for (QChar c : h)
        if (!Cp932::IsHalfKana(c.unicode()) && !IsPunct(c) && !IsBlank(c)) return false;
    return true;
}

bool IsNameChar(QChar c) {
    const unsigned code = Cp932::CharToCode(c.unicode());
    if (code >= 0x889F && code <= 0x9872) return true;         // level-1 kanji
    if (code >= 0x989F && code <= 0xEAFC) return true;         // level-2 kanji
    if (code >= 0x829F && code <= 0x82F1) return true;         // hiragana
    // 0x837F lies inside the katakana range but is no character, since 0x7F cannot be a second
    // byte in code page 932.
    return code >= 0x8340 && code <= 0x8396 && code != 0x837F; // katakana
}

// 0: no name; 1: name characters without separator; 2: with one separator.
int NameShape(const QString& t) {
    // A separator is one full-width blank or a run of ASCII blanks. "山田太郎" gives 1 and "山田 太郎"
    // gives 2.
    int separators = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        if (IsNameChar(t[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        if (t[i] == QChar(0x3000))
            ++j;
        else
            while (j < t.size() && t[j] == u' ')
                ++j;
        // When j has not moved the character is neither a name character nor a blank. A separator
        // at the start or end, or a second one, also rules the text out.
        if (j == i || i == 0 || j == t.size() || ++separators > 1) return 0;
        i = j;
    }
    return t.isEmpty() ? 0 : (separators ? 2 : 1);
}

// 0 none, 48 a year and month (or month and day), 18 a full date.
int DateVote(const QString& h) {
    // "1990/5/12" gives 18 (1990, 5, 12) and "5/12" gives 48. Four leading bytes leave room for an
    // era name of two kanji, and two bytes between numbers for one full-width mark. Text after the
    // third number is not examined, so a closing 日 does no harm.
    int bytes = 0;
    qsizetype i = NonDigits(h, 0, bytes);
    if (bytes > 4 || i == h.size()) return 0;
    long v1 = 0, v2 = 0, v3 = 0;
    const qsizetype j = DigitRun(h, i, v1);
    if (j - i > 4 || v1 >= 2100 || j == h.size()) return 0;
    const qsizetype k = NonDigits(h, j, bytes);
    if (bytes > 2 || k == h.size()) return 0;
    const qsizetype m = DigitRun(h, k, v2);
    if (m - k > 2 || v2 > 31) return 0;
    const qsizetype p = NonDigits(h, m, bytes);
    if (bytes > 2) return 0;
    if (p == h.size()) return 48;
    // With a third number to follow, the second must be a month. Without one it may be a day,
    // hence the wider limit of 31 above.
    if (v2 > 12) return 0;
    const qsizetype q = DigitRun(h, p, v3);
    return (q - p >= 1 && q - p <= 2 && v3 <= 31) ? 18 : 0;
}

// 0 none, 28 a telephone number, 30 a cellular one.
int TelephoneVote(const QString& h) {
    // Digits, marks and blanks in 7 to 13 bytes. "03(1234)5678" gives 28; "090-1234-5678" gives
    // 30, as its first run is three digits with 0 in the first and third place.
    const int bytes = Bytes(h);
    if (bytes < 7 || bytes > 13) return 0;
    int run = 0, marks = 0;
    for (QChar c : h) {
        if (IsDigit(c)) {
            if (marks > 1) return 0;
            marks = 0;
            ++run;
        } else if (IsPunct(c) || IsBlank(c)) {
            // The length of a run is tested where a mark or blank ends it, so the last run has no
            // limit and "0312345678" still passes.
            if (run > 5) return 0;
            run = 0;
            if (!IsBlank(c)) ++marks;
        } else {
            return 0;
        }
    }
    qsizetype i = 0;
    while (i < h.size() && !IsDigit(h[i]))
        ++i;
    long value = 0;
    const qsizetype j = DigitRun(h, i, value);
    if (j - i == 3 && h[i] == u'0' && h[i + 2] == u'0') return 30;
    return 28;
}

void Clear(Scores& s, int item) {
    s[size_t(item)] = 0;
}
void Demote(Scores& s, int item) {
    // The votes are not lost but count for item 48. One contrary text thus takes away what the
    // column has gathered for the item so far, and later votes start again from zero.
    s[48] += s[size_t(item)];
    s[size_t(item)] = 0;
}

int FollowOn(int item) {
    // The item that further columns of the same kind move on to once a column has settled on this
    // one: a second column voting for 2 goes to 6, a third to 8. Items 16 and 26 pass into the
    // chain 48 to 52; -1 ends a chain.
    switch (item) {
    case 1:
        return 33;
    case 2:
        return 6;
    case 6:
        return 8;
    case 8:
        return 10;
    case 10:
        return 12;
    case 12:
        return 14;
    case 3:
        return 7;
    case 7:
        return 9;
    case 9:
        return 11;
    case 11:
        return 13;
    case 13:
        return 15;
    case 28:
        return 29;
    case 29:
        return 31;
    case 31:
        return 41;
    case 41:
        return 42;
    case 42:
        return 44;
    case 32:
        return 45;
    case 16:
        return 48;
    case 48:
        return 49;
    case 49:
        return 50;
    case 50:
        return 51;
    case 51:
        return 52;
    case 26:
        return 48;
    default:
        return -1;
    }
}

QString Normalized(const CString& title) {
    // Titles are compared in this form, so entries of the table in TitleItem have to be upper case
    // and free of blanks to be found.
    QString s = StringToHan(title).q().toUpper();
    s.remove(u' ');
    s.remove(u'　');
    return s;
}

} // namespace

CString ExpandCompanyForm(const CString& text) {
    static const struct {
        const char16_t* abbreviation;
        const char16_t* full;
    } forms[] = {
        {u"㈱", u"株式会社"},     {u"㈲", u"有限会社"},         {u"㈳", u"社団法人"},
        {u"㈶", u"財団法人"},     {u"㈴", u"合名会社"},         {u"㈵", u"合資会社"},
        {u"㈻", u"学校法人"},     {u"㈼", u"監査法人"},         {u"㈽", u"企業組合"},
        {u"（株）", u"株式会社"}, {u"（有）", u"有限会社"},     {u"（名）", u"合名会社"},
        {u"（資）", u"合資会社"}, {u"（合）", u"合同会社"},     {u"（社）", u"社団法人"},
        {u"（財）", u"財団法人"}, {u"（学）", u"学校法人"},     {u"（医）", u"医療法人"},
        {u"（宗）", u"宗教法人"}, {u"（福）", u"社会福祉法人"}, {u"（特）", u"特定非営利活動法人"},
        {u"(株)", u"株式会社"},   {u"(有)", u"有限会社"},       {u"(名)", u"合名会社"},
        {u"(資)", u"合資会社"},   {u"(合)", u"合同会社"},       {u"(社)", u"社団法人"},
        {u"(財)", u"財団法人"},   {u"(学)", u"学校法人"},       {u"(医)", u"医療法人"},
        {u"(宗)", u"宗教法人"},   {u"(福)", u"社会福祉法人"},
    };
    QString s = text.q();
    // The forms are replaced one after another, wherever they stand in the text. No full form
    // contains an abbreviation, so the order of the table does not matter.
    for (const auto& f : forms)
        s.replace(QString::fromUtf16(f.abbreviation), QString::fromUtf16(f.full));
    return CString(s);
}

int ClassifyText(const CString& text, Scores& scores) {
    // Words are looked up in t, the text as it stands; digits, half-width kana and marks are
    // tested in h.
    const QString t = text.q();
    const QString h = StringToHan(text).q();
    const int tBytes = Bytes(t);
    int vote = -1;

    if (LooksLikePostalCode(h))
        vote = 25;
    else
        Demote(scores, 25);

    // Texts of up to five bytes, such as "ﾔﾏﾀﾞ" with four, say nothing either way and leave the
    // votes for item 1 alone.
    if (vote < 0 && Bytes(h) > 5) {
        if (IsReadingText(h))
            vote = 1;
        else
            Demote(scores, 1);
    }

    if (vote < 0 &&
        ContainsAny(t, {u"都", u"道", u"府", u"県", u"市", u"郡", u"区", u"町", u"村"})) {
        // The positions start at -1, so a part counts as found when the parser sets it to 0 or
        // more. A place character alone is not enough, as names and company names contain them
        // too.
        int p1 = -1, p2 = -1, p3 = -1, p4 = -1, p5 = -1;
        ParseAddressNumber(text, &p1, &p2, &p3, &p4, &p5);
        if ((p1 >= 0 || p2 >= 0) && p4 >= 0 && (p2 >= 0 || p3 >= 0 || p5 >= 0)) {
            vote = 26;
            Clear(scores, 48);
            Clear(scores, 27);
        }
    }

    if (vote < 0 &&
        (ContainsAny(t, {u"友人", u"親戚", u"同僚", u"取引先"}) ||
         EndsWithAny(t, {u"員", u"士", u"師", u"家", u"屋", u"官", u"者", u"業", u"職人"})))
        vote = 48;

    // Names of companies can pass the name test further down: "山田商店" has eight bytes of name
    // characters and votes for 2. One clear company, department, title, honorific or building text
    // therefore drops the column's votes for 2 and 48.
    auto clearNameAndExtra = [&scores] {
        Clear(scores, 48);
        Clear(scores, 2);
    };
    // Expanding first lets "（株）山田" be found by the 会社 in its full form.
    if (vote < 0 && ContainsAny(ExpandCompanyForm(text).q(), {u"会社", u"法人"})) {
        vote = 34;
        clearNameAndExtra();
    }
    // A unit character needs a field of work beside it. "営業部" votes for 35, while a bare "部長" goes
    // on to the next test and votes for 36.
    if (vote < 0 && ((ContainsAny(t, {u"部", u"課", u"所"}) &&
                      ContainsAny(t, {u"営業", u"総務", u"経理", u"開発", u"企画", u"人事", u"広報",
                                      u"庶務", u"秘書"})) ||
                     t.endsWith(u'係'))) {
        vote = 35;
        clearNameAndExtra();
    }
    if (vote < 0 && ContainsAny(t, {u"取締役", u"会長", u"社長", u"理事", u"専務", u"常務", u"顧問",
                                    u"部長", u"次長", u"課長", u"店長", u"主任"})) {
        vote = 36;
        clearNameAndExtra();
    }
    // The longest word of the list, "ちゃん", has six bytes. The whole text must equal a word, so a
    // name followed by 様 does not count.
    if (vote < 0 && tBytes <= 6) {
        for (const char16_t* w :
             {u"様", u"御中", u"さん", u"殿", u"ちゃん", u"くん", u"君", u"陛下", u"閣下"})
            if (t == QString::fromUtf16(w)) {
                vote = 3;
                clearNameAndExtra();
                break;
            }
    }

    // A building name overrules an address found above. Otherwise a text ending in its first
    // number, from 100 to 9999 with at most four digits, is taken for a room: "ｺｰﾎﾟ201" gives 27.
    if ((vote < 0 || vote == 26) &&
        ContainsAny(h, {u"ﾚｼﾞﾃﾞﾝｽ", u"ﾊｲﾂ", u"ﾏﾝｼｮﾝ", u"ﾃﾗｽﾊｳｽ", u"ﾋﾞﾙ"})) {
        vote = 27;
        clearNameAndExtra();
    } else if (vote < 0) {
        qsizetype i = 0;
        while (i < h.size() && !IsDigit(h[i]))
            ++i;
        long value = 0;
        const qsizetype j = DigitRun(h, i, value);
        if (i < h.size() && j - i <= 4 && j == h.size() && value >= 100 && value <= 9999) vote = 27;
    }

    // Ten bytes are five full-width characters. Without a separator more than six bytes are needed
    // for item 2; a shorter text counts only when it ends like a given name, so "花子" votes for 6.
    if (vote < 0 && tBytes <= 10) {
        const int shape = NameShape(t);
        if (shape == 2 || (shape == 1 && tBytes > 6))
            vote = 2;
        else if (shape == 1 && (t.endsWith(u'子') || t.endsWith(u'代')))
            vote = 6;
    }

    if (vote < 0 && h.contains(u'@') && h.contains(u'.')) {
        vote = 32;
        Clear(scores, 48);
    }

    if (vote < 0) {
        const int date = DateVote(h);
        if (date) vote = date;
    }

    // This test may overrule an earlier vote. Postal codes, dates and item 48 are kept out because
    // they fit the telephone pattern as well: "100-0001" and "1990/05/12" would both give 28.
    if (vote != 25 && vote != 48 && vote != 18) {
        const int tel = TelephoneVote(h);
        if (tel) {
            vote = tel;
            Clear(scores, 26);
            Clear(scores, 27);
            Clear(scores, 48);
        }
    }

    if (vote >= 0) ++scores[size_t(vote)];
    return vote;
}

std::vector<int> SampledCards(int records) {
    std::vector<int> cards;
    if (records <= 0) return cards;
    // The step is rounded down, so 30 is a guide and not a limit: 100 records give step 3 and 34
    // cards (1, 4, ... 100), 59 records give step 1 and all 59.
    const int step = records / std::min(records, 30);
    for (int n = 1; n <= records; n += step)
        cards.push_back(n);
    return cards;
}

std::vector<int> GuessAssignment(const Source& source, const std::vector<int>& targetItems) {
    // The result has an entry for each item number even when there is nothing to read, so callers
    // may index it by item.
    std::vector<int> assignment(size_t(kItemCount), -1);
    const int columns = std::max(0, source.columns);
    if (source.records <= 0 || columns == 0 || !source.text) return assignment;
    std::vector<Scores> scores(size_t(columns), Scores{});
    std::vector<int> best(size_t(columns), -1), bestScore(size_t(columns), 0);
    for (int n : SampledCards(source.records))
        for (int c = 0; c < columns; ++c) {
            const CString text = source.text(n - 1, c);
            if (!text.IsEmpty()) ClassifyText(text, scores[size_t(c)]);
        }

    // For the items named here the leftmost column wins, since FollowOn hands out their chains
    // from left to right. For the others the highest score wins, and the leftmost column on a tie.
    auto takeFor = [&](int item) {
        const bool first =
            item == 2 || item == 3 || item == 6 || item == 26 || item == 28 || item == 48;
        int chosen = -1;
        for (int c = 0; c < columns; ++c) {
            if (best[size_t(c)] != item) continue;
            if (chosen < 0 || (!first && bestScore[size_t(c)] > bestScore[size_t(chosen)]))
                chosen = c;
            if (first) break;
        }
        return chosen;
    };

    // In each round a column names its strongest item. A column left over after the first round
    // comes back with its next best, because the score it used is set to zero. On equal scores the
    // lower item number wins.
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < columns; ++c) {
            Scores& s = scores[size_t(c)];
            int item = -1;
            for (int i = 0; i < kItemCount; ++i)
                if (s[size_t(i)] > 0 && (item < 0 || s[size_t(i)] > s[size_t(item)])) item = i;
            if (item < 0) continue;
            best[size_t(c)] = item;
            bestScore[size_t(c)] = s[size_t(item)];
            s[size_t(item)] = 0;
            const int next = FollowOn(item);
            if (next < 0) continue;
            // Columns to the right hand on their votes. With three columns voting for 2, the first
            // keeps 2, the others move to 6; the second then settles on 6 and the third moves on
            // to 8.
            for (int later = c + 1; later < columns; ++later) {
                Scores& ls = scores[size_t(later)];
                ls[size_t(next)] += ls[size_t(item)];
                ls[size_t(item)] = 0;
            }
        }
        for (int item : targetItems) {
            if (item < 0 || item >= kItemCount || assignment[size_t(item)] >= 0) continue;
            int c = takeFor(item);
            // Item 48 may take a column that looked like item 27 when no column stands for 48
            // itself.
            if (c < 0 && item == 48) c = takeFor(27);
            if (c < 0) continue;
            assignment[size_t(item)] = c;
            // The column is used up: with no best item and no scores it cannot feed a second item
            // in either round.
            best[size_t(c)] = -1;
            bestScore[size_t(c)] = 0;
            scores[size_t(c)].fill(0);
        }
    }
    return assignment;
}

int TitleItem(const CString& title, const std::function<CString(int item)>& itemTitle) {
    const QString s = Normalized(title);
    if (s.isEmpty()) return -1;
    // The book's own titles go before the usual ones, so a title the user has given an item wins.
    // Items without a title are passed over.
    if (itemTitle)
        for (int item = 0; item < kItemCount; ++item) {
            const CString t = itemTitle(item);
            if (!t.IsEmpty() && Normalized(t) == s) return item;
        }
    static const struct {
        const char16_t* title;
        int item;
    } usual[] = {
        {u"氏名", 2},      {u"名前", 2},      {u"ｵ名前", 2},     {u"お名前", 2},  {u"姓名", 2},
        {u"宛名", 2},      {u"ﾌﾘｶﾞﾅ", 1},     {u"ふりがな", 1},  {u"ﾖﾐ", 1},      {u"よみ", 1},
        {u"よみがな", 1},  {u"ﾖﾐｶﾞﾅ", 1},     {u"敬称", 3},      {u"誕生日", 4},  {u"生年月日", 4},
        {u"郵便番号", 25}, {u"〒", 25},       {u"ZIP", 25},      {u"住所", 26},   {u"住所1", 26},
        {u"住所2", 27},    {u"電話", 28},     {u"電話番号", 28}, {u"TEL", 28},    {u"FAX", 29},
        {u"携帯", 30},     {u"携帯電話", 30}, {u"ﾒｰﾙ", 32},      {u"E-MAIL", 32}, {u"EMAIL", 32},
        {u"ﾒｰﾙｱﾄﾞﾚｽ", 32}, {u"会社", 34},     {u"会社名", 34},   {u"勤務先", 34}, {u"部署", 35},
        {u"役職", 36},     {u"備考", 48},     {u"ﾒﾓ", 17},       {u"分類", 16},
    };
    for (const auto& u : usual)
        if (s == QString::fromUtf16(u.title)) return u.item;
    return -1;
}

bool IsTitleRecord(const std::vector<CString>& texts,
                   const std::function<CString(int item)>& itemTitle) {
    int filled = 0, titles = 0;
    for (const CString& text : texts) {
        if (text.IsEmpty()) continue;
        ++filled;
        // The scores are thrown away; only the vote is of interest. A single text that looks like
        // data is enough to refuse the row.
        Scores scratch{};
        const int vote = ClassifyText(text, scratch);
        if (vote == 25 || vote == 26 || vote == 18 || vote == 28 || vote == 30 || vote == 32)
            return false;
        if (TitleItem(text, itemTitle) >= 0) ++titles;
    }
    // At least two titles, and at least half of the filled columns: of five filled columns three
    // must be titles, of four two.
    return titles >= 2 && titles * 2 >= filled;
}

} // namespace FieldGuess
