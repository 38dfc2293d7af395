// The postal-code dictionary built from Japan Post's lists: opening, code to
// address, address to code, and the memory the program holds after lookups.
#include "postal/ZipCnv.h"
#include "postal/ZipCnvPst.h"
#include "tools/zipdict/ZipSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <unordered_map>

namespace {

const char* Dir() {
    return POSTAL_DICTIONARY_DIR;
}

// SkipWithError marks the benchmark but does not leave it, so a caller has to return on false.
bool Available(benchmark::State& state) {
    if (QFileInfo::exists(QString::fromUtf8(Dir()) + "/ZipCode7.kxz")) return true;
    state.SkipWithError("no dictionary was built (Japan Post's lists missing)");
    return false;
}

// Reads and parses the list on the first call and keeps it until the process ends. The environment
// variable, when set, replaces the built-in folder. A failed read gives an empty vector, so
// callers check for that before they take a random number modulo the size.
const std::vector<QStringList>& Rows() {
    static std::vector<QStringList> rows = [] {
        QByteArray data;
        QByteArray env = qgetenv("POSTCARD_POSTAL_SOURCE");
        QString source =
            env.isEmpty() ? QString::fromUtf8(POSTAL_SOURCE_DIR) : QString::fromUtf8(env);
        std::vector<QStringList> out;
        if (ZipSource::ReadList(source, "KEN_ALL.CSV", data, nullptr, nullptr))
            out = ZipSource::ParseCsv(data);
        return out;
    }();
    return rows;
}

double ResidentMegabytes() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The line reads like "VmRSS: 51200 kB"; the first word after the label is the number of
    // kilobytes, here 50 MB. Where the file or the line does not exist, the result is 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
    return 0;
}

