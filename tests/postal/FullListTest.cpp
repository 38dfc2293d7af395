// Checks against Japan Post's whole lists and the dictionary the build made from
// them; skipped where the lists are not at hand.
#include "postal/ZipCnv.h"
#include "postal/ZipCnvPst.h"
#include "postal/ZipMatch.h"
#include "tools/zipdict/ZipSource.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

QString SourceDir() {
    QByteArray env = qgetenv("POSTCARD_POSTAL_SOURCE");
    return env.isEmpty() ? QString::fromUtf8(POSTAL_SOURCE_DIR) : QString::fromUtf8(env);
}

QString DictionaryDir() {
    return QString::fromUtf8(POSTAL_DICTIONARY_DIR);
}

struct Lists {
    std::vector<QStringList> ken, offices;
    bool ok = false;
};

const Lists& Load() {
    static Lists lists = [] {
        Lists l;
        QByteArray ken, offices;
        if (DictionaryDir().isEmpty() || !QFileInfo::exists(DictionaryDir() + "/ZipCode7.kxz"))
            return l;
        if (!ZipSource::ReadList(SourceDir(), "KEN_ALL.CSV", ken, nullptr, nullptr) ||
            !ZipSource::ReadList(SourceDir(), "JIGYOSYO.CSV", offices, nullptr, nullptr))
            return l;
        // Records over several lines are one row here.
        for (QStringList row : ZipSource::ParseCsv(ken)) {
            if (!l.ken.empty() && l.ken.back()[2] == row[2] &&
                l.ken.back()[8].count(u'（') > l.ken.back()[8].count(u'）')) {
                l.ken.back()[8] += row[8];
                continue;
            }
            l.ken.push_back(row);
        }
        l.offices = ZipSource::ParseCsv(offices);
        l.ok = true;
        return l;
    }();
    return lists;
}

#define NEED_LISTS()                                                                               \
    if (!Load().ok) GTEST_SKIP() << "Japan Post's lists or the built dictionary are not here"

QString Base(const QString& town) {
    if (town == u"以下に掲載がない場合" ||
        (town.contains(u"の次に") && town.endsWith(u"がくる場合")))
        return QString();
    qsizetype open = town.indexOf(u'（');
    return open < 0 ? town : town.left(open);
}

// The town as the sheet writes it for a code: a range of numbers in the name
// (種市第８地割～第１４地割) is the person's to fill in.
QString ShownTown(const QString& town) {
    static const QRegularExpression range(QStringLiteral("第?[０-９]+[^～]*～.*$"));
    return Base(town).remove(range);
}

QString NoteOf(const QString& town) {
    qsizetype open = town.indexOf(u'（');
    if (open < 0) return QString();
    QString note = town.mid(open + 1);
    if (note.endsWith(u'）')) note.chop(1);
    return note;
}

