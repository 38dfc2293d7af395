// The list window in its own frame: the toolbar's edit bar follows the cell
// cursor with the editor of the cell's item and writes what is typed into it;
// the in-cell editor is a combo box for the items with choices; the conversion
// button is there for postal codes, addresses and telephone numbers only.
#include "address/ListToolBar.h"
#include "address/SheetFrame.h"
#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// SetUp enters the strings of both ids into the string table before it hands the ids to the
// document template and to LoadFrame.
constexpr UINT kFrameRes = 9111, kBookRes = 9112;

// Each test gets a fresh application with one main frame, one new book and its list view. The book
// holds three cards in rows 0 to 2. Tests place the cursor with At, type with Key or Type and read
// the book back with Stored, so they follow a value from the widget to the stored card. SetUp must
// finish in its order, because each pointer is found through the one before it; TearDown deletes
// the application itself.
class ListEditBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        StringTable::Add(kFrameRes, "一覧 ﾃｽﾄ");
        // The fields are separated by line breaks in the order of an MFC document string: an empty
        // window title, document name, name for new files, file filter, extension and two empty
        // registry fields.
        StringTable::Add(kBookRes, "\n住所録\n住所録\n住所録ﾌｧｲﾙ (*.kxa)\n.kxa\n\n");
        AddressAppServices s;
        s.strDefaultHonorific = "様";
        SetAddressAppServices(s);
        app = new CWinApp("一覧ﾃｽﾄ");
        app->InitApplication();
        app->InitInstance();
        tmpl = new CMultiDocTemplate(kBookRes, RUNTIME_CLASS(CVavezDoc), RUNTIME_CLASS(CSheetFrame),
                                     RUNTIME_CLASS(CTwSheetView));
        app->AddDocTemplate(tmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kFrameRes));
        app->m_pMainWnd = main;
        main->MoveWindow(0, 0, 1000, 520);
        main->ShowWindow(SW_SHOW);
        // Qt gives keyboard focus only inside an active window, and the tests depend on focus for
        // the bar and for Key, so nothing goes on before the frame is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main->GetWidget()));
        // A null path makes the template create a new, empty book with its frame and view instead
        // of opening a file.
        doc = dynamic_cast<CVavezDoc*>(tmpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        // Each line holds items 1, 2 and 25 of one card: reading, name and postal code. The third
        // card has no postal code. Items 3 and 26 are the same on all three cards.
        const char* names[][3] = {{"ｻﾄｳ ﾊﾅｺ", "佐藤 花子", "100-0001"},
                                  {"ｱｵｷ ｲﾁﾛｳ", "青木 一郎", "060-0001"},
                                  {"ｽｽﾞｷ ｼﾞﾛｳ", "鈴木 次郎", ""}};
        for (auto& n : names) {
            const int r = doc->InsertEmptyRecord(CKstDBase::recNew);
            doc->SetItemText(n[0], 1, r, FALSE);
            doc->SetItemText(n[1], 2, r, FALSE);
            doc->SetItemText("様", 3, r, FALSE);
            doc->SetItemText(n[2], 25, r, FALSE);
            doc->SetItemText("東京都千代田区千代田", 26, r, FALSE);
        }
        // The cards were written straight into the document, so the views are told to refresh
        // before the cursor goes to the first card.
        doc->UpdateAllViews(nullptr, HINT_ALL);
        doc->MoveToCard(0, TRUE);
        POSITION pos = doc->GetFirstViewPosition();
        list = dynamic_cast<CTwSheetView*>(doc->GetNextView(pos));
        ASSERT_NE(list, nullptr);
        frame = dynamic_cast<CSheetFrame*>(list->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        bar = frame->GetListToolBar();
        ASSERT_NE(bar, nullptr);
        list->SetFocus();
        Pump();
    }
    void TearDown() override {
        ScriptedMessageBoxes boxes;
        // Four refusals are queued before WM_CLOSE, so that a question about the changed book is
        // answered without a user and cannot hold up the run.
        for (int i = 0; i < 4; ++i)
            boxes.Answer(IDNO);
        if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
        MessageQueue::ProcessPending();
        // Closing the main window can leave a quit request behind; it is cleared so that it does
        // not carry over to the next test in this process.
        MessageQueue::ClearQuit();
        delete app;
        // The services are shared by the whole process, so the honorific set in SetUp is replaced
        // by defaults.
        SetAddressAppServices(AddressAppServices());
    }
    static void Pump() {
        MessageQueue::ProcessPending();
        QApplication::processEvents();
    }
    // Focus goes to the grid before the cursor moves, which also means that text still pending in
    // the bar is written to the old cell. A half of 0 or more picks one part of a divided cell and
    // also changes the column search; -1 stands for the whole cell.
    void At(int item, int row, int half = -1) {
        list->SetFocus();
        list->SetCursor({list->FindItemColumn(item, half >= 0), half, row});
        Pump();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = QApplication::focusWidget();
        // An open cell editor wins over the widget with the focus, and the grid is the last
        // resort. For an editable combo box the key must go to its inner line edit; a combo box
        // without one gets the key itself.
        if (list->GetCellEditor()) target = list->GetCellEditor()->GetWidget();
        if (!target) target = list->GetWidget();
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, key, mods);
        Pump();
    }
    // Text typed through the input method, as Japanese is typed.
    static void Type(QWidget* w, const QString& text) {
        // A committed text replaces the selection, which is why callers select all first. Without
        // that, the new name would be inserted into the old one.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(w, &commit);
        Pump();
    }
    std::string Stored(int item, int row) {
        CString s;
        doc->GetItemData(s, item, row);
        return s.ToStdString();
    }
    // The bar sets kind through the reference, so each call overwrites the caller's variable. The
    // result is null when the bar gives no window.
    QWidget* BarEditor(int& kind) {
        CWnd* w = bar->GetEditor(kind);
        return w ? w->GetWidget() : nullptr;
    }

    CWinApp* app = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
    CVavezDoc* doc = nullptr;
    CTwSheetView* list = nullptr;
    CSheetFrame* frame = nullptr;
    CListToolBar* bar = nullptr;
};

