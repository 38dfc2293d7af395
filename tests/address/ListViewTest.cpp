// The list window through its real widgets: the grid's columns, the cell
// cursor under the keys and the mouse, marks, column drags, in-place editing
// with undo, sorting by a column with undo, and the cell lines of the book.
#include "address/SheetFrame.h"
#include "address/TwSheetView.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WinApp.h"
#include "tests/address/ListFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

using ListViewTest = ListWindowTest;

TEST_F(ListViewTest, ColumnsFollowTheBookWithHistoryGroupsAndHiddenColumns) {
    const auto& cols = list->GetColumns();
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(cols[0].item, 0);
    EXPECT_EQ(cols[0].rc.left, CTwSheetView::markWidth + 1);
    // A history item is a head over its slots of 7 list units each.
    const int head = list->FindItemColumn(54);
    ASSERT_GE(head, 0);
    EXPECT_EQ(cols[size_t(head)].kind, CTwSheetView::colHead);
    EXPECT_EQ(cols[size_t(head) + 1].kind, CTwSheetView::colSlot);
    EXPECT_EQ(cols[size_t(head) + 1].rc.Width(), 7 * list->GetListUnit() + 2 * list->GetSpacing());
    EXPECT_EQ(cols[size_t(head)].rc.right, cols[size_t(head) + 2].rc.right);
    // A hidden column keeps its place with no width.
    doc->SetItemWidth(3, 0, 1);
    const int hidden = list->FindItemColumn(3);
    EXPECT_EQ(list->GetColumns()[size_t(hidden)].rc.Width(), 0);
    // The grid has one row per card and the new-card row.
    EXPECT_EQ(list->GetRowCount(), 7);
    EXPECT_EQ(list->GetNewCardRow(), 6);
}

TEST_F(ListViewTest, KeysMoveTheCellCursor) {
    list->SetCursor({list->FindItemColumn(2), -1, 0});
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int row;
        int item;
    };
    const Step steps[] = {
        {Qt::Key_Down, {}, 1, 2},
        {Qt::Key_Down, Qt::ControlModifier, 3, 2},
        {Qt::Key_Up, {}, 2, 2},
        {Qt::Key_Right, {}, 2, 3},
        {Qt::Key_Right, Qt::ControlModifier, 2, 6}, // 4 and 5: 4 is the birthday, 5 is computed
        {Qt::Key_Left, {}, 2, 4},
        {Qt::Key_Home, {}, 2, 1},
        {Qt::Key_End, Qt::ControlModifier, 5, 1},
        {Qt::Key_Down, {}, 6, 1}, // the new-card row
        {Qt::Key_Down, {}, 6, 1}, // stays on the last row
        {Qt::Key_Home, Qt::ControlModifier, 0, 1},
        {Qt::Key_PageDown, {}, 6, 1},
        {Qt::Key_PageUp, {}, 0, 1},
    };
    for (const Step& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(Row(), s.row) << "key " << s.key;
        EXPECT_EQ(Item(), s.item) << "key " << s.key;
    }
    Key(Qt::Key_End);
    EXPECT_EQ(Item(), 60); // the last usable cell: the sender
    Key(Qt::Key_Left);
    EXPECT_EQ(Item(), 59); // history slots step half by half
    EXPECT_EQ(list->GetCursor().half, 1);
    Key(Qt::Key_Left);
    EXPECT_EQ(list->GetCursor().half, 0);
    // The cursor's row is the book's current card.
    Key(Qt::Key_Down);
    EXPECT_EQ(doc->GetInfo(0), 1);
}

TEST_F(ListViewTest, SpaceMarksAndMovesDownButNeverMarksTheNewCardRow) {
    list->SetCursor({list->FindItemColumn(2), -1, 5});
    Key(Qt::Key_Space);
    EXPECT_TRUE(doc->IsMarkedRecord(5));
    EXPECT_EQ(Row(), 6);
    Key(Qt::Key_Space);
    EXPECT_EQ(doc->GetRecordCount(), 6);
    EXPECT_EQ(doc->CountMarkedRecord(), 1);
}

