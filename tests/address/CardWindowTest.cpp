// The card window as a user works in it: a book in its card frame inside a main
// frame, fields typed through the input method, cards stepped through and edited
// with the address menu's commands.
#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "tests/address/CardWindowFixture.h"

#include "address/Sender.h"
#include "postal/ZipCnvPst.h"
#include "tests/postal/SmallDictionary.h"

#include <QComboBox>

namespace {
using namespace CardWindow;

// Typing alone creates no record. Leaving the field creates the card and stores the name as item 2
// and its reading as item 1.
TEST_F(CardWindowTest, TheNameBringsItsReadingAndBothAreStoredWhenTheFieldIsLeft) {
    Open();
    EXPECT_EQ(frame->GetCardNumberText().q(), QString::fromUtf8("新規ｶｰﾄﾞ"));
    Type(12547, QString::fromUtf8("やまだ"), QString::fromUtf8("山田"));
    // The reading shows while the name is typed.
    EXPECT_EQ(Shown(12549), "やまだ");
    EXPECT_EQ(doc->GetRecordCount(), 0);
    Focus(12556);
    EXPECT_EQ(doc->GetRecordCount(), 1);
    EXPECT_EQ(Item(2), "山田");
    EXPECT_EQ(Item(1), "やまだ");
    // Each number is right-aligned in five places.
    EXPECT_EQ(frame->GetCardNumberText().q(), QString("    1 /     1"));
    // A name pasted in (nothing from the input method) keeps the reading.
    Focus(12547);
    // setText replaces the text without any input method event, so there is no new reading to take
    // over.
    static_cast<QLineEdit*>(W(12547))->setText(QString::fromUtf8("山田 花子"));
    Focus(12556);
    EXPECT_EQ(Item(2), "山田 花子");
    EXPECT_EQ(Item(1), "やまだ");
    // The name and its reading are one undo step.
    Type(12547, QString::fromUtf8("すずき"), QString::fromUtf8("鈴木"));
    Focus(12556);
    EXPECT_EQ(Item(1), "すずき");
    // One undo must bring back both items and refresh the field on screen, although the last entry
    // changed two items.
    Command(33855);
    EXPECT_EQ(Item(2), "山田 花子");
    EXPECT_EQ(Item(1), "やまだ");
    EXPECT_EQ(Shown(12547), "山田 花子");
}

TEST_F(CardWindowTest, AFieldLeftWhileTheBookIsBusyIsWrittenWhenTheWorkEnds) {
    Open();
    Type(12547, QString::fromUtf8("たなか"), QString::fromUtf8("田中"));
    Focus(12556);
    ASSERT_EQ(Item(2), "田中");
    // The book counts as busy until OnEndHardWork is called with the same first two values.
    doc->OnBeginHardWork(21, 1);
    ASSERT_TRUE(doc->IsBusy());
    Keys(12556, "1000001");
    Focus(12559);
    // The field has been left, yet the record is still empty: the entry waits instead of being
    // lost or written during the work.
    EXPECT_EQ(Item(25), "");
    doc->OnEndHardWork(21, 1, 1);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_EQ(Item(25), "1000001");
}

TEST_F(CardWindowTest, CardsAreSteppedThroughWithKeysBarAndCommands) {
    Open();
    for (const char* name : {"一郎", "二郎", "三郎", "四郎"}) {
        // Every name needs its own new card first, and the focus change at the end stores it
        // before the next card is added.
        Command(33807); // add card
        Type(12547, QString(), QString::fromUtf8(name));
        Focus(12556);
    }
    ASSERT_EQ(doc->GetRecordCount(), 4);
    Command(33821); // first card
    EXPECT_EQ(Shown(12547), "一郎");
    EXPECT_EQ(frame->GetCardNumberText().q(), QString("    1 /     4"));
    // PageDown in a field writes the field back and shows the next card.
    Focus(12556);
    // The text is set but the field is not left, so only PageDown itself can cause it to be
    // stored.
    static_cast<QLineEdit*>(W(12556))->setText("5300001");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_EQ(Shown(12547), "二郎");
    // The record is named by index because the current card is already the second one; without the
    // index the wrong card would be read.
    EXPECT_EQ(Item(25, 0), "5300001");
    // The navigation bar's buttons step on press and catch up on release.
    QWidget* next = frame->NaviBar().GetDlgItem(33787)->GetWidget();
    // Press and release together must move exactly one card, from the second to the third.
    QTest::mousePress(next, Qt::LeftButton);
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_EQ(Shown(12547), "三郎");
    QWidget* prev = frame->NaviBar().GetDlgItem(33786)->GetWidget();
    QTest::mouseClick(prev, Qt::LeftButton);
    EXPECT_EQ(Shown(12547), "二郎");
    Command(33822); // last card
    EXPECT_EQ(Shown(12547), "四郎");
    Command(33817); // no card after the last: nothing moves
    // The current card is counted from 0, so 3 is the fourth and last card.
    EXPECT_EQ(doc->GetInfo(0), 3);
    Command(33816);
    EXPECT_EQ(Shown(12547), "三郎");
}

TEST_F(CardWindowTest, TheMarkButtonMarksTheCardShownOneByOne) {
    Open();
    for (const char* name : {"一郎", "二郎", "三郎"}) {
        Command(33807); // add card
        Type(12547, QString(), QString::fromUtf8(name));
        Focus(12556);
    }
    Command(33821); // first card
    // The mark is tested on the second card, so that a button acting on the first record instead
    // of the shown one would be noticed.
    QWidget* next = frame->NaviBar().GetDlgItem(33787)->GetWidget();
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(Shown(12547), "二郎");
    auto* mark = dynamic_cast<KstBmpButtonCtrl*>(frame->NaviBar().GetDlgItem(33828)->GetWidget());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->State(0), 0);
    QTest::mouseClick(mark, Qt::LeftButton);
    QApplication::processEvents();
    // Record indexes start at 0: record 1 is the second card, and record 0 must stay unmarked.
    EXPECT_TRUE(doc->IsMarkedRecord(1));
    EXPECT_FALSE(doc->IsMarkedRecord(0));
    EXPECT_EQ(mark->State(0), 1);
    // The button shows the mark of each card stepped to.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(Shown(12547), "三郎");
    // Stepping from a marked card to an unmarked one must reset the button, not carry its state
    // along.
    EXPECT_EQ(mark->State(0), 0);
    QTest::mouseClick(mark, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(doc->IsMarkedRecord(2));
    Command(33816); // previous card
    EXPECT_EQ(mark->State(0), 1);
    // A second click takes the mark off again.
    QTest::mouseClick(mark, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(doc->IsMarkedRecord(1));
    // Taking the mark off the second card leaves the one on the third alone.
    EXPECT_TRUE(doc->IsMarkedRecord(2));
    EXPECT_EQ(mark->State(0), 0);
}

TEST_F(CardWindowTest, AddInsertDeleteCopyPasteAndTheirUndo) {
    Open();
    for (const char* name : {"甲", "乙"}) {
        Command(33807);
        Type(12547, QString(), QString::fromUtf8(name));
        Focus(12556);
    }
    ASSERT_EQ(doc->GetRecordCount(), 2);
    Command(33821);
    // Insert: a blank card before the current one.
    Command(33811);
    // Two cards become three, and the blank one is the card now shown.
    EXPECT_EQ(doc->GetRecordCount(), 3);
    EXPECT_EQ(Shown(12547), "");
    Command(33855); // undo the insert
    EXPECT_EQ(doc->GetRecordCount(), 2);
    Command(33856); // redo it
    EXPECT_EQ(doc->GetRecordCount(), 3);
    // Undone once more so that the deletion below starts from the two original cards.
    Command(33855);
    // Delete the current card after the confirmation.
    Command(33821);
    {
        ScriptedMessageBoxes boxes;
        // The answer is set before the command, because the question appears while the command is
        // still running.
        boxes.Answer(IDYES);
        Command(33810);
        // Stops the test if no message came, since the next line reads the first one.
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text.q(), QString::fromUtf8("現ｶｰﾄﾞ(ｶｰﾄﾞNo.1)を削除します"));
    }
    EXPECT_EQ(doc->GetRecordCount(), 1);
    EXPECT_EQ(Shown(12547), "乙");
    Command(33855);
    EXPECT_EQ(doc->GetRecordCount(), 2);
    // The undo returns the deleted card to its old place at index 0, not to the end.
    EXPECT_EQ(Item(2, 0), "甲");
    // Copy the current card and paste it in front of the current card.
    Command(33821);
    Command(33808);
    // The last card, 乙 at index 1, becomes the current one. The paste puts 甲 there and moves 乙 to
    // index 2, which gives 甲, 甲, 乙.
    Command(33822);
    Command(33809);
    EXPECT_EQ(doc->GetRecordCount(), 3);
    EXPECT_EQ(Item(2, 1), "甲");
    EXPECT_EQ(Item(2, 2), "乙");
    Command(33855);
    EXPECT_EQ(doc->GetRecordCount(), 2);
}

TEST_F(CardWindowTest, HomeAndOfficeAsPrintAddressClearEachOther) {
    Open();
    Type(12547, QString(), QString::fromUtf8("佐藤"));
    Focus(12556);
    auto value = [this](int item) {
        // Starts at -1 so that a read that writes nothing cannot pass for a cleared (0) or a set
        // (1) choice.
        int v = -1;
        doc->CKstAddrDB::GetItemData(v, item, CKstDBase::recCurrent);
        return v;
    };
    // Button 12579 sets item 47 and clears item 46; button 12578 does the reverse. After either
    // click exactly one of the two is set.
    QTest::mouseClick(W(12579), Qt::LeftButton);
    EXPECT_EQ(value(47), 1);
    EXPECT_EQ(value(46), 0);
    QTest::mouseClick(W(12578), Qt::LeftButton);
    EXPECT_EQ(value(46), 1);
    EXPECT_EQ(value(47), 0);
    // The next card shows what was chosen.
    Command(33807);
    // Going to another card and back makes the buttons show the record again, so their state
    // cannot simply be left over from the click.
    Command(33821);
    EXPECT_TRUE(static_cast<QAbstractButton*>(W(12578))->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(W(12579))->isChecked());
}

TEST_F(CardWindowTest, ExchangingHomeAndOfficeIsUndoneAndRedone) {
    Open();
    Type(12547, QString(), QString::fromUtf8("佐藤"));
    Type(12559, QString(), QString::fromUtf8("東京都千代田区"));
    // Leaves the address field so that its text is stored before the exchange.
    Focus(12547);
    ScriptedMessageBoxes boxes;
    // The exchange asks first; Yes lets it go ahead.
    boxes.Answer(IDYES);
    Command(33823);
    // The address moves from item 26 to item 39, and item 26 takes over the empty value that was
    // there. Undo and redo must move both together.
    EXPECT_EQ(Item(26), "");
    EXPECT_EQ(Item(39), "東京都千代田区");
    Command(33855);
    EXPECT_EQ(Item(26), "東京都千代田区");
    EXPECT_EQ(Item(39), "");
    Command(33856);
    EXPECT_EQ(Item(26), "");
    EXPECT_EQ(Item(39), "東京都千代田区");
}

TEST_F(CardWindowTest, GoToCardByNumber) {
    Open();
    // Writing to recNew adds a record each time. Each name is the card's number, so the name shown
    // at the end proves which card was reached.
    for (int i = 0; i < 12; ++i)
        doc->SetItemText(CString(QString::number(i + 1)), 2, CKstDBase::recNew, FALSE);
    ASSERT_EQ(doc->GetRecordCount(), 12);
    bool stayedOpen = false;
    // Set up before the command because Command returns only after the dialog has closed. The
    // results are kept in variables and checked afterwards.
    QTimer::singleShot(0, [&]() {
        auto* dlg = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* field = dynamic_cast<KstScrollBarCtrl*>(dlg->GetDlgItem(12624)->GetWidget());
        Shot(dlg->GetWidget(), "goto-card.png");
        // There is no card 0, so OK must refuse the number and keep the dialog open.
        field->SetTypedText("0");
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
        stayedOpen = QApplication::activeModalWidget() != nullptr;
        // Emptied first, as the keypad digits are meant to form the whole number 12.
        field->SetTypedText("");
        dlg->SendMessage(WM_COMMAND, 12628, 0); // the keypad's 1
        dlg->SendMessage(WM_COMMAND, 12629, 0); // and 2
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    Command(33788);
    EXPECT_TRUE(stayedOpen);
    // Card 12 has index 11.
    EXPECT_EQ(doc->GetInfo(0), 11);
    EXPECT_EQ(Shown(12547), "12");
}

TEST_F(CardWindowTest, TheFiftySoundIndexListsTheCardsOfAKanaAndJumpsToOne) {
    Open();
    // Two readings begin with や and one with す. The third card has no name, so its list entry must
    // fall back on the company set below.
    const char* cards[][2] = {{"やまだ", "山田"}, {"すずき", "鈴木"}, {"やまもと", ""}};
    for (auto& c : cards) {
        const int r = doc->InsertEmptyRecord(CKstDBase::recNew);
        doc->SetItemText(c[0], 1, r, FALSE);
        doc->SetItemText(c[1], 2, r, FALSE);
    }
    doc->SetItemText("山本商事", 34, 2, FALSE);
    doc->MakeInfo50Jmp();
    int rows = -1;
    // The starting values are the opposite of what is expected, so the test also fails if the
    // dialog never opens.
    bool aEnabled = true, yaEnabled = false;
    QString second;
    QTimer::singleShot(0, [&]() {
        auto* dlg = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        aEnabled = dlg->GetDlgItem(12641)->IsWindowEnabled();
        yaEnabled = dlg->GetDlgItem(12680)->IsWindowEnabled();
        dlg->SendMessage(WM_COMMAND, 12680, 0); // や
        auto* list = dynamic_cast<QListWidget*>(dlg->GetDlgItem(12640)->GetWidget());
        rows = list->count();
        // Read only when both rows exist. Its four kana count as 8 bytes, so 20 spaces fill the
        // reading up to 28.
        if (rows == 2) second = list->item(1)->text();
        Shot(dlg->GetWidget(), "index50.png");
        list->setCurrentRow(1);
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    Command(33789);
    EXPECT_FALSE(aEnabled);
    EXPECT_TRUE(yaEnabled);
    EXPECT_EQ(rows, 2);
    // The reading padded to 28 bytes, then the company for a card without name.
    EXPECT_EQ(second, QString::fromUtf8("やまもと                    山本商事"));
    // The second row of the list is the third card, index 2: the jump goes by the card behind the
    // row, not by the row's own number.
    EXPECT_EQ(doc->GetInfo(0), 2);
}

TEST_F(CardWindowTest, DiallingSaysTheDialerIsMissingAndRunsNothing) {
    Open();
    Type(12547, QString(), QString::fromUtf8("佐藤"));
    Focus(12556);
    ScriptedMessageBoxes boxes;
    // One answer for each of the two messages expected below.
    boxes.Answer(IDOK);
    boxes.Answer(IDOK);
    // The field is still empty here, so the first message asks for a number.
    QTest::mouseClick(W(12566), Qt::LeftButton, {}, QPoint(4, 4));
    // The words around the number make no difference: the second click ends with the message that
    // the file was not found.
    Keys(12564, "TEL 03-1234-5678; rm -rf /");
    QTest::mouseClick(W(12566), Qt::LeftButton, {}, QPoint(4, 4));
    // Both messages must exist before they are read by index.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "電話番号を入力してください");
    EXPECT_EQ(boxes.Shown()[1].text.ToStdString(), "指定されたファイルが見つかりません。");
}

TEST(NumInputRange, TheBoundsReadAsTheFieldWritesThem) {
    struct Case {
        double min, max;
        int decimals;
        const char* text;
    } cases[] = {
        {1, 12, 0, "最小値:1～最大値:12"},
        {0.5, 9.5, 1, "最小値:0.5～最大値:9.5"},
        {0.05, 1.25, 2, "最小値:0.05～最大値:1.25"},
        {-1.5, 2, 1, "最小値:-1.5～最大値:2.0"},
    };
    // Both bounds are written with the given number of decimals: 2 with one decimal reads 2.0, and
    // 1 with none has no point.
    for (const Case& c : cases)
        EXPECT_EQ(CNumInputDlg::RangeText(c.min, c.max, c.decimals).ToStdString(), c.text);
}

TEST_F(CardWindowTest, ANewUserTypesThreeCardsSavesAndFindsThemAgain) {
    const QString path = QDir(TestSupport::TempDir()).filePath("three.kxa");
    Open();
    // A new book starts on a new card, so only the second and third cards need the add command.
    TypeCard(QString::fromUtf8("やまだたろう"), QString::fromUtf8("山田太郎"), "1000001",
             QString::fromUtf8("東京都千代田区千代田1-1"));
    Command(33807);
    TypeCard(QString::fromUtf8("すずきはなこ"), QString::fromUtf8("鈴木花子"), "5300001",
             QString::fromUtf8("大阪府大阪市北区梅田1-1"));
    Command(33807);
    TypeCard(QString::fromUtf8("さとうじろう"), QString::fromUtf8("佐藤次郎"), "0600001",
             QString::fromUtf8("北海道札幌市中央区北一条西1"));
    ASSERT_EQ(doc->GetRecordCount(), 3);
    QImage shot = frame->GetWidget()->window()->grab().toImage();
    shot.save(QDir(TestSupport::TempDir()).filePath("card-window.png"));
    if (!qEnvironmentVariableIsEmpty("POSTCARD_SHOTS"))
        main->GetWidget()->grab().save(qEnvironmentVariable("POSTCARD_SHOTS") + "/card-window.png");
    ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
    // The book is already saved; with the flag cleared, closing it has no changes to ask about.
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
    QApplication::processEvents();
    // Sets doc, view and frame anew, since the old ones belong to the closed book. The temporary
    // byte array lives until the call returns.
    Open(path.toUtf8().constData());
    ASSERT_EQ(doc->GetRecordCount(), 3);
    const char* names[] = {"山田太郎", "鈴木花子", "佐藤次郎"};
    const char* readings[] = {"やまだたろう", "すずきはなこ", "さとうじろう"};
    const char* zips[] = {"1000001", "5300001", "0600001"};
    for (int i = 0; i < 3; ++i) {
        // Each card is shown in turn, so both the fields on screen and the records read from the
        // file are checked.
        doc->MoveToCard(i, TRUE);
        EXPECT_EQ(Shown(12547), names[i]);
        EXPECT_EQ(Shown(12549), readings[i]);
        // The leading zero of 0600001 must survive saving and loading, which it would not if the
        // code were kept as a number.
        EXPECT_EQ(Item(25, i), zips[i]);
    }
}

} // namespace

namespace {
using namespace CardWindow;

// Pixels of the widget's picture close to the colour.
int PixelsOf(QWidget* w, QColor colour) {
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may differ by up to 23: for (0, 160, 0), a pixel of (23, 183, 23) still
            // counts and a red of 24 does not.
            if (std::abs(c.red() - colour.red()) < 24 &&
                std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24)
                ++n;
        }
    return n;
}

TEST_F(CardWindowTest, TheCardsPictureIsDrawnOnItsButtonAndAnythingElseAsMissing) {
    const QDir dir(TestSupport::TempDir());
    QImage green(48, 32, QImage::Format_RGB32);
    green.fill(QColor(0, 160, 0));
    const QString picture = dir.filePath("green.bmp");
    ASSERT_TRUE(green.save(picture, "BMP"));
    const QString notPicture = dir.filePath("note.bmp");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in .bmp but the content is plain text, so the extension alone must not be
        // enough to count as a picture.
        f.write("this is a note, no picture");
    }
    Open();
    TypeCard(QString::fromUtf8("やまだたろう"), QString::fromUtf8("山田太郎"), "1000001",
             QString::fromUtf8("東京都千代田区千代田1-1"));
    // The button lies on this page, and the loop below needs it visible.
    view->SelectBlockPage(CVavezView::blockRemarks);
    QWidget* button = W(12614);
    const QColor missing(200, 60, 60);
    struct Case {
        QString path;
        bool picture, missingFrame;
    };
    // A path that gives no picture shows the red sign for a missing one; an empty path shows
    // neither, as the card simply has no picture.
    const Case cases[] = {{picture, true, false},
                          {notPicture, false, true},
                          {dir.filePath("gone.bmp"), false, true},
                          {dir.path(), false, true}, // a folder
                          {QString(), false, false}};
    for (const Case& c : cases) {
        // Every row changes the same card, so the button must also lose what the row before it
        // drew, such as the green picture when the text file follows.
        doc->SetItemText(CString(c.path), 53, CKstDBase::recCurrent, TRUE);
        QApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(PixelsOf(button, QColor(0, 160, 0)) > 200, c.picture) << c.path.toStdString();
        EXPECT_EQ(PixelsOf(button, missing) > 20, c.missingFrame) << c.path.toStdString();
    }
    doc->SetItemText(CString(picture), 53, CKstDBase::recCurrent, TRUE);
    QApplication::processEvents();
    Shot(main->GetWidget(), "card-window-picture.png");
}

} // namespace

namespace {
using namespace CardWindow;

TEST_F(CardWindowTest, TheTelephoneLookupIsOfferedForRealNumbersAndFallsBackToTheAreaCode) {
    Open();
    struct Case {
        const char* tel;
        bool offered;
    };
    // The numbers offered start with 0 and have at least three digits after the hyphen: "03-123"
    // is enough, "03-12" is not, and "1234-5678" has no area code.
    const Case cases[] = {{"03-1234-5678", true}, {"0312", false},  {"1234-5678", false},
                          {"03-123", true},       {"03-12", false}, {"", false}};
    for (const Case& c : cases) {
        Keys(12564, QString::fromLatin1(c.tel));
        // Keys types nothing for an empty text, so the field is cleared here; otherwise it would
        // keep the number of the row before.
        if (!*c.tel) qobject_cast<QLineEdit*>(W(12564))->clear();
        QApplication::processEvents();
        EXPECT_EQ(W(12565)->isEnabled(), c.offered) << c.tel;
    }
    // No directory and no dictionary: the user is told once and the card stays.
    Keys(12564, "03-1234-5678");
    // Leaves the field so that the number is stored before the lookup.
    Focus(12547);
    ScriptedMessageBoxes boxes;
    QTest::mouseClick(W(12565), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Item(26), "");
    EXPECT_EQ(Item(28), "03-1234-5678");
    // After the failed lookup the focus is in the address field, where the address can be typed by
    // hand.
    EXPECT_EQ(QApplication::focusWidget(), W(12559));
}

TEST_F(CardWindowTest, TheCompanyReadingShowsAsItIsTyped) {
    Open();
    doc->SetFormInfo(43, 1, TRUE);
    // TearDown puts the services back to their defaults, so this setting does not reach the next
    // test.
    GetAddressAppServices().bCorpFuri = TRUE;
    view->SelectBlockPage(CVavezView::blockCompany);
    Type(12596, QString::fromUtf8("やまだしょうじ"), QString::fromUtf8("山田商事"));
    QApplication::processEvents();
    // Shown at once, stored when the field is left.
    EXPECT_EQ(Shown(12598), "やまだしょうじ");
    // The reading is on screen but not yet in the record; leaving the field writes the name and
    // the reading together.
    EXPECT_EQ(Item(33), "");
    Focus(12600);
    EXPECT_EQ(Item(34), "山田商事");
    EXPECT_EQ(Item(33), "やまだしょうじ");
}

TEST_F(CardWindowTest, ThePrintSenderChosenIsStoredWithTheCard) {
    Open();
    TypeCard(QString::fromUtf8("やまだたろう"), QString::fromUtf8("山田太郎"), "1000001",
             QString::fromUtf8("東京都千代田区千代田1-1"));
    GetAddressAppServices().strUFormFolder = CString(TestSupport::TempDir() + "/card-senders/");
    CSender senders;
    // The services point at a local object, so the pointer is taken back before the test ends.
    GetAddressAppServices().pSender = &senders;
    senders.SetSenderFields(CStringArray(), "会社", CSender::newSender);
    view->SelectBlockPage(CVavezView::blockRemarks);
    // Filled only after the new sender has been added, so that the list can contain it.
    view->SetupCombo(12616, 60);
    auto* combo = qobject_cast<QComboBox*>(W(12616));
    ASSERT_NE(combo, nullptr);
    const int row = combo->findText(QString::fromUtf8("会社"));
    // A missing entry gives -1 and stops the test here, before it could be selected.
    ASSERT_GE(row, 0);
    combo->setCurrentIndex(row);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit combo->activated(row);
    QApplication::processEvents();
    EXPECT_EQ(Item(60), "会社");
    Command(33855); // undo: back to the default sender
    EXPECT_EQ(Item(60), "ﾃﾞﾌｫﾙﾄ");
    senders.SetModifiedFlag(FALSE);
    GetAddressAppServices().pSender = nullptr;
}

} // namespace

namespace {
using namespace CardWindow;

std::string ComboText(QWidget* w) {
    // A widget that is no combo box, or a null one, gives an empty text.
    auto* c = qobject_cast<QComboBox*>(w);
    return c ? c->currentText().toStdString() : std::string();
}

TEST_F(CardWindowTest, AFullCardShowsItsItemsOnEveryPage) {
    Open();
    // The items go straight into the record, past the fields, so the test covers only the way from
    // the record to the screen.
    const int r = doc->InsertEmptyRecord(CKstDBase::recNew);
    const std::pair<int, const char*> items[] = {{1, "やまだ たろう"},
                                                 {2, "山田 太郎"},
                                                 {3, "様"},
                                                 {25, "1000001"},
                                                 {26, "東京都千代田区千代田１－１"},
                                                 {27, "皇居前マンション３０１号"},
                                                 {28, "03-3213-1111"},
                                                 {29, "03-3213-1112"},
                                                 {30, "090-1234-5678"},
                                                 {32, "taro@example.jp"},
                                                 {4, "1970/05/05"},
                                                 {6, "山田 花子"},
                                                 {33, "やまだしょうじ"},
                                                 {34, "山田商事株式会社"},
                                                 {35, "営業部"},
                                                 {36, "部長"},
                                                 {48, "年賀状は毎年手書きで一言添える"}};
    for (const auto& [item, text] : items)
        doc->SetItemText(text, item, r, FALSE);
    // Shows the card again after its items were written without going through the view.
    doc->MoveToCard(r, TRUE);
    QApplication::processEvents();
    EXPECT_EQ(Shown(12547), "山田 太郎");
    EXPECT_EQ(Shown(12549), "やまだ たろう");
    EXPECT_EQ(ComboText(W(12551)), "様");
    struct Page {
        int block;
        // Empty for pages that are only photographed here; the company page is checked after the
        // loop.
        std::vector<std::pair<int, std::string>> fields; // edit fields shown
        const char* shot;
    };
    const Page pages[] = {
        {CVavezView::blockAddress,
         {{12556, "1000001"},
          {12559, "東京都千代田区千代田１－１"},
          {12564, "03-3213-1111"},
          {12570, "090-1234-5678"}},
         "card-window-full-address.png"},
        {CVavezView::blockPersonal, {}, "card-window-full-personal.png"},
        {CVavezView::blockCompany, {}, "card-window-full-company.png"},
        {CVavezView::blockRemarks, {}, "card-window-full-remarks.png"},
    };
    for (const Page& p : pages) {
        view->SelectBlockPage(p.block);
        QApplication::processEvents();
        for (const auto& [id, text] : p.fields) {
            // The right text is not enough: the field must also be visible, which shows that the
            // page was really switched.
            EXPECT_TRUE(W(id)->isVisible()) << id;
            EXPECT_EQ(Shown(id), text) << id;
        }
        Shot(main->GetWidget(), p.shot);
    }
    view->SelectBlockPage(CVavezView::blockCompany);
    // These controls are combo boxes, for which Shown would give an empty string.
    EXPECT_EQ(ComboText(W(12596)), "山田商事株式会社");
    EXPECT_EQ(Shown(12598), "やまだしょうじ");
    EXPECT_EQ(ComboText(W(12600)), "営業部");
    EXPECT_EQ(ComboText(W(12602)), "部長");
}

} // namespace

namespace {
using namespace CardWindow;

TEST_F(CardWindowTest, ATypedPostalCodeBecomesTheAddressAndBack) {
    CZipCnvPst sheet("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str());
    // Points at a local sheet, so it is reset at the end of the test, before the sheet is
    // destroyed.
    GetAddressAppServices().pZipSheet = &sheet;
    GetAddressAppServices().bAddCity = TRUE;
    Open();
    Type(12547, QString::fromUtf8("やまだたろう"), QString::fromUtf8("山田太郎"));
    Keys(12556, "0640941");
    // A code of one town converts at once, without the sheet's choices.
    ScriptedMessageBoxes boxes;
    QTest::mouseClick(qobject_cast<QAbstractButton*>(W(12557)), Qt::LeftButton);
    QApplication::processEvents();
    // No message appears when the code has just one match.
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Item(26), "北海道札幌市中央区旭ケ丘");
    EXPECT_EQ(Shown(12559), "北海道札幌市中央区旭ケ丘");
    // The caret waits at the end of the address for the rest of it.
    EXPECT_EQ(QApplication::focusWidget(), W(12559));
    EXPECT_EQ(qobject_cast<QLineEdit*>(W(12559))->cursorPosition(),
              qobject_cast<QLineEdit*>(W(12559))->text().size());
    // And back: the address finds its code again.
    doc->SetItemText("", 25, CKstDBase::recCurrent, TRUE);
    EXPECT_EQ(doc->ConvertZipAddress(26, CKstDBase::recCurrent, FALSE, FALSE), 1);
    // The code comes back with a hyphen although it was typed without one. The item was emptied
    // first, so this value can only come from the conversion.
    EXPECT_EQ(Item(25), "064-0941");
    GetAddressAppServices().pZipSheet = nullptr;
}

} // namespace
