// Writing cards out as a person does: the item selection of the text export,
// text and JADDRESS files read back into the same cards, and the exchange with
// other programs through the clipboard.
#include "DictionaryFixture.h"

#include "address/ClipExchangeDlg.h"
#include "address/FieldAssignDlg.h"
#include "address/ItemSelectDlg.h"
#include "address/Sender.h"
#include "platform/core/Cp932.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Exports a two-card book and reads the result back into a second one. The stubbed save dialog
// takes its file name from nextName, and InDialog supplies the user's actions while an export or
// import waits in a modal dialog.
class ExportTest : public DictionaryDocTest {
protected:
    ExportTest() : DictionaryDocTest("export") {}
    void SetUp() override {
        DictionaryDocTest::SetUp();
        // Set after the base SetUp, which replaces the whole services object and would drop it.
        // The function reads nextName at the time it is called, so a test sets the name before the
        // command that asks for a path and changes it again before the next one.
        App().fileSaveDialog = [this](CString& path, const CString&, const CString&,
                                      const CString&) {
            path = CString(dir + "/" + nextName);
            return TRUE;
        };
        // The second address line of this card holds a comma, and that of the next card a CR LF.
        // Both must come back inside one field, so a writer or reader that splits there fails
        // ExpectSameCards.
        AddCard({{1, "やまだ たろう"},
                 {2, "山田　太郎"},
                 {25, "100-0005"},
                 {26, "東京都千代田区丸の内1-2-3"},
                 {27, "丸の内ﾋﾞﾙ, 305"},
                 {28, "03-1234-5678"}});
        AddCard({{1, "さとう いちろう"},
                 {2, "佐藤　一郎"},
                 {25, "170-0013"},
                 {26, "東京都豊島区東池袋"},
                 {27, "ﾊｲﾂ池袋\r\n2階"},
                 {28, "090-1234-5678"}});
        doc->MoveToCard(0, FALSE);
    }
    // Runs work that opens a modal dialog; the steps run inside it.
    template <class Dlg>
    void InDialog(const std::function<void()>& work, const std::function<void(Dlg&)>& steps) {
        // The timer is queued first because work() does not return while the dialog is open; the
        // dialog's own event loop then fires it. A failed ASSERT inside the lambda leaves only the
        // lambda, so ran stays false and the check after work() reports it, as it does when no
        // dialog opened at all.
        bool ran = false;
        QTimer::singleShot(0, [&]() {
            auto* dlg = dynamic_cast<Dlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            ASSERT_NE(dlg, nullptr);
            ran = true;
            steps(*dlg);
        });
        work();
        EXPECT_TRUE(ran);
    }
    static void Click(CWnd& dlg, int id, bool atLeft = false) {
        auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget());
        ASSERT_NE(b, nullptr) << id;
        // The default click lands in the middle of the widget, which can miss the mark and label
        // of a wide radio button or check box. Six pixels from the left edge at half height hits
        // the mark.
        if (atLeft)
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        else
            QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Chooses the candidate whose line starts with the title and adds it.
    static void Add(CItemSelectDlg& dlg, const char* title) {
        auto* list = qobject_cast<QListWidget*>(dlg.GetDlgItem(13117)->GetWidget());
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) {
            const QString line = list->item(i)->text();
            // The title must be followed by a space or a colon, so a candidate whose longer title
            // merely begins with the same characters is passed over.
            if (line.startsWith(QString::fromUtf8(title) + u' ') ||
                line.startsWith(QString::fromUtf8(title) + u':')) {
                list->setCurrentRow(i);
                QApplication::processEvents();
                Click(dlg, 12718);
                return;
            }
        }
        ADD_FAILURE() << "no candidate " << title;
    }
    void Png(CWnd& w, const char* name) {
        const QString d = qEnvironmentVariable("POSTCARD_PNG_DIR", TestSupport::TempDir());
        EXPECT_TRUE(w.GetWidget()->grab().save(d + "/" + name + ".png"));
    }
    std::string Field(CVavezDoc& d, int item, int record) {
        return CKstAddrDB::ItemText(*d.GetRecordObj(record), item).ToStdString();
    }
    // Compares by position: card 0 of d with card 0 of the fixture's book, then card 1. The count
    // is asserted first because Field dereferences the record without a null check.
    void ExpectSameCards(CVavezDoc& d) {
        ASSERT_EQ(d.GetRecordCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int item : {1, 2, 25, 26, 27, 28})
                EXPECT_EQ(Field(d, item, r), Stored(item, r)) << "item " << item << " card " << r;
    }
    QString nextName;
    bool assigned = false;
    // A member and not a local of the dialog step, because the function hands itself to a new
    // timer and is still needed after the step that created it has returned.
    std::function<void()> assignStep;
};

