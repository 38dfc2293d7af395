/*
 * Gives list tests a live window and lets them act on it as a user would. SetUp fills the
 * inherited document with cards, then has a frame create the list view from a creation context;
 * TearDown takes down the window, its messages and the application before the base class ends.
 * Item numbers become widget positions through the current columns, and each simulated key is
 * followed by a pump of both queues, so a test can check the result at once.
 */
#pragma once
// A book of six cards shown in a list window of its own, as the main window:
// the frame, its list view and the helpers that drive them.
#include "address/TwSheetView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "tests/address/DocFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

// The number of pages of a PDF file (-1 when it cannot be read).
inline int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    // Raw bytes are counted, and each pattern includes the character after /Page, so the page
    // tree's /Type /Pages is not taken for a page.
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
               bytes.count("/Type /Page>") + bytes.count("/Type /Page "));
}

class ListWindowTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        app = new CWinApp("一覧");
        doc->RemoveView(&view);
        // The second and fourth cards share one reading, which lets a sort test see whether equal
        // keys keep their order.
        const char* names[][2] = {{"ｻﾄｳ ﾊﾅｺ", "佐藤 花子"},   {"ｱｵｷ ｲﾁﾛｳ", "青木 一郎"},
                                  {"ｽｽﾞｷ ｼﾞﾛｳ", "鈴木 次郎"}, {"ｱｵｷ ｲﾁﾛｳ", "青木 市郎"},
                                  {"ﾀﾅｶ ﾐｷ", "田中 美紀"},    {"ｶﾄｳ ｹﾝ", "加藤 健"}};
        for (auto& n : names)
            AddCard({{1, n[0]}, {2, n[1]}, {3, "様"}, {26, "東京都千代田区千代田１－１"}});
        doc->MoveToCard(0, FALSE);
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTwSheetView);
        context.m_pCurrentDoc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "list", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 300),
                                  nullptr, nullptr, 0, &context));
        app->m_pMainWnd = frame;
        frame->InitialUpdateFrame(doc.get(), TRUE);
        frame->ShowWindow(SW_SHOW);
        list = dynamic_cast<CTwSheetView*>(frame->GetActiveView());
        ASSERT_NE(list, nullptr);
        list->SetFocus();
        Pump();
    }
    void TearDown() override {
        if (frame) frame->DestroyWindow();
        MessageQueue::ProcessPending();
        // A quit request left pending here could end the next test's message loop.
        MessageQueue::ClearQuit();
        delete app;
        // Puts back the view that SetUp removed, before the base class tears down.
        doc->AddView(&view);
        DocTest::TearDown();
    }
    static void Pump() {
        MessageQueue::ProcessPending();
        QCoreApplication::processEvents();
    }
    QWidget* W() const { return list->GetWidget(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        // While a cell editor is open it gets the keys, otherwise the grid.
        QWidget* target = list->GetCellEditor() ? list->GetCellEditor()->GetWidget() : W();
        QTest::keyClick(target, key, mods);
        Pump();
    }
    QPoint CellCentre(int item, int row) {
        const int col = list->FindItemColumn(item);
        const CRect rc = list->CellRect({col, -1, row});
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    int Item() const { return list->GetCursorItem(); }
    int Row() const { return list->GetCursor().row; }

    CWinApp* app = nullptr;
    CFrameWnd* frame = nullptr;
    CTwSheetView* list = nullptr;
};
