/*
 * Turns the rows of the Japanese postal-code lists into the three binary files of a dictionary.
 * The two Add methods sort the rows into a tree of prefectures, cities, words and records in
 * m_prefs, with CodeField and TownRecords making the record fields. Write then lays the tree out
 * as a data file (.kxz), an index by three-digit prefix and by name (.kxi) and a telephone index
 * (.kti). The files refer to each other by list position and byte offset, so the tree must be
 * complete before Write, and so must m_telAreas.
 */
#include "tools/zipdict/ZipDictBuilder.h"

#include "platform/core/Cp932.h"
#include "postal/AddressParse.h"
#include "postal/BlockIdx.h"
#include "postal/TelBlock.h"
#include "postal/ZipHead.h"
#include "postal/ZipMatch.h"
#include "postal/ZipTbl.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <set>

namespace {

// Divisions and the prefectures (by local-government code) they group.
struct Division {
    const char16_t* name;
    // Both ends are included.
    int first, last;
};
// The ranges cover 1 to 47 without gap or overlap, so Write puts each prefecture into exactly one
// division. The place in this table is the division number stored in the files.
constexpr Division kDivisions[] = {{u"北海道", 1, 1}, {u"東北", 2, 7},        {u"関東", 8, 14},
                                   {u"中部", 15, 23}, {u"近畿", 24, 30},      {u"中国", 31, 35},
                                   {u"四国", 36, 39}, {u"九州・沖縄", 40, 47}};

// Prefectures that telephone numbers of each leading digit may belong to.
constexpr struct {
    // The first digit of a five-digit key, key / 10000.
    int digit;
    // Places not filled are 0, which Write skips. A prefecture may stand under several digits.
    int prefs[14];
} kTelRegions[] = {
    {1, {1, 2, 3, 5}},
    {2, {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20}},
    {3, {13}},
    {4, {8, 11, 12, 13, 14}},
    {5, {14, 19, 20, 21, 22, 23, 24}},
    {6, {27, 28}},
    {7, {16, 17, 18, 24, 25, 26, 27, 28, 29, 30}},
    {8, {31, 32, 33, 34, 35, 36, 37, 38, 39}},
    {9, {40, 41, 42, 43, 44, 45, 46, 47}},
};

// A pseudo-city that holds the offices with a code of their own, one for each prefecture.
const QString kOfficeCity = QStringLiteral("超大口事業所");
// The town text that stands for the municipality as a whole; TownRecords turns it into an empty
// town.
const QString kWholeCity = QStringLiteral("以下に掲載がない場合");

// Returns the first half-width kana from ｦ to ﾝ, or a space if there is none. Sound marks lie
// outside the range: ｶﾞｸｴﾝ gives ｶ.
QChar Mark(const QString& kana) {
    for (QChar c : kana)
        if (c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9D) return c;
    return QChar(u' ');
}

// Tells block numbers from place names. １～６６３番地 matches as １～ followed by ６６３番地, while 東 does not
// match. The digits must be full-width.
bool IsNumericItem(const QString& item) {
    static const QRegularExpression re(
        QStringLiteral("^(第?[０-９]+(丁目|番地|番|号|地割|線|の|－|～)*)+(以上|以下)?$"));
    return re.match(item).hasMatch();
}

// Field 0, the code, stays empty until AddAddressRows fills it.
ZipRecord Record(const QString& town, const QString& mark, const QString& block,
                 const QString& building) {
    return ZipRecord{CString(), CString(town), CString(mark), CString(block), CString(building)};
}

} // namespace

// Packs the new code and the old one into one field, leaving out what the new code already tells.
// With the new code 1001301, the old code 100 gives 1001301, 10013 gives 1001301*, 10012 gives
// 100130112 and 19001 gives 100130119001. An old code without three characters is ignored.
QString CZipDictBuilder::CodeField(const QString& code7, const QString& oldCode) {
    QString old = oldCode.trimmed();
    QString old3 = old.left(3), ext = old.mid(3, 2).trimmed();
    if (old3.size() != 3) return code7;
    if (old3 == code7.left(3)) {
        if (ext.isEmpty()) return code7;
        if (ext == code7.mid(3, 2)) return code7 + u'*';
        return code7 + ext;
    }
    return code7 + old3 + ext;
}

