// Drawing speed: postcard pages of vertical address text, on a 300-dpi raster
// and printed to one PDF.
#include "bench/BenchMain.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// 40 vertical runs: eight cards' worth of postal code, address, name and title.
void DrawPage(CDC& dc, int page, CFont& font) {
    static const char* const lines[] = {"東京都千代田区丸の内一丁目", "二番三号　見本ビル２Ｆ",
                                        "山田　太郎　様", "〒１００－０００５",
                                        "株式会社「見本」ー総務部"};
    // One unit is 0.1 mm and y grows upwards, which is why the positions down the page below are
    // negative.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&font);
    for (int i = 0; i < 40; ++i) {
        CString text(lines[i % 5]);
        // Adds a number to the name line so that pages differ: page 123 gets 23. After 50 pages
        // the texts repeat.
        if (i % 5 == 2) text += CString(QString::number(page % 50));
        // Twenty columns run from right to left, 4.5 mm apart, in two rows. Run 25 is column 5 of
        // the second row: x = 950 - 225 = 725, y = -50 - 700 = -750.
        dc.TextOut(950 - (i % 20) * 45, -50 - (i / 20) * 700, text);
    }
    // The caller owns the font and may destroy it while the device context lives on, as with the
    // reference device, so it must not stay selected. The mapping and background modes are not put
    // back.
    dc.SelectObject(old);
}

// Sets up a font for text running down the page. A negative height asks for the character height,
// here 40 units or 4 mm under DrawPage's mapping. The angles are in tenths of a degree, so 2700
// turns the line by 270 degrees, and the leading @ selects the face whose glyphs are turned for
// vertical writing.
void MakeFont(CFont& font) {
    LOGFONT lf;
    lf.lfHeight = -40;
    lf.lfEscapement = lf.lfOrientation = 2700;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("@ＭＳ 明朝");
    font.CreateFontIndirect(&lf);
}

void BM_VerticalPageRaster300(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    CFont font;
    MakeFont(font);
    QImage image(1181, 1748, QImage::Format_RGB32);
    // 300 dots per inch are 300 / 0.0254, about 11811 per metre. The metric mapping depends on
    // this resolution; the size, 1181 by 1748, is then 100 by 148 mm.
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    int page = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        DrawPage(dc, page++, font);
        dc.DeleteDC();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_VerticalPageRaster300)->Unit(benchmark::kMillisecond);

void BM_VerticalPagesToPdf(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    CFont font;
    MakeFont(font);
    QString pdf = QDir::temp().filePath("bench_gdi.pdf");
    for (auto _ : state) {
        DEVMODE dm;
        dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
        CDC dc;
        dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm);
        dc.StartDoc("bench");
        // All pages go into one document, so a single iteration already covers the full page count
        // and the time includes finishing the file.
        for (int page = 0; page < state.range(0); ++page) {
            dc.StartPage();
            DrawPage(dc, page, font);
            dc.EndPage();
        }
        dc.EndDoc();
    }
    QFile::remove(pdf);
}
BENCHMARK(BM_VerticalPagesToPdf)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// The text engine alone: the same pages laid out on the reference device.
void BM_VerticalPageLayoutOnly(benchmark::State& state) {
    // The application object must exist before fonts are created or text is laid out.
    BenchMain::Application<QGuiApplication>();
    CFont font;
    MakeFont(font);
    int page = 0;
    for (auto _ : state)
        DrawPage(*GetReferenceDC(), page++, font);
}
BENCHMARK(BM_VerticalPageLayoutOnly)->Unit(benchmark::kMicrosecond);

} // namespace
