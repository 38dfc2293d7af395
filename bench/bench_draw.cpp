// Drawing objects at the sizes designs reach: hit tests through a long stroke
// list, storing and reading a design's strokes, and drawing them on a page;
// a design document of 500 strokes opened, saved, undone and drawn at 300 dpi.
#include "bench/BenchMain.h"
#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/StrokeList.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/kst/FlexUndo.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Alternating rectangles and 40-point polygons over a postcard (1000 x 1480).
void Fill(CStrokeList& list, int n) {
    const LOGPEN pen{PS_SOLID, {3, 3}, 0};
    const LOGBRUSH brush{BS_SOLID, 0x00FF8000, 0};
    for (int i = 0; i < n; ++i) {
        // The remainders spread the strokes yet keep them on the page: x stays below 900 and y
        // below 1380, and a shape reaches at most 100 further. For i = 30, 1110 % 900 and 1590 %
        // 1380 both give 210.
        const int x = (i * 37) % 900, y = (i * 53) % 1380;
        if (i % 2) {
            auto* r = new CPolygonStroke;
            std::vector<POINT> pts;
            // Both offsets stay below 100, so the polygon fits a 100-unit square; point 20 lies at
            // +40, +60. The jumps make a criss-crossing outline rather than a plain one.
            for (int k = 0; k < 40; ++k)
                pts.push_back(POINT{x + (k * 7) % 100, y + (k * 13) % 100});
            r->Init(pts.data(), int(pts.size()), &pen, &brush, FALSE);
            list.Add(r);
        } else {
            auto* r = new CRectStroke;
            // A rectangle gets its shape through the tracking calls, as if dragged from corner to
            // corner; begin, move and end have to come in this order.
            r->BeginTrack(0, x, y, nullptr, nullptr);
            r->TrackMove(0, x + 100, y + 100, nullptr, nullptr);
            r->EndTrack(0, x + 100, y + 100, nullptr, nullptr);
            r->SetLogPen(&pen);
            r->SetLogBrush(&brush);
            list.Add(r);
        }
    }
}