TEST_F(ListViewTest, MouseMovesTheCursorAndMarksByDragging) {
    QTest::mouseClick(W(), Qt::LeftButton, {}, CellCentre(26, 3));
    Pump();
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Item(), 26);
    EXPECT_EQ(doc->CountMarkedRecord(), 0); // a plain click marks nothing
    // Dragging down the mark column marks the rows passed.
    const int y1 = CellCentre(2, 1).y(), y2 = CellCentre(2, 3).y();
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(8, y1));
    QTest::mouseMove(W(), QPoint(8, y2));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(8, y2));
    Pump();
    EXPECT_TRUE(doc->IsMarkedRecord(1));
    EXPECT_TRUE(doc->IsMarkedRecord(2));
    EXPECT_TRUE(doc->IsMarkedRecord(3));
    EXPECT_FALSE(doc->IsMarkedRecord(4));
    // A double click on a mark cell toggles it.
    QTest::mouseDClick(W(), Qt::LeftButton, {}, QPoint(8, y1));
    Pump();
    EXPECT_FALSE(doc->IsMarkedRecord(1));
}

TEST_F(ListViewTest, TitleDragsSizeAndMoveColumns) {
    const int col = list->FindItemColumn(2);
    const CRect rc = list->ColumnRect(col);
    const int unit = list->GetListUnit();
    // Drag the right border 5 units to the right.
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(rc.right, 6));
    QTest::mouseMove(W(), QPoint(rc.right + 5 * unit, 6));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(rc.right + 5 * unit, 6));
    Pump();
    EXPECT_EQ(doc->GetItemWidth(2), 16 + 5);
    // A width is no undo step: undo takes back the name typed before it.
    doc->SetItemText("前の名前", 2, 0, FALSE);
    QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(rc.right + 5 * unit, 6));
    QTest::mouseMove(W(), QPoint(rc.right + 7 * unit, 6));
    QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(rc.right + 7 * unit, 6));
    Pump();
    EXPECT_EQ(doc->GetItemWidth(2), 16 + 7);
    ASSERT_TRUE(doc->CanUndo());
    frame->SendMessage(WM_COMMAND, 33855);
    Pump();
    EXPECT_NE(Text(2, 0), "前の名前");
    EXPECT_EQ(doc->GetItemWidth(2), 16 + 7);
    // Drag the caption of item 3 onto item 1: the order changes.
    const CRect honorific = list->ColumnRect(list->FindItemColumn(3));
    const CRect reading = list->ColumnRect(list->FindItemColumn(1));
    const QPoint from((honorific.left + honorific.right) / 2, 6);
    const QPoint to(reading.left + 4, 6);
    QTest::mousePress(W(), Qt::LeftButton, {}, from);
    QTest::mouseMove(W(), to);
    QTest::mouseRelease(W(), Qt::LeftButton, {}, to);
    Pump();
    EXPECT_LT(list->FindItemColumn(3), list->FindItemColumn(1));
    EXPECT_EQ(Item(), 3);
}

TEST_F(ListViewTest, InPlaceEditingWritesOnEnterKeepsOnEscapeAndUndoes) {
    list->SetCursor({list->FindItemColumn(2), -1, 1});
    Key(Qt::Key_Return);
    ASSERT_NE(list->GetCellEditor(), nullptr);
    auto* line = qobject_cast<QLineEdit*>(list->GetCellEditor()->GetWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString("青木 一郎"));
    line->setText("青木 一朗");
    Key(Qt::Key_Return);
    EXPECT_EQ(list->GetCellEditor(), nullptr);
    EXPECT_EQ(Stored(2, 1), "青木 一朗");
    // Esc leaves the card as it was.
    Key(Qt::Key_Return);
    qobject_cast<QLineEdit*>(list->GetCellEditor()->GetWidget())->setText("別人");
    Key(Qt::Key_Escape);
    EXPECT_EQ(list->GetCellEditor(), nullptr);
    EXPECT_EQ(Stored(2, 1), "青木 一朗");
    // Typing in the grid opens the editor with the character typed.
    list->SetCursor({list->FindItemColumn(28), -1, 2});
    QTest::keyClicks(W(), "0");
    Pump();
    ASSERT_NE(list->GetCellEditor(), nullptr);
    QTest::keyClicks(list->GetCellEditor()->GetWidget(), "3-1234");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(28, 2), "03-1234");
    // Undo of the card edits takes the texts back one by one.
    doc->OnEditUndo();
    EXPECT_EQ(Stored(28, 2), "");
    doc->OnEditUndo();
    EXPECT_EQ(Stored(2, 1), "青木 一郎");
}

