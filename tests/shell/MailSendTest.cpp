// Sending mail: the recipients a book offers, the user's mail program started
// by its absolute path with them, a design's picture in a private file of an
// exclusive name, and the not-installed answer without a mail program.
#include "shell/MailSend.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty book, a message box script and a PATH that holds nothing but one new,
// empty folder. A mail program installed on the machine is therefore not found; a test that wants
// one calls FakeMailProgram first.
class MailSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAddressAppServices(AddressAppServices());
        // The book is a member of the fixture, so it must not delete itself when it closes.
        book.m_bAutoDelete = FALSE;
        ASSERT_TRUE(book.OnNewDocument());
        oldPath = qgetenv("PATH");
        static int n = 0;
        bin = TestSupport::TempDir() + QString("/mailbin%1").arg(++n);
        QDir().mkpath(bin);
        qputenv("PATH", bin.toUtf8());
    }
    // The environment belongs to the whole process, so later tests need the old PATH back.
    void TearDown() override { qputenv("PATH", oldPath); }
    // Adds a card with its name in item 2, home mail in 32 and office mail in 45. One mail item
    // may hold several addresses, one a line.
    int Card(const char* name, const char* home, const char* office = "") {
        const int r = book.InsertEmptyRecord(CKstDBase::recNew);
        book.SetItemText(name, 2, r, FALSE);
        book.SetItemText(home, 32, r, FALSE);
        book.SetItemText(office, 45, r, FALSE);
        return r;
    }
    // A stand-in mail program that writes down its arguments, one a line.
    QString FakeMailProgram() {
        const QString program = bin + "/xdg-email";
        QFile f(program);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > %1/args\n")
                    .arg(bin)
                    .toUtf8());
        f.close();
        // Without the execute right the script could not be started.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }
    QStringList Arguments() {
        QFile f(bin + "/args");
        // The mail program runs on its own after Send has returned, so its output is waited for,
        // up to 100 times 50 ms, or 5 seconds.
        for (int i = 0; i < 100 && !f.exists(); ++i)
            QTest::qWait(50);
        // The shell creates the file before the loop writes to it; this pause leaves time for the
        // lines to arrive.
        QTest::qWait(50);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    CVavezDoc book;
    ScriptedMessageBoxes boxes;
    QByteArray oldPath;
    QString bin;
};

TEST_F(MailSendTest, TheCurrentCardElseTheMarkedElseEveryCard) {
    Card("山田", "yamada@example.jp\r\ntaro@example.jp");
    Card("鈴木", "", "suzuki@corp.example");
    Card("田中", "tanaka@example.jp");
    CMailSend::Plan plan;
    book.MoveToCard(0, FALSE);
    ASSERT_TRUE(CMailSend::MakePlan(&book, nullptr, plan));
    EXPECT_TRUE(plan.bCurrentOnly);
    // The line break inside the one home item separates two addresses.
    EXPECT_EQ(CMailSend::Addresses(plan), (QStringList{"yamada@example.jp", "taro@example.jp"}));

    // The new-card position has no address: every card is offered, the
    // marked ones when cards are marked.
    book.MoveToCard(3, FALSE);
    ASSERT_TRUE(CMailSend::MakePlan(&book, nullptr, plan));
    EXPECT_FALSE(plan.bCurrentOnly);
    // Two from 山田, one from the office item of 鈴木 and one from 田中.
    EXPECT_EQ(CMailSend::Addresses(plan).size(), 4);
    book.SetRecordMark(1, 0, TRUE);
    ASSERT_TRUE(CMailSend::MakePlan(&book, nullptr, plan));
    EXPECT_EQ(plan.nMarked, 1);
    EXPECT_EQ(CMailSend::Addresses(plan), QStringList{"suzuki@corp.example"});
}

TEST_F(MailSendTest, NoCardWithAnAddressIsSaid) {
    Card("山田", "");
    CMailSend::Plan plan;
    boxes.Answer(IDOK);
    EXPECT_FALSE(CMailSend::MakePlan(&book, nullptr, plan));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(),
              "有効な E-Mailｱﾄﾞﾚｽが登録されているｶｰﾄﾞがありません。");
}

TEST_F(MailSendTest, WithoutAMailProgramTheCommandSaysSo) {
    // The card has an address, so the sending gets past the choice of recipients and stops at the
    // missing program.
    Card("山田", "yamada@example.jp");
    book.MoveToCard(0, FALSE);
    boxes.Answer(IDOK);
    EXPECT_FALSE(CMailSend::Send(&book, nullptr));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "ﾒｰﾙｿﾌﾄがｲﾝｽﾄｰﾙされていません。");
}

TEST_F(MailSendTest, TheMailProgramGetsTheAddresses) {
    const QString program = FakeMailProgram();
    EXPECT_EQ(CMailSend::FindMailProgram().q(), program);
    Card("山田", "yamada@example.jp");
    Card("悪意", "-x@example.jp");
    // With two cards, 2 is the new-card position, so both cards are offered and only the form of
    // the address decides.
    book.MoveToCard(2, FALSE);
    ASSERT_TRUE(CMailSend::Send(&book, nullptr));
    // An address that reads as an option is left out.
    EXPECT_EQ(Arguments(), (QStringList{"--utf8", "yamada@example.jp"}));
}

TEST_F(MailSendTest, ADesignGoesAsAPictureInAPrivateFileOfItsOwn) {
    FakeMailProgram();
    CZaveveDoc design;
    design.m_bAutoDelete = FALSE;
    ASSERT_TRUE(design.OnNewDocument());
    design.SetTitle("年賀状");
    ASSERT_TRUE(CMailSend::Send(&design, nullptr));
    const QStringList args = Arguments();
    // The fifth argument is the path of the picture file, checked below for being absolute and
    // loadable as an image.
    ASSERT_EQ(args.size(), 5) << args.join(' ').toStdString();
    EXPECT_EQ(args.mid(0, 3), (QStringList{"--utf8", "--subject", "年賀状"}));
    EXPECT_EQ(args[3], "--attach");
    const QFileInfo picture(args[4]);
    EXPECT_TRUE(picture.isAbsolute());
    EXPECT_FALSE(QImage(picture.filePath()).isNull());
    // The folder is the user's alone; a second picture gets a name of its own.
    EXPECT_EQ(QFile::permissions(picture.path()) &
                  (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup),
              QFileDevice::Permissions());
    // The first picture is still in the folder at this point, so the second can't take its name.
    EXPECT_NE(CMailSend::WriteAttachment(QImage(4, 4, QImage::Format_RGB32)).q(),
              picture.filePath());
}

} // namespace
