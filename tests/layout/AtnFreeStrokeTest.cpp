// Free items: an address item of the current card in a frame of its own,
// written as the composer writes the item, sized to the frame on the reference
// device, a grey name where the card has nothing, stored and refused like the
// other strokes of a layout.
#include "layout/AtnFreeStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/FreeItemDlg.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TestSupport::Stored;

// Supplies a loaded layout and an address book with one filled card. View mode 0 is the screen;
// tests that need printed output switch to mode 1 themselves.
class FreeItemTest : public LayoutFixture {
protected:
    // The base SetUp has to come first, since the book, handler and design used from here on
    // belong to the fixture.
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_TRUE(Load("PVFD_001.kit"));
        const int r = book->InsertEmptyRecord(CKstDBase::recNew);
        const std::pair<int, const char*> items[] = {
            {25, "1000013"},
            {26, "東京都千代田区霞が関3-2-1"},
            {27, "霞が関ビル12階"},
            {2, "山田  太郎"},
            {3, "様"},
            {38, "530-0001"},
            {39, "大阪府大阪市北区梅田1-1-3"},
            {34, "株式会社山田商事"},
            {35, "総務部"},
        };
        for (const auto& [item, text] : items)
            book->SetItemText(text, item, r, FALSE);
        // The book is moved to the filled card before the handler receives it, so the handler's
        // current record is the one the tests expect.
        book->MoveToCard(r, FALSE);
        handler->SetAddressBook(book.get());
        handler->SetViewMode(0);
    }
    // A shown free item of the handler for an item, in a frame.
    CAtnFreeStroke* Item(int item, const CRect& frame) {
        auto* s = new CAtnFreeStroke(item);
        s->SetBounds(frame);
        s->m_bShown = TRUE;
        handler->SetFreeItem(item, s);
        // Asks the handler for the stroke again instead of returning s, so the tests work on the
        // one the handler really holds.
        return handler->GetFreeItem(item);
    }
};

TEST_F(FreeItemTest, ItemsAreWrittenAsTheComposerWritesThem) {
    const CRect vertical(100, 100, 200, 900), horizontal(100, 100, 900, 200);
    // The item here is a free item number, which differs from the record item numbers in SetUp:
    // free item 0 shows record item 25, and 6 shows record item 2. The expected texts show the
    // conversions, such as "1000013" gaining its hyphen and 12 becoming 一二 in a vertical frame.
    struct Row {
        int item;
        int office;
        CRect frame;
        const char* text;
    } rows[] = {
        {0, 0, horizontal, "100-0013"},
        {6, 0, horizontal, "山田　太郎"},
        {2, 0, vertical, "霞が関ビル一二階"},
        // The company's mark stays horizontal in a vertical frame.
        {3, 1, vertical, "(株)山田商事"},
        {4, 1, vertical, "総務部"},
        {7, 0, vertical, "様"},
    };
    // Companies written with their abbreviations.
    handler->SetConversionFlags(handler->GetConversionFlags() | 0x10000000);
    for (const Row& r : rows) {
        // Written for each row before UpdateText, because the card keeps the value and a row would
        // otherwise inherit the choice of the row before.
        book->SetItemData(r.office, 47, handler->GetCurrentRecord(), FALSE);
        CAtnFreeStroke* s = Item(r.item, r.frame);
        s->UpdateText();
        // Line breaks are removed first, so the test checks the wording and not where the text
        // wraps.
        EXPECT_EQ(QString(s->GetText().q()).remove(u'\n').remove(u'\r'), QString::fromUtf8(r.text))
            << "item " << r.item;
    }
}

TEST_F(FreeItemTest, AnEmptyItemShowsItsNameInGreyOnScreenAndPrintsNothing) {
    CAtnFreeStroke* s = Item(45, CRect(100, 100, 900, 200));
    s->UpdateText();
    EXPECT_EQ(s->GetText(), CString("宛名e-mail"));
    EXPECT_EQ(s->Attributes().crText, COLORREF(0xC0C0C0));
    // The text is worked out in UpdateText, so it is called again after the mode changes.
    handler->SetViewMode(1);
    s->UpdateText();
    EXPECT_TRUE(s->GetText().IsEmpty());
}

TEST_F(FreeItemTest, TheSizeFollowsTheFrameUnlessItIsFixed) {
    CAtnFreeStroke* s = Item(6, CRect(100, 100, 900, 200));
    s->EnsureFont();
    s->m_font.m_lf.lfHeight = -50;
    s->UpdateText();
    const int fitted = s->Attributes().nCharHeight;
    EXPECT_GT(fitted, 50);
    // The name has five full-width characters and the frame is 800 wide. Allowing one character of
    // slack, a height of 100 gives 500 against 900, and the limit is reached at 200.
    EXPECT_LE(fitted * 5, 800 + fitted);

    CAtnFreeStroke* fixed = Item(20, CRect(100, 300, 900, 400));
    fixed->EnsureFont();
    fixed->m_font.m_lf.lfHeight = -50;
    // With the flag set, the height of 50 stays although the frame has the same size as the one
    // above.
    fixed->m_font.SetFixedSize(1);
    fixed->UpdateText();
    EXPECT_EQ(fixed->Attributes().nCharHeight, 50);
}

