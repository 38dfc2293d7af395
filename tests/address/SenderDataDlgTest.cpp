// Editing the senders from the card window: the sender dialog's tabs, fields,
// register, delete and close, as a user works them.
#include "address/SenderDataDlg.h"
#include "address/Sender.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "tests/address/CardWindowFixture.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTabBar>

namespace {
using namespace CardWindow;

// Gives each test an empty sender store in a folder of its own and drives the dialog by control
// numbers. A modal dialog blocks its caller, so the steps for it are queued before the call that
// opens it.
class SenderDataDlgTest : public CardWindowTest {
protected:
    void SetUp() override {
        CardWindowTest::SetUp();
        static int n = 0;
        const QString folder = TestSupport::TempDir() + QString("/senders%1/").arg(++n);
        QDir().mkpath(folder);
        GetAddressAppServices().strUFormFolder = CString(folder);
        sender = new CSender;
        GetAddressAppServices().pSender = sender;
    }
    void TearDown() override {
        // The services hold only a plain pointer and the fixture owns the object, so the pointer
        // is cleared before the delete and the base teardown cannot meet a dangling one.
        GetAddressAppServices().pSender = nullptr;
        delete sender;
        CardWindowTest::TearDown();
    }
    // Commits the text the way an input method does, so Japanese text arrives in one piece.
    // Selecting everything first makes it replace the old content, and the events are processed
    // before the next step looks at the dialog.
    static void TypeInto(CWnd& dlg, int id, const QString& text) {
        auto* e = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetWidget());
        e->setFocus();
        e->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(e, &commit);
        QApplication::processEvents();
    }
    static QString Shown(CWnd& dlg, int id) {
        return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetWidget())->text();
    }
    // Runs steps in the next modal dialog that is not the one open now.
    static void InsideNext(const std::function<void(CWnd&)>& steps) {
        // Remembers the dialog open at the time of the call. The guarded pointer turns null if
        // that dialog is destroyed, so it never dangles while the timer waits.
        QPointer<QWidget> now = QApplication::activeModalWidget();
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, now, steps]() {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == now.data()) return;
            // Stopped before the steps run, since they may open further dialogs whose event loops
            // would fire this timer again. It is deleted later because this code runs inside the
            // timer's own signal.
            poll->stop();
            poll->deleteLater();
            if (CWnd* dlg = CWnd::FromWidget(w)) steps(*dlg);
        });
        poll->start(20);
    }
    static KstTabCtrl* Tabs(CWnd& dlg) {
        return dynamic_cast<KstTabCtrl*>(dlg.GetDlgItem(12829)->GetWidget());
    }
    std::string Field(int field, int index) {
        CString text;
        return sender->GetSenderField(text, field, index).ToStdString();
    }
    CSender* sender = nullptr;
};

TEST_F(SenderDataDlgTest, ANewSenderIsTypedRegisteredAndOfferedOnTheCard) {
    Open();
    bool registerAtFirst = true, deleteOnNew = true;
    int tabsAfter = 0;
    Inside([&](CWnd& d) {
        // Both buttons are read before anything is typed: an empty new sender can be neither
        // registered nor deleted.
        registerAtFirst = d.GetDlgItem(12697)->IsWindowEnabled();
        deleteOnNew = d.GetDlgItem(12830)->IsWindowEnabled();
        // A name typed with a full-width blank comes back split there.
        TypeInto(d, 12679, QString::fromUtf8("山田　太郎"));
        TypeInto(d, 12684, QString::fromUtf8("東京都千代田区丸の内1-1"));
        TypeInto(d, 12692, "03-1111-2222");
        TypeInto(d, 12675, QString::fromUtf8("山田商事"));
        // Queued before the register button is clicked, because that click opens the dialog asking
        // for the title and returns only after it is closed. The tab count on the line after the
        // click therefore already includes the new sender.
        Inside([](CWnd& ask) {
            auto* name = qobject_cast<QLineEdit*>(ask.GetDlgItem(12833)->GetWidget());
            name->setText(QString::fromUtf8("自宅"));
            Shot(ask.GetWidget(), "sender-name.png");
            Click(ask, IDOK);
        });
        Click(d, 12697);
        tabsAfter = Tabs(d)->Count();
        Shot(d.GetWidget(), "sender-data.png");
        Click(d, 13344);
    });
    EXPECT_TRUE(CSender::EditSenders(main));
    EXPECT_FALSE(registerAtFirst);
    EXPECT_FALSE(deleteOnNew);
    EXPECT_EQ(tabsAfter, 2); // the sender and a new one
    ASSERT_EQ(sender->GetSenderCount(), 1);
    EXPECT_EQ(sender->GetSenderName(0).ToStdString(), "自宅");
    EXPECT_EQ(Field(CSender::fieldName, 0), "山田 太郎"); // split at the full-width blank
    EXPECT_EQ(Field(CSender::fieldPhone, 0), "03-1111-2222");
    // The card's print-sender choices follow.
    CStringArray choices;
    doc->LoadChoiceList(choices, 60);
    // Two choices stand ahead of the senders, so the first sender appears at index 2.
    ASSERT_EQ(choices.GetSize(), 3);
    EXPECT_EQ(choices[2].ToStdString(), "自宅");
}