TEST_F(ListEditBarTest, TheBarShowsTheEditorOfTheCursorCellsItem) {
    struct Case {
        int item;
        int half;
        int kind;
        const char* convert; // nullptr: no conversion button
    };
    // Other tests here show some of the kinds by their casts: 1 is a line edit, 3 a combo box, 5 a
    // bitmap button and 6 a check button. Item 54 is the one case placed on a half.
    const Case cases[] = {
        {2, -1, 1, nullptr},        {17, -1, 2, nullptr},       {3, -1, 3, nullptr},
        {60, -1, 4, nullptr},       {54, 0, 5, nullptr},        {19, -1, 6, nullptr},
        {53, -1, 7, nullptr},       {25, -1, 1, "〒⇔住所変換"}, {26, -1, 1, "〒⇔住所変換"},
        {39, -1, 1, "〒⇔住所変換"}, {28, -1, 1, "℡⇒住所変換"},  {41, -1, 1, "℡⇒住所変換"},
        {34, -1, 3, nullptr},
    };
    for (const Case& c : cases) {
        At(c.item, 1, c.half);
        // Stops the test if the cursor did not reach the item, since the checks below would then
        // describe another cell's editor.
        ASSERT_EQ(list->GetCursorItem(), c.item);
        int kind = -1;
        QWidget* w = BarEditor(kind);
        EXPECT_EQ(kind, c.kind) << "item " << c.item;
        if (c.kind) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible()) << "item " << c.item;
        }
        EXPECT_EQ(bool(bar->IsConvertShown()), c.convert != nullptr) << "item " << c.item;
        if (c.convert) {
            CString caption;
            bar->GetConvertButton()->GetWindowText(caption);
            EXPECT_EQ(caption, CString(c.convert));
        }
    }
    // The bar's editor holds the cell's value.
    At(2, 1);
    int kind = 0;
    EXPECT_EQ(qobject_cast<QLineEdit*>(BarEditor(kind))->text(), QString("青木 一郎"));
    At(3, 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(BarEditor(kind))->currentText(), QString("様"));
    // The choices must be filled in as well, not just the current value.
    EXPECT_GT(qobject_cast<QComboBox*>(BarEditor(kind))->count(), 1);
}

