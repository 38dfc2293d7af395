/*
 * Measures how fast CArchive writes and reads many short strings through an in-memory file. Both
 * benchmarks write the same data with one helper; the round trip then rewinds the file and loads
 * it with a second archive. Reading has to follow the order of writing exactly: the count, then
 * for each record a WORD and its strings.
 */
#include "platform/core/Archive.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// An address book's worth of cards: 30,000 records of 60 short fields.
constexpr int kRecords = 30000;
constexpr int kFields = 60;

std::vector<CString> Fields() {
    const char* samples[] = {
        "山田",         "太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "100-0001",         "東京都千代田区千代田1-1",
        "03-1234-5678", "",     "様",       "株式会社サンプル", "営業部"};
    std::vector<CString> fields;
    // Ten samples over 60 fields: each text appears six times per record, the empty string among
    // them.
    for (int i = 0; i < kFields; ++i)
        fields.emplace_back(samples[i % 10]);
    return fields;
}

void Store(CMemFile& file, const std::vector<CString>& fields) {
    // The archive is local, so it is destroyed before the caller rewinds or measures the file.
    CArchive ar(&file, CArchive::store);
    ar.WriteCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        ar << WORD(r);
        for (const CString& f : fields)
            ar << f;
    }
}

void BM_ArchiveRoundTrip(benchmark::State& state) {
    const std::vector<CString> fields = Fields();
    for (auto _ : state) {
        CMemFile file(1 << 20);
        Store(file, fields);
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        std::vector<CString> record(kFields);
        auto n = ar.ReadCount();
        for (DWORD_PTR r = 0; r < n; ++r) {
            WORD w;
            ar >> w;
            for (CString& f : record)
                ar >> f;
        }
        benchmark::DoNotOptimize(record.data());
        // The length counts twice because the same bytes were written once and read once.
        state.SetBytesProcessed(state.bytes_processed() + int64_t(file.GetLength()) * 2);
    }
}
BENCHMARK(BM_ArchiveRoundTrip)->Unit(benchmark::kMillisecond);

void BM_ArchiveStore(benchmark::State& state) {
    const std::vector<CString> fields = Fields();
    for (auto _ : state) {
        CMemFile file(1 << 20);
        Store(file, fields);
        benchmark::DoNotOptimize(file.GetLength());
    }
}
BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);

} // namespace
