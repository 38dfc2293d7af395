/*
 * Measures the address database without a window: saving, opening, sorting, searching, finding
 * duplicates and exporting text. Generate fills a book with 30,000 made-up cards from the name and
 * place tables below, and Book builds it once and hands the same one to all the benchmarks.
 * BM_Open saves that book and reads the file into a database of its own. Sorting by reading
 * changes the shared book, while the duplicate search sorts a copy of its order list. Files go to
 * a temporary folder that lasts as long as the process.
 */
#include "platform/store/KstAddrDB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A name and its half-width kana reading are kept in one entry, so that one random pick yields a
// matching pair.
struct Name {
    const char16_t* kanji;
    const char16_t* kana;
};

// 20 family names and 15 given names make 300 full names, so in 30,000 cards a name comes up about
// 100 times.
constexpr Name kFamily[] = {
    {u"佐藤", u"ｻﾄｳ"},   {u"鈴木", u"ｽｽﾞｷ"},  {u"高橋", u"ﾀｶﾊｼ"}, {u"田中", u"ﾀﾅｶ"},
    {u"伊藤", u"ｲﾄｳ"},   {u"渡辺", u"ﾜﾀﾅﾍﾞ"}, {u"山本", u"ﾔﾏﾓﾄ"}, {u"中村", u"ﾅｶﾑﾗ"},
    {u"小林", u"ｺﾊﾞﾔｼ"}, {u"加藤", u"ｶﾄｳ"},   {u"吉田", u"ﾖｼﾀﾞ"}, {u"山田", u"ﾔﾏﾀﾞ"},
    {u"佐々木", u"ｻｻｷ"}, {u"山口", u"ﾔﾏｸﾞﾁ"}, {u"松本", u"ﾏﾂﾓﾄ"}, {u"井上", u"ｲﾉｳｴ"},
    {u"木村", u"ｷﾑﾗ"},   {u"林", u"ﾊﾔｼ"},     {u"斎藤", u"ｻｲﾄｳ"}, {u"清水", u"ｼﾐｽﾞ"},
};
constexpr Name kGiven[] = {
    {u"太郎", u"ﾀﾛｳ"},  {u"花子", u"ﾊﾅｺ"},   {u"一郎", u"ｲﾁﾛｳ"},  {u"陽子", u"ﾖｳｺ"},
    {u"健", u"ｹﾝ"},     {u"美咲", u"ﾐｻｷ"},   {u"大輔", u"ﾀﾞｲｽｹ"}, {u"由美", u"ﾕﾐ"},
    {u"翔太", u"ｼｮｳﾀ"}, {u"恵", u"ﾒｸﾞﾐ"},    {u"誠", u"ﾏｺﾄ"},     {u"愛", u"ｱｲ"},
    {u"拓也", u"ﾀｸﾔ"},  {u"真由美", u"ﾏﾕﾐ"}, {u"浩二", u"ｺｳｼﾞ"},
};
constexpr const char16_t* kPlaces[] = {
    u"東京都千代田区千代田",           u"東京都新宿区西新宿",       u"大阪府大阪市北区梅田",
    u"愛知県名古屋市中区栄",           u"北海道札幌市中央区大通西", u"福岡県福岡市博多区博多駅前",
    u"神奈川県横浜市西区みなとみらい", u"京都府京都市下京区四条通", u"宮城県仙台市青葉区一番町",
    u"広島県広島市中区紙屋町",
};
constexpr const char16_t* kCompanies[] = {u"株式会社山田商事", u"有限会社青木工業",
                                          u"ABC商事株式会社", u"東西物産株式会社", u""};

// A book of n cards that look like people's address books.
void Generate(CKstAddrDB& db, int n) {
    db.OnNewDocument();
    // The fixed seed makes the same build generate the same book in every run. Each call of rnd
    // moves the shared seed on, so adding or removing one changes all that is generated after it.
    unsigned seed = 12345;
    auto rnd = [&](unsigned m) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the upper 16 are used.
        // They reach 65,535, enough for the largest m here, 10,000.
        return (seed >> 16) % m;
    };
    for (int i = 0; i < n; ++i) {
        const int pos = db.InsertEmptyRecord(CKstDBase::recNew);
        const Name& f = kFamily[rnd(std::size(kFamily))];
        const Name& g = kGiven[rnd(std::size(kGiven))];
        db.SetItemData(CString(f.kana) + " " + CString(g.kana), 1, pos, FALSE);
        db.SetItemData(CString(f.kanji) + CString(u"　") + CString(g.kanji), 2, pos, FALSE);
        // Days stop at 28, so the date exists in every month.
        db.SetItemData(FormatString("%d/%d/%d", 1940 + rnd(60), 1 + rnd(12), 1 + rnd(28)), 4, pos,
                       FALSE);
        db.SetItemData(FormatString("%03d-%04d", 100 + rnd(900), rnd(10000)), 25, pos, FALSE);
        db.SetItemData(CString(kPlaces[rnd(std::size(kPlaces))]) +
                           FormatString("%d-%d-%d", 1 + rnd(9), 1 + rnd(20), 1 + rnd(30)),
                       26, pos, FALSE);
        if (rnd(3) == 0)
            db.SetItemData(FormatString("ﾊｲﾂ%d %d号室", rnd(50), 100 + rnd(900)), 27, pos, FALSE);
        db.SetItemData(FormatString("0%d-%04d-%04d", 3 + rnd(6), rnd(10000), rnd(10000)), 28, pos,
                       FALSE);
        if (rnd(2))
            db.SetItemData(FormatString("090-%04d-%04d", rnd(10000), rnd(10000)), 30, pos, FALSE);
        const CString company(kCompanies[rnd(std::size(kCompanies))]);
        if (!company.IsEmpty()) db.SetItemData(company, 34, pos, FALSE);
        if (rnd(4) == 0)
            db.SetItemData("いつもお世話になっております。\r\n来年もよろしく", 17, pos, FALSE);
        // Item 54 takes twelve values a card, each 0 or 1: six values of c, and for each of them
        // the last argument 0 and 1.
        for (int c = 10; c < 16; ++c) {
            db.SetItemData(int(rnd(2)), 54, pos, FALSE, c, 0);
            db.SetItemData(int(rnd(2)), 54, pos, FALSE, c, 1);
        }
    }
}

