// A 30,000-card book through the address-book document: open, edit one card,
// save (the safe save with its synced temporary file and rename).
#include "address/VavezDoc.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the book on the first call and returns the same path afterwards. The directory is static
// so that the file lasts until the program ends. Callers fetch the path before their timed loop,
// which keeps the building out of the results.
const QString& BookPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + "/bench.kxa";
        CVavezDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        for (int i = 0; i < 30000; ++i) {
            const int r = doc.InsertEmptyRecord(CKstDBase::recNew);
            doc.SetItemText(FormatString("ﾔﾏﾀﾞ ﾀﾛｳ%d", i), 1, r, FALSE);
            doc.SetItemText(FormatString("山田　太郎%d", i), 2, r, FALSE);
            // Card 12345 gets "745-2345": 100 + 12345 % 900, then 12345 % 10000.
            doc.SetItemText(FormatString("%03d-%04d", 100 + i % 900, i % 10000), 25, r, FALSE);
            doc.SetItemText(FormatString("東京都千代田区千代田%d-%d", 1 + i % 9, 1 + i % 30), 26, r,
                            FALSE);
            doc.SetItemText(FormatString("03-%04d-%04d", i % 10000, (i * 7) % 10000), 28, r, FALSE);
            if (i % 3 == 0) doc.SetItemText("株式会社山田商事", 34, r, FALSE);
        }
        doc.OnSaveDocument(CString(p));
        return p;
    }();
    return path;
}

void BM_OpenEditSave(benchmark::State& state) {
    const CString path(BookPath());
    int n = 0;
    for (auto _ : state) {
        CVavezDoc doc;
        // The document lives on the stack, so the framework must not delete it on closing.
        doc.m_bAutoDelete = FALSE;
        if (!doc.OnOpenDocument(path)) state.SkipWithError("open failed");
        // Edits a card in the middle of the book; the counter gives each iteration of a run a new
        // text. The save goes to the shared file, so later benchmarks read the edited book.
        doc.SetItemText(FormatString("edit %d", ++n), 2, 15000);
        if (!doc.OnSaveDocument(path)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_OpenEditSave)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    const CString path(BookPath());
    for (auto _ : state) {
        CVavezDoc doc;
        doc.m_bAutoDelete = FALSE;
        benchmark::DoNotOptimize(doc.OnOpenDocument(path));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// Exports read every card's display texts through the document.
void BM_TextExport(benchmark::State& state) {
    // Opened once before the loop, so only the export is timed.
    CVavezDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnOpenDocument(CString(BookPath()));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.ExportBytes(CKstAddrDB::exportText, FALSE));
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

} // namespace