TEST_F(SenderDataDlgTest, TheNameSplitsAtAFullWidthBlankAndIsSavedWithAHalfWidthOne) {
    Open();
    // Stored with a full-width blank. The steps type nothing, so opening and closing the dialog is
    // enough to split the name and write it back with a half-width blank.
    sender->SetSenderField(CSender::fieldName, "鈴木　花子", CSender::newSender);
    sender->SetSenderName(0, "実家");
    QString family, given;
    Inside([&](CWnd& d) {
        family = Shown(d, 12679);
        given = Shown(d, 12681);
        Click(d, 13344);
    });
    CSender::EditSenders(main);
    EXPECT_EQ(family.toStdString(), "鈴木");
    EXPECT_EQ(given.toStdString(), "花子");
    EXPECT_EQ(Field(CSender::fieldName, 0), "鈴木 花子");
}

TEST_F(SenderDataDlgTest, RegisteringUnderAnExistingTitleAsksAgainAfterNo) {
    Open();
    for (const char* n : {"自宅", "会社"}) {
        const int i = sender->SetSenderField(CSender::fieldName, n, CSender::newSender);
        sender->SetSenderName(i, n);
    }
    sender->SetCurrentIndex(0);
    ScriptedMessageBoxes boxes;
    // The answers are used in order: No to the first overwrite question, Yes to the second.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    int asked = 0;
    QString secondProposal;
    Inside([&](CWnd& d) {
        TypeInto(d, 12692, "099-000-0000");
        // A named std::function rather than a plain lambda, because the steps have to pass
        // themselves on for the second question.
        std::function<void(CWnd&)> answer = [&](CWnd& ask) {
            ++asked;
            auto* name = qobject_cast<QLineEdit*>(ask.GetDlgItem(12833)->GetWidget());
            // After No the title proposed is again the sender's own, not the one just typed.
            if (asked == 2) secondProposal = name->text();
            name->setText(QString::fromUtf8("会社"));
            // Queued before OK is clicked, while the first title dialog is still the active one.
            // InsideNext skips that dialog and waits for the next; otherwise the steps would run
            // in the old one again.
            if (asked == 1) InsideNext(answer); // the name is asked again after No
            Click(ask, IDOK);
        };
        Inside(answer);
        Click(d, 12697);
        Click(d, 13344);
    });
    CSender::EditSenders(main);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(secondProposal.toStdString(), "自宅");
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "すでに存在する書式名です。\n上書きしますか？");
    // Overwriting replaces the sender that already has the title, so the count stays at two and
    // the new phone number is found at index 1.
    EXPECT_EQ(sender->GetSenderCount(), 2);
    EXPECT_EQ(Field(CSender::fieldPhone, 1), "099-000-0000");
}

