// The merge source answers each card's fields as the handler moves from card
// to card: address items by their fixed titles, notes with CR LF line breaks,
// merge-text columns from the record given for the card.
#include "layout/VavezMergeSource.h"
#include "tests/layout/LayoutFixture.h"

#include <gtest/gtest.h>

namespace {

class MergeSourceTest : public LayoutFixture {
protected:
    int AddCard(const char* name, const char* address, const char* note) {
        const int r = book->InsertEmptyRecord(CKstDBase::recNew);
        book->SetItemText(name, 2, r, FALSE);
        book->SetItemText(address, 26, r, FALSE);
        book->SetItemText(note, 17, r, FALSE);
        return r;
    }
};

TEST_F(MergeSourceTest, EachCardExpandsToItsOwnData) {
    const int cards[] = {AddCard("山田　太郎", "東京都千代田区", "一行目\n二行目"),
                         AddCard("佐藤　花子", "大阪府大阪市", "メモ"),
                         AddCard("鈴木　一郎", "北海道札幌市", "")};
    handler->SetAddressBook(book.get());
    CVavezMergeSource source(handler);
    const CString text("\\[氏名]様（\\[自宅住所1]）\\[個人ﾒﾓ]/\\[項目2]/\\[項目9]/\\[無い項目]");
    const char* expected[] = {
        "山田　太郎様（東京都千代田区）一行目\r\n二行目/いちご/",
        "佐藤　花子様（大阪府大阪市）メモ/みかん/",
        "鈴木　一郎様（北海道札幌市）/ぶどう/",
    };
    const char* fruit[] = {"いちご", "みかん", "ぶどう"};
    for (int i = 0; i < 3; ++i) {
        handler->SetCurrentRecord(cards[i]);
        CStringArray columns;
        columns.Add(CString("1"));
        columns.Add(CString(fruit[i]));
        source.SetTextRecord(columns);
        EXPECT_EQ(ExpandMergeFields(text, &source).q().toStdString(),
                  (CString(expected[i]).q() + QStringLiteral("/\\[無い項目]")).toStdString())
            << "card " << i;
    }
}

TEST_F(MergeSourceTest, FieldsWithoutDataAreEmpty) {
    CVavezMergeSource source(handler); // no book bound, no text record
    struct Case {
        const char* name;
        BOOL found;
    } cases[] = {{"氏名", FALSE}, {"項目1", FALSE}, {"項目0", FALSE}, {"存在しない", FALSE}};
    for (const auto& c : cases) {
        CString text("前の値");
        EXPECT_EQ(source.GetMergeFieldText(CString(c.name), text), c.found) << c.name;
        EXPECT_TRUE(text.IsEmpty()) << c.name;
    }
    CStringArray columns;
    columns.Add(CString("一"));
    source.SetTextRecord(columns);
    CString text;
    EXPECT_TRUE(source.GetMergeFieldText(CString("項目1"), text));
    EXPECT_EQ(text.q(), QStringLiteral("一"));
    EXPECT_TRUE(source.GetMergeFieldText(CString("項目01x"), text));
    EXPECT_FALSE(source.GetMergeFieldText(CString("項目2"), text));
}

TEST_F(MergeSourceTest, ScopeSetsTheSourceForTheJobOnly) {
    CVavezMergeSource source(handler);
    {
        CMergeOutputScope scope(design.get(), &source);
        EXPECT_EQ(GetMergeFieldSource(design.get()), &source);
    }
    EXPECT_EQ(GetMergeFieldSource(design.get()), nullptr);
}

} // namespace
