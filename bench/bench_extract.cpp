// Extraction and exchange over a 30,000-card book: an extraction narrowed by
// three conditions, importing a 30,000-row code-page-932 CSV through the field
// assignment (its guess confirmed in the dialog), and the text export.
#include "address/AddressAppServices.h"
#include "address/ExtractCondition.h"
#include "address/FieldAssignDlg.h"
#include "address/VavezDoc.h"
#include "bench/BenchBook.h"
#include "bench/BenchMain.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstControls.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

CVavezDoc& Book() {
    static CVavezDoc* doc = [] {
        auto* d = new CVavezDoc;
        d->m_bAutoDelete = FALSE;
        d->OnNewDocument();
        BenchBook::Fill(*d);
        return d;
    }();
    return *doc;
}

void BM_ExtractThreeConditions(benchmark::State& state) {
    CVavezDoc& doc = Book();
    ExtractCondition tokyo;
    tokyo.category = ExtractCondition::catText;
    tokyo.item = 26;
    tokyo.comparison = ExtractCondition::cmpBegins;
    tokyo.data1 = "東京都";
    ExtractCondition born;
    born.category = ExtractCondition::catDate;
    born.item = 4;
    born.comparison = ExtractCondition::cmpFrom;
    born.data1 = "1970/1/1";
    born.scope = ExtractCondition::scopeNarrow;
    ExtractCondition sent;
    sent.category = ExtractCondition::catHistory;
    sent.item = 54;
    sent.historyColumn = 6;
    sent.scope = ExtractCondition::scopeNarrow;
    for (auto _ : state) {
        doc.ExtractCards(tokyo);
        doc.ExtractCards(born);
        benchmark::DoNotOptimize(doc.ExtractCards(sent));
        state.PauseTiming();
        doc.BreakExtractMode(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExtractThreeConditions)->Unit(benchmark::kMillisecond);

void BM_TextExport(benchmark::State& state) {
    CVavezDoc& doc = Book();
    std::vector<int> fields;
    for (int item : {2, 1, 25, 26, 27, 28})
        fields.push_back(CKstAddrDB::ItemToField(item));
    doc.SetExportFields(fields);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.ExportBytes(CKstAddrDB::exportText, FALSE));
    doc.SetExportFields({});
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

const QString& CsvPath() {
    static const QString path = [] {
        QString text = QStringLiteral("氏名,ふりがな,郵便番号,住所1,住所2,電話\r\n");
        // The titles and a full book of 30,000 cards.
        for (int i = 0; i < BenchBook::kCards; ++i)
            text +=
                QString("山田　太郎%1,やまだ たろう,100-%2,東京都千代田区丸の内1-%3,\"丸の内ﾋﾞﾙ, "
                        "%4\",03-1234-%2\r\n")
                    .arg(i)
                    .arg(i % 10000, 4, 10, QChar('0'))
                    .arg(1 + i % 9)
                    .arg(i % 300);
        const QString p = Dir().path() + "/list.csv";
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(Cp932::EncodeLenient(text));
        return p;
    }();
    return path;
}

// Presses OK in the field-assignment dialog as soon as it is shown: the
// guess is confirmed as it comes. The press waits for the dialog itself, as
// the reading before it runs events of its own.
void ConfirmFieldAssignmentWhenShown() {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll]() {
        auto* dlg =
            dynamic_cast<CFieldAssignDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        CWnd* ok = dlg ? dlg->GetDlgItem(IDOK) : nullptr;
        if (!ok) return;
        poll->stop();
        poll->deleteLater();
        // A click by the button itself: the dialog may not be laid out yet.
        if (auto* button = qobject_cast<QAbstractButton*>(ok->GetWidget())) button->click();
    });
    poll->start(0);
}

void BM_ImportCsvThroughFieldAssignment(benchmark::State& state) {
    const CString path(CsvPath());
    AddressAppServices& app = GetAddressAppServices();
    app.fieldAssignment = [](CVavezDoc& target, CVavezDoc& source, const CString& sourcePath,
                             BOOL bAppend, std::vector<int>& fields, int& printAddress) {
        ConfirmFieldAssignmentWhenShown();
        return RunFieldAssignment(target, source, sourcePath, bAppend, fields, printAddress);
    };
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString book = Dir().path() + QString("/imported%1.kxa").arg(++n);
        app.fileSaveDialog = [book](CString& p, const CString&, const CString&, const CString&) {
            p = CString(book);
            return TRUE;
        };
        // Yes to every question: make the new book, confirm the assignment.
        MessageBoxes::SetResponder([](const MessageBoxRecord&) { return IDYES; });
        CVavezDoc doc;
        doc.m_bAutoDelete = FALSE;
        state.ResumeTiming();
        const BOOL imported = doc.OnOpenDocument(path) && doc.GetRecordCount() == BenchBook::kCards;
        state.PauseTiming();
        MessageBoxes::SetResponder(nullptr);
        if (!imported) {
            state.SkipWithError("import failed");
            break;
        }
        QFile::remove(book);
        state.ResumeTiming();
    }
    app.fieldAssignment = nullptr;
}
BENCHMARK(BM_ImportCsvThroughFieldAssignment)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    BenchMain::PrepareEnvironment();
    QApplication app(argc, argv);
    KstRegisterControls();
    return BenchMain::Run(argc, argv);
}