// The town as a person writes it for this row: the row's floor, block numbers or
// place, as its note gives them.
QString TypedTown(const QString& town) {
    // Block numbers right after the municipality: 小菅村の次に１～６６３番地がくる場合.
    static const QRegularExpression numbersNext(
        QStringLiteral("の次に(第?[０-９]*)(.*)がくる場合$"));
    if (QRegularExpressionMatch m = numbersNext.match(town); m.hasMatch())
        return (m.captured(1).isEmpty() ? u"１２３"_qs : m.captured(1)) + u"番地"_qs;
    QString base = Base(town), note = NoteOf(town);
    if (base.isEmpty() || note.isEmpty()) return base;
    // A building with its own note before the floor: 名駅ミッドランドスクエア（高層棟）（１階）.
    static const QRegularExpression lastFloor(QStringLiteral("（([０-９]+階|地階・階層不明)）$"));
    QRegularExpressionMatch m = lastFloor.match(town);
    if (m.hasMatch() && town.indexOf(u'（') < m.capturedStart()) {
        QString building = town.left(m.capturedStart()).remove(u'（').remove(u'）');
        return m.captured(1).endsWith(u'階') ? building + m.captured(1) : building;
    }
    static const QRegularExpression floor(QStringLiteral("^[０-９]+階$"));
    if (floor.match(note).hasMatch()) return base + note;
    static const QStringList plain = {u"地階・階層不明"_qs, u"丁目"_qs, u"番地"_qs,
                                      u"次のビルを除く"_qs, u"全域"_qs, u"その他"_qs,
                                      u"各町"_qs,           u"大字"_qs, u"屋敷"_qs};
    // A town of both kinds of numbers is told apart by the numbers typed.
    if (note == u"丁目") return base + u"１丁目"_qs;
    if (note == u"番地") return base + u"１番地"_qs;
    // A 大字 beside towns of 丁目 is written with its 番地.
    if (note == u"大字") return base + u"１２３番地"_qs;
    if (plain.contains(note)) return base;
    QString item = note.section(u'、', 0, 0);
    static const QRegularExpression numeric(QStringLiteral("^第?[０-９]"));
    if (!numeric.match(item).hasMatch()) return base + item;
    // A range is written as its first number with the range's word.
    qsizetype wave = item.indexOf(u'～');
    QString first = wave < 0 ? item : item.left(wave);
    static const QRegularExpression word(QStringLiteral("(丁目|番地|番|号|地割)$"));
    QRegularExpressionMatch w = word.match(item);
    if (wave >= 0 && w.hasMatch() && !first.contains(w.captured(1))) first += w.captured(1);
    first.remove(QStringLiteral("以上"));
    first.remove(QStringLiteral("以下"));
    return base + first;
}

// Runs fn(from, to, part) over [0, total) in parts on threads of their own; each
// part has a sheet of its own, so the parts share nothing.
template <class Result, class Fn> std::vector<Result> InParts(size_t total, Fn fn) {
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::vector<Result> results(parts);
    std::vector<std::thread> threads;
    for (size_t p = 0; p < parts; ++p)
        threads.emplace_back(
            [&, p] { fn(total * p / parts, total * (p + 1) / parts, results[p]); });
    for (auto& t : threads)
        t.join();
    return results;
}

struct Misses {
    int checked = 0, found = 0;
    std::map<QString, int> kinds;
    std::vector<QString> examples;
    void Miss(const QString& kind, const QString& text) {
        if (++kinds[kind] <= 5) examples.push_back(kind + QStringLiteral(": ") + text);
    }
    void Add(const Misses& o) {
        checked += o.checked;
        found += o.found;
        for (const auto& [k, n] : o.kinds)
            kinds[k] += n;
        examples.insert(examples.end(), o.examples.begin(), o.examples.end());
    }
    void Print(const char* what) const {
        printf("%s: %d of %d right (%.3f %%)\n", what, found, checked,
               checked ? 100.0 * found / checked : 0.0);
        for (const auto& [kind, n] : kinds)
            printf("  %d missed: %s\n", n, qPrintable(kind));
        for (const QString& e : examples)
            printf("  e.g. %s\n", qPrintable(e));
    }
};

QString Item(const CZipCnvPst& pst, int item) {
    CString s;
    pst.GetItem(s, item);
    return s.q();
}

// What the sheet writes for each candidate of a postal code: address lines and
// company, joined; and whether two candidates look the same in its list.
struct CodeCandidates {
    std::vector<QString> addresses, companies;
    bool twins = false;
};

// The sheet as a user drives it, who closes it without choosing.
class QuietSheet : public CZipCnvPst {
public:
    QuietSheet() : CZipCnvPst("ZipCode7", nullptr, CString(DictionaryDir()).c_str()) {}

protected:
    int RunSheet() override { return 2; }
};