TEST_F(ExportTest, ChosenItemsAreWrittenAsTextAndReadBackThroughTheFieldAssignment) {
    nextName = "out.txt";
    InDialog<CItemSelectDlg>(
        [&]() { EXPECT_TRUE(doc->SaveAsText(CKstDBase::kindText)); },
        [&](CItemSelectDlg& dlg) {
            CString caption;
            dlg.GetWindowText(caption);
            EXPECT_EQ(caption.ToStdString(), "ﾃｷｽﾄﾌｧｲﾙで保存－項目の選択");
            EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
            // The order of adding is the order of the columns. Name comes before reading here, so
            // item 2 lands in column 0 and item 1 in column 1, followed by items 25 to 28 in
            // columns 2 to 5. The column checks after the import rest on this order.
            for (const char* t : {"氏名", "ﾌﾘｶﾞﾅ", "自宅〒", "自宅住所1", "自宅住所2", "自宅TEL"})
                Add(dlg, t);
            // The end line stays last; six items are chosen.
            EXPECT_EQ(qobject_cast<QListWidget*>(dlg.GetDlgItem(12710)->GetWidget())->count(), 7);
            Click(dlg, 12713, true); // tab
            Png(dlg, "item_select");
            Click(dlg, IDOK);
        });
    QFile f(dir + "/out.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text;
    // The file is in code page 932, so it is decoded before it is compared with the Unicode
    // literals.
    Cp932::Decode(f.readAll(), text);
    EXPECT_TRUE(text.startsWith(
        "\"山田　太郎\"\t\"やまだ たろう\"\t\"100-0005\"\t\"東京都千代田区丸の内1-2-3\"\t"))
        << text.toStdString();

    // Read back as another program's file: the guess assigns the columns.
    App().fieldAssignment = RunFieldAssignment;
    // Changed before the import, so that a request for a save path no longer gets the name of the
    // text file being read.
    nextName = "back.kxa";
    boxes.Answer(IDYES); // make a new book
    boxes.Answer(IDYES); // confirm the assignment
    CVavezDoc d;
    // The book lives on the stack and must not delete itself.
    d.m_bAutoDelete = FALSE;
    InDialog<CFieldAssignDlg>(
        [&]() { ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/out.txt"))); },
        [&](CFieldAssignDlg& dlg) {
            EXPECT_EQ(dlg.GetItemColumn(2), 0);
            // Readings in hiragana are not guessed without a
            // title row: the user assigns the second column.
            if (dlg.GetItemColumn(1) != 1) {
                // Does by hand what the guess left open: select the reading among the targets,
                // select row 1 among the columns, then press the button that joins the two. Row 1
                // is the second column of the file, the one that holds やまだ たろう.
                auto* targets = qobject_cast<QListWidget*>(dlg.GetDlgItem(13111)->GetWidget());
                auto* columns = qobject_cast<QListWidget*>(dlg.GetDlgItem(13112)->GetWidget());
                const auto found =
                    targets->findItems(QString::fromUtf8("ﾌﾘｶﾞﾅ"), Qt::MatchStartsWith);
                ASSERT_FALSE(found.isEmpty());
                targets->setCurrentItem(found.first());
                columns->setCurrentRow(1);
                QApplication::processEvents();
                Click(dlg, 12703);
            }
            EXPECT_EQ(dlg.GetItemColumn(1), 1);
            EXPECT_EQ(dlg.GetItemColumn(25), 2);
            EXPECT_EQ(dlg.GetItemColumn(26), 3);
            EXPECT_EQ(dlg.GetItemColumn(27), 4);
            EXPECT_EQ(dlg.GetItemColumn(28), 5);
            Click(dlg, IDOK);
        });
    ExpectSameCards(d);
}

TEST_F(ExportTest, JaddressFilesGiveTheSameCards) {
    nextName = "out.jad";
    // Called without InDialog, unlike the text export: this kind asks for no item selection, and
    // with no card marked it does not ask which cards to write either.
    EXPECT_TRUE(doc->SaveAsText(CKstDBase::kindJaddress));
    nextName = "jad.kxa";
    boxes.Answer(IDYES); // make a new book
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/out.jad")));
    ExpectSameCards(d);
}

TEST_F(ExportTest, TheCurrentSenderTravelsAsTheSenderRowOfAJaddressFile) {
    QDir().mkpath(dir + "/senders");
    CSender senders;
    senders.SetFolder(CString(dir + "/senders/"));
    ASSERT_TRUE(senders.Load());
    // Writing to newSender creates the entry. It is the first one in a fresh folder, so the calls
    // that follow reach it as sender 0.
    senders.SetSenderField(CSender::fieldName, "差出 花子", CSender::newSender);
    senders.SetSenderField(CSender::fieldAddress1, "東京都港区芝公園4-2-8", 0);
    senders.SetSenderField(CSender::fieldAddress2, "芝ﾋﾞﾙ3階", 0);
    senders.SetSenderField(CSender::fieldMail, "a@example.jp\r\nb@example.jp", 0);
    senders.SetSenderName(0, "自宅");
    App().pSender = &senders;
    nextName = "sender.jad";
    boxes.Answer(IDYES); // write the sender row
    EXPECT_TRUE(doc->SaveAsText(CKstDBase::kindJaddress));
    EXPECT_EQ(boxes.Shown().back().text.ToStdString(), "差出人ﾃﾞｰﾀを登録しますか？");
    QFile f(dir + "/sender.jad");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text;
    Cp932::Decode(f.readAll(), text);
    // The two address lines share one quoted field, joined by a backslash and the letter n as two
    // characters, not by a real line break. The import has to split them again, which the checks
    // of fieldAddress1 and fieldAddress2 on sender 1 show.
    EXPECT_TRUE(text.contains(u"\"東京都港区芝公園4-2-8\\n芝ﾋﾞﾙ3階\"")) << text.toStdString();

    // Read back: the row becomes a second sender when the user says so.
    nextName = "sender.kxa";
    boxes.Answer(IDYES); // make a new book
    boxes.Answer(IDYES); // add the sender
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/sender.jad")));
    ExpectSameCards(d);
    // Sender 0 is still registered while the file is read, so the imported row is added beside it
    // as sender 1 although the contents are equal.
    ASSERT_EQ(senders.GetSenderCount(), 2);
    CString field;
    EXPECT_EQ(senders.GetSenderField(field, CSender::fieldName, 1).ToStdString(), "差出 花子");
    EXPECT_EQ(senders.GetSenderField(field, CSender::fieldAddress1, 1).ToStdString(),
              "東京都港区芝公園4-2-8");
    EXPECT_EQ(senders.GetSenderField(field, CSender::fieldAddress2, 1).ToStdString(), "芝ﾋﾞﾙ3階");
    EXPECT_EQ(senders.GetSenderField(field, CSender::fieldMail, 1).ToStdString(),
              "a@example.jp\r\nb@example.jp");
    // The services point at the local object senders, so the pointer is cleared before that object
    // goes out of scope.
    App().pSender = nullptr;
}

TEST_F(ExportTest, MarkedCardsAloneWhenTheUserSaysSo) {
    // The first argument is the card: card 1 is 佐藤, so the file must contain that name and not 山田
    // of card 0.
    doc->SetRecordMark(1, 0, FALSE);
    doc->CountMarkedRecord();
    nextName = "marked.jad";
    InDialog<CDialog>([&]() { EXPECT_TRUE(doc->SaveAsText(CKstDBase::kindJaddress)); },
                      [&](CDialog& dlg) {
                          Png(dlg, "export_marked");
                          Click(dlg, 1); // the marked cards
                      });
    QFile f(dir + "/marked.jad");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text;
    Cp932::Decode(f.readAll(), text);
    EXPECT_TRUE(text.contains(u"佐藤"));
    EXPECT_FALSE(text.contains(u"山田"));
}

TEST_F(ExportTest, CancellingTheItemSelectionWritesNothing) {
    nextName = "none.csv";
    boxes.Answer(IDYES); // yes, stop
    InDialog<CItemSelectDlg>([&]() { EXPECT_FALSE(doc->SaveAsText(CKstDBase::kindText)); },
                             [&](CItemSelectDlg& dlg) { Click(dlg, IDCANCEL); });
    // Cancelling brings up one more box, answered by the IDYES queued above. SaveAsText then
    // returns FALSE and leaves no file behind.
    EXPECT_EQ(boxes.Shown().back().text.ToStdString(), "ﾃｷｽﾄﾌｧｲﾙでの保存を中止します");
    EXPECT_FALSE(QFile::exists(dir + "/none.csv"));
}

TEST_F(ExportTest, CardsGoToOtherProgramsAsTabSeparatedRowsAndRowsComeBackAsCards) {
    InDialog<CCopyToOtherDlg>([&]() { doc->OnCopyToOther(); },
                              [&](CCopyToOtherDlg& dlg) {
                                  EXPECT_FALSE(dlg.GetDlgItem(13078)->IsWindowEnabled());
                                  Click(dlg, 13077, true); // all cards
                                  Png(dlg, "copy_to_other");
                                  Click(dlg, IDOK);
                              });
    const QString rows = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(rows.contains(u"山田　太郎\t"));
    EXPECT_TRUE(rows.contains(u"佐藤　一郎\t"));

    // Rows a spreadsheet copied become cards through the field assignment.
    QGuiApplication::clipboard()->setText(
        QString("鈴木　花子\t150-0002\t東京都渋谷区渋谷２丁目１－１\t03-2222-3333\r\n"));
    App().fieldAssignment = RunFieldAssignment;
    boxes.Answer(IDYES); // confirm the assignment
    InDialog<CPasteOtherDataDlg>([&]() { doc->OnTakeFromOther(); },
                                 [&](CPasteOtherDataDlg& dlg) {
                                     EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
                                     Png(dlg, "paste_from_other");
                                     // The assignment comes up once the guide has closed.
                                     assignStep = [this]() {
                                         // InDialog covers one dialog, and this command opens two
                                         // in a row. When the timer fires, the active modal widget
                                         // may still be the guide or nothing at all; the cast then
                                         // gives null and the step tries again after 10 ms until
                                         // the assignment dialog is up.
                                         auto* assign = dynamic_cast<CFieldAssignDlg*>(
                                             CWnd::FromWidget(QApplication::activeModalWidget()));
                                         if (!assign) {
                                             QTimer::singleShot(10, assignStep);
                                             return;
                                         }
                                         assigned = true;
                                         // The pasted row has name, postal code, address and
                                         // telephone in columns 0 to 3, so item 2 belongs to
                                         // column 0 and item 26 to column 2. No title row helps
                                         // the guess.
                                         EXPECT_EQ(assign->GetItemColumn(2), 0);
                                         EXPECT_EQ(assign->GetItemColumn(26), 2);
                                         Click(*assign, IDOK);
                                     };
                                     // Queued before OK is pressed, because the command goes on to
                                     // the assignment once the guide has closed and nothing else
                                     // would answer that dialog.
                                     QTimer::singleShot(0, assignStep);
                                     Click(dlg, IDOK);
                                 });
    EXPECT_TRUE(assigned);
    ASSERT_EQ(doc->GetRecordCount(), 3);
    // The card is looked up by name, so the test does not depend on where in the book a pasted
    // card is placed.
    int pasted = -1;
    for (int r = 0; r < 3; ++r)
        if (Stored(2, r) == "鈴木　花子") pasted = r;
    ASSERT_GE(pasted, 0);
    EXPECT_EQ(Stored(28, pasted), "03-2222-3333");
    EXPECT_EQ(Stored(25, pasted), "150-0002");
}

} // namespace