TEST_F(ListEditBarTest, TheConversionIsEnabledForAddressesAndTelephonesButNotTheCompany) {
    struct Case {
        int item;
        bool enabled;
    };
    for (const Case c : {Case{25, true}, Case{26, true}, Case{28, true}, Case{38, true},
                         Case{39, true}, Case{41, true}, Case{34, false}, Case{2, false}}) {
        At(c.item, 0);
        struct UI : CCmdUI {
            // The start value -1 matches neither TRUE nor FALSE, so an item for which Enable is
            // not called fails whichever answer is expected.
            BOOL on = -1;
            void Enable(BOOL b) override { on = b; }
        } state;
        state.m_nID = CTwSheetView::idConvert;
        // This only asks for the state of the command, as a toolbar update does; no conversion is
        // run.
        list->OnCmdMsg(CTwSheetView::idConvert, CN_UPDATE_COMMAND_UI, &state, nullptr);
        EXPECT_EQ(state.on, BOOL(c.enabled)) << "item " << c.item;
    }
}

TEST_F(ListEditBarTest, TypingInTheBarWritesOnEnterKeepsOnEscapeAndUndoes) {
    At(2, 0);
    int kind = 0;
    auto* edit = qobject_cast<QLineEdit*>(BarEditor(kind));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    Pump();
    ASSERT_TRUE(bar->EditorHasFocus());
    edit->selectAll();
    Type(edit, "佐藤 華子");
    EXPECT_TRUE(bar->IsModified());
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 0), "佐藤 華子");
    // The grid has the focus again and the bar shows the new value.
    EXPECT_FALSE(bar->EditorHasFocus());
    EXPECT_EQ(edit->text(), QString("佐藤 華子"));
    // Esc in the bar forgets what was typed.
    edit->setFocus();
    Pump();
    edit->selectAll();
    Type(edit, "別人");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Stored(2, 0), "佐藤 華子");
    EXPECT_EQ(edit->text(), QString("佐藤 華子"));
    // Leaving the bar for the grid writes a changed value.
    At(26, 1);
    // The editor is fetched again after the cursor has moved, because the bar may show a different
    // widget for another item.
    auto* address = qobject_cast<QLineEdit*>(BarEditor(kind));
    address->setFocus();
    Pump();
    address->selectAll();
    Type(address, "大阪府大阪市");
    // Moving the focus is the only trigger here; no Enter is sent.
    list->SetFocus();
    Pump();
    EXPECT_EQ(Stored(26, 1), "大阪府大阪市");
    // Two values were written and Esc added no step, so two undos suffice: the first gives back
    // the address, the second the name.
    doc->OnEditUndo();
    EXPECT_EQ(Stored(26, 1), "東京都千代田区千代田");
    doc->OnEditUndo();
    EXPECT_EQ(Stored(2, 0), "佐藤 花子");
}

TEST_F(ListEditBarTest, CheckItemsAndHistoryMarksOfTheBarToggleTheCell) {
    At(19, 1);
    int kind = 0;
    auto* check = qobject_cast<QAbstractButton*>(BarEditor(kind));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isChecked());
    check->click();
    Pump();
    int value = 0;
    // The qualified call reaches the overload of CKstAddrDB that reads the item as a number rather
    // than as text.
    doc->CKstAddrDB::GetItemData(value, 19, 1);
    EXPECT_NE(value, 0);
    EXPECT_TRUE(check->isChecked());
    // A history slot's button steps the slot half's mark.
    At(54, 1, 0);
    auto* mark = dynamic_cast<KstBmpButtonCtrl*>(BarEditor(kind));
    ASSERT_NE(mark, nullptr);
    const QRect part = mark->PartRect(0);
    // The slot is taken from the column under the cursor, so the mark is read from the same slot
    // that the button changes.
    const int slotColumn = list->GetColumns()[size_t(list->GetCursor().column)].slot;
    CString before, after;
    doc->GetItemData(before, 54, 1, slotColumn, 0);
    // The click goes to the middle of the button's first part, or to a point near the corner when
    // that part has no valid rectangle.
    QTest::mouseClick(mark, Qt::LeftButton, {}, part.isValid() ? part.center() : QPoint(4, 4));
    Pump();
    doc->GetItemData(after, 54, 1, slotColumn, 0);
    EXPECT_NE(before, after);
}