TEST_F(ListViewTest, SortByColumnIsStableInKanaOrderAndUndoesAsOneStep) {
    const int reading = list->FindItemColumn(1);
    list->SortByColumn(reading, CTwSheetView::idSortFirst);
    std::vector<std::string> names;
    for (int r = 0; r < 6; ++r)
        names.push_back(Stored(2, r));
    // Equal readings keep their order (青木 一郎 before 青木 市郎).
    EXPECT_EQ(names, (std::vector<std::string>{"青木 一郎", "青木 市郎", "加藤 健", "佐藤 花子",
                                               "鈴木 次郎", "田中 美紀"}));
    // An edit after the sort, then two undos: the edit goes, then the order.
    doc->SetItemText("変更", 2, 5);
    doc->OnEditUndo();
    EXPECT_EQ(Stored(2, 5), "田中 美紀");
    doc->OnEditUndo();
    EXPECT_EQ(Stored(2, 0), "佐藤 花子");
    EXPECT_EQ(Stored(2, 5), "加藤 健");
    // Descending.
    list->SortByColumn(reading, CTwSheetView::idSortFirst + 1);
    EXPECT_EQ(Stored(2, 0), "田中 美紀");
}

TEST_F(ListViewTest, TogglingItemsChangesTheCellAtOnce) {
    list->SetCursor({list->FindItemColumn(19), -1, 0});
    CString before;
    doc->GetItemData(before, 19, 0);
    Key(Qt::Key_Return);
    CString after;
    doc->GetItemData(after, 19, 0);
    EXPECT_NE(before, after);
    EXPECT_EQ(list->GetCellEditor(), nullptr);
}

