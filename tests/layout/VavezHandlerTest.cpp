// The handler composes the current card of its bound book into the address
// strokes of a standard layout: where the texts come from, honorifics, joint
// names, senders; and the standard layouts themselves.
#include "layout/VavezHandler.h"
#include "address/Sender.h"
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/AdrStroke.h"
#include "layout/VavezAppServices.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/ui/Menu.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

CString LinesText(const CVavezStroke* s) {
    return s ? s->GetLinesText() : CString();
}

using Items = std::initializer_list<std::pair<int, const char*>>;

class HandlerTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        handler->SetViewMode(0);
    }
    // One card, current, composed on a standard layout.
    void Compose(Items items, const char* layout = "PVFD_001.kit", int printName = 1,
                 int office = 0, std::initializer_list<int> jointFlags = {}) {
        const int r = book->InsertEmptyRecord(CKstDBase::recNew);
        for (const auto& [item, text] : items)
            book->SetItemText(text, item, r, FALSE);
        book->SetItemData(printName, 19, r, FALSE);
        book->SetItemData(office, 47, r, FALSE);
        int j = 20;
        for (int f : jointFlags)
            book->SetItemData(f, j++, r, FALSE);
        book->MoveToCard(r, FALSE);
        ASSERT_TRUE(handler->LoadLayout(CString(QDir(POSTCARD_LAYOUT_DIR).filePath(layout)), 0));
        handler->SetAddressBook(book.get());
        handler->ComposeRecord(0);
    }
    QString Slot(int slot) { return LinesText(handler->GetAddressStroke(slot)).q(); }
    // The slot's text without the blanks that space its pieces.
    QString Compact(int slot) { return Slot(slot).remove(u' ').remove(u'　'); }
};

TEST_F(HandlerTest, HomeCardOnTheVerticalPostcard) {
    Compose({{25, "100-0013"},
             {26, "東京都千代田区霞が関３丁目２番１号"},
             {27, "霞が関ビル１２階"},
             {2, "山田　太郎"},
             {3, "様"},
             {34, "株式会社山田商事"}});
    EXPECT_EQ(Slot(SLOT_ADDRESSEE_ZIP), QString("１００００１３"));
    EXPECT_TRUE(Slot(SLOT_ADDRESSEE_ADDRESS).contains("霞が関")) << Slot(1).toStdString();
    EXPECT_TRUE(Slot(SLOT_ADDRESSEE_ADDRESS).contains("ビル"));
    // A home card prints no company.
    EXPECT_EQ(Compact(SLOT_ADDRESSEE_NAME), QString("山田太郎様"));
    auto* bar = dynamic_cast<CZipBarCodeStroke*>(handler->GetAddressStroke(SLOT_BARCODE));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_codes.size(), 23u);
}

TEST_F(HandlerTest, CompanyCardsAndTheirHonorifics) {
    struct Case {
        int printName;
        const char* honorific;
        const char* name;
    } cases[] = {
        // A company addressed as such: the honorific becomes 御中, no person.
        {0, "様", "株式会社大阪商事総務部部長御中"},
        {0, "宛", "株式会社大阪商事総務部部長宛"},
        {0, "行", "株式会社大阪商事総務部部長行"},
        // A person of the company.
        {1, "様", "株式会社大阪商事総務部部長鈴木一郎様"},
    };
    for (const Case& c : cases) {
        Compose({{38, "530-0001"},
                 {39, "大阪府大阪市北区梅田１－１－３"},
                 {34, "株式会社大阪商事"},
                 {35, "総務部"},
                 {36, "部長"},
                 {2, "鈴木　一郎"},
                 {3, c.honorific}},
                "PVFD_001.kit", c.printName, 1);
        EXPECT_EQ(Compact(SLOT_ADDRESSEE_NAME), QString(c.name)) << c.honorific;
        // The office's postal code.
        EXPECT_EQ(Slot(SLOT_ADDRESSEE_ZIP), QString("５３００００１"));
    }
}

TEST_F(HandlerTest, JointNames) {
    struct Case {
        int printName;
        std::initializer_list<int> flags;
        const char* name;
    } cases[] = {
        // A joint name without a blank under a printed full name stands alone.
        {1, {1, 1}, "山田太郎様花子様一郎くん"},
        // Without the main name the first such joint name takes its family name.
        {0, {1, 1}, "山田花子様一郎くん"},
        // Joint names whose print flag is off are left out.
        {1, {0, 1}, "山田太郎様一郎くん"},
    };
    for (const Case& c : cases) {
        Compose({{26, "東京都港区芝５－２３－１２"},
                 {2, "山田　太郎"},
                 {3, "様"},
                 {6, "花子"},
                 {7, "様"},
                 {8, "一郎"},
                 {9, "くん"}},
                "PVFD_001.kit", c.printName, 0, c.flags);
        EXPECT_EQ(Compact(SLOT_ADDRESSEE_NAME), QString(c.name));
    }
}