TEST_F(ListEditBarTest, HonorificsAndSendersAreEditedInACellComboBox) {
    At(3, 1);
    Key(Qt::Key_Return);
    ASSERT_NE(list->GetCellEditor(), nullptr);
    auto* combo = qobject_cast<QComboBox*>(list->GetCellEditor()->GetWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QString("様"));
    const int dono = combo->findText("殿");
    // findText gives -1 for a missing text, and selecting -1 would clear the choice instead of
    // picking one.
    ASSERT_GE(dono, 0);
    combo->setCurrentIndex(dono);
    Key(Qt::Key_Return);
    EXPECT_EQ(list->GetCellEditor(), nullptr);
    EXPECT_EQ(Stored(3, 1), "殿");
    // A typed honorific is written as typed; Esc writes nothing.
    Key(Qt::Key_Return);
    // Enter closed the former editor, so the old pointer must not be used; every reopening fetches
    // the combo box anew.
    combo = qobject_cast<QComboBox*>(list->GetCellEditor()->GetWidget());
    combo->setEditText("先生");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Stored(3, 1), "殿");
    Key(Qt::Key_Return);
    combo = qobject_cast<QComboBox*>(list->GetCellEditor()->GetWidget());
    combo->setEditText("先生");
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(3, 1), "先生");
    // One undo leads from 先生 back to 殿, the value before the last write; the entry dropped with
    // Esc is no step of its own.
    doc->OnEditUndo();
    EXPECT_EQ(Stored(3, 1), "殿");
    // The sender is a choice only: a list without an edit field.
    At(60, 1);
    Key(Qt::Key_Return);
    ASSERT_NE(list->GetCellEditor(), nullptr);
    combo = qobject_cast<QComboBox*>(list->GetCellEditor()->GetWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    Key(Qt::Key_Escape);
    EXPECT_EQ(list->GetCellEditor(), nullptr);
}

TEST_F(ListEditBarTest, ANameTypedInACellWritesItsReadingInTheSameUndoStep) {
    At(2, 2);
    Key(Qt::Key_Return);
    ASSERT_NE(list->GetCellEditor(), nullptr);
    QWidget* w = list->GetCellEditor()->GetWidget();
    qobject_cast<QLineEdit*>(w)->clear();
    // The kana appear only in this composition event, while the commit carries only the kanji.
    // Both must reach the same widget in this order for a reading to be available.
    QInputMethodEvent pre("たかはし", {});
    QApplication::sendEvent(w, &pre);
    QInputMethodEvent commit;
    commit.setCommitString("高橋");
    QApplication::sendEvent(w, &commit);
    Key(Qt::Key_Return);
    EXPECT_EQ(Stored(2, 2), "高橋");
    // The exact spelling of the reading is left open: it has to differ from the old one and must
    // not be empty.
    EXPECT_NE(Stored(1, 2), "ｽｽﾞｷ ｼﾞﾛｳ");
    EXPECT_FALSE(Stored(1, 2).empty());
    // A single undo must restore both items; were they separate steps, one of the two checks below
    // would fail.
    doc->OnEditUndo();
    EXPECT_EQ(Stored(2, 2), "鈴木 次郎");
    EXPECT_EQ(Stored(1, 2), "ｽｽﾞｷ ｼﾞﾛｳ");
}

TEST_F(ListEditBarTest, PaintsTheListWindowWithItsToolbar) {
    At(26, 1);
    list->SetFocus();
    Pump();
    const QImage shot = frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QDir(TestSupport::TempDir()).filePath("list-edit-bar.png"));
    // With POSTCARD_SHOTS set, a second copy of the picture goes to that directory.
    if (const char* dir = getenv("POSTCARD_SHOTS"))
        shot.save(QDir(dir).filePath("list-edit-bar.png"));
    QToolBar* tb = bar->ToolBar();
    ASSERT_NE(tb, nullptr);
    EXPECT_TRUE(tb->isVisible());
    EXPECT_GT(tb->height(), 10);
}