CodeCandidates ConvertCode(QuietSheet& pst, const QString& code) {
    CodeCandidates out;
    pst.Reset();
    pst.SetItem(CString(code.left(3) + u'-' + code.mid(3)), CZipCnvPst::itemZip7);
    // Typed codes are converted when the user asks (interactively).
    if (pst.Convert(TRUE, TRUE, TRUE, FALSE)) {
        out.addresses.push_back(Item(pst, CZipCnvPst::itemAddress1) +
                                Item(pst, CZipCnvPst::itemAddress2) +
                                Item(pst, CZipCnvPst::itemCompany));
        out.companies.push_back(Item(pst, CZipCnvPst::itemCompany));
        return out;
    }
    std::vector<CString> lines;
    int n = pst.FormatCandidateLines(CZipCnvPst::pageZipToAdr, lines);
    std::vector<QString> seen;
    for (const CString& l : lines) {
        if (std::find(seen.begin(), seen.end(), l.q()) != seen.end()) out.twins = true;
        seen.push_back(l.q());
    }
    for (int i = 0; i < n; ++i) {
        pst.ApplyCandidate(i);
        out.addresses.push_back(Item(pst, CZipCnvPst::itemAddress1) +
                                Item(pst, CZipCnvPst::itemAddress2) +
                                Item(pst, CZipCnvPst::itemCompany));
        out.companies.push_back(Item(pst, CZipCnvPst::itemCompany));
    }
    return out;
}

// The rows of each code, KEN_ALL's and JIGYOSYO's, in code order.
struct CodeRows {
    QString code;
    std::vector<const QStringList*> towns, offices;
};

const std::vector<CodeRows>& ByCode() {
    static const std::vector<CodeRows> codes = [] {
        std::map<QString, CodeRows> m;
        for (const QStringList& row : Load().ken)
            m[row[2]].towns.push_back(&row);
        for (const QStringList& row : Load().offices)
            m[row[7]].offices.push_back(&row);
        std::vector<CodeRows> out;
        for (auto& [code, rows] : m) {
            rows.code = code;
            out.push_back(std::move(rows));
        }
        return out;
    }();
    return codes;
}

void CodesToAddresses(size_t from, size_t to, Misses& out) {
    QuietSheet pst;
    for (size_t c = from; c < to; ++c) {
        const CodeRows& rows = ByCode()[c];
        CodeCandidates got = ConvertCode(pst, rows.code);
        if (got.twins) out.Miss(u"candidates that look the same"_qs, rows.code);
        for (const QStringList* row : rows.towns) {
            ++out.checked;
            // The town whole, with a building's name where the sheet puts it.
            const QString want = (*row)[6] + (*row)[7] + ShownTown((*row)[8]);
            bool ok =
                std::any_of(got.addresses.begin(), got.addresses.end(), [&](const QString& a) {
                    return Base((*row)[8]).isEmpty() ? a == want : a.startsWith(want);
                });
            if (ok && !got.twins)
                ++out.found;
            else if (!ok)
                out.Miss(got.addresses.empty() ? u"town: nothing found"_qs
                                               : u"town: wrong or cut short"_qs,
                         rows.code + u' ' + want + QStringLiteral(" / ") +
                             (got.addresses.empty() ? QString() : got.addresses[0]));
        }
        for (const QStringList* row : rows.offices) {
            ++out.checked;
            const QString want = (*row)[3] + (*row)[4] + (*row)[5];
            bool ok = false;
            for (size_t i = 0; i < got.addresses.size() && !ok; ++i)
                ok = got.addresses[i].startsWith(want) &&
                     (got.companies[i] == (*row)[2] || got.addresses[i].endsWith((*row)[2]));
            if (ok && !got.twins)
                ++out.found;
            else if (!ok)
                out.Miss(u"office"_qs, rows.code + u' ' + want + u' ' + (*row)[2] +
                                           QStringLiteral(" / ") +
                                           (got.addresses.empty() ? QString() : got.addresses[0]));
        }
    }
}

TEST(FullList, EveryCodeGivesItsAddress) {
    NEED_LISTS();
    Misses all;
    for (const Misses& m : InParts<Misses>(ByCode().size(), CodesToAddresses))
        all.Add(m);
    all.Print("code to address (KEN_ALL and JIGYOSYO rows)");
    EXPECT_EQ(all.found, all.checked);
}