TEST_F(HandlerTest, SenderFromTheStoreOrNone) {
    const QString dir = TestSupport::TempDir() + "/sender";
    QDir().mkpath(dir);
    CSender store;
    store.SetFolder(CString(dir + "/"));
    store.Load();
    store.SetSenderField(CSender::fieldZip7, "123-4567", CSender::newSender);
    store.SetSenderField(CSender::fieldAddress1, "東京都港区芝５－２３－１２", 0);
    store.SetSenderField(CSender::fieldName, "鈴木　一郎", 0);
    GetAddressAppServices().pSender = &store;
    Compose({{26, "東京都千代田区霞が関３－２－１"}, {2, "山田　太郎"}, {3, "様"}});
    EXPECT_TRUE(Slot(SLOT_SENDER_NAME).contains("鈴木")) << Slot(5).toStdString();
    EXPECT_TRUE(Slot(SLOT_SENDER_ADDRESS).contains("芝"));
    EXPECT_FALSE(Slot(SLOT_SENDER_ZIP).isEmpty());
    // The card's choice "印刷しない" leaves every sender item empty.
    Compose(
        {{26, "東京都千代田区霞が関３－２－１"}, {2, "山田　太郎"}, {3, "様"}, {60, "印刷しない"}});
    EXPECT_TRUE(Slot(SLOT_SENDER_NAME).isEmpty()) << Slot(5).toStdString();
    EXPECT_TRUE(Slot(SLOT_SENDER_ADDRESS).isEmpty());
    GetAddressAppServices().pSender = nullptr;
}

TEST_F(HandlerTest, MaximumSizesFollowThePaper) {
    CPaperInfo a4;
    PaperOps::SetStandardPaperByKind(a4, CPaperInfo::kindA4);
    handler->SetPaper(a4);
    EXPECT_EQ(handler->ScaleItemSize(140), 267);
    CPaperInfo card;
    PaperOps::SetStandardPaperByKind(card, CPaperInfo::kindPostcard);
    handler->SetPaper(card);
    EXPECT_EQ(handler->ScaleItemSize(140), 140);
}

TEST_F(HandlerTest, EveryStandardLayoutLoadsAndComposes) {
    const QStringList files = QDir(POSTCARD_LAYOUT_DIR).entryList({"*.kit"}, QDir::Files);
    EXPECT_EQ(files.size(), 8);
    for (const QString& f : files) {
        Compose({{25, "100-0013"}, {26, "東京都千代田区霞が関３－２－１"}, {2, "山田　太郎"}},
                f.toUtf8().constData());
        EXPECT_FALSE(handler->GetLayoutName().IsEmpty()) << f.toStdString();
        EXPECT_TRUE(Slot(SLOT_ADDRESSEE_NAME).startsWith("山田")) << f.toStdString();
        EXPECT_TRUE(Slot(SLOT_ADDRESSEE_ADDRESS).contains("霞が関")) << f.toStdString();
    }
}

// The addressee's boxes of the postcard layouts stand on Japan Post's printed
// ones: 5.7 x 8.0 mm, the row 12.0 mm from the top, 8.0 mm from the right edge,
// gaps 1.3, 1.9 and 1.1 mm.
TEST_F(HandlerTest, PostcardBoxesStandOnJapanPostsBoxes) {
    const int lefts[7] = {0, 70, 140, 216, 284, 352, 420};
    for (const char* f : {"PVFD_001.kit", "PHFD_001.kit"}) {
        ASSERT_TRUE(handler->LoadLayout(CString(QDir(POSTCARD_LAYOUT_DIR).filePath(f)), 0));
        auto* zip = dynamic_cast<CZipStroke*>(handler->GetAddressStroke(SLOT_ADDRESSEE_ZIP));
        ASSERT_NE(zip, nullptr) << f;
        const int first = 1000 - 80 - 477;
        for (int i = 0; i < 7; ++i) {
            const CRect& box = zip->m_zip.m_boxes[i];
            EXPECT_NEAR(box.left, first + lefts[i], 3) << f << " box " << i;
            EXPECT_NEAR(box.top, 120, 3) << f << " box " << i;
            EXPECT_NEAR(box.Width(), 57, 3) << f << " box " << i;
            EXPECT_NEAR(box.Height(), 80, 3) << f << " box " << i;
        }
        EXPECT_NEAR(zip->m_zip.m_boxes[6].right, 1000 - 80, 3) << f;
    }
}

