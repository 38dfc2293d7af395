// The handler's paper and printer: the printer the application makes, the
// print frame it reads, the paper chosen again after a change, and the address
// strokes brought into a smaller print frame.
#include "layout/AdrStroke.h"
#include "layout/ZipStroke.h"
#include "tests/layout/LayoutFixture.h"

namespace {

class HandlerPaperTest : public LayoutFixture {
protected:
    CRect Frame() const {
        RECT r;
        handler->GetPrintFrame(&r);
        return CRect(r);
    }
    // The printable area the printer's information context tells now.
    CRect PrinterArea() {
        CKstPrinter& printer = handler->GetPrinter();
        CDC* ic = printer.GetIC();
        EXPECT_NE(ic, nullptr);
        RECT r{0, 0, 0, 0};
        if (ic) GetPrintableAreaOfDC(ic, &r);
        printer.ReleaseIC();
        return CRect(r);
    }
    CRect RectOf(int slot) const {
        RECT r;
        handler->GetAddressStroke(slot)->GetRect(&r);
        return CRect(r);
    }
};

TEST_F(HandlerPaperTest, TheFirstFrameOfAViewSetsThePrinterUpForThePaper) {
    // Without a view the frame is the paper and the printer is left alone.
    EXPECT_EQ(Frame(), CRect(0, 0, 1000, 1470));
    handler->SetViewMode(0);
    const CRect frame = Frame();
    CKstPrinter& printer = handler->GetPrinter();
    EXPECT_EQ(printer.GetPaperSize(), DMPAPER_JAPANESE_POSTCARD);
    EXPECT_EQ(printer.GetOrientation(), DMORIENT_PORTRAIT);
    EXPECT_EQ(frame, PrinterArea());
    EXPECT_TRUE(CRect(0, 0, 1001, 1471).PtInRect(frame.TopLeft()));
    EXPECT_GT(frame.Width(), 900);
    EXPECT_GT(frame.Height(), 1300);
}

TEST_F(HandlerPaperTest, SetPaperInfoChoosesThePrinterPaperOnlyWhenAsked) {
    handler->SetViewMode(0);
    handler->ResetPrinter();
    CKstPrinter& printer = handler->GetPrinter();
    handler->SetPaperInfo(GetStandardPaperTable()[5], FALSE);
    EXPECT_EQ(printer.GetPaperSize(), DMPAPER_JAPANESE_POSTCARD);
    CPaperInfo turnedA4 = GetStandardPaperTable()[2];
    turnedA4.m_nOrientation = 1;
    handler->SetPaperInfo(turnedA4, TRUE);
    EXPECT_EQ(printer.GetPaperSize(), DMPAPER_A4);
    EXPECT_EQ(printer.GetOrientation(), DMORIENT_LANDSCAPE);
    CPaperInfo out;
    handler->GetPaperInfo(out);
    EXPECT_EQ(out.m_nKind, CPaperInfo::kindA4);
    EXPECT_EQ(out.GetPaperSize(), CSize(2970, 2100));
    const CRect frame = Frame();
    EXPECT_EQ(frame, PrinterArea());
    EXPECT_GT(frame.Width(), frame.Height());
}

TEST_F(HandlerPaperTest, PaperOperationsOfTheHandler) {
    EXPECT_FALSE(handler->SetUserPaperSize(500, 600));
    EXPECT_EQ(handler->GetPaper().GetPaperSize(), CSize(1000, 1470));
    EXPECT_FALSE(handler->SetStandardPaperByIndex(7));
    EXPECT_TRUE(handler->SetStandardPaperByIndex(6));
    EXPECT_EQ(handler->GetPaper().GetName(), CString("ﾕｰｻﾞｰ"));
    EXPECT_TRUE(handler->SetUserPaperSize(1002, 1484));
    EXPECT_EQ(handler->MatchStandardPaper(), CPaperInfo::kindPostcard);
    EXPECT_TRUE(handler->SetStandardPaperByKind(CPaperInfo::kindB4));
    EXPECT_EQ(CVavezHandler::GetPrinterPaperId(handler->GetPaper().m_nKind), 12);
}

TEST_F(HandlerPaperTest, TheLayoutIsBroughtIntoThePrintFrameAfterThePaperChanged) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    handler->SetViewMode(0);
    const CRect frame = Frame();
    // The addressee's name reaches past the card on both sides and below it.
    CVavezStroke* name = handler->GetAddressStroke(SLOT_ADDRESSEE_NAME);
    const RECT wide{frame.left - 80, 200, frame.right + 40, frame.bottom + 60};
    name->SetRect(&wide);
    const CRect zipBefore = RectOf(SLOT_ADDRESSEE_ZIP);
    handler->OnPaperChanged();
    CRect united;
    united.SetRectEmpty();
    for (int slot :
         {SLOT_ADDRESSEE_ADDRESS, SLOT_ADDRESSEE_NAME, SLOT_SENDER_ADDRESS, SLOT_SENDER_NAME}) {
        const CRect r = RectOf(slot);
        united.UnionRect(&united, &r);
    }
    EXPECT_GE(united.left, frame.left);
    EXPECT_GE(united.top, frame.top);
    EXPECT_LE(united.right, frame.right + 1);
    EXPECT_LE(united.bottom, frame.bottom + 1);
    // Scaled to the frame's width, not squeezed further.
    EXPECT_GE(RectOf(SLOT_ADDRESSEE_NAME).Width(), frame.Width() - 2);
    // The code in the card's printed boxes stays on its boxes.
    EXPECT_EQ(RectOf(SLOT_ADDRESSEE_ZIP), zipBefore);
    // A frame that holds the layout moves nothing.
    const CRect nameNow = RectOf(SLOT_ADDRESSEE_NAME);
    EXPECT_FALSE(handler->FitLayoutToPrintFrame());
    EXPECT_EQ(RectOf(SLOT_ADDRESSEE_NAME), nameNow);
}