// Drags a splitter's bar, as a user does, from its place by the given offset.
void DragHandle(QSplitterHandle* handle, QPoint by) {
    const QPoint from(handle->width() / 2, handle->height() / 2);
    const QPoint to = from + by;
    // Qt's event carries the button that caused it apart from the buttons still held, so the
    // release names the left button but passes none as held.
    auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(handle->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // The same pumping as in the fixture's Pump, which is protected and cannot be called from this
    // free function.
    MessageQueue::ProcessPending();
    QApplication::processEvents();
}

TEST_F(ListEditBarTest, TheWindowSplitsIntoPanesThatKeepTheirCursorsInStep) {
    CSplitterWnd& split = frame->GetSplitter();
    auto* rows = qobject_cast<QSplitter*>(split.GetWidget());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->count(), 2); // the one row and the box below it
    // The bars at the bottom and the right edge, dragged into the window.
    DragHandle(rows->handle(1), QPoint(0, -rows->height() / 2));
    // Handle 1 lies between the first row and the box below it; pulling it up by half the height
    // opens a second row.
    ASSERT_EQ(split.GetRowCount(), 2);
    // The outer splitter stacks the rows, and each row is a splitter of its own for the panes side
    // by side. Its last handle is the one at the right edge.
    auto* line = qobject_cast<QSplitter*>(rows->widget(0));
    ASSERT_NE(line, nullptr);
    DragHandle(line->handle(line->count() - 1), QPoint(-line->width() / 2, 0));
    ASSERT_EQ(split.GetColumnCount(), 2);
    ASSERT_EQ(doc->GetViewCount(), 4);
    // The pane is looked up at each call, so after a row has closed the same position can give a
    // different view.
    auto pane = [&](int r, int c) { return dynamic_cast<CTwSheetView*>(split.GetPane(r, c)); };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            ASSERT_NE(pane(r, c), nullptr);
            // Lower panes have no title row; right panes no mark column and no fixed columns.
            EXPECT_EQ(pane(r, c)->GetDataTop() == 0, r == 1);
            EXPECT_EQ(pane(r, c)->GetFixedWidth() == 0, c == 1);
            for (const CTwSheetView::Column& col : pane(r, c)->GetColumns())
                if (c == 1) EXPECT_TRUE(col.movable) << col.item;
        }
    EXPECT_EQ(bar->GetListPane(), pane(0, 0));
    // A cursor moved in one pane moves in the others; a fixed column's cell
    // shows in a right pane as its first column.
    pane(1, 0)->SetFocus();
    // Item 26 is in a movable column, so the left and the right panes both have it and can all
    // show the same cursor item.
    pane(1, 0)->SetCursor({pane(1, 0)->FindItemColumn(26), -1, 2});
    Pump();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(pane(r, c)->GetCursor().row, 2);
            EXPECT_EQ(pane(r, c)->GetCursorItem(), 26);
        }
    pane(0, 0)->SetCursor({pane(0, 0)->FindItemColumn(0), -1, 1});
    Pump();
    EXPECT_EQ(pane(0, 1)->GetCursor().column, 0);
    EXPECT_EQ(pane(0, 1)->GetCursor().row, 1);
    // The panes of one row scroll together.
    pane(0, 1)->ScrollRows(1);
    EXPECT_EQ(pane(0, 0)->GetFirstRow(), pane(0, 1)->GetFirstRow());
    pane(0, 1)->ScrollRows(0);
    const QImage shot = frame->GetWidget()->grab().toImage();
    shot.save(QDir(TestSupport::TempDir()).filePath("list-panes.png"));
    if (const char* dir = getenv("POSTCARD_SHOTS")) shot.save(QDir(dir).filePath("list-panes.png"));
    // Dragging the upper row shut leaves the lower panes, which take its place.
    CTwSheetView* lower = pane(1, 0);
    DragHandle(rows->handle(1), QPoint(0, -rows->height()));
    Pump();
    EXPECT_EQ(split.GetRowCount(), 1);
    // The pointer was kept from before the drag, which shows that the existing view moved up and
    // was not replaced by a new one.
    EXPECT_EQ(pane(0, 0), lower);
    // As a lower pane it had no title row and its data began at 0; now that it is on top, the data
    // must start below a title.
    EXPECT_EQ(lower->GetDataTop(), lower->GetTitleHeight() + 1);
    EXPECT_EQ(bar->GetListPane(), lower);
}

TEST_F(ListEditBarTest, ThePreviewTakesTheListsPlaceAndItsKeysAreOff) {
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    ASSERT_TRUE(frame->IsInPreviewMode());
    EXPECT_FALSE(bar->ToolBar()->isVisible());
    EXPECT_FALSE(frame->GetSplitter().GetWidget()->isVisible());
    // Enter, which opens a cell's editor in the list, does nothing now.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main->GetWidget(),
                    Qt::Key_Return);
    // The key was sent without the Key helper, which falls back to the list itself; here the main
    // frame receives it when no widget has the focus.
    Pump();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_TRUE(frame->IsInPreviewMode());
    // Leaving the preview must bring back both the toolbar and the panes that it had hidden.
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_CLOSE);
    Pump();
    EXPECT_FALSE(frame->IsInPreviewMode());
    EXPECT_TRUE(bar->ToolBar()->isVisible());
    EXPECT_TRUE(frame->GetSplitter().GetWidget()->isVisible());
}

} // namespace