// Address strokes keep their kind and geometry through a layout file, and a
// stroke of another version is refused.
TEST_F(HandlerTest, LayoutFilesKeepTheirStrokes) {
    ASSERT_TRUE(
        handler->LoadLayout(CString(QDir(POSTCARD_LAYOUT_DIR).filePath("PVFD_001.kit")), 0));
    const QByteArray bytes = design->SaveToBytes();
    CZaveveDoc again(CLayoutHandler::kindAddress);
    again.m_bAutoDelete = FALSE;
    ASSERT_TRUE(again.LoadFromBytes(bytes));
    auto* h = static_cast<CVavezHandler*>(again.GetVavezHandler());
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const CVavezStroke* a = handler->GetAddressStroke(slot);
        const CVavezStroke* b = h->GetAddressStroke(slot);
        ASSERT_EQ(a == nullptr, b == nullptr) << slot;
        if (!a) continue;
        EXPECT_EQ(a->GetRuntimeClass(), b->GetRuntimeClass()) << slot;
        EXPECT_EQ(a->GetBounds(), b->GetBounds()) << slot;
    }
    const auto* za = dynamic_cast<const CZipStroke*>(handler->GetAddressStroke(0));
    const auto* zb = dynamic_cast<const CZipStroke*>(h->GetAddressStroke(0));
    ASSERT_TRUE(za && zb);
    EXPECT_EQ(za->m_zip.m_w1, zb->m_zip.m_w1);
    EXPECT_EQ(za->m_zip.m_groupGap, zb->m_zip.m_groupGap);
    EXPECT_EQ(h->GetLayoutName(), CString("通常はがき 縦書き"));
}

// The menu of a right click in an address window: resource menus put at the
// top in their order, and what a stroke of the layout adds.

QStringList MenuItems(const CMenu& menu) {
    QStringList out;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        out << QStringLiteral("%1 %2").arg(menu.GetMenuItemID(int(i))).arg(text.q());
    }
    return out;
}

TEST(ContextMenuItems, AResourceSubMenuGoesAtTheTopInItsOrder) {
    struct Case {
        UINT menu;
        int pos;
        BOOL separator;
        QStringList expected;
    } cases[] = {
        // The address window's card menu, a separator after it.
        {3119,
         1,
         TRUE,
         {"33821 先頭ｶｰﾄﾞへ(&T)", "33848 １つ前のｶｰﾄﾞ(&P)", "33847 次のｶｰﾄﾞ(&N)",
          "33822 最終ｶｰﾄﾞへ(&L)", "0 ", "57600 あと"}},
        {3119,
         1,
         FALSE,
         {"33821 先頭ｶｰﾄﾞへ(&T)", "33848 １つ前のｶｰﾄﾞ(&P)", "33847 次のｶｰﾄﾞ(&N)",
          "33822 最終ｶｰﾄﾞへ(&L)", "57600 あと"}},
        // No such menu, or no such sub-menu: nothing is added.
        {1, 0, TRUE, {"57600 あと"}},
        {3119, 40, TRUE, {"57600 あと"}},
    };
    for (const Case& c : cases) {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 57600, "あと");
        EXPECT_EQ(InsertResourceMenu(&menu, c.menu, c.pos, c.separator), c.expected.size());
        EXPECT_EQ(MenuItems(menu), c.expected) << c.menu << " " << c.pos;
    }
    // A menu without items gets a pop-up first.
    CMenu empty;
    EXPECT_EQ(InsertResourceMenu(&empty, 3119, 1, FALSE), 4);
    EXPECT_NE(empty.GetSafeHmenu(), nullptr);
}

class ContextMenu : public LayoutFixture {};

TEST_F(ContextMenu, AStrokeOfTheWindowsDrawingAddsItsItemsABlockOfTheLayoutNone) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    // A block of the layout, or nothing, cannot be cut or copied; the view's
    // other edit commands stay.
    const QString cut = QStringLiteral("34777 切り取り(&T)"),
                  copy = QStringLiteral("34778 ｺﾋﾟｰ(&C)");
    const QString paste = QStringLiteral("34779 貼り付け(&P)");
    CMenu onBlock;
    EXPECT_TRUE(
        handler->BuildContextMenu(&onBlock, handler->GetAddressStroke(SLOT_ADDRESSEE_NAME)));
    EXPECT_TRUE(MenuItems(onBlock).contains(paste)) << MenuItems(onBlock).join(u'|').toStdString();
    EXPECT_FALSE(MenuItems(onBlock).contains(cut));
    EXPECT_FALSE(MenuItems(onBlock).contains(copy));
    CMenu onNothing;
    EXPECT_TRUE(handler->BuildContextMenu(&onNothing, nullptr));
    EXPECT_EQ(MenuItems(onNothing), MenuItems(onBlock));
    // A stroke of the window's drawing puts its own items on top.
    CStringStroke text;
    CMenu onText;
    EXPECT_TRUE(handler->BuildContextMenu(&onText, &text));
    const QStringList items = MenuItems(onText);
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.mid(0, 2), (QStringList{"34819 編集(&E)", "0 "}));
    EXPECT_TRUE(items.contains(cut));
    EXPECT_TRUE(items.contains(copy));
}

} // namespace
