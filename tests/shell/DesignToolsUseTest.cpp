// The design window's drawing tools in the running program: a tool of the
// 描画 menu draws a shape with the mouse in the pen and colour the program
// holds, the selection tool comes back with the shape selected, the colour
// palette recolours it, and the edit menu's undo takes each step back.
#include "AppTestSupport.h"

#include "design/DesignToolServices.h"
#include "design/ZorareView.h"
#include "draw/ZaveveDoc.h"
#include "shell/MainFrame.h"

namespace {

class DesignToolsUse : public ShellAppFixture {};

QAction* DrawingItem(CWnd* frame, const QString& text) {
    QMenu* menu = TopMenu(frame, QStringLiteral("描画"));
    if (!menu) return nullptr;
    QMetaObject::invokeMethod(menu, "aboutToShow");
    for (QAction* a : menu->actions())
        if (a->text().startsWith(text)) return a;
    return nullptr;
}

CPoint Px(CZorareView* view, int x, int y) {
    RECT rc{x, y, x, y};
    view->DocToClient(rc);
    return CPoint(rc.left, rc.top);
}

void Drag(CZorareView* view, CPoint from, CPoint to) {
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    for (int i = 0; i <= 4; ++i) {
        const CPoint p(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

} // namespace

TEST_F(DesignToolsUse, AToolOfTheDrawingMenuDrawsInTheProgramsPenAndTheShapeIsSelected) {
    ASSERT_TRUE(Start());
    app->MainFrame()->MoveWindow(0, 0, 1000, 760);
    MessageQueue::ProcessPending();
    auto* doc = dynamic_cast<CZaveveDoc*>(app->m_pDesignTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    MessageQueue::ProcessPending();
    CMainFrame* frame = app->MainFrame();
    auto* view = dynamic_cast<CZorareView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->SetFocus();
    const int before = doc->GetStrokeCount();

    // The colour palette's pen colour, with nothing selected, is the program's.
    frame->SendMessage(WM_DESIGN_TOOL_COLOR, 0, LPARAM(RGB(200, 0, 0)));
    EXPECT_EQ(frame->m_crPen, RGB(200, 0, 0));

    QAction* ellipse = DrawingItem(frame, QStringLiteral("楕円"));
    ASSERT_NE(ellipse, nullptr);
    ellipse->trigger();
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetToolCommand(), UINT(ID_TOOL_ELLIPSE));
    EXPECT_TRUE(DrawingItem(frame, QStringLiteral("楕円"))->isChecked());
    Drag(view, Px(view, 150, 200), Px(view, 650, 600));
    MessageQueue::ProcessPending();
    ASSERT_EQ(doc->GetStrokeCount(), before + 1);
    CStroke* shape = doc->GetStrokeAt(doc->GetLastStrokePosition());
    EXPECT_EQ(shape->GetStrokeType(), STROKE_ELLIPSE);
    LOGPEN pen{};
    ASSERT_TRUE(shape->GetLogPen(&pen));
    EXPECT_EQ(pen.lopnColor, RGB(200, 0, 0));

    // Drawn, then selected: the selection tool is back with the shape chosen.
    EXPECT_TRUE(DrawingItem(frame, QStringLiteral("選択"))->isChecked());
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_EQ(doc->GetStrokeAt(view->GetSelection().front()), shape);

    // The palette's brush colour goes to the selected shape.
    frame->SendMessage(WM_DESIGN_TOOL_COLOR, 1, LPARAM(RGB(255, 230, 140)));
    LOGBRUSH brush{};
    ASSERT_TRUE(shape->GetLogBrush(&brush));
    EXPECT_EQ(brush.lbColor, RGB(255, 230, 140));
    MessageQueue::ProcessPending();
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    if (!out.isEmpty()) frame->GetOuterWidget()->grab().save(out + "/design-tools.png");

    // Undo takes the colour back, then the shape.
    frame->SendMessage(WM_COMMAND, 34776);
    MessageQueue::ProcessPending();
    shape = doc->GetStrokeAt(doc->GetLastStrokePosition());
    ASSERT_TRUE(shape->GetLogBrush(&brush));
    EXPECT_NE(brush.lbColor, RGB(255, 230, 140));
    frame->SendMessage(WM_COMMAND, 34776);
    MessageQueue::ProcessPending();
    EXPECT_EQ(doc->GetStrokeCount(), before);
    // The view forgot the shape the undo took.
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(view->GetSelection().empty());
}
