// A new user's first greetings season: the address list kept in a spreadsheet
// is read from the opening window's "read another address book" choice, with
// its columns assigned; the cards to send this year are extracted by the
// column the user keeps for them, and saved as a book of their own. The
// pictures of each window on the way are kept under POSTCARD_SHELL_OUT.
#include "AppTestSupport.h"

#include "address/ExtractPst.h"
#include "address/FieldAssignDlg.h"
#include "platform/core/Cp932.h"
#include "shell/MainFrame.h"
#include "shell/OpeningDlg.h"
#include "tests/address/DialogSteps.h"
#include "tests/address/WizardSteps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

class ImportExtractUse : public ShellAppFixture {
protected:
    static void Png(QWidget* w, const QString& name) {
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!out.isEmpty()) EXPECT_TRUE(w->grab().save(out + u'/' + name));
    }
    static void Press(CWnd& wnd, int id) {
        CWnd* w = wnd.GetDlgItem(id);
        ASSERT_NE(w, nullptr) << id;
        QTest::mouseClick(w->GetWidget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Runs steps in the field assignment once it is shown.
    // The steps answer whether they got as far as confirming the dialog.
    static void InFieldAssignment(std::function<bool(CFieldAssignDlg&)> steps) {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, steps] {
            auto* dlg =
                dynamic_cast<CFieldAssignDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (!dlg || !dlg->GetDlgItem(IDOK)) return;
            timer->stop();
            timer->deleteLater();
            // Steps that failed half-way leave no dialog open.
            if (!steps(*dlg)) dlg->EndDialog(IDCANCEL);
        });
        timer->start();
    }
};

// As a spreadsheet program saves it: code page 932, a title row, a quoted
// address with a comma, and a column of the user's own ("年賀状").
const char* const kSpreadsheet =
    "氏名,ふりがな,郵便番号,住所1,住所2,電話,年賀状\r\n"
    "山田　太郎,やまだ たろう,100-0005,東京都千代田区丸の内1-2-3,\"丸の内ﾋﾞﾙ, 305\","
    "03-1234-5678,送る\r\n"
    "鈴木　花子,すずき はなこ,150-0002,東京都渋谷区渋谷2-1-1,,03-2222-3333,\r\n"
    "佐藤　一郎,さとう いちろう,170-0013,東京都豊島区東池袋1-1,ﾊｲﾂ池袋2階,090-1234-5678,送る\r\n"
    "田中　次郎,たなか じろう,530-0001,大阪府大阪市北区梅田2-4-9,,06-1111-2222,喪中\r\n"
    "高橋　三郎,たかはし さぶろう,060-0001,北海道札幌市中央区北一条西2,,011-222-3333,送る\r\n";

