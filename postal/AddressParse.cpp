#include "postal/AddressParse.h"

#include "platform/core/Cp932.h"
#include "platform/kst/StringFuncs.h"
#include "postal/ZipCnv.h"

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

constexpr char16_t kKanjiDigits[] = u"〇一二三四五六七八九";

// Buildings with postal codes of their own; the first one found in an address wins.
constexpr const char16_t* kBuildings[] = {u"ＳＳ３０住友生命仙台中央ビル",
                                          u"ワールドビジネスガーデン",
                                          u"豊洲センタービル",
                                          u"城山ＪＴ森ビル",
                                          u"赤坂アークヒルズ・アーク森ビル",
                                          u"赤坂パークビル",
                                          u"世界貿易センタービル",
                                          u"恵比寿ガーデンプレイス",
                                          u"新宿ＮＳビル",
                                          u"新宿アイランドタワー",
                                          u"新宿エルタワー",
                                          u"新宿スクエアタワー",
                                          u"新宿センタービル",
                                          u"新宿パークタワー",
                                          u"新宿モノリス",
                                          u"新宿三井ビル",
                                          u"新宿住友ビル",
                                          u"新宿第一生命ビル",
                                          u"新宿野村ビル",
                                          u"東京オペラシティ",
                                          u"霞が関ビル",
                                          u"サンシャイン６０",
                                          u"ランドマークタワー",
                                          u"浜松アクトタワー",
                                          u"クリスタルタワー",
                                          u"ＯＡＰタワー"};

// Town names whose numeral belongs to the name.
constexpr const char16_t* kNumberedTowns[] = {u"郡山市日和田町八",
                                              u"郡山市日和田町８",
                                              u"伏見区京町８丁目横町",
                                              u"伏見区京町八丁目横町",
                                              u"下田市６",
                                              u"下田市六",
                                              u"下田市５",
                                              u"下田市五",
                                              u"下田市４",
                                              u"下田市四",
                                              u"下田市３",
                                              u"下田市三",
                                              u"下田市２",
                                              u"下田市二",
                                              u"下田市１",
                                              u"下田市一",
                                              u"八潮市２",
                                              u"八潮市二",
                                              u"春日部市８",
                                              u"春日部市八",
                                              u"象潟町",
                                              u"忠節３丁目",
                                              u"忠節三丁目",
                                              u"西野町７丁目",
                                              u"西野町七丁目",
                                              u"西野町６丁目",
                                              u"西野町六丁目",
                                              u"二本松市平石３",
                                              u"二本松市平石三",
                                              u"花巻市東１２",
                                              u"花巻市東十二"};

constexpr const char16_t* kPrefectures3[] = {u"東京都", u"北海道", u"大阪府", u"京都府"};

// Two characters before 島 that make it the end of an island municipality's level 1.
// A city name whose 市 is followed by a second 市 (今市市, 四日市市, 廿日市市).
constexpr const char16_t* kDoubleCity[] = {u"今", u"十日", u"四日", u"八日", u"廿日", u"野々"};

constexpr const char16_t* kIslandPairs[] = {u"原諸", u"青ヶ", u"青ケ", u"神津",
                                            u"御蔵", u"八丈", u"三宅"};

// Block words, longest first so that 番地 is taken before 番.
constexpr const char16_t* kBlockWords[] = {u"丁目", u"番地", u"番号", u"番丁", u"番町",
                                           u"街区", u"以上", u"以下", u"林班", u"地割",
                                           u"番",   u"号",   u"丁",   u"条",   u"組"};
constexpr char16_t kNumberSeparators[] = u"ー－‐―−～・のノ乃之-";
// After a numeral, 丁 followed by one of these is part of a place name (八丁堀).
constexpr char16_t kChoNameNext[] = u"堀平田歩台道町掛柳地通原畷";
constexpr char16_t kChoNamePrev[] = u"下上野市";
constexpr const char16_t* kBuildingNumbers[] = {u"号舎", u"号棟", u"号館", u"庁舎"};
constexpr char16_t kDirections[] = u"東西南北";
// What may follow a kanji numeral that starts block numbers.
constexpr char16_t kKanjiBlockNext[] = u"丁番号条地線－ー‐―−-組";

bool In(const char16_t* set, char16_t c) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

bool At(const QString& s, qsizetype i, const char16_t* word) {
    if (i < 0 || i > s.size()) return false;
    // Most places differ at the first character.
    if (word[0] != 0 && (i == s.size() || s[i] != word[0])) return false;
    return QStringView(s).sliced(i).startsWith(QStringView(word));
}

int ByteLimit(const QString& s, int limit) {
    int total = Cp932::Length(s);
    return (limit < 0 || limit > total) ? total : limit;
}

int Bytes(const QString& s, qsizetype chars) {
    return Cp932::Length(QStringView(s).left(chars));
}

// Where each word of a list first occurs in s (-1 for a word that does not), in
// one pass over s: found[k] for words[k].
template <size_t N>
void FirstOccurrences(const QString& s, const char16_t* const (&words)[N], qsizetype (&found)[N]) {
    // Which low six bits the words' first characters have: most characters of
    // an address start none of them.
    uint64_t firsts = 0;
    for (qsizetype& f : found)
        f = -1;
    for (const char16_t* w : words)
        firsts |= uint64_t(1) << (w[0] & 63);
    const QStringView view(s);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (!(firsts >> (c & 63) & 1)) continue;
        for (size_t k = 0; k < N; ++k)
            if (found[k] < 0 && words[k][0] == c &&
                view.sliced(i).startsWith(QStringView(words[k])))
                found[k] = i;
    }
}

// Character index of the prefecture's end, 0 when there is none within limit bytes.
qsizetype PrefectureEnd(const QString& s, int limitBytes) {
    if (limitBytes >= 6 && s.size() >= 3) {
        for (const char16_t* p : kPrefectures3)
            if (s.startsWith(QStringView(p))) return 3;
        if (s[2] == u'県' && s[1] != u'諸') return 3;
    }
    if (limitBytes > 7 && s.size() >= 4 && s[3] == u'県') return 4;
    return 0;
}

// Level of the character at i (1 city or county, 2 ward, 3 town or village), 0 when
// it ends no level; segStart is where the current level's name began.
int LevelAt(const QString& s, qsizetype i, qsizetype segStart, int passed) {
    char16_t c = s[i].unicode();
    char16_t next = i + 1 < s.size() ? s[i + 1].unicode() : 0;
    char16_t next2 = i + 2 < s.size() ? s[i + 2].unicode() : 0;
    int kind = 0;
    if (c == u'市' || c == u'郡') kind = 1;
    if (c == u'区') kind = 2;
    if (c == u'町' || c == u'村') kind = 3;
    if (c == u'島') {
        if (next == u'村' || next == u'町') return 0;
        bool island = false;
        if (i >= 2)
            for (const char16_t* p : kIslandPairs)
                if (At(s, i - 2, p)) island = true;
        if (i >= 1 && s[i - 1] == u'利') island = true;
        if (i >= 4 && (s[i - 1] == u'大' || s[i - 1] == u'新') && s[i - 4] == u'都') island = true;
        return island ? 1 : 0;
    }
    if (kind == 0) return 0;
    // A level name is never empty: 市川市, 町田市, 郡上市.
    if (i == segStart) return 0;
    if (c == u'市') {
        if (next == u'場') return 0; // 市場, 八日市場市
        if (next == u'郡') return 0; // 余市郡
        if (next == u'市') {
            for (const char16_t* p : kDoubleCity) {
                qsizetype n = qsizetype(std::char_traits<char16_t>::length(p));
                if (i - n >= 0 && At(s, i - n, p)) return 0;
            }
        }
    }
    if (c == u'郡' && next == u'家') return 0;
    // 蒲郡市, 大和郡山市: a county is never followed by a city.
    if (c == u'郡' && next == u'市' && i - segStart == 1) return 0;
    if (c == u'郡' && next2 == u'市' &&
        (i + 3 >= s.size() || (s[i + 3] != u'町' && s[i + 3] != u'村')))
        return 0;
    // 大町町: a town whose name ends in 町.
    if (kind == 3 && next == c) return 0;
    if (c == u'区' && next == u'画') return 0;
    // 大町市, 十日町市, 東村山市: a town or ward character just before the city's end.
    if (kind >= 2 && passed < 1) {
        if (next == u'市' || next == u'郡') return 0;
        if ((next2 == u'市' || next2 == u'郡') && next != u'区' && next != u'町' && next != u'村')
            return 0;
    }
    if (kind == 3 && next == u'内' && next2 == u'会') return 0;
    // 中村区: a ward whose name ends in a town or village character.
    if (kind == 3 && next == u'区' && passed < 2) return 0;
    return kind;
}

} // namespace