TEST_F(SenderDataDlgTest, AFullStoreHasNoNewTabUntilOneIsDeleted) {
    Open();
    for (int i = 0; i < CSender::maxSenders; ++i) {
        const int at = sender->SetSenderField(CSender::fieldName, "x", CSender::newSender);
        // The fields are all alike, but each title is different: 差出1, 差出2 and so on.
        sender->SetSenderName(at, CString(QString("差出%1").arg(i + 1)));
    }
    ScriptedMessageBoxes boxes;
    // Confirms the delete.
    boxes.Answer(IDYES);
    int before = 0, after = 0;
    Inside([&](CWnd& d) {
        before = Tabs(d)->Count();
        Click(d, 12830);
        after = Tabs(d)->Count();
        Click(d, 13344);
    });
    CSender::EditSenders(main);
    EXPECT_EQ(before, CSender::maxSenders);
    EXPECT_EQ(after, CSender::maxSenders); // one fewer sender and the new tab back
    EXPECT_EQ(sender->GetSenderCount(), CSender::maxSenders - 1);
}

TEST_F(SenderDataDlgTest, TheCardsEditButtonOpensTheSenders) {
    Open();
    bool opened = false;
    Inside([&](CWnd& d) {
        // The tab control serves as proof that the sender dialog, and not some other one, was
        // opened.
        opened = d.GetDlgItem(12829) != nullptr;
        Click(d, 13344);
    });
    // SendMessage returns only after the dialog is closed, so the flag is settled when it is
    // checked.
    view->SendMessage(WM_COMMAND, 12617, 0);
    EXPECT_TRUE(opened);
}

} // namespace

namespace {
using namespace CardWindow;

class PictureItemTest : public CardWindowTest {
protected:
    // Writes either a real 40 by 30 bitmap or a plain text file, so that both an accepted and a
    // refused choice can be tried.
    QString Write(const QString& name, bool picture) {
        const QString path = TestSupport::TempDir() + "/" + name;
        if (picture) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            EXPECT_TRUE(image.save(path, "BMP"));
        } else {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture\n");
        }
        return path;
    }
    void ClickPicture() {
        auto* button = W(12614);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        QApplication::processEvents();
    }
};

TEST_F(PictureItemTest, ACardWithoutPictureGoesStraightToTheFileChoice) {
    Open();
    doc->SetItemText("山田", 2, CKstDBase::recNew, TRUE);
    // The picture button works on the current card, so the new card is made current before it is
    // clicked.
    doc->MoveToCard(0, TRUE);
    const QString text = Write("notes.txt", false);
    const QString bmp = Write("photo.bmp", true);
    {
        ScriptedMessageBoxes boxes;
        // The scripted boxes also answer the file choice: the second argument is the path chosen.
        boxes.Answer(IDOK, text.toUtf8().constData());
        ClickPicture();
        ASSERT_EQ(boxes.Count(), 2); // the file choice, then the refusal
        EXPECT_EQ(boxes.Shown()[1].text.ToStdString(),
                  "ﾌｧｲﾙ notes.txt は扱える画像ﾌｧｲﾙではありません。");
        // A refused file must leave the stored path as it was, here empty.
        EXPECT_EQ(Item(53, 0), "");
    }
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, bmp.toUtf8().constData());
        ClickPicture();
        EXPECT_EQ(Item(53, 0), bmp.toStdString());
    }
    // With a picture the dialog shows it; removing it stores an empty path.
    QString shownPath;
    // The click further down blocks while the picture dialog is open, so these steps are queued
    // first and run from the dialog's own event loop.
    QTimer::singleShot(0, [&]() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        CString s;
        d->GetDlgItem(13352)->GetWindowText(s);
        shownPath = s.q();
        Shot(d->GetWidget(), "picture-item.png");
        // The removal is followed by OK, and the card's path is checked only after the dialog has
        // closed.
        d->SendMessage(WM_COMMAND, 12752, 0);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    ClickPicture();
    EXPECT_EQ(shownPath, bmp);
    EXPECT_EQ(Item(53, 0), "");
}

} // namespace