// The point lies above and to the left of every stroke, as Fill places none at negative
// coordinates. No hit can end the search early, which makes this the long case for the list.
void BM_HitTestMiss(benchmark::State& state) {
    CStrokeList list;
    Fill(list, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(list.HitTestPoint(nullptr, -50, -50, TRUE));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitTestMiss)->Arg(1000)->Arg(30000);

void BM_StoreAndLoad(benchmark::State& state) {
    CStrokeList list;
    Fill(list, int(state.range(0)));
    for (auto _ : state) {
        CMemFile file;
        {
            // The inner block destroys the storing archive before the file is rewound. CArchive
            // buffers its output, so without this the end of the data might not have reached the
            // file.
            CArchive ar(&file, CArchive::store);
            for (POSITION pos = list.GetHeadPosition(); pos;)
                ar.WriteObject(static_cast<CStroke*>(list.GetNext(pos)));
        }
        file.SeekToBegin();
        CStrokeList back;
        CArchive ar(&file, CArchive::load);
        // No count is stored in the file; the loop takes it from the source list and must read
        // exactly as many objects as were written.
        for (int i = 0; i < list.GetCount(); ++i) {
            CStroke* p = nullptr;
            // The archive creates the object from the class recorded with it, so rectangles and
            // polygons both come back through a CStroke pointer.
            ar >> p;
            back.Add(p);
        }
        benchmark::DoNotOptimize(back.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreAndLoad)->Arg(1000)->Arg(10000);

void BM_DrawPage(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    CStrokeList list;
    Fill(list, int(state.range(0)));
    // One pixel per stroke unit, so the whole area used by Fill is drawn without scaling.
    QImage image(1000, 1480, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        for (POSITION pos = list.GetHeadPosition(); pos;)
            static_cast<CStroke*>(list.GetNext(pos))->Draw(&dc);
        // Released each round, before the image is filled again for the next one.
        dc.DeleteDC();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawPage)->Arg(200)->Unit(benchmark::kMillisecond);

// A design of n strokes as a document.
// The document makes its layout handler by class name: the handler's class
// is linked in through this reference.
const CRuntimeClass* volatile g_handlerClass = RUNTIME_CLASS(CVavezHandler);

// Makes a document holding n strokes from Fill, with an empty undo log. Interaction is turned off
// before the strokes go in.
std::unique_ptr<CZaveveDoc> Design(int n) {
    auto doc = std::make_unique<CZaveveDoc>();
    doc->OnNewDocument();
    doc->SetInteractive(FALSE);
    CStrokeList list;
    Fill(list, n);
    // Each stroke is taken off the temporary list before the document gets it, so no stroke is in
    // both and the list is empty when it is destroyed.
    while (!list.IsEmpty())
        doc->AddStroke(static_cast<CStroke*>(list.RemoveHead()));
    // Comes after the strokes are added, so that building the design leaves no undo steps behind
    // for the benchmarks.
    doc->GetUndoLog()->Clear();
    return doc;
}

void BM_DesignSave(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    auto doc = Design(int(state.range(0)));
    QTemporaryDir dir;
    // The same path is used for all rounds, so after the first one a save replaces an existing
    // file. The directory goes away with its QTemporaryDir object.
    const CString path(dir.filePath(QStringLiteral("bench.kxb")));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->OnSaveDocument(path));
}
BENCHMARK(BM_DesignSave)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DesignOpen(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    auto doc = Design(int(state.range(0)));
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("bench.kxb")));
    doc->OnSaveDocument(path);
    for (auto _ : state) {
        // A new document per round keeps strokes from an earlier load out of the measurement; its
        // construction and destruction are timed too.
        CZaveveDoc opened;
        opened.SetInteractive(FALSE);
        benchmark::DoNotOptimize(opened.OnOpenDocument(path));
    }
}
BENCHMARK(BM_DesignOpen)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DesignUndoStep(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    auto doc = Design(500);
    for (auto _ : state) {
        // Rotating 50 strokes is one step; its undo is measured. An undo
        // empties the view's selection, so each round selects anew.
        state.PauseTiming();
        std::vector<POSITION> sel;
        for (POSITION pos = doc->GetFirstStrokePosition(); pos && sel.size() < 50;) {
            // The position is kept before GetNextStroke moves it on; the other way round, the
            // first stroke would be missed and a null position could end up in the selection.
            sel.push_back(pos);
            doc->GetNextStroke(pos);
        }
        const POINT centre{500, 700};
        // One rotation of 10 degrees is set up per round and taken back by the undo below, so the
        // turns do not add up over the rounds.
        doc->RotateStrokes(sel, 10.0, &centre, nullptr);
        state.ResumeTiming();
        doc->UndoRedo(CZaveveDoc::undoMode);
    }
}
BENCHMARK(BM_DesignUndoStep)->Unit(benchmark::kMillisecond);

void BM_DesignDraw300Dpi(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    auto doc = Design(500);
    // A postcard (100 x 147 mm) at 300 dots per inch.
    QImage image(1181, 1736, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        // The mapping mode comes first, since GDI ignores extents in its fixed modes. 254 units of
        // 0.1 mm are one inch and map to 300 pixels: a width of 1000 units becomes 1000 * 300 /
        // 254, about 1181 pixels, the image's width.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(300, 300);
        doc->DrawStrokes(&dc);
        dc.DeleteDC();
    }
}
BENCHMARK(BM_DesignDraw300Dpi)->Unit(benchmark::kMillisecond);

void BM_DesignBandsToPdf(benchmark::State& state) {
    BenchMain::Application<QGuiApplication>();
    auto doc = Design(int(state.range(0)));
    QTemporaryDir dir;
    // Held in a variable because constData() is used in every round and points into this array.
    const QByteArray pdf = dir.filePath(QStringLiteral("bands.pdf")).toUtf8();
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    for (auto _ : state) {
        CDC dc;
        dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.constData(), &dm);
        dc.StartDoc("bands");
        dc.StartPage();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        // Takes the dots per inch from the device, so 254 units stay one inch at whatever
        // resolution the printer reports.
        dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
        doc->DrawDesign(&dc, nullptr, FALSE);
        dc.EndPage();
        dc.EndDoc();
    }
}
BENCHMARK(BM_DesignBandsToPdf)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace
