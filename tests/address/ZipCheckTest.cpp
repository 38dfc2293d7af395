// The postal-code check of a book: which codes are listed, the conversion of
// chosen lines and of every line, accepting codes as they stand, and the
// dialog that shows them.
#include "DictionaryFixture.h"

#include "address/ZipCheckDlg.h"
#include "platform/ui/Controls.h"
#include "postal/ZipCnvPst.h"
#include "postal/ZipCnvSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace {

// The tests expect the dictionary to give 150-0002 for kShibuya and 114-0001 for kToshima.
// kNowhere has no match, so its line stays listed after a conversion.
constexpr const char* kShibuya = "東京都渋谷区渋谷２丁目１－１";
constexpr const char* kKasumigaseki = "東京都千代田区霞が関３丁目２番１号";
constexpr const char* kToshima = "東京都北区豊島１丁目";
constexpr const char* kNowhere = "架空県幻市夢町１";

class ZipCheckTest : public DictionaryDocTest {
protected:
    ZipCheckTest() : DictionaryDocTest("zipcheck") {}
    void SetUp() override {
        DictionaryDocTest::SetUp();
        // With this on, items 25 and 38 hold the code themselves instead of standing for 62 and
        // 63, so Stored(25, ...) shows what a conversion wrote.
        App().bPrZip7Dst = TRUE;
    }
    int Home(const char* name, const char* code, const char* address) {
        return AddCard({{2, name}, {25, code}, {26, address}});
    }
    // The list box a page or the dialog would show, on a widget of its own.
    struct Lines {
        Lines() {
            box.Attach(&widget);
            // Several lines have to be selected at once, which a list widget's default single
            // selection would not allow.
            widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        // The box lets go of the widget while both members still exist.
        ~Lines() { box.Detach(); }
        void Select(std::initializer_list<int> lines) {
            for (int i : lines)
                box.SetSel(i, TRUE);
        }
        QListWidget widget;
        CListBox box;
    };
};

// Confirms every conversion sheet that opens with what it found (cancels one
// that found nothing to confirm) and counts them.
struct SheetAnswers {
    SheetAnswers() {
        QObject::connect(&timer, &QTimer::timeout, [this]() {
            auto* s =
                dynamic_cast<CZipCnvSheet*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            // Nothing suitable is open yet, so the next tick looks again. The timer fires inside
            // the sheet's own modal loop, which is how a sheet gets answered while ConvertSelected
            // is still waiting for it.
            if (!s) return;
            ++count;
            CWnd* ok = s->GetDlgItem(IDOK);
            s->SendMessage(WM_COMMAND, ok && ok->IsWindowEnabled() ? IDOK : IDCANCEL, 0);
        });
        timer.start(20);
    }
    QTimer timer;
    int count = 0;
};

TEST_F(ZipCheckTest, ListsEveryCodeTheDictionaryDoesNotConfirm) {
    Home("山田", "150-0009", kShibuya);       // wrong code
    Home("佐藤", "150-0002", kShibuya);       // right code
    AddCard({{2, "鈴木"}, {25, "999-9999"}}); // no address: not listed
    AddCard({{2, "田中"}, {26, kToshima}});   // no code at all
    const int office =
        AddCard({{2, "高橋"}, {34, "高橋商事"}, {38, "100-0000"}, {39, kKasumigaseki}});
    const int accepted = Home("伊藤", "150-0001", kShibuya);
    // Marks the code as accepted. 150-0001 does not match the address, yet the card stays out of
    // the list, which leaves cards 0, 3 and 4.
    doc->SetItemData(5, -100, accepted, TRUE);
    CZipCheckDlg check(doc.get());
    std::vector<CString> lines;
    EXPECT_EQ(check.MakeNGList(&lines), 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], CString("[    1] 山田          150-0009  東京都渋谷区渋谷２丁目１－１"));
    EXPECT_EQ(lines[1], CString("[    4] 田中                   東京都北区豊島１丁目"));
    EXPECT_EQ(
        lines[2],
        CString("[    5] 高橋商事              100-0000  東京都千代田区霞が関３丁目２番１号"));
    // nRecord counts from 0 while the line text counts from 1, so card 4 reads "[    5]". The item
    // is 39, the office address, and the line shows the company instead of the personal name.
    EXPECT_EQ(check.Entries()[2].nRecord, office);
    EXPECT_EQ(check.Entries()[2].nItem, 39);
    // The lines are built once.
    EXPECT_EQ(check.MakeNGList(), 3);
}

