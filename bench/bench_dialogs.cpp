// How long a dialog takes to come up: reading templates, and building a dialog of
// twenty controls with its data exchange.
#include "bench/BenchMain.h"
#include "platform/kstctrl/KstControls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {
// Writes a template of ten rows, each a label and an input control, 20 units apart. The last row,
// i = 9, has its label at 4 + 180 = 184, which still fits the height of 220.
QString TwentyControls(UINT id) {
    QString t = QStringLiteral("dialog %1 0 0 300 220\n caption \"差出人データの編集\"\n").arg(id);
    for (int i = 0; i < 10; ++i) {
        t += QStringLiteral(" control ltext -1 \"項目%1(&%2):\" 4 %3 40 8\n")
                 .arg(i)
                 .arg(QChar('A' + i))
                 .arg(4 + i * 20);
        // The kinds repeat every three rows: rows 0, 3, 6 and 9 are edits. CBenchDlg's data
        // exchange relies on this pattern.
        const char* kind = i % 3 == 0 ? "kst.edit" : i % 3 == 1 ? "kst.combo" : "kst.number";
        t += QStringLiteral(" control %1 %2 \"\" 50 %3 120 12 tabstop\n")
                 .arg(QLatin1String(kind))
                 .arg(100 + i)
                 .arg(2 + i * 20);
    }
    return t + QStringLiteral("end\n");
}

QApplication& App() {
    QApplication& app = BenchMain::Application<QApplication>();
    // The static initializer registers the controls once, on the first call, after the application
    // object exists.
    static const bool controls = (KstRegisterControls(), true);
    (void)controls;
    return app;
}

class CBenchDlg : public CDialog {
public:
    CBenchDlg() : CDialog(64900) {}
    CString m_text[10];

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        // Steps of three reach ids 100, 103, 106 and 109, the kst.edit rows of the template.
        for (int i = 0; i < 10; i += 3)
            DDX_OCText(pDX, 100 + i, DISPID_TEXT, m_text[i]);
    }
};
} // namespace

static void BM_ParseTemplate(benchmark::State& state) {
    const QString text = TwentyControls(64901);
    for (auto _ : state)
        benchmark::DoNotOptimize(DialogTemplates::Parse(text, "bench"));
}
BENCHMARK(BM_ParseTemplate);

static void BM_CreateDialog(benchmark::State& state) {
    App();
    // The template is added once, before the loop; its id must match the one the dialog is
    // constructed and created with.
    DialogTemplates::Add(TwentyControls(64900), "bench");
    for (auto _ : state) {
        // A fresh dialog each round, so the time covers construction, creation and teardown.
        CBenchDlg dlg;
        dlg.Create(64900);
        dlg.DestroyWindow();
    }
}
BENCHMARK(BM_CreateDialog)->Unit(benchmark::kMillisecond);