// Runs first, before any list is read, so that the process holds the dictionary
// and what the lookups keep, and nothing else of size.
void BM_MemoryAfterLookups(benchmark::State& state) {
    if (!Available(state)) return;
    // Taken before the dictionary is opened, so added_MB covers opening it as well as the lookups.
    double before = ResidentMegabytes();
    for (auto _ : state) {
        CZipCnvPst pst("ZipCode7", nullptr, Dir());
        // This is the engine inside pst, not a second one, so both directions of lookup work on
        // one dictionary.
        CZipCnv& codes = *pst.GetEngine(0);
        std::mt19937 random(3);
        int lookups = 0;
        while (lookups < 10000) {
            // A number from 1 to 999 padded to three digits, such as 7 to "007". Many prefixes may
            // have no address; those are drawn again without being counted.
            CString first3 = CString(QString::number(1 + random() % 999).rightJustified(3, u'0'));
            if (!codes.ZipToAddress(first3, CString(), TRUE, FALSE)) continue;
            CWordBlock* found = codes.GetResult();
            int i = int(random() % unsigned(found->GetCount()));
            // The strings are taken out of the result before the calls below, which use the same
            // engine again.
            CString label, town, code;
            found->GetLabel(i, label);
            found->GetField(town, i, 1);
            found->GetField(code, i, 0);
            // A note in full-width brackets after the town name is not part of an address, so the
            // text is cut before it.
            int note = town.Find(u'（');
            pst.SetItem(label + (note >= 0 ? town.Left(note) : town), CZipCnvPst::itemAddress1);
            pst.Convert(TRUE, TRUE, FALSE, FALSE);
            codes.ZipToAddress(code.Left(3), code.Mid(3, 4), FALSE, FALSE);
            // One pass counts as two lookups, address to code and code to address, so 5,000 passes
            // reach the limit. The prefix search that picked the row is not counted.
            lookups += 2;
        }
        // Read while pst is still alive, so that what it holds is included.
        state.counters["rss_MB"] = ResidentMegabytes();
        state.counters["added_MB"] = ResidentMegabytes() - before;
    }
}
BENCHMARK(BM_MemoryAfterLookups)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Open(benchmark::State& state) {
    if (!Available(state)) return;
    for (auto _ : state) {
        // A new object for each iteration, so the index is loaded every time and not found already
        // open.
        CZipCnv e(Dir(), "ZipCode7");
        benchmark::DoNotOptimize(e.LoadIndex());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Looks up 1,000 codes of random rows over and over, after looking each up once.
// With bRead, reads the address as the conversion shows it: the first result's
// label and town; without, the records are left unread.
void CodeLookups(benchmark::State& state, bool bRead) {
    if (!Available(state) || Rows().empty()) return;
    CZipCnv e(Dir(), "ZipCode7");
    std::vector<std::pair<CString, CString>> codes;
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
        const QStringList& row = Rows()[random() % Rows().size()];
        // The seven digits are split as the engine takes them: "1000001" becomes "100" and "0001".
        codes.emplace_back(CString(row[2].left(3)), CString(row[2].mid(3)));
    }
    for (auto& [a, b] : codes)
        e.ZipToAddress(a, b, FALSE, FALSE);
    size_t i = 0;
    CString label, town;
    for (auto _ : state) {
        auto& [a, b] = codes[i++ % codes.size()];
        // The lookup stands first in the condition, so it runs in both variants and bRead decides
        // just the reading.
        if (e.ZipToAddress(a, b, FALSE, FALSE) && bRead) {
            e.GetResult()->GetLabel(0, label);
            e.GetResult()->GetField(town, 0, 1);
        }
        benchmark::DoNotOptimize(town.GetLength());
    }
    // This includes the parsed list that Rows() keeps in memory, not the dictionary alone.
    state.counters["rss_MB"] = ResidentMegabytes();
}

void BM_CodeToAddress(benchmark::State& state) {
    CodeLookups(state, true);
}
BENCHMARK(BM_CodeToAddress)->Unit(benchmark::kMicrosecond);

// The difference between this and BM_CodeToAddress is the cost of reading the label and town.
void BM_CodeToAddressLookupOnly(benchmark::State& state) {
    CodeLookups(state, false);
}
BENCHMARK(BM_CodeToAddressLookupOnly)->Unit(benchmark::kMicrosecond);

// The yardstick for the lookup above, measured in the same run: every row of the
// list kept in a plain hash map by its code, a lookup copying the rows it finds.
// It holds the whole list in memory, many times what the dictionary maps.
void BM_CodeToAddressHashMapYardstick(benchmark::State& state) {
    if (Rows().empty()) {
        state.SkipWithError("Japan Post's lists missing");
        return;
    }
    std::unordered_map<uint32_t, std::vector<QStringList>> byCode;
    // Rows too short to have a town column are left out. Several rows can share a code, hence a
    // vector for each key. As a number "0600000" becomes 600000, which stays unambiguous because
    // the codes all have seven digits.
    for (const QStringList& row : Rows())
        if (row.size() > 8) byCode[row[2].toUInt()].push_back({row[6], row[7], row[8]});
    std::vector<uint32_t> codes;
    // The same seed and the same draws as in CodeLookups, so both look up the same codes in the
    // same order. Changing one without the other spoils the comparison.
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i)
        codes.push_back(Rows()[random() % Rows().size()][2].toUInt());
    std::vector<QStringList> found;
    size_t i = 0;
    for (auto _ : state) {
        auto it = byCode.find(codes[i++ % codes.size()]);
        found.clear();
        // QStringList shares its data, so this copies references to the rows and not their text.
        if (it != byCode.end()) found = it->second;
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_CodeToAddressHashMapYardstick)->Unit(benchmark::kMicrosecond);

void BM_AddressToCode(benchmark::State& state) {
    if (!Available(state) || Rows().empty()) return;
    CZipCnvPst pst("ZipCode7", nullptr, Dir());
    std::vector<CString> addresses;
    std::mt19937 random(11);
    for (int i = 0; i < 10000; ++i) {
        const QStringList& row = Rows()[random() % Rows().size()];
        // The list's entry for "not listed below" is no town name and becomes empty; other names
        // are cut at the first full-width bracket.
        QString town = row[8] == u"以下に掲載がない場合" ? QString() : row[8].section(u'（', 0, 0);
        // Invented block and house numbers follow the town, as in a written address, so the
        // conversion has to find where the town ends.
        addresses.push_back(CString(row[6] + row[7] + town +
                                    QStringLiteral("%1丁目%2－%3")
                                        .arg(1 + random() % 5)
                                        .arg(1 + random() % 20)
                                        .arg(1 + random() % 30)));
    }
    std::vector<double> times;
    // Room for all the times is reserved so that the vector does not grow while the loop runs.
    times.reserve(addresses.size());
    size_t i = 0;
    for (auto _ : state) {
        const CString& a = addresses[i++ % addresses.size()];
        // Each conversion is also timed on its own, because the library reports an average and a
        // few slow ones would hide the usual cost.
        auto t0 = std::chrono::steady_clock::now();
        pst.SetItem(a, CZipCnvPst::itemAddress1);
        benchmark::DoNotOptimize(pst.Convert(TRUE, TRUE, FALSE, FALSE));
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(times.begin(), times.end());
    // With 10,000 sorted times this is element 5000, the upper of the two middle ones.
    if (!times.empty()) state.counters["median_us"] = times[times.size() / 2];
    state.counters["rss_MB"] = ResidentMegabytes();
}
// The iteration count equals the number of addresses, so each entry is converted once.
BENCHMARK(BM_AddressToCode)->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_LargeOfficeByName(benchmark::State& state) {
    if (!Available(state)) return;
    // The engine stays open across the iterations, so constructing it is not measured here.
    CZipCnv e(Dir(), "ZipCode7");
    for (auto _ : state)
        benchmark::DoNotOptimize(e.FindLargeOffice("会計検査院"));
}
BENCHMARK(BM_LargeOfficeByName)->Unit(benchmark::kMillisecond);

} // namespace