TEST_F(ZipCheckTest, WithoutADictionaryNothingIsListed) {
    Home("山田", "150-0009", kShibuya);
    // Without a dictionary no code can be confirmed, and the list has to stay empty instead of
    // naming every card.
    App().pZipSheet = nullptr;
    CZipCheckDlg check(doc.get());
    EXPECT_EQ(check.MakeNGList(), 0);
    doc->OnZipCheck();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("辞書ﾌｧｲﾙが見つかりません"));
}

TEST_F(ZipCheckTest, ConvertAllVisitsEveryLine) {
    struct Case {
        const char* what;
        std::vector<const char*> addresses;
        int cancelAt; // the step whose progress says cancel, 0 none
        size_t left;
        const char* message;
    };
    const Case cases[] = {
        {"two convertible lines in a row",
         {kShibuya, kToshima, kNowhere, kKasumigaseki},
         0,
         1,
         "自動変換できないﾃﾞｰﾀがありました\n手動で変換するか、確定してください"},
        {"every line converts",
         {kShibuya, kToshima},
         0,
         0,
         "すべての郵便番号が正常に変換されました"},
        {"cancelled at the second line",
         {kShibuya, kToshima, kKasumigaseki},
         2,
         2,
         "自動変換できないﾃﾞｰﾀがありました\n手動で変換するか、確定してください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty book, so card numbers and line numbers begin at 0 again.
        ASSERT_TRUE(doc->OnNewDocument());
        for (const char* a : c.addresses)
            Home("山田", "999-9999", a);
        int steps = 0;
        // steps is 1 at the first call, so a cancelAt of 0 is never met. With 2 the first line is
        // converted and the second call stops the run, leaving 2 of 3 lines.
        App().progressStep = [&](DWORD) { return ++steps != c.cancelAt; };
        ScriptedMessageBoxes shown;
        CZipCheckDlg check(doc.get());
        ASSERT_EQ(check.MakeNGList(), int(c.addresses.size()));
        EXPECT_EQ(check.ConvertAll(), int(c.left));
        ASSERT_EQ(shown.Count(), 1);
        EXPECT_EQ(shown.Shown()[0].text, CString(c.message));
        EXPECT_EQ(shown.Shown()[0].caption, CString("郵便番号ﾁｪｯｸ"));
        EXPECT_EQ(check.Entries().size(), c.left);
        // Card 1 holds kToshima in both cases that run to the end. It follows a line that has just
        // been converted and removed, so a loop that stepped on after the removal would skip it.
        if (c.cancelAt == 0) EXPECT_EQ(Stored(25, 1), "114-0001");
        // What is left is what was not converted, and the book agrees.
        CZipCheckDlg again(doc.get());
        EXPECT_EQ(again.MakeNGList(), int(c.left));
    }
    // The callback refers to locals of the loop above, so it must not remain set once they are
    // gone.
    App().progressStep = nullptr;
}

TEST_F(ZipCheckTest, ChosenLinesLeaveTogetherWithTheirCards) {
    // Lines 2 and 5 chosen: line 5 has moved up by one when line 2 left.
    for (const char* a : {kNowhere, kShibuya, kNowhere, kNowhere, kToshima, kNowhere})
        Home("山田", "999-9999", a);
    CZipCheckDlg check(doc.get());
    Lines lines;
    check.FillNGList(&lines.box);
    ASSERT_EQ(lines.box.GetCount(), 6);
    // Positions count from 0: 1 is kShibuya and 4 is kToshima. Once the first has left, kToshima
    // stands at 3, and going on with the old position would convert the wrong card.
    lines.Select({1, 4});
    SheetAnswers answers;
    check.ConvertSelected(&lines.box);
    EXPECT_GE(answers.count, 2);
    EXPECT_EQ(Stored(25, 1), "150-0002");
    EXPECT_EQ(Stored(25, 4), "114-0001");
    ASSERT_EQ(lines.box.GetCount(), 4);
    std::vector<int> cards;
    for (const auto& e : check.Entries())
        cards.push_back(e.nRecord);
    EXPECT_EQ(cards, (std::vector<int>{0, 2, 3, 5}));
    for (int i = 0; i < 4; ++i) {
        CString text;
        lines.box.GetText(i, text);
        EXPECT_EQ(text, check.Entries()[size_t(i)].text);
    }
    // Accepting lines 1 and 3 keeps the rest in step too.
    lines.box.SetSel(-1, FALSE);
    lines.Select({0, 2});
    check.ConfirmSelected(&lines.box);
    cards.clear();
    for (const auto& e : check.Entries())
        cards.push_back(e.nRecord);
    EXPECT_EQ(cards, (std::vector<int>{2, 5}));
    EXPECT_EQ(lines.box.GetCount(), 2);
    EXPECT_TRUE(doc->IsValidZip7(0, 25));
    EXPECT_TRUE(doc->IsValidZip7(3, 25));
    // Accepting a code marks it as valid without changing its text.
    EXPECT_EQ(Stored(25, 0), "999-9999");
    CZipCheckDlg again(doc.get());
    EXPECT_EQ(again.MakeNGList(), 2);
}

// The dialog as the user sees it; the steps run inside it.
void RunDialog(CZipCheckDlg& dlg, const std::function<void(CWnd&)>& steps) {
    // DoModal blocks, so the steps are queued first and run from the dialog's own event loop. They
    // have to end by sending IDOK, since DoModal returns only when the dialog closes and 1 is
    // expected from it.
    QTimer::singleShot(0, [&]() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        steps(*d);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
}

TEST_F(ZipCheckTest, TheDialogConvertsOnlyWhenAskedAndEndsOnTheCardItOpenedOn) {
    Home("山田", "999-9999", kShibuya);
    Home("佐藤", "999-9999", kNowhere);
    doc->MoveToCard(1, FALSE);
    // 終了 at once: nothing changes.
    {
        CZipCheckDlg dlg(doc.get());
        bool seen = false;
        RunDialog(dlg, [&](CWnd& d) {
            auto* list =
                qobject_cast<QListWidget*>(d.GetDlgItem(CZipCheckDlg::IDC_LIST)->GetWidget());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 2);
            EXPECT_FALSE(d.GetDlgItem(CZipCheckDlg::IDC_CONVERT)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(CZipCheckDlg::IDC_CONVERT_ALL)->IsWindowEnabled());
            list->item(1)->setSelected(true);
            // Making a line current moves the book to that line's card, here from card 1 to card
            // 0. Closing the dialog has to bring card 1 back, which is checked after the run.
            list->setCurrentRow(0);
            EXPECT_EQ(doc->GetInfo(0), 0); // the line's card is shown
            EXPECT_TRUE(d.GetDlgItem(CZipCheckDlg::IDC_CONVERT)->IsWindowEnabled());
            if (const char* shots = getenv("POSTCARD_SHOTS"))
                d.GetWidget()->grab().save(QString(shots) + "/zip-check.png");
            seen = true;
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(Stored(25, 0), "999-9999");
        EXPECT_EQ(doc->GetInfo(0), 1);
    }
    // 一括変換: the convertible card is converted, the other stays listed.
    {
        CZipCheckDlg dlg(doc.get());
        // kNowhere cannot be converted, so the run ends with a message box. Its answer is queued
        // before the dialog opens.
        boxes.Answer(IDOK);
        RunDialog(dlg, [&](CWnd& d) {
            d.SendMessage(WM_COMMAND, CZipCheckDlg::IDC_CONVERT_ALL, 0);
            auto* list =
                qobject_cast<QListWidget*>(d.GetDlgItem(CZipCheckDlg::IDC_LIST)->GetWidget());
            EXPECT_EQ(list->count(), 1);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(Stored(25, 0), "150-0002");
        EXPECT_EQ(Stored(25, 1), "999-9999");
    }
}

TEST_F(ZipCheckTest, ABookWithoutDoubtfulCodesSaysSo) {
    Home("佐藤", "150-0002", kShibuya);
    CZipCheckDlg dlg(doc.get());
    // No steps are queued here: with nothing to list, DoModal has to show its message and return
    // without waiting for input.
    EXPECT_EQ(dlg.DoModal(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("不確定な郵便番号はありません"));
}

} // namespace