TEST_F(ImportExtractUse, ASpreadsheetListIsReadAndThisYearsCardsAreSavedAsABook) {
    const QString csv = Path("住所録.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::EncodeLenient(QString::fromUtf8(kSpreadsheet)));
    }
    const QString book = Path("住所録.kxa");
    const QString sending = Path("年賀状2027.kxa");
    ASSERT_TRUE(Start());
    app->m_bRealOpening = TRUE;
    app->m_pMainWnd->GetOuterWidget()->resize(1000, 760);

    // The opening window: read another address book.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, csv.toUtf8().constData());  // the file to read
    boxes.Answer(IDOK, book.toUtf8().constData()); // the new book's name
    boxes.Answer(IDYES);                           // a new book is made of it
    boxes.Answer(IDYES);                           // the assignment is final
    ClickInNextDialog(COpeningDlg::ButtonOf(COpeningDlg::choiceImportBook), "use-1-opening.png");
    bool assigned = false;
    InFieldAssignment([&](CFieldAssignDlg& dlg) {
        [&] {
            // The titles assigned the known columns; the user's own column goes
            // to the personal memo.
            EXPECT_EQ(dlg.GetItemColumn(2), 0);
            EXPECT_EQ(dlg.GetItemColumn(26), 3);
            ASSERT_TRUE(SelectAssignTarget(dlg, QStringLiteral("個人ﾒﾓ")));
            dlg.AssignColumn(6);
            EXPECT_EQ(dlg.GetItemColumn(17), 6);
            Png(dlg.GetWidget(), "use-2-field-assignment.png");
            assigned = true;
        }();
        if (assigned) Press(dlg, IDOK);
        return assigned;
    });
    EXPECT_EQ(app->ShowOpeningWindow(FALSE), 0);
    EXPECT_TRUE(assigned);
    MessageQueue::ProcessPending();
    // The book of the start stays beside the new one.
    CVavezDoc* doc = nullptr;
    for (CDocument* b : Books())
        if (QFileInfo(b->GetPathName().q()).fileName() == QStringLiteral("住所録.kxa"))
            doc = dynamic_cast<CVavezDoc*>(b);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetRecordCount(), 5);
    EXPECT_TRUE(QFileInfo::exists(book));
    std::vector<std::string> asked;
    for (const MessageBoxRecord& r : boxes.Shown())
        asked.push_back(r.dialog.IsEmpty() ? r.text.q().section(u'\n', 0, 0).toStdString()
                                           : r.dialog.ToStdString());
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "FileOpen", "FileSave",
                         "\"住所録.csv\"からトムロWin用住所録ﾌｧｲﾙ\"住所録.kxa\"を作成します。",
                         "確定すると変更は出来ません。"}));
    MessageQueue::ProcessPending();
    Png(app->m_pMainWnd->GetOuterWidget(), "use-3-card-window.png");

    // The cards to send: the memo says so.
    auto* main = app->MainFrame();
    const int result =
        RunWizardSteps<CExtractPst>({[&](CExtractPst& s) {
                                         ChooseInCombo(s.m_category, 13104, "個人ﾒﾓ");
                                         Png(s.GetWidget(), "use-4-extract-item.png");
                                         Press(s, ID_WIZNEXT);
                                     },
                                     [&](CExtractPst& s) {
                                         EXPECT_EQ(s.GetActivePage(), &s.m_string);
                                         TypeInCombo(s.m_string, 13109, "送る");
                                         Png(s.GetWidget(), "use-5-extract-text.png");
                                         Press(s, ID_WIZNEXT);
                                     },
                                     [&](CExtractPst& s) {
                                         EXPECT_EQ(s.GetActivePage(), &s.m_confirm);
                                         Png(s.GetWidget(), "use-6-extract-confirm.png");
                                         Press(s, ID_WIZFINISH);
                                     }},
                                    [&] { return int(main->SendMessage(WM_COMMAND, 33801)); });
    (void)result;
    MessageQueue::ProcessPending();
    ASSERT_EQ(doc->GetRecordCount(), 3);
    Png(app->m_pMainWnd->GetOuterWidget(), "use-7-extracted.png");

    // Saved as a book of their own.
    ScriptedMessageBoxes save;
    save.Answer(IDOK, sending.toUtf8().constData());
    main->SendMessage(WM_COMMAND, 33795);
    ASSERT_GE(save.Count(), 1);
    EXPECT_EQ(save.Shown()[0].dialog, "FileSave");
    CVavezDoc saved;
    saved.m_bAutoDelete = FALSE;
    ASSERT_TRUE(saved.OnOpenDocument(CString(sending)));
    ASSERT_EQ(saved.GetRecordCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < saved.GetRecordCount(); ++i)
        names.push_back(CKstAddrDB::ItemText(*saved.GetRecordObj(i), 2).ToStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"山田　太郎", "佐藤　一郎", "高橋　三郎"}));
    // The whole book stays as it was read.
    CVavezDoc whole;
    whole.m_bAutoDelete = FALSE;
    ASSERT_TRUE(whole.OnOpenDocument(CString(book)));
    EXPECT_EQ(whole.GetRecordCount(), 5);
}

} // namespace
