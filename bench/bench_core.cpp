/*
 * Measures converting about 10 MB of mixed Japanese text to and from code page 932. The text is
 * built once per benchmark, outside the timed loop, and the output buffer is reused between
 * rounds.
 */
#include "platform/core/Cp932.h"

#include <benchmark/benchmark.h>

namespace {
QString JapaneseText(int bytes) {
    const QString unit =
        QString::fromUtf8("東京都千代田区千代田一丁目一番一号　皇居ﾃｽﾄ、あいうえお。ABC123\r\n");
    const int unitBytes = Cp932::Length(unit);
    QString s;
    s.reserve(qsizetype(bytes / unitBytes + 1) * unit.size());
    // Appends whole units until the size is reached, so the result may run over by part of a unit;
    // the extra unit in the reserve covers that.
    for (int have = 0; have < bytes; have += unitBytes)
        s += unit;
    return s;
}

void BM_Cp932Encode(benchmark::State& state) {
    const QString text = JapaneseText(10 << 20);
    QByteArray out;
    for (auto _ : state) {
        Cp932::Encode(text, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_Cp932Encode)->Unit(benchmark::kMillisecond);

void BM_Cp932Decode(benchmark::State& state) {
    const QByteArray bytes = Cp932::EncodeLenient(JapaneseText(10 << 20));
    QString out;
    for (auto _ : state) {
        Cp932::Decode(bytes, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the encoded input, so both rates are in code-page-932 bytes.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Cp932Decode)->Unit(benchmark::kMillisecond);
} // namespace