// Converts rows [from, to): each town row typed as prefecture, city and town, each
// whole-city row as prefecture and city.
void AddressesToCodes(size_t from, size_t to, std::pair<Misses, Misses>& out) {
    CZipCnvPst pst("ZipCode7", nullptr, CString(DictionaryDir()).c_str());
    for (size_t r = from; r < to; ++r) {
        const QStringList& row = Load().ken[r];
        const bool wholeCity = row[8] == u"以下に掲載がない場合";
        Misses& m = wholeCity ? out.second : out.first;
        ++m.checked;
        QString address = row[6] + row[7] + TypedTown(row[8]);
        pst.Reset();
        pst.SetItem(CString(address), CZipCnvPst::itemAddress1);
        const QString want = row[2].left(3) + u'-' + row[2].mid(3);
        QString picked;
        if (pst.Convert(TRUE, TRUE, FALSE, FALSE)) picked = Item(pst, CZipCnvPst::itemZip7);
        if (picked == want) {
            ++m.found;
            continue;
        }
        bool among = false;
        CWordBlock* block = nullptr;
        int n = pst.GetPageResult(CZipCnvPst::pageAdrToZip, block);
        for (int i = 0; i < n && !among; ++i) {
            CString field;
            block->GetField(field, i, 0);
            among = field.q().startsWith(row[2]);
        }
        QString kind = !picked.isEmpty() ? u"picks a wrong code"_qs
                       : among           ? u"right code among candidates, not picked"_qs
                       : n > 0           ? u"candidates without the code"_qs
                                         : u"nothing found"_qs;
        m.Miss(kind, row[2] + u' ' + address + QStringLiteral(" / ") + row[8] +
                         (picked.isEmpty() ? QString() : QStringLiteral(" → ") + picked));
    }
}

TEST(FullList, EveryAddressFindsItsCode) {
    NEED_LISTS();
    Misses towns, cities;
    for (const auto& [t, c] :
         InParts<std::pair<Misses, Misses>>(Load().ken.size(), AddressesToCodes)) {
        towns.Add(t);
        cities.Add(c);
    }
    towns.Print("address to code, prefecture + city + town");
    cities.Print("address to code, prefecture + city alone");
    // The few left are towns whose written form Japan Post's list does not decide.
    EXPECT_GE(towns.found * 1000LL, towns.checked * 999LL);
    EXPECT_EQ(cities.found, cities.checked);
}

TEST(FullList, EveryOfficeCodeFindsItsOffice) {
    NEED_LISTS();
    CZipCnv e(CString(DictionaryDir()).c_str(), "ZipCode7");
    int found = 0, byName = 0, named = 0, total = 0;
    std::vector<QString> misses;
    for (size_t k = 0; k < Load().offices.size(); ++k) {
        const QStringList& row = Load().offices[k];
        ++total;
        bool ok = false;
        if (e.ZipToAddress(CString(row[7].left(3)), CString(row[7].mid(3)), FALSE, FALSE)) {
            for (int i = 0; i < e.GetResult()->GetCount() && !ok; ++i) {
                CString name;
                e.GetResult()->GetField(name, i, 4);
                ok = name.q() == row[2];
            }
        }
        if (ok)
            ++found;
        else if (misses.size() < 10)
            misses.push_back(row[7] + u' ' + row[2]);
        // The name search walks every prefecture: a sample of it.
        if (k % 97 == 0) {
            ++named;
            e.FindLargeOffice(CString(row[2]));
            for (int i = 0; i < e.GetResult()->GetCount(); ++i) {
                CString field;
                e.GetResult()->GetField(field, i, 0);
                if (field.q().startsWith(row[7])) {
                    ++byName;
                    break;
                }
            }
        }
    }
    printf("large offices: %d of %d codes find their office; %d of %d names find their code\n",
           found, total, byName, named);
    for (const QString& m : misses)
        printf("  missed: %s\n", qPrintable(m));
    EXPECT_EQ(found, total);
    EXPECT_EQ(byName, named);
}

} // namespace