TEST_F(ListViewTest, PaintsTheListAsAUserSeesIt) {
    doc->SetRecordMark(2, 0);
    CKstAddrDB& db = *doc;
    db.SetItemData(1, 54, 1, TRUE, 13, 0);
    db.SetItemData(1, 54, 1, TRUE, 14, 1);
    list->SetCursor({list->FindItemColumn(2), -1, 1});
    Pump();
    const QImage shot = W()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QDir(TestSupport::TempDir()).filePath("list-window.png");
    shot.save(out);
    if (const char* dir = getenv("POSTCARD_SHOTS"))
        shot.save(QDir(dir).filePath("list-window.png"));
    // The title row is a button face; a marked row is highlighted.
    const CRect rc = list->ColumnRect(list->FindItemColumn(3));
    const QColor marked = shot.pixelColor(rc.right - 2, list->RowTop(2) + 2);
    const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(marked, QColor(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
    // A title wider than its column goes on in the second line: ink near the
    // top and near the foot of the title row, where one centred line has none.
    int item = 1;
    while (item < 60 && doc->GetItemTitle(item) != CString("連名1敬称"))
        ++item;
    const int col = list->FindItemColumn(item);
    ASSERT_GE(col, 0);
    const CRect title = list->ColumnRect(col);
    auto inked = [&](int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (qGray(shot.pixel(x, y)) < 100) return true;
        return false;
    };
    const int band = title.Height() / 5;
    EXPECT_TRUE(inked(title.left + 3, title.right - 2, title.top + 2, title.top + band));
    EXPECT_TRUE(inked(title.left + 3, title.right - 2, title.bottom - band, title.bottom - 2));
    const CRect one = list->ColumnRect(list->FindItemColumn(2));
    EXPECT_FALSE(inked(one.left + 3, one.right - 2, one.top + 2, one.top + band));
}

// ---------------------------------------------------------------- cell lines

TEST_F(ListViewTest, CellLinesShowTextAfterAnEmptyLine) {
    CDC dc;
    ASSERT_TRUE(dc.CreateReferenceDC());
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -30;
    lf.SetFaceName("ＭＳ ゴシック");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    doc->SetInfo(21, 15, FALSE);
    doc->SetItemText("一行目\r\n\r\n三行目", 17, 0, FALSE);
    CString text;
    EXPECT_EQ(doc->CountCellLines(&dc, 0, 17), 3);
    doc->DrawCellLine(&dc, text, 0, 17, 2);
    EXPECT_EQ(text, CString("三行目"));
    doc->DrawCellLine(&dc, text, 0, 17, 1);
    EXPECT_TRUE(text.IsEmpty());
    // Item 0 is one line; a column under two units shows nothing.
    EXPECT_EQ(doc->CountCellLines(&dc, 0, 0), 1);
    doc->SetItemWidth(17, 1, 0);
    EXPECT_EQ(doc->CountCellLines(&dc, 0, 17), 0);
    // A long line is cut at the column's width.
    doc->SetItemWidth(17, 4, 0);
    doc->SetItemText("あいうえおかきく", 17, 0, FALSE);
    EXPECT_EQ(doc->CountCellLines(&dc, 0, 17), 4);
    doc->DrawCellLine(&dc, text, 0, 17, 1);
    EXPECT_EQ(text, CString("うえ"));
}

TEST_F(ListViewTest, HistorySlotsScrollWithinTheirColumns) {
    doc->SetItemWidth(54, 35, 0); // five slots
    doc->SetHistoryStart(54, 13);
    EXPECT_FALSE(doc->CanScrollHistory(54, 1));
    EXPECT_TRUE(doc->CanScrollHistory(54, -5));
    EXPECT_FALSE(doc->CanScrollHistory(54, -6));
    EXPECT_TRUE(doc->ScrollHistory(54, -9));
    EXPECT_EQ(doc->GetHistoryStart(54), 8);
    doc->ResetHistoryStarts();
    CString caption;
    // The slot of the base year answers TRUE with the year and its sign.
    EXPECT_TRUE(doc->GetHistorySlotCaption(54, 1, caption));
    CString expected;
    expected.Format("%d%s", doc->GetBaseYear(), (LPCSTR)CKstAddrDB::GetEtoStr(doc->GetBaseYear()));
    EXPECT_EQ(caption, expected);
    EXPECT_FALSE(doc->GetHistorySlotCaption(54, 0, caption));
    EXPECT_FALSE(doc->GetHistorySlotCaption(2, 0, caption));
}

TEST(SheetFrameCaption, NamesTheListWindow) {
    CString name;
    ASSERT_TRUE(name.LoadString(777));
    EXPECT_EQ(name, CString("一覧表示"));
}

} // namespace

namespace {

TEST_F(ListViewTest, PrintsTheListToPdfAndACardTallerThanAPageGoesOn) {
    // The memo column next to the name, rules, header and page numbers on.
    doc->MoveColumn(17, 3, FALSE);
    doc->BuildPrintOrder(); // the printed items follow the columns
    doc->SetPrintRules(1);
    doc->SetHeaderFlag(1);
    doc->SetHeaderText("住所録 一覧");
    doc->SetPageNumbers(1);
    doc->SetListColor(0, RGB(0, 0, 255));
    doc->SetListColor(2, RGB(255, 200, 0));
    CString memo;
    for (int i = 1; i <= 300; ++i)
        memo += FormatString("メモ%d\r\n", i);
    doc->SetItemText(memo, 17, 2, FALSE);
    const QString pdf = QDir(TestSupport::TempDir()).filePath("list.pdf");
    SetPrintDialogResponder([&](CPrintInfo& info) {
        info.m_strOutputFile = CString(pdf);
        return TRUE;
    });
    // The print sheet prints as the book says.
    QTimer::singleShot(0, [] {
        if (CWnd* sheet = CWnd::FromWidget(QApplication::activeModalWidget()))
            sheet->SendMessage(WM_COMMAND, ID_WIZFINISH);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    SetPrintDialogResponder(nullptr);
    // Every card is printed: the tall one over the pages after the first.
    EXPECT_GE(list->GetLastJobPages(), 3);
    EXPECT_EQ(PdfPages(pdf), list->GetLastJobPages());
    if (const char* dir = getenv("POSTCARD_SHOTS"))
        QFile::copy(pdf, QDir(dir).filePath("list.pdf"));
    // Printing writes no printer pixels into the book's margins.
    EXPECT_EQ(doc->GetInfo(22), 0);
}

} // namespace
