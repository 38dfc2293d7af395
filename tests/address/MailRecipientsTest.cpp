// The mail recipients of cards and senders: one entry per address, labels
// and flags telling where each came from.
#include "address/MailRecipients.h"
#include "address/Sender.h"
#include "tests/address/DocFixture.h"

#include <QDir>

namespace {

using F = _tagMailTo;

// Puts each entry on one line as name, label, address, flags in four hex digits and record index.
// An empty label leaves two blanks in a row, which the sender test relies on.
std::string Listing(const MailRecipientList& list) {
    QStringList lines;
    for (const F& to : list)
        lines << QString("%1 %2 %3 %4 %5")
                     .arg(to.name.q(), to.label.q(), to.address.q())
                     .arg(to.flags, 4, 16, QChar('0'))
                     .arg(to.record);
    return lines.join('\n').toStdString();
}

class MailRecipientsTest : public DocTest {};

// The expected flags read digit by digit: 1000 stands on the first address of an item, 0100 on
// addresses from item 45, 0010 on those from item 32, and 0001 on the marked card.
TEST_F(MailRecipientsTest, EveryAddressOfTheCardsWithTheirFlags) {
    // The blank line between the two addresses must give no entry, and the blanks around an
    // address are trimmed.
    AddCard(
        {{2, "山田"}, {32, " yamada@example.jp \r\n\r\ntaro@example.jp"}, {45, "y@corp.example"}});
    AddCard({{32, "nameless@example.jp"}}); // no name: no entries
    AddCard({{2, "鈴木"}, {45, "  \r\nsuzuki@corp.example"}});
    doc->SetRecordMark(2, 0, TRUE);
    MailRecipientList list;
    int marked = -1;
    ASSERT_TRUE(doc->CollectMailRecipients(list, &marked, -1));
    EXPECT_EQ(Listing(list), "山田 (個人用) yamada@example.jp 1010 0\n"
                             "山田 (個人用) taro@example.jp 0010 0\n"
                             "山田 (会社用) y@corp.example 1100 0\n"
                             "鈴木 (会社用) suzuki@corp.example 1101 2");
    EXPECT_EQ(marked, 1);

    // One card, and the current one.
    list.clear();
    ASSERT_TRUE(doc->CollectMailRecipients(list, &marked, 2));
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    // Card 1 is the nameless one, so the call succeeds with an empty list and a count of 0.
    doc->MoveToCard(1, FALSE);
    ASSERT_TRUE(doc->CollectMailRecipients(list, &marked, CKstDBase::recCurrent));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(marked, 0);
}

TEST_F(MailRecipientsTest, SendersGiveTheirAddressesWithoutLabels) {
    const QString folder = TestSupport::TempDir() + "/mailsenders/";
    QDir().mkpath(folder);
    CSender senders;
    senders.SetFolder(CString(folder));
    ASSERT_TRUE(senders.Load());
    // newSender creates the sender, which lands at index 0 in the empty store; the next line adds
    // the mail addresses to that same sender.
    senders.SetSenderField(CSender::fieldName, "差出 花子", CSender::newSender);
    senders.SetSenderField(CSender::fieldMail, "a@example.jp\r\n b@example.jp ", 0);
    senders.SetSenderField(CSender::fieldMail, "c@example.jp", CSender::newSender);
    senders.SetCurrentIndex(0);
    MailRecipientList list;
    int current = -1;
    ASSERT_TRUE(senders.CollectMailRecipients(list, &current, -1));
    EXPECT_EQ(current, 0);
    // The second sender has no name.
    EXPECT_EQ(Listing(list), "差出 花子  a@example.jp 1010 0\n"
                             "差出 花子  b@example.jp 0010 0");
}

} // namespace