TEST_F(HandlerPaperTest, NothingChangesWithoutAView) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    CVavezStroke* name = handler->GetAddressStroke(SLOT_ADDRESSEE_NAME);
    const RECT wide{-80, 200, 1040, 1530};
    name->SetRect(&wide);
    handler->OnPaperChanged();
    EXPECT_EQ(RectOf(SLOT_ADDRESSEE_NAME), CRect(wide));
}

} // namespace

TEST_F(HandlerPaperTest, CellsOfTheHandlerHaveInclusiveEdges) {
    // Paper without cells has none.
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(handler->GetCellRect(0, &untouched));
    EXPECT_EQ(CRect(untouched), CRect(1, 2, 3, 4));
    // A 2 x 5 sheet of 86 x 50.8 mm cells from (14, 21.5) mm, 10 mm apart across.
    handler->SetPaper(CPaperInfo(CPaperInfo::kindTackAddressee, 2100, 2970, 860, 508, 2, 5, 140,
                                 215, 100, 0, CPaperInfo::shapeRect, 0));
    struct Row {
        int cell;
        BOOL withoutOrigin;
        RECT rect;
    };
    for (const Row& r :
         {Row{0, FALSE, {140, 215, 999, 722}}, Row{3, FALSE, {1100, 723, 1959, 1230}},
          Row{3, TRUE, {960, 508, 1819, 1015}}}) {
        RECT out{};
        ASSERT_TRUE(handler->GetCellRect(r.cell, &out, r.withoutOrigin)) << r.cell;
        EXPECT_EQ(CRect(out), CRect(r.rect)) << r.cell;
        EXPECT_EQ(CRect(CLayoutHandler::CellArea(out)).Size(), CSize(860, 508));
    }
    EXPECT_FALSE(handler->GetCellRect(10, &untouched));
    EXPECT_EQ(CRect(untouched), CRect(1, 2, 3, 4));
}