// Generating the book takes place in the first call, so a benchmark must call this before its
// timed loop. The book is never freed.
CKstAddrDB& Book() {
    static CKstAddrDB* book = [] {
        auto* db = new CKstAddrDB;
        Generate(*db, 30000);
        return db;
    }();
    return *book;
}

const QString& Dir() {
    // The folder and its files are removed when this static object is destroyed at exit. The path
    // is static too, because a reference to it is returned.
    static QTemporaryDir dir;
    static QString path = dir.path();
    return path;
}

void BM_Save(benchmark::State& state) {
    CKstAddrDB& db = Book();
    const CString path(Dir() + "/save.kxa");
    // The iterations write to one path, so from the second on an existing file is replaced.
    for (auto _ : state)
        benchmark::DoNotOptimize(db.OnSaveDocument(path));
    state.counters["bytes"] = double(QFile(path.q()).size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    const CString path(Dir() + "/open.kxa");
    Book().OnSaveDocument(path);
    // The same database is opened again and again, so from the second iteration on the time
    // includes replacing the cards loaded before.
    CKstAddrDB db;
    for (auto _ : state)
        benchmark::DoNotOptimize(db.OnOpenDocument(path));
    size_t bytes = 0;
    for (int i = 0; i < db.GetStoredCount(); ++i)
        bytes += db.GetStoredRecord(i)->MemoryBytes();
    state.counters["cards"] = db.GetRecordCount();
    state.counters["card_MB"] = double(bytes) / (1 << 20);
    // Peak resident size of the whole benchmark process (two books open).
    QFile status("/proc/self/status");
    // The peak counts from the start of the process and never falls, so benchmarks that ran
    // earlier can have set it.
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                state.counters["peak_MB"] =
                    line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_SortByReading(benchmark::State& state) {
    CKstAddrDB& db = Book();
    CSrtInfo chain;
    chain.m_nItem = 1;
    chain.m_nKind = CSrtInfo::kindKana;
    int direction = 1;
    for (auto _ : state) {
        // The sign is flipped before it is used, so the first sort runs with -1 and the second
        // with 1.
        chain.m_nDirection = short(direction = -direction); // every run has work to do
        db.SortRecords(&chain);
    }
}
BENCHMARK(BM_SortByReading)->Unit(benchmark::kMillisecond);

void BM_FindInAllFields(benchmark::State& state) {
    CKstAddrDB& db = Book();
    // No generated card contains this text, so a hit never ends the search early.
    const CString text(u"見つからない文字列");
    int item = 0, index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(db.FindString(text, 0, TRUE, FALSE, item, index));
}
BENCHMARK(BM_FindInAllFields)->Unit(benchmark::kMillisecond);

void BM_DuplicateNameAndAddress(benchmark::State& state) {
    CKstAddrDB& db = Book();
    CSrtInfo chain;
    chain.m_nItem = 2;
    chain.m_nCase = 0;
    // The second key in the chain: cards with equal names are ordered by address.
    chain.GetAt(1)->m_nItem = 26;
    chain.GetAt(1)->m_nCase = 0;
    for (auto _ : state) {
        // Sorting a copy leaves the shared book's own order alone, and gives each iteration the
        // same unsorted start.
        std::vector<WORD> copy = db.GetOrderList(CKstDBase::listMain);
        db.SortRecords(24, copy, chain);
        int groups = 0;
        // After the sort, cards equal in both keys stand side by side, so comparing neighbours is
        // enough. The counter goes up for each equal pair: three identical cards add 2.
        for (size_t i = 1; i < copy.size(); ++i) {
            // The order list holds numbers of stored records, so they are looked up with
            // GetStoredRecord and not by position in the list.
            const CKstDBRecord& a = *db.GetStoredRecord(copy[i - 1]);
            const CKstDBRecord& b = *db.GetStoredRecord(copy[i]);
            if (a.FieldView(CKstAddrDB::ItemToField(2)) ==
                    b.FieldView(CKstAddrDB::ItemToField(2)) &&
                a.FieldView(CKstAddrDB::ItemToField(26)) ==
                    b.FieldView(CKstAddrDB::ItemToField(26)))
                ++groups;
        }
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_DuplicateNameAndAddress)->Unit(benchmark::kMillisecond);

void BM_TextExport(benchmark::State& state) {
    CKstAddrDB& db = Book();
    size_t size = 0;
    for (auto _ : state)
        size = size_t(db.ExportBytes(CKstAddrDB::exportText, FALSE).size());
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

} // namespace
