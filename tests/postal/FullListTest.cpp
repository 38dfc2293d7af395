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
    if (town == u"以下に掲載がない場合" || town.endsWith(u"の次に番地がくる場合")) return QString();
    qsizetype open = town.indexOf(u'（');
    return open < 0 ? town : town.left(open);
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

TEST(FullList, EveryCodeGivesItsAddress) {
    NEED_LISTS();
    CZipCnv e(CString(DictionaryDir()).c_str(), "ZipCode7");
    ASSERT_EQ(e.GetErrorCode(), 0);
    int found = 0, total = 0;
    std::vector<QString> misses;
    for (const QStringList& row : Load().ken) {
        ++total;
        QString code = row[2];
        bool ok = false;
        if (e.ZipToAddress(CString(code.left(3)), CString(code.mid(3)), FALSE, FALSE)) {
            CWordBlock* r = e.GetResult();
            QString base = Base(row[8]);
            for (int i = 0; i < r->GetCount() && !ok; ++i) {
                CString label, town, building;
                r->GetLabel(i, label);
                r->GetField(town, i, 1);
                r->GetField(building, i, 4);
                ExtractNote(town, TRUE);
                bool sameTown = town.q() == base ||
                                (!building.IsEmpty() && (town.q() + building.q()).startsWith(base));
                ok = label.q() == row[6] + row[7] && sameTown;
            }
        }
        if (ok)
            ++found;
        else if (misses.size() < 10)
            misses.push_back(code + u' ' + row[6] + row[7] + row[8]);
    }
    printf("code to address: %d of %d codes give their prefecture, city and town (%.3f %%)\n",
           found, total, 100.0 * found / total);
    for (const QString& m : misses)
        printf("  missed: %s\n", qPrintable(m));
    EXPECT_EQ(found, total);
}

struct AddressResult {
    int found = 0;
    std::map<QString, int> kinds;
    std::vector<QString> misses;
};

// Converts rows [from, to) with a sheet of its own.
void ConvertRows(size_t from, size_t to, AddressResult& out) {
    CZipCnvPst pst("ZipCode7", nullptr, CString(DictionaryDir()).c_str());
    for (size_t r = from; r < to; ++r) {
        const QStringList& row = Load().ken[r];
        QString address = row[6] + row[7] + TypedTown(row[8]);
        pst.SetItem(CString(address), CZipCnvPst::itemAddress1);
        bool ok = false;
        if (pst.Convert(TRUE, TRUE, FALSE, FALSE)) {
            CString zip;
            pst.GetItem(zip, CZipCnvPst::itemZip7);
            ok = zip.q() == row[2].left(3) + u'-' + row[2].mid(3);
        }
        if (!ok) {
            CWordBlock* block = nullptr;
            int n = pst.GetPageResult(CZipCnvPst::pageAdrToZip, block);
            for (int i = 0; i < n && !ok; ++i) {
                CString field;
                block->GetField(field, i, 0);
                ok = field.q().startsWith(row[2]);
            }
        }
        if (ok) {
            ++out.found;
            continue;
        }
        QString note = NoteOf(row[8]);
        QString kind = note.isEmpty()
                           ? (Base(row[8]).isEmpty() ? u"whole city"_qs : u"plain town"_qs)
                       : note.contains(u'階') ? u"building floor"_qs
                       : note.contains(u'通') ? u"Kyoto street"_qs
                                              : u"town with note"_qs;
        if (++out.kinds[kind] <= 6)
            out.misses.push_back(kind + QStringLiteral(": ") + row[2] + u' ' + address +
                                 QStringLiteral(" / ") + row[8]);
    }
}

TEST(FullList, EveryAddressFindsItsCode) {
    NEED_LISTS();
    // Each part of the list on a thread of its own: the sheets share nothing.
    const size_t total = Load().ken.size();
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::vector<AddressResult> results(parts);
    std::vector<std::thread> threads;
    for (size_t p = 0; p < parts; ++p)
        threads.emplace_back(ConvertRows, total * p / parts, total * (p + 1) / parts,
                             std::ref(results[p]));
    for (auto& t : threads)
        t.join();
    AddressResult all;
    for (const AddressResult& r : results) {
        all.found += r.found;
        for (const auto& [kind, n] : r.kinds)
            all.kinds[kind] += n;
        all.misses.insert(all.misses.end(), r.misses.begin(), r.misses.end());
    }
    printf("address to code: %d of %zu addresses find their code (%.3f %%)\n", all.found, total,
           100.0 * all.found / double(total));
    for (const auto& [kind, n] : all.kinds)
        printf("  %d missed: %s\n", n, qPrintable(kind));
    for (const QString& m : all.misses)
        printf("  e.g. %s\n", qPrintable(m));
    EXPECT_GE(all.found * 1000LL, (long long)total * 995LL);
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