// State 1 is shown, 2 is hidden but ready, and 0 means there is no stroke. The first request
// leaves the state at 2, because the layout's own addressee name still shows; once that slot is
// hidden, the same request succeeds.
TEST_F(FreeItemTest, ShowingIsRefusedWhileTheAddressStrokeShows) {
    CAtnFreeStroke* s = Item(6, CRect(100, 100, 900, 200));
    // Item() marks the stroke as shown, so the flag is cleared to start from the hidden state.
    s->m_bShown = FALSE;
    EXPECT_EQ(handler->GetFreeItemState(6), 2);
    handler->ShowFreeItem(6, TRUE);
    EXPECT_EQ(handler->GetFreeItemState(6), 2);
    handler->ShowSlot(SLOT_ADDRESSEE_NAME, FALSE);
    handler->ShowFreeItem(6, TRUE);
    EXPECT_EQ(handler->GetFreeItemState(6), 1);
    // The standard layout has its free items ready, hidden; the notes have no stroke there.
    EXPECT_EQ(handler->GetFreeItemState(7), 2);
    EXPECT_EQ(handler->GetFreeItemState(33), 0);
}

TEST_F(FreeItemTest, StoredWithTheLayoutAndRefusedOutOfPlace) {
    CAtnFreeStroke* s = Item(17, CRect(100, 100, 900, 200));
    s->m_strSenderName = "Home";
    const QByteArray bytes = design->SaveToBytes();
    CZaveveDoc again(CLayoutHandler::kindAddress);
    again.SetInteractive(FALSE);
    ASSERT_TRUE(again.LoadFromBytes(bytes));
    auto* h = static_cast<CVavezHandler*>(again.GetVavezHandler());
    const CAtnFreeStroke* back = h->GetFreeItem(17);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetItem(), 17);
    EXPECT_EQ(back->m_strSenderName, CString("Home"));
    EXPECT_TRUE(back->m_bShown);
    EXPECT_TRUE(back->IsLayoutStroke());

    // The stroke part, the font, version 0: another version is refused.
    CStroke base;
    // Copying into a plain CStroke makes Serialize write just the base part, so head ends exactly
    // where the version begins.
    base.CopyFrom(s);
    const QByteArray head = Stored([&](CArchive& ar) {
        base.Serialize(ar);
        s->m_font.Serialize(ar);
    });
    QByteArray one = Stored([&](CArchive& ar) { s->Serialize(ar); });
    // Must hold before the next line, which relies on head.size() being the offset of the version.
    ASSERT_EQ(one.left(head.size()), head);
    one[head.size()] = 1;
    CMemFile file;
    file.Write(one.constData(), UINT(one.size()));
    file.SeekToBegin();
    // Starts at a value that is not badIndex, so the test also fails if loading throws nothing.
    int cause = -1;
    try {
        CArchive ar(&file, CArchive::load);
        CAtnFreeStroke target;
        target.Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC exceptions caught by pointer are released with Delete().
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badIndex);
}

TEST_F(FreeItemTest, ADesignItemNoLongerShownLeavesTheDesignAsOneUndoStep) {
    auto* s = new CAtnFreeStroke(2);
    s->SetBounds(CRect(100, 100, 300, 900));
    s->m_bDesignItem = TRUE;
    design->AddStroke(s);
    ASSERT_NE(design->FindStroke(s), nullptr);
    // Adding the stroke may itself be undoable. With the history cleared, CanUndo at the end can
    // be true only through Edit.
    design->ResetUndo();
    ASSERT_FALSE(design->CanUndo());
    bool conversionOffered = false;
    // Edit blocks in a modal dialog, so the timer is queued beforehand and fires inside the
    // dialog's own event loop. It notes whether the conversion button is visible, clicks the shown
    // box off and confirms with OK, which lets Edit return.
    QTimer::singleShot(0, [&conversionOffered] {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        conversionOffered = d->GetDlgItem(CFreeItemDlg::IDC_DATA_CONVERSION)->IsWindowVisible();
        qobject_cast<QAbstractButton*>(d->GetDlgItem(CFreeItemDlg::IDC_SHOWN)->GetWidget())
            ->click();
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(s->Edit(nullptr));
    EXPECT_TRUE(conversionOffered);
    bool found = false;
    // Searches the design by type rather than by s, since the pointer should not be relied on once
    // the stroke has left the design.
    for (POSITION pos = design->GetFirstStrokePosition(); pos;)
        found = found || dynamic_cast<CAtnFreeStroke*>(design->GetNextStroke(pos)) != nullptr;
    EXPECT_FALSE(found);
    EXPECT_TRUE(design->CanUndo());
}

TEST_F(FreeItemTest, DrawnOnThePage) {
    CAtnFreeStroke* s = Item(6, CRect(100, 100, 900, 250));
    s->EnsureFont();
    // Declared before the device context so that it outlives it. The image reaches below the
    // frame, which leaves room to check for stray ink.
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    handler->SetViewMode(1);
    s->Draw(&dc);
    EXPECT_GT(InkIn(image, CRect(100, 100, 900, 250)), 500);
    // Starts 10 pixels below the frame's bottom edge at 250, so slight spill at the edge is
    // tolerated but a second line or a misplaced text is not.
    EXPECT_EQ(InkIn(image, CRect(0, 260, 1000, 400)), 0);
    // Saves the picture for viewing by eye when the variable names a folder; the checks do not
    // depend on it.
    const QString out = qEnvironmentVariable("POSTCARD_LAYOUT_OUT");
    if (!out.isEmpty()) image.save(out + "/free-item-name.png");
}

} // namespace
