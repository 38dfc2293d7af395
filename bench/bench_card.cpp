// The card window over a 30,000-card book: showing the next card, writing a
// field back, opening the window, and the bulk postal-code update of every
// card with the real dictionary.
#include "address/VavezDoc.h"
#include "address/VavezFrame.h"
#include "address/VavezView.h"
#include "bench/BenchBook.h"
#include "bench/BenchMain.h"
#include "platform/kstctrl/KstControls.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "postal/ZipCnvPst.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr UINT kFrameRes = 9101, kBookRes = 9102;

class CBenchApp : public CWinApp {
public:
    // The title is half-width katakana, so even start-up handles non-ASCII text.
    CBenchApp() : CWinApp("ｶｰﾄﾞ ﾍﾞﾝﾁ") {}
};

struct World {
    CBenchApp* app = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
    CVavezDoc* doc = nullptr;
};

// Builds the window and the filled book on the first call and hands out the same objects
// afterwards. The benchmarks therefore share one document: the current card and any changed fields
// carry over from one to the next.
World& TheWorld() {
    static World w = [] {
        World w;
        StringTable::Add(kFrameRes, "ｶｰﾄﾞ ﾍﾞﾝﾁ");
        // In MFC's document string the parts between line feeds are, in order, window title,
        // document name, name for File New, filter text, filter extension, and two registry names.
        // The title and the registry names are left empty here, but their separators must stay or
        // the later parts shift.
        StringTable::Add(kBookRes, "\n住所録\n住所録\n住所録ﾌｧｲﾙ (*.kxa)\n.kxa\n\n");
        w.app = new CBenchApp;
        w.app->InitApplication();
        w.app->InitInstance();
        w.tmpl = new CMultiDocTemplate(kBookRes, RUNTIME_CLASS(CVavezDoc),
                                       RUNTIME_CLASS(CVavezFrame), RUNTIME_CLASS(CVavezView));
        w.app->AddDocTemplate(w.tmpl);
        w.main = new CMDIFrameWnd;
        w.main->LoadFrame(kFrameRes);
        w.app->m_pMainWnd = w.main;
        w.main->MoveWindow(0, 0, 1000, 760);
        w.main->ShowWindow(SW_SHOW);
        // In MFC a null path means a new, untitled document with its frame and view, which gives
        // the book its window before it is filled.
        w.doc = dynamic_cast<CVavezDoc*>(w.tmpl->OpenDocumentFile(nullptr));
        BenchBook::Fill(*w.doc);
        w.doc->MoveToCard(0, TRUE);
        QApplication::processEvents();
        return w;
    }();
    return w;
}

void BM_NextCard(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // Wraps before the step: with 30,000 cards, index 29,999 is the last, so the book goes
        // back to card 0 and the command below still has a next card to show.
        if (w.doc->GetInfo(0) >= w.doc->GetRecordCount() - 1) w.doc->MoveToCard(0, FALSE);
        w.main->MDIGetActive()->SendMessage(WM_COMMAND, 33817, 0); // Page Down
    }
    state.counters["cards"] = w.doc->GetRecordCount();
}
BENCHMARK(BM_NextCard)->Unit(benchmark::kMillisecond);

// A name typed in the middle of the book written back as the field is left.
void BM_WriteBackField(benchmark::State& state) {
    World& w = TheWorld();
    // Other benchmarks may have left the shared book on another card, so the starting card is set
    // here, and the pending events are run before timing starts.
    w.doc->MoveToCard(15000, TRUE);
    QApplication::processEvents();
    POSITION pos = w.doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CVavezView*>(w.doc->GetNextView(pos));
    auto* name = dynamic_cast<QLineEdit*>(view->GetDlgItem(12547)->GetWidget());
    int n = 0;
    for (auto _ : state) {
        // The rising number makes the text differ from what the field held the round before, so a
        // write-back never meets an unchanged name.
        name->setText(QString::fromUtf8("佐藤花子%1").arg(++n));
        view->WriteBack(12547);
    }
}
BENCHMARK(BM_WriteBackField)->Unit(benchmark::kMillisecond);

void BM_OpenCardWindow(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // Opens a further frame on the shared document. Its events are run inside the timed part,
        // so painting counts as part of opening; closing happens with the clock stopped and keeps
        // windows from piling up.
        CFrameWnd* frame = w.tmpl->CreateNewFrame(w.doc, nullptr);
        w.tmpl->InitialUpdateFrame(frame, w.doc, TRUE);
        QApplication::processEvents();
        state.PauseTiming();
        frame->DestroyWindow();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCardWindow)->Unit(benchmark::kMillisecond);

void BM_BulkZipUpdate(benchmark::State& state) {
    const QString dir = QString::fromUtf8(POSTAL_DICTIONARY_DIR);
    // Checked before the world is built, so a skipped run does not pay for filling the book.
    if (!QFileInfo::exists(dir + "/ZipCode7.kxz")) {
        state.SkipWithError("no dictionary was built (Japan Post's lists missing)");
        return;
    }
    World& w = TheWorld();
    CZipCnvPst sheet("ZipCode7", nullptr, CString(dir).c_str());
    // The services hold a plain pointer to this local sheet; it must be reset before the function
    // returns.
    GetAddressAppServices().pZipSheet = &sheet;
    for (auto _ : state) {
        w.doc->BulkZipUpdate({{"埼玉県", "浦和市", "さいたま市浦和区"}});
        state.PauseTiming();
        // Empties item 25 on cards 0, 2, 4 and so on, half the book, so the next round has codes
        // to find. The qualified call picks CKstAddrDB's own SetItemData directly.
        for (int i = 0; i < w.doc->GetRecordCount(); i += 2) // codes to look up again
            w.doc->CKstAddrDB::SetItemData("", 25, i, FALSE);
        state.ResumeTiming();
    }
    GetAddressAppServices().pZipSheet = nullptr;
}
BENCHMARK(BM_BulkZipUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// The environment is prepared first because QApplication reads its settings while being
// constructed. The controls are registered before a benchmark can open a card window, and the
// message box object lives until the run has ended.
int main(int argc, char** argv) {
    BenchMain::PrepareEnvironment();
    QApplication app(argc, argv);
    KstRegisterControls();
    ScriptedMessageBoxes boxes;
    return BenchMain::Run(argc, argv);
}