// Splits the town column into records. The fixed phrases are tested first, then a floor, then the
// notes in parentheses, and what remains is taken as a list, so the order of the tests matters. At
// least one record comes back in each case.
std::vector<ZipRecord> CZipDictBuilder::TownRecords(const QString& townIn, const QString& kana,
                                                    bool hasChome) {
    const QString mark(Mark(kana));
    QString town = townIn;
    std::vector<ZipRecord> out;
    if (town == kWholeCity) {
        out.push_back(Record(QString(), mark, QString(), QString()));
        return out;
    }
    // The municipality followed at once by its block numbers: apart from the
    // municipality's own code by the numbers.
    if (town.endsWith(QStringLiteral("の次に番地がくる場合"))) {
        out.push_back(Record(QString(), mark, QStringLiteral("(番地)"), QString()));
        return out;
    }
    // The municipality followed at once by block numbers of a range:
    // 小菅村の次に１～６６３番地がくる場合.
    static const QRegularExpression numbersNext(QStringLiteral("^.+の次に(.+)がくる場合$"));
    if (QRegularExpressionMatch m = numbersNext.match(town); m.hasMatch()) {
        QString range = m.captured(1);
        range.replace(QStringLiteral("番地以降"), QStringLiteral("番地以上"));
        out.push_back(Record(QString(), mark, range, QString()));
        return out;
    }
    qsizetype open = town.indexOf(u'（');
    // A floor stands in the last parentheses: 名駅ミッドランドスクエア（高層棟）（１階）.
    static const QRegularExpression lastFloor(QStringLiteral("（([０-９]+階|地階・階層不明)）$"));
    QRegularExpressionMatch floorMatch = lastFloor.match(town);
    // The first parenthesis would cut the building's name short, so a floor at the end moves the
    // cut to the last one.
    if (floorMatch.hasMatch()) open = floorMatch.capturedStart();
    if (open < 0) {
        out.push_back(
            Record(town, mark, hasChome ? QStringLiteral("(丁目)") : QString(), QString()));
        return out;
    }
    QString base = town.left(open);
    QString note = town.mid(open + 1);
    if (note.endsWith(u'）')) note.chop(1);
    static const QRegularExpression floor(QStringLiteral("^([０-９]+階|地階・階層不明)$"));
    if (floor.match(note).hasMatch()) {
        // The note for an unknown floor ends in 明 and gives no level; a real floor ends in 階.
        QString level = note.endsWith(u'明') ? QString() : note;
        int at = FindBuilding(CString(base));
        if (at >= 0) {
            // Buildings the address splitter knows: the building (and floor) is field 4.
            qsizetype i = Cp932::ByteOffsetToIndex(CString(base), at);
            // FindBuilding counts in bytes of code page 932, where a kanji takes two, so its
            // answer must be converted before it can cut a QString.
            QString building = base.mid(i);
            if (!level.isEmpty()) {
                // This name ends in digits. Without the space, the floor １階 would read as ６０１階.
                if (building == QStringLiteral("サンシャイン６０")) building += u'　';
                building += level;
            }
            out.push_back(Record(base.left(i), mark, QString(), building));
        } else {
            // A building that is not found stays in the town field, and its floor takes the block
            // field.
            out.push_back(Record(base, mark, level, QString()));
        }
        return out;
    }
    if (note == QStringLiteral("丁目") || note == QStringLiteral("番地")) {
        out.push_back(Record(base, mark, u'(' + note + u')', QString()));
        return out;
    }
    // These notes do not narrow the town, so they are dropped.
    if (note == QStringLiteral("次のビルを除く") || note == QStringLiteral("全域")) {
        out.push_back(
            Record(base, mark, hasChome ? QStringLiteral("(丁目)") : QString(), QString()));
        return out;
    }
    if (note == QStringLiteral("その他") || note == QStringLiteral("各町") ||
        note == QStringLiteral("大字") || note == QStringLiteral("屋敷")) {
        out.push_back(Record(base + u'（' + note + u'）', mark, QString(), QString()));
        return out;
    }
    // A list of block ranges or of the places the code covers, one record each.
    QStringList items;
    // Counts open 「 brackets, because a 、 inside them belongs to the item and must not split it.
    int depth = 0;
    QString item;
    for (QChar c : note) {
        if (c == u'「') ++depth;
        if (c == u'」') --depth;
        if (c == u'、' && depth == 0) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    items << item;
    for (const QString& it : items) {
        if (it.isEmpty()) continue;
        // Numbers go into the block field, and names stay in parentheses after the town.
        // 町（１～３丁目、東） gives 町 with the block １～３丁目, then 町（東）.
        if (IsNumericItem(it))
            out.push_back(Record(base, mark, it, QString()));
        else
            out.push_back(Record(base + u'（' + it + u'）', mark, QString(), QString()));
    }
    // A note of nothing but separators still keeps its town.
    if (out.empty()) out.push_back(Record(base, mark, QString(), QString()));
    return out;
}

// Finds or creates a prefecture; an empty name marks a new one. The reading is taken at the first
// call alone, and AddOfficeRows passes none, so address rows should be added first. The office
// city gets one nameless word, which AddOfficeRows and Write rely on as words[0].
CZipDictBuilder::Pref& CZipDictBuilder::PrefFor(int code, const QString& name,
                                                const QString& kana) {
    Pref& p = m_prefs[code];
    if (p.name.isEmpty()) {
        p.code = code;
        p.name = name;
        p.kana = kana;
        p.offices.name = kOfficeCity;
        p.offices.kana = QStringLiteral("ﾁｮｳｵｵｸﾞﾁｼﾞｷﾞｮｳｼｮ");
        p.offices.words.push_back(Word());
    }
    return p;
}

// Files each row under its prefecture, city and word. A bad row ends the reading with false, and
// rows before it stay in the tree. error may be null.
bool CZipDictBuilder::AddAddressRows(const std::vector<QStringList>& rows, QString* error) {
    // 大和郡山市 is not split at 郡 because the name must also end in 町 or 村.
    static const QRegularExpression county(QStringLiteral("^(.+?郡)(.+[町村])$"));
    static const QRegularExpression island(QStringLiteral("^(.+島)(.+[町村])$"));
    static const QRegularExpression ward(QStringLiteral("^(.+市)(.+区)$"));
    for (size_t r = 0; r < rows.size(); ++r) {
        // A copy, since continuation lines are joined into it.
        QStringList row = rows[r];
        ++m_stats.kenLines;
        if (row.size() < 15) {
            if (error)
                *error = QStringLiteral("KEN_ALL line %1: %2 fields").arg(r + 1).arg(row.size());
            return false;
        }
        // A town that opens a parenthesis without closing it goes on in the next lines.
        while (row[8].count(u'（') > row[8].count(u'）') && r + 1 < rows.size() &&
               rows[r + 1].size() >= 15 && rows[r + 1][2] == row[2]) {
            ++r;
            ++m_stats.kenLines;
            row[8] += rows[r][8];
            // A continuation line may repeat the reading instead of carrying it on; a repeated one
            // is not added twice.
            if (rows[r][5] != row[5]) row[5] += rows[r][5];
        }
        ++m_stats.kenRecords;
        int prefCode = row[0].left(2).toInt();
        if (prefCode < 1 || prefCode > 47) {
            if (error)
                *error = QStringLiteral("KEN_ALL line %1: local government code %2")
                             .arg(r + 1)
                             .arg(row[0]);
            return false;
        }
        Pref& pref = PrefFor(prefCode, row[6], row[3]);
        QString cityName = row[7], wordName;
        QRegularExpressionMatch m;
        if ((m = county.match(cityName)).hasMatch() ||
            (prefCode == 13 && (m = island.match(cityName)).hasMatch()) ||
            (m = ward.match(cityName)).hasMatch()) {
            cityName = m.captured(1);
            wordName = m.captured(2);
        }
        // Rows of one city usually follow each other, so the last city is tried first. One found
        // further up is rotated to the end, [A, B, C] becoming [B, C, A], so that back() is the
        // current city. Positions may shift here because Write assigns them later.
        if (pref.cities.empty() || pref.cities.back().name != cityName) {
            auto same = std::find_if(pref.cities.begin(), pref.cities.end(),
                                     [&](const City& c) { return c.name == cityName; });
            if (same == pref.cities.end()) {
                // The reading is that of the whole municipality, county or ward included, which is
                // why Write strips the shared part.
                pref.cities.push_back(City{cityName, row[4], {}});
            } else {
                std::rotate(same, same + 1, pref.cities.end());
            }
        }
        City& city = pref.cities.back();
        if (city.words.empty() || city.words.back().name != wordName) {
            auto same = std::find_if(city.words.begin(), city.words.end(),
                                     [&](const Word& w) { return w.name == wordName; });
            if (same == city.words.end())
                city.words.push_back(Word{wordName, row[4], {}});
            else
                std::rotate(same, same + 1, city.words.end());
        }
        Word& word = city.words.back();
        QString field0 = CodeField(row[2], row[1]);
        for (ZipRecord& rec : TownRecords(row[8], row[5], row[11] == u'1')) {
            rec[0] = CString(field0);
            bool duplicate = false;
            // Compares with the last three records at most; an equal record further back is kept
            // as a separate one.
            for (size_t k = word.records.size(); k-- > 0 && k + 4 > word.records.size();)
                if (word.records[k] == rec) duplicate = true;
            if (!duplicate) word.records.push_back(std::move(rec));
        }
    }
    return true;
}

// Puts each office into the single word of its prefecture's pseudo-city. The town field joins
// municipality and town, and the office's name takes the building field. error may be null.
bool CZipDictBuilder::AddOfficeRows(const std::vector<QStringList>& rows, QString* error) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (row.size() < 13) {
            if (error)
                *error = QStringLiteral("JIGYOSYO line %1: %2 fields").arg(r + 1).arg(row.size());
            return false;
        }
        int prefCode = row[0].left(2).toInt();
        if (prefCode < 1 || prefCode > 47) {
            if (error)
                *error = QStringLiteral("JIGYOSYO line %1: local government code %2")
                             .arg(r + 1)
                             .arg(row[0]);
            return false;
        }
        ++m_stats.officeRows;
        Pref& pref = PrefFor(prefCode, row[3], QString());
        ZipRecord rec{CString(CodeField(row[7], row[8])), CString(row[4] + row[5]),
                      CString(QString(Mark(row[1]))), CString(row[6]), CString(row[2])};
        pref.offices.words[0].records.push_back(std::move(rec));
    }
    return true;
}

namespace {

// Writes a file whole or not at all.
bool Save(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile replaces the target at commit; until then an older file stays untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = path + QStringLiteral(": cannot be written");
        return false;
    }
    return true;
}

// Cuts the county off a reading: ｼﾍﾞﾂｸﾞﾝﾅｶｼﾍﾞﾂﾁｮｳ gives ﾅｶｼﾍﾞﾂﾁｮｳ. ｸﾞﾝ is three characters because
// the sound mark counts as one. The reading is left whole if the part before ｸﾞﾝ does not open the
// city's reading too.
QString Reading(const QString& kana, const QString& cityKana) {
    qsizetype at = kana.indexOf(QStringLiteral("ｸﾞﾝ"));
    if (at > 0 && kana.startsWith(cityKana.left(at))) return kana.mid(at + 3);
    return kana;
}

} // namespace

// Builds all three files in memory and saves them at the end, so a broken limit returns false
// before anything is written to disk. The tree is not changed.
bool CZipDictBuilder::Write(const QString& folder, const QString& name, const QDateTime& stamp,
                            QString* error) {
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    // Cities in list order, the offices' pseudo-city last; every position must fit a byte.
    std::vector<Pref*> prefs;
    for (auto& [code, p] : m_prefs)
        prefs.push_back(&p);
    struct Path {
        // The way to a word: division, prefecture within it, city, word.
        int kubun, pos, city, word;
    };
    CZipHead head;
    head.m_strText1 = "郵便番号辞書";
    head.m_strText2 = "日本郵便 郵便番号データ";
    head.m_strSignature = kZipSignature;
    head.m_wVersion = 4;
    head.m_wRevision = 0;
    head.m_strEdition = CString(stamp.toUTC().toString(QStringLiteral("yyyy/MM/dd")));
    head.m_tBuild = stamp.toSecsSinceEpoch();
    head.m_strClosing = "KEN_ALL.CSV JIGYOSYO.CSV";

    CZipOutput kxz;
    // The same header opens all three files, so its numbers are set before the first is begun.
    head.m_dwNumber1 = DWORD(m_stats.kenRecords);
    head.m_dwNumber2 = DWORD(m_stats.officeRows);
    head.Write(kxz);

    CPrefTbl prefTbl;
    CCityTbl cityTbl;
    CKubunIdx kubun;
    std::vector<std::vector<Path>> prefixes(999);
    struct TelTarget {
        // Unlike Path, prefTbl counts prefectures across all divisions.
        int prefTbl, city, word;
        int record;
        int prefCode;
        QString cityName, wordName;
    };
    std::vector<TelTarget> telTargets;
    // The counts from reading are kept and the others start from zero, so a second Write does not
    // add to the first.
    Stats read = m_stats;
    m_stats = Stats();
    m_stats.kenLines = read.kenLines;
    m_stats.kenRecords = read.kenRecords;
    m_stats.officeRows = read.officeRows;

    int prefIndex = 0;
    // Records go out before the word index, that before the city index, and so on upwards, because
    // a parent stores the offsets of its children, known once they are written.
    for (int d = 0; d < int(std::size(kDivisions)); ++d) {
        CPrefIdx prefIdx;
        int pos = 0;
        for (Pref* p : prefs) {
            if (p->code < kDivisions[d].first || p->code > kDivisions[d].last) continue;
            std::vector<City*> cities;
            for (City& c : p->cities)
                cities.push_back(&c);
            if (!p->offices.words[0].records.empty()) cities.push_back(&p->offices);
            if (cities.size() > 256)
                return fail(p->name + QStringLiteral(": more than 256 cities"));
            CCityIdx cityIdx;
            for (int c = 0; c < int(cities.size()); ++c) {
                City& city = *cities[size_t(c)];
                if (city.words.size() > 256)
                    return fail(city.name + QStringLiteral(": more than 256 words"));
                CWordIdx wordIdx;
                // The readings of the words start after what all of them share.
                QString common = city.words.size() > 1 ? city.words[0].kana : QString();
                for (const Word& w : city.words) {
                    qsizetype k = 0;
                    while (k < common.size() && k < w.kana.size() && common[k] == w.kana[k])
                        ++k;
                    common.truncate(k);
                }
                for (int w = 0; w < int(city.words.size()); ++w) {
                    Word& word = city.words[size_t(w)];
                    if (word.records.size() > 0xFFFF)
                        return fail(city.name + QStringLiteral(": too many records"));
                    wordIdx.m_names.push_back(CString(word.name));
                    // Marks must tell the words of a city apart. ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ and ｻｯﾎﾟﾛｼｷﾀｸ share
                    // ｻｯﾎﾟﾛｼ, so their marks are ﾁ and ｷ. A single word has nothing to compare
                    // with and loses just its county.
                    QString reading = city.words.size() > 1 ? word.kana.mid(common.size())
                                                            : Reading(word.kana, city.kana);
                    wordIdx.m_marks +=
                        word.name.isEmpty() ? char16_t(' ') : Mark(reading).unicode();
                    // Taken before the count is written, so the offset leads to the count and the
                    // records after it.
                    wordIdx.m_offsets.push_back(DWORD(kxz.GetPosition()));
                    kxz.WriteDword(DWORD(word.records.size()));
                    // A word is listed once under a prefix, however many of its records share it.
                    std::set<int> seen;
                    int wholeCity = -1;
                    for (int r = 0; r < int(word.records.size()); ++r) {
                        const ZipRecord& rec = word.records[size_t(r)];
                        if (!kxz.WriteStringArray(rec))
                            fprintf(stderr,
                                    "zipdict: a character of %s has no code-page-932 form\n",
                                    qPrintable(city.name + word.name + rec[1].q()));
                        CString first3, old3;
                        SplitZipField(rec[0], &first3, nullptr, FALSE);
                        SplitZipField(rec[0], &old3, nullptr, TRUE);
                        for (const CString& f : {first3, old3}) {
                            int v = f.q().toInt();
                            // Text that is not a number becomes 0 in toInt and is dropped here
                            // too.
                            if (v >= 1 && v <= 999 && seen.insert(v).second)
                                prefixes[size_t(v - 1)].push_back(Path{d, pos, c, w});
                        }
                        // The first record without town, block and building stands for the
                        // municipality; telephone keys point to it, or to record 0 if there is
                        // none.
                        if (wholeCity < 0 && rec[1].IsEmpty() && rec[3].IsEmpty() &&
                            rec[4].IsEmpty())
                            wholeCity = r;
                        ++m_stats.records;
                    }
                    if (&city != &p->offices)
                        telTargets.push_back(TelTarget{prefIndex, c, w, std::max(wholeCity, 0),
                                                       p->code, city.name, word.name});
                    ++m_stats.words;
                }
                cityIdx.m_names.push_back(CString(city.name));
                cityIdx.m_marks += Mark(city.kana).unicode();
                cityIdx.m_offsets.push_back(DWORD(kxz.GetPosition()));
                wordIdx.Write(kxz);
                cityTbl.m_names.push_back(CString(city.name));
                // prefIndex is the place in prefTbl, and c the place within the prefecture's own
                // city list.
                cityTbl.m_pref.push_back(BYTE(prefIndex));
                cityTbl.m_pos.push_back(BYTE(c));
                ++m_stats.cities;
            }
            prefIdx.m_tblIndex.push_back(WORD(prefIndex));
            prefIdx.m_offsets.push_back(DWORD(kxz.GetPosition()));
            cityIdx.Write(kxz);
            prefTbl.m_names.push_back(CString(p->name));
            prefTbl.m_kubun.push_back(BYTE(d));
            prefTbl.m_pos.push_back(BYTE(pos));
            prefTbl.m_marks += Mark(p->kana).unicode();
            ++pos;
            ++prefIndex;
        }
        kubun.m_names.push_back(CString(QString::fromUtf16(kDivisions[d].name)));
        kubun.m_offsets.push_back(DWORD(kxz.GetPosition()));
        prefIdx.Write(kxz);
    }
    m_stats.prefectures = prefIndex;
    if (prefIndex > 256) return fail(QStringLiteral("more than 256 prefectures"));
    // Offsets are stored in 32 bits; beyond this size the ones collected above would have wrapped.
    if (kxz.GetPosition() > 0xFFFFFFF0u) return fail(QStringLiteral("the data file exceeds 4 GB"));

    // Equal city names must stand together in the city table.
    std::vector<int> order(cityTbl.m_names.size());
    std::vector<CString> keys = cityTbl.m_names;
    for (CString& k : keys)
        NormaliseName(k);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Sorts positions instead of names, so that the three parallel arrays can be put in the same
    // order below. Being stable, it keeps equal names in list order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].q() < keys[size_t(b)].q(); });
    CCityTbl sorted;
    for (int i : order) {
        sorted.m_names.push_back(cityTbl.m_names[size_t(i)]);
        sorted.m_pref.push_back(cityTbl.m_pref[size_t(i)]);
        sorted.m_pos.push_back(cityTbl.m_pos[size_t(i)]);
    }

    CZipTblList zipTbl;
    zipTbl.m_elements.resize(999);
    for (int v = 0; v < 999; ++v) {
        // A prefix without words keeps a null element, so the index remains the prefix minus one.
        if (prefixes[size_t(v)].empty()) continue;
        auto t = std::make_unique<CZipTbl>();
        for (const Path& p : prefixes[size_t(v)]) {
            t->m_kubun.push_back(BYTE(p.kubun));
            t->m_pref.push_back(BYTE(p.pos));
            t->m_city.push_back(BYTE(p.city));
            t->m_word.push_back(BYTE(p.word));
        }
        zipTbl.m_elements[size_t(v)] = std::move(t);
        ++m_stats.prefixes;
    }
    CZipOutput kxi;
    head.Write(kxi);
    zipTbl.Write(kxi);
    prefTbl.Write(kxi);
    kubun.Write(kxi);
    sorted.Write(kxi);

    // Telephone areas: each place name is matched with the municipalities of the
    // address list; a key leads to the whole-city records of its municipalities.
    CZipOutput kti;
    head.Write(kti);
    // The table has a slot of four bytes for each possible key. It is filled with 0xFFFFFFFF,
    // meaning no block, and patched as blocks are written behind it.
    size_t table = kti.GetPosition();
    for (int k = kTelFirstKey; k <= kTelLastKey; ++k)
        kti.WriteDword(0xFFFFFFFFu);
    std::map<QString, DWORD> blocks;
    std::set<QString> areasSeen, areasMapped;
    for (const auto& [key, area] : m_telAreas) {
        if (key < kTelFirstKey || key > kTelLastKey || area.isEmpty()) continue;
        ++m_stats.telKeys;
        std::set<int> region;
        for (const auto& r : kTelRegions)
            if (r.digit == key / 10000)
                for (int p : r.prefs)
                    if (p) region.insert(p);
        // The leading digit is part of the cache key because it limits the prefectures: the same
        // place name under another digit may mean another town. Names without a match are cached
        // as well.
        QString blockKey = QString::number(key / 10000) + u':' + area;
        areasSeen.insert(area);
        auto found = blocks.find(blockKey);
        if (found == blocks.end()) {
            std::vector<const TelTarget*> targets;
            for (const TelTarget& t : telTargets) {
                if (!region.count(t.prefCode)) continue;
                bool hit = false;
                if (area == QStringLiteral("東京"))
                    hit = t.prefCode == 13 && t.cityName.endsWith(u'区') && t.wordName.isEmpty();
                else
                    hit = t.cityName == area + u'市' || t.cityName == area + u'区' ||
                          (!t.wordName.isEmpty() &&
                           (t.wordName == area + u'町' || t.wordName == area + u'村' ||
                            t.wordName == area + u'区'));
                if (hit) targets.push_back(&t);
            }
            DWORD offset = 0xFFFFFFFFu;
            if (!targets.empty()) {
                offset = DWORD(kti.GetPosition());
                CTelBlock block;
                // The record number is split into high and low byte: 300 becomes 1 and 44.
                for (const TelTarget* t : targets)
                    block.m_list.m_records.push_back({BYTE(t->prefTbl), BYTE(t->city),
                                                      BYTE(t->word), BYTE(t->record >> 8),
                                                      BYTE(t->record & 0xFF), 1});
                block.Write(kti);
            }
            found = blocks.emplace(blockKey, offset).first;
        }
        if (found->second != 0xFFFFFFFFu) {
            kti.PatchDword(table + size_t(key - kTelFirstKey) * 4, found->second);
            ++m_stats.telKeysMapped;
            areasMapped.insert(area);
        }
    }
    m_stats.telAreas = int(areasSeen.size());
    m_stats.telAreasMapped = int(areasMapped.size());
    // A name is reported if no key at all led to a municipality; a match under one digit is enough
    // to keep it off the list.
    for (const QString& a : areasSeen)
        if (!areasMapped.count(a)) m_stats.unmappedAreas << a;

    QDir().mkpath(folder);
    QDir dir(folder);
    // The saves stop at the first failure, so files saved before it are already replaced.
    return Save(dir.filePath(name + ".kxz"), kxz.Bytes(), error) &&
           Save(dir.filePath(name + ".kxi"), kxi.Bytes(), error) &&
           Save(dir.filePath(name + ".kti"), kti.Bytes(), error);
}
