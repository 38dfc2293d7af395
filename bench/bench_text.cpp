// Text frames at the sizes cards reach: choosing the size of a frame of 2,000
// characters (every size tried is a full layout with line breaking), and
// drawing a postcard page of 20 adjusted frames at 300 dpi.
#include "bench/BenchMain.h"
#include "draw/KxbBunAdjust.h"
#include "draw/StringStroke.h"
#include "platform/gdi/DC.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Lengths are in tenths of a millimetre, as the page mapping below shows: a character of 50 is 5
// mm.
BUNATTR Attr(RECT frame, int direction) {
    BUNATTR a;
    a.rcFrame = frame;
    a.nDirection = short(direction);
    a.nCharWidth = a.nCharHeight = 50;
    a.nCharSpacing = 2;
    a.lfFont.SetFaceName("ＭＳ 明朝");
    a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
    a.lfFont.lfWeight = FW_NORMAL;
    a.lfFont.lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
    a.crBack = BUNATTR_NO_BACK;
    return a;
}

CString Text(int n) {
    const QString phrase = QString::fromUtf8(
        "謹んで新春のお慶びを申し上げます。旧年中は格別のご厚情を賜り、厚く御礼申し上げます。"
        "「本年」もよろしくお願いいたします。2026年ｶﾞ元旦\r\n");
    QString s;
    while (s.size() < n)
        s += phrase;
    // The repeated phrase is cut to exactly n UTF-16 units. At 40 the text ends before the
    // phrase's line break; at 2,000 it contains many.
    return CString(s.left(n));
}

void AdjustAndBreak2000(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    const CString text = Text(2000);
    const int direction = int(state.range(0));
    for (auto _ : state) {
        // Adjust writes the size it chose into these attributes, so they are set up anew for each
        // iteration.
        BUNATTR a = Attr({0, 0, 1000, 1480}, direction);
        CKxbBunAdjust adjust;
        adjust.Adjust(nullptr, &a, text, 10, 1500, CKxbBunAdjust::kModeAuto);
        benchmark::DoNotOptimize(a.nCharHeight);
    }
}
BENCHMARK(AdjustAndBreak2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PageOf20FramesAt300Dpi(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    std::vector<std::unique_ptr<CStringStroke>> frames;
    for (int i = 0; i < 20; ++i) {
        // Four columns by five rows with gaps of 20: frame 5 spans 260 to 480 across and 310 to
        // 580 down.
        const int col = i % 4, row = i / 4;
        const RECT rc{20 + col * 240, 20 + row * 290, 240 + col * 240, 290 + row * 290};
        auto s = std::make_unique<CStringStroke>();
        const POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        s->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
        s->Attributes() = Attr(rc, i % 2);
        s->Attributes().nEffect = short(i % 3);
        s->Attributes().nBorder = BYTE(i % 3);
        s->SetText(Text(40));
        // The fitting needs the attributes and the text set first. It is done outside the timed
        // loop, which measures drawing alone.
        s->AdjustToFrame();
        frames.push_back(std::move(s));
    }
    // A postcard of 100 by 148 mm at 300 dots per inch.
    QImage image(1181, 1748, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        // The mode comes before the extents, which the fixed mapping modes ignore. 254 units are
        // one inch and become 300 dots, so x = 1000 lands at about 1181, the right edge.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(300, 300);
        for (auto& f : frames)
            f->Draw(&dc);
        dc.DeleteDC();
    }
}
BENCHMARK(PageOf20FramesAt300Dpi)->Unit(benchmark::kMillisecond);
} // namespace

// This main creates no Qt application, which is why the benchmarks ask for one before they lay out
// text.
BENCHMARK_MAIN();