bool IsKanjiNumeral(char16_t c) {
    switch (c) {
    case u'〇':
    case u'一':
    case u'二':
    case u'三':
    case u'四':
    case u'五':
    case u'六':
    case u'七':
    case u'八':
    case u'九':
    case u'十':
    case u'百':
    case u'千':
        return true;
    default:
        return false;
    }
}

bool IsNumeralChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９') || IsKanjiNumeral(c);
}

int KanjiNumToInt(const CString& text) {
    const QString& s = text.q();
    if (!s.isEmpty() && IsKanjiNumeral(s[0].unicode())) {
        // Multipliers close a group (二百, 千); digits in a row are positional, also
        // after a multiplier: 一〇〇 is 100, 千二三四 and 千二百三四 are 1234.
        long long groups = 0, digits = 0;
        bool haveDigits = false;
        for (QChar qc : s) {
            char16_t c = qc.unicode();
            if (!IsKanjiNumeral(c)) break;
            int mult = c == u'千' ? 1000 : c == u'百' ? 100 : c == u'十' ? 10 : 0;
            if (mult) {
                groups += (haveDigits ? digits : 1) * mult;
                digits = 0;
                haveDigits = false;
            } else {
                int f = int(std::char_traits<char16_t>::find(kKanjiDigits, 10, c) - kKanjiDigits);
                digits = digits * 10 + f;
                haveDigits = true;
            }
            if (groups + digits > INT_MAX) return INT_MAX;
        }
        return int(groups + digits);
    }
    QString h = StringToHan(text).q();
    qsizetype i = 0;
    while (i < h.size() && (h[i] == u' ' || h[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < h.size() && (h[i] == u'-' || h[i] == u'+')) negative = h[i++] == u'-';
    long long v = 0;
    while (i < h.size() && h[i] >= u'0' && h[i] <= u'9') {
        v = v * 10 + (h[i++].unicode() - u'0');
        if (v > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -v : v);
}

int FindBuilding(const CString& address) {
    qsizetype at[std::size(kBuildings)];
    FirstOccurrences(address.q(), kBuildings, at);
    for (qsizetype a : at)
        if (a >= 0) return Bytes(address.q(), a);
    return -1;
}

namespace {

// FindAreaEnd of the four modes in one scan: the levels passed are the same
// for every mode up to where that mode's answer is known.
void FindAreaEnds(const CString& address, int limit, int ends[4]) {
    const QString& s = address.q();
    int limitBytes = ByteLimit(s, limit);
    qsizetype pref = PrefectureEnd(s, limitBytes);
    ends[0] = pref ? Bytes(s, pref) : -1;
    ends[1] = ends[2] = ends[3] = -1;
    qsizetype limitChars = Cp932::ByteOffsetToIndex(address, limitBytes);
    int passed = 0;
    qsizetype segStart = pref;
    // A level of a kind above a mode ends that mode's search unanswered.
    for (qsizetype i = pref; i < limitChars && passed < 3; ++i) {
        int kind = LevelAt(s, i, segStart, passed);
        if (kind == 0 || kind <= passed) continue;
        ends[kind] = Bytes(s, i + 1);
        passed = kind;
        segStart = i + 1;
    }
}

} // namespace

int FindAreaEnd(const CString& address, int limit, int mode) {
    if (mode < 0 || mode > 3) return -1;
    int ends[4];
    FindAreaEnds(address, limit, ends);
    return ends[mode];
}

namespace {

// The end of the number part that starts at i (character indices).
qsizetype NumberPartEnd(const QString& s, qsizetype i) {
    while (i < s.size()) {
        char16_t c = s[i].unicode();
        if (IsNumeralChar(c) || In(kNumberSeparators, c)) {
            ++i;
            continue;
        }
        if (At(s, i, u"ヵ所") || At(s, i, u"ヶ所") || At(s, i, u"ケ所")) {
            i += 2;
            continue;
        }
        if (c == u'号' && i + 2 < s.size() && In(u"のノ乃之", s[i + 1].unicode()) &&
            (s[i + 2] == u'沢' || s[i + 2] == u'澤')) {
            i += 3;
            continue;
        }
        if (At(s, i, u"町内会")) {
            i += 3;
            continue;
        }
        if (At(s, i, u"丁目") && i + 2 < s.size() && (s[i + 2] == u'左' || s[i + 2] == u'右')) {
            i += 3;
            continue;
        }
        if (c == u'線' && i + 1 < s.size() && In(kDirections, s[i + 1].unicode())) {
            i += 2;
            continue;
        }
        bool word = false;
        for (const char16_t* w : kBlockWords)
            if (At(s, i, w)) {
                i += qsizetype(std::char_traits<char16_t>::length(w));
                word = true;
                break;
            }
        if (!word) break;
    }
    return i;
}

// A numeral run at i followed by 丁 that belongs to a place name (八丁堀, 六丁の目).
bool ChoIsName(const QString& s, qsizetype runStart, qsizetype cho) {
    if (cho >= s.size() || s[cho] != u'丁' || At(s, cho, u"丁目")) return false;
    char16_t next = cho + 1 < s.size() ? s[cho + 1].unicode() : 0;
    if (In(kChoNameNext, next)) return true;
    if (At(s, cho + 1, u"の目")) return true;
    if (cho + 2 < s.size() && s[cho + 2] == u'町') return true;
    return runStart > 0 && In(kChoNamePrev, s[runStart - 1].unicode());
}

} // namespace

int ParseAddressNumber(const CString& address, int* p1, int* p2, int* p3, int* p4, int* p5) {
    *p1 = *p2 = *p3 = *p4 = *p5 = -1;
    const QString& s = address.q();
    if (s.isEmpty()) return 0;
    bool kyoto = s.contains(u"京都府") || s.contains(u"京都市");
    // Numerals of the listed town names are part of the name.
    qsizetype townAt[std::size(kNumberedTowns)];
    FirstOccurrences(s, kNumberedTowns, townAt);
    std::pair<qsizetype, qsizetype> named[std::size(kNumberedTowns)];
    size_t namedCount = 0;
    for (size_t k = 0; k < std::size(kNumberedTowns); ++k)
        if (townAt[k] >= 0)
            named[namedCount++] = {
                townAt[k],
                townAt[k] + qsizetype(std::char_traits<char16_t>::length(kNumberedTowns[k]))};
    auto inName = [&](qsizetype i) {
        for (size_t k = 0; k < namedCount; ++k)
            if (i >= named[k].first && i < named[k].second) return true;
        return false;
    };
    qsizetype start = -1, building = -1, run = -1;
    // Kanji numerals also write place names (千代田, 三宅, 四日市): the scan starts
    // after the municipality, and there a kanji numeral starts the block numbers
    // only when block words or separators follow it.
    qsizetype firstDigit = 0;
    while (firstDigit < s.size() && (!IsNumeralChar(s[firstDigit].unicode()) ||
                                     IsKanjiNumeral(s[firstDigit].unicode()) || inName(firstDigit)))
        ++firstDigit;
    qsizetype i = 0;
    {
        int ends[4];
        FindAreaEnds(address, Bytes(s, firstDigit), ends);
        for (int end : ends)
            if (end > 0) i = std::max(i, qsizetype(Cp932::ByteOffsetToIndex(address, end)));
    }
    while (i < s.size()) {
        if (!IsNumeralChar(s[i].unicode()) || inName(i)) {
            ++i;
            continue;
        }
        run = i;
        qsizetype end = i;
        while (end < s.size() && IsNumeralChar(s[end].unicode()))
            ++end;
        // Sapporo-style grids (北一条西) keep the numeral in the town name.
        // So do the numbered districts of Hokkaido (４区１条, 西神楽１線, 第１基線, 旭１区)
        // when the town ends there or its block numbers follow at once.
        qsizetype mark = end;
        if (mark < s.size() && s[mark] == u'基') ++mark;
        if (!kyoto && mark < s.size() &&
            (s[mark] == u'条' || s[mark] == u'線' || s[mark] == u'区') &&
            (mark + 1 == s.size() || In(kDirections, s[mark + 1].unicode()) ||
             s[mark + 1] == u'通' || (s[mark] == u'条' && s[mark + 1] == u'町') ||
             (IsNumeralChar(s[mark + 1].unicode()) && !IsKanjiNumeral(s[mark + 1].unicode())))) {
            i = mark + 1;
            continue;
        }
        if (ChoIsName(s, run, end)) {
            i = end + 1;
            continue;
        }
        // 浦臼第１, 青山奥二番川: numbers of place names.
        bool named = run > 0 && s[run - 1] == u'第' && end == s.size();
        if (IsKanjiNumeral(s[run].unicode()) && end + 1 < s.size() && s[end] == u'番' &&
            !IsNumeralChar(s[end + 1].unicode()) && !In(u"地号丁町", s[end + 1].unicode()))
            named = true;
        if (named) {
            i = end;
            continue;
        }
        if (IsKanjiNumeral(s[run].unicode()) &&
            (end == s.size() || !In(kKanjiBlockNext, s[end].unicode()))) {
            i = end;
            continue;
        }
        bool isBuilding = false;
        for (const char16_t* w : kBuildingNumbers)
            if (At(s, end, w)) isBuilding = true;
        if (isBuilding) {
            building = (run > 0 && s[run - 1] == u'第') ? run - 1 : run;
            break;
        }
        // 第 belongs to the numbers it leads (第８地割, 第１号).
        bool ordinal =
            run > 0 && s[run - 1] == u'第' &&
            (At(s, end, u"地割") || At(s, end, u"号") || At(s, end, u"番") || At(s, end, u"組"));
        start = ordinal ? run - 1 : run;
        break;
    }
    int total = Cp932::Length(s);
    if (start >= 0) {
        qsizetype partEnd = NumberPartEnd(s, run);
        *p4 = Bytes(s, start);
        int endBytes = Bytes(s, partEnd);
        if (total - endBytes >= 5) *p5 = endBytes;
    } else if (building >= 0) {
        *p5 = Bytes(s, building);
    }
    int limit = *p4 >= 0 ? *p4 : (*p5 >= 0 ? *p5 : total);
    int ends[4];
    FindAreaEnds(address, limit, ends);
    int b0 = ends[0], b1 = ends[1], b2 = ends[2], b3 = ends[3];
    if (b2 >= 0 && b1 >= 0 && b2 < b1) b2 = -1;
    if (b3 >= 0 && ((b1 >= 0 && b3 < b1) || (b2 >= 0 && b3 < b2))) b3 = -1;
    if (b1 < 0 && b2 < 0 && b3 < 0 && b0 != limit) b3 = limit;
    auto firstOf = [](int a, int b, int c) { return a >= 0 ? a : b >= 0 ? b : c; };
    if (b2 < 0) {
        if (b3 >= 0) *p2 = firstOf(b1, b0, 0);
    } else {
        *p2 = firstOf(b1, b0, 0);
        if (b2 != limit) *p3 = b2;
    }
    if (b1 >= 0) {
        *p1 = b0 >= 0 ? b0 : 0;
        if (*p2 < 0 && *p3 < 0 && b1 != limit) *p3 = b1;
    }
    if (b2 < 0 && b3 >= 0 && b3 != limit && *p3 < 0 && *p2 >= 0 && b3 > *p2) *p3 = b3;
    int n = 0;
    for (int p : {*p1, *p2, *p3, *p4, *p5})
        if (p >= 0) ++n;
    return n;
}

void SplitBlockNumbers(const CString& text, CString* block, CString* building) {
    const QString& s = text.q();
    block->Empty();
    building->Empty();
    qsizetype start = s.startsWith(u'第') ? 1 : 0;
    if (start >= s.size() || !IsNumeralChar(s[start].unicode())) {
        *building = text;
        return;
    }
    qsizetype end = NumberPartEnd(s, start);
    // A short rest stays with the numbers, as the splitter keeps it.
    if (Cp932::Length(s.mid(end)) < 5) end = s.size();
    *block = CString(s.left(end));
    *building = CString(s.mid(end));
}

int SplitAddress(const CString& address, CString* part1, CString* part2, CString* part3,
                 CString* part4, CString* part5, CString* part6) {
    CString* parts[6] = {part1, part2, part3, part4, part5, part6};
    for (CString* p : parts)
        p->Empty();
    CString text = address;
    int count = 0;
    int buildingAt = FindBuilding(address);
    if (buildingAt >= 0) {
        int at = Cp932::ByteOffsetToIndex(address, buildingAt);
        *part6 = address.Mid(at);
        text = address.Left(at);
        ++count;
    }
    int p[5];
    count += ParseAddressNumber(text, &p[0], &p[1], &p[2], &p[3], &p[4]);
    int total = Cp932::Length(text);
    int e = p[3] >= 0 ? p[3] : (p[4] >= 0 ? p[4] : total);
    auto piece = [&](int from, int to) {
        int a = Cp932::ByteOffsetToIndex(text, from);
        int b = Cp932::ByteOffsetToIndex(text, to);
        return b > a ? text.Mid(a, b - a) : CString();
    };
    int first = -1;
    for (int q : p)
        if (q >= 0) {
            first = q;
            break;
        }
    *part1 = piece(0, first >= 0 ? first : 0);
    auto firstSet = [](std::initializer_list<int> list, int fallback) {
        for (int v : list)
            if (v >= 0) return v;
        return fallback;
    };
    if (p[0] >= 0) *part2 = piece(p[0], firstSet({p[1], p[2]}, e));
    if (p[1] >= 0) *part3 = piece(p[1], firstSet({p[2]}, e));
    if (p[2] >= 0) *part4 = piece(p[2], e);
    if (p[3] >= 0) *part5 = piece(p[3], p[4] >= 0 ? p[4] : total);
    if (p[4] >= 0) *part6 = piece(p[4], total) + *part6;
    if (part1->IsEmpty()) {
        int end = FindAreaEnd(text, 8, 0);
        if (end > 0) {
            *part1 = piece(0, end);
            ++count;
        }
    }
    if (count == 0 && !address.IsEmpty()) {
        *part4 = address;
        return 1;
    }
    // Blanks between the levels (仙台市 若林区) belong to no name.
    for (int k = 0; k < 4; ++k) {
        parts[k]->TrimRight();
        parts[k]->TrimRight(u'　');
        parts[k]->TrimLeft();
        parts[k]->TrimLeft(u'　');
    }
    auto countyLike = [](const CString& s) {
        return s.q().endsWith(u'郡') || s.q().endsWith(u'島') || IsDesignatedCity(s);
    };
    if (!part2->IsEmpty() && part3->IsEmpty() && !part4->IsEmpty()) {
        if (countyLike(*part2)) {
            *part3 = *part4;
            part4->Empty();
        }
    } else if (!part3->IsEmpty() && part2->IsEmpty()) {
        int tokyoOnly = 0;
        if (IsTokyoWard(*part3, &tokyoOnly) && (tokyoOnly || part1->q().endsWith(u'都'))) {
            *part2 = *part3;
            part3->Empty();
        }
    } else if (!part2->IsEmpty() && !part3->IsEmpty()) {
        if (!countyLike(*part2)) {
            *part4 = *part3 + *part4;
            part3->Empty();
        }
    }
    return count;
}
