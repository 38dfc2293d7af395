// The design view's property dialogs on the real design window: zoom, grid
// interval, parallel lines, transparent colour, clip shape and the picture
// formats' options. Each is answered as a user answers it; what a refused
// value shows, and that Cancel changes nothing.
#include "tests/shell/AppTestSupport.h"

#include "design/BunTBView.h"
#include "design/ClipSettingsDlg.h"
#include "design/GridSpacingDlg.h"
#include "design/ImageFileSettingsDlg.h"
#include "design/ParallelLinesDlg.h"
#include "design/TransparentColorDlg.h"
#include "design/ZoomDlg.h"
#include "design/ZorareView.h"
#include "draw/ImageFileStroke.h"
#include "draw/ParallelLinesStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/gdi/MetaFile.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "shell/MainFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Runs the steps on the dialog of class T that `open` shows, as soon as it is
// the modal window; a dialog the steps left open is cancelled. FALSE when no
// such dialog came.
template <class T> bool InDialog(const std::function<void()>& open, std::function<void(T&)> steps) {
    // This stays false if `open` returns without a dialog of class T, so a caller's ASSERT_TRUE
    // also catches a command that opens nothing.
    bool shown = false;
    // `open` normally blocks in the dialog's own modal loop, so the steps can't simply follow it.
    // A timer tick is delivered inside that loop and reaches the dialog from there.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, &shown] {
        // The tick asks for the modal window afresh, and a window that isn't a T is ignored until
        // the next tick, 10 ms later.
        QWidget* modal = QApplication::activeModalWidget();
        auto* dlg = dynamic_cast<T*>(modal ? CWnd::FromWidget(modal) : nullptr);
        if (!dlg) return;
        // The timer stops before the steps run. They may process messages themselves, and another
        // tick would then run them a second time on the same dialog.
        timer->stop();
        shown = true;
        steps(*dlg);
        // ContinueModal tells whether a step has already ended the dialog. Without this cancel, a
        // refused OK would leave the dialog open and `open` would never return.
        if (dlg->ContinueModal()) dlg->EndDialog(IDCANCEL);
    });
    timer->start();
    open();
    // The timer's lambda refers to the local `shown`, so the timer has to be gone before this
    // function returns.
    delete timer;
    return shown;
}

// Goes through the real button, so a disabled one does nothing, as for a user. A failed assertion
// here leaves only this helper, and the calling steps run on.
void Click(CWnd& d, UINT id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(int(id))->GetWidget());
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

// Null when the control exists but its widget is of another class. The id itself must belong to
// the dialog, because the item is used without a test.
KstScrollBarCtrl* Field(CWnd& d, UINT id) {
    return dynamic_cast<KstScrollBarCtrl*>(d.GetDlgItem(int(id))->GetWidget());
}

// Hands over text rather than a number, so that "abc", an empty field or a value beyond the range
// can be entered too.
void Type(CWnd& d, UINT id, const char* text) {
    KstScrollBarCtrl* f = Field(d, id);
    ASSERT_NE(f, nullptr) << id;
    f->SetTypedText(QString::fromUtf8(text));
}

// A field of the wrong class gives a null string, which makes the caller's comparison fail instead
// of crashing the test.
QString Typed(CWnd& d, UINT id) {
    KstScrollBarCtrl* f = Field(d, id);
    return f ? f->TypedText() : QString();
}

// Pictures of the dialogs for a person to look at, when asked for.
void KeepPicture(CWnd& d, const char* name) {
    // The variable's value is the folder to write to. Without it nothing is grabbed, and whether
    // the save succeeds has no effect on the test.
    if (const char* shots = std::getenv("POSTCARD_SHOTS"))
        d.GetWidget()->window()->grab().save(QString::fromUtf8(shots) + u'/' + QLatin1String(name));
}

// A menu item of the window's menu bar or of a menu below it, by its text.
QAction* FindItem(QMenu* menu, const QString& text) {
    // Null is an ordinary argument here: the search below passes on the menu of each item it
    // tries, and an item without a submenu has none.
    if (!menu) return nullptr;
    // Emits the signal a menu gives when it opens, so whatever prepares or enables the items has
    // run before they are read.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    for (QAction* a : menu->actions()) {
        // The whole text is compared, with its mnemonic and dots, so "その他(&F)..." has to be
        // written exactly so. The search goes depth first and the first match wins.
        if (a->text() == text) return a;
        if (QAction* inner = FindItem(a->menu(), text)) return inner;
    }
    return nullptr;
}

// Each test gets a started application with one new design document and its view. Dialogs are
// reached either through the menu with Choose or straight at the view with Command.
class PropsDialogs : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        // A failed assertion in SetUp skips the test body but still runs TearDown, so `doc` and
        // `view` may be null there.
        ASSERT_TRUE(Start());
        // The view menu's zoom and grid items are those of the advanced mode.
        app->m_pMainWnd->SendMessage(WM_COMMAND, 47518);
        doc = dynamic_cast<CZaveveDoc*>(app->NewDocumentOf(app->m_pDesignTemplate));
        ASSERT_NE(doc, nullptr);
        // Messages posted while the document was being made are delivered first, so that the frame
        // asked for below is the settled active one.
        MessageQueue::ProcessPending();
        CMDIChildWnd* frame = app->MainFrame()->MDIGetActive();
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CZorareView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // Clears the flag before the base class closes the application, so the changed design has
        // nothing to ask about saving. The null test covers a SetUp that stopped early.
        if (doc) doc->SetModifiedFlag(FALSE);
        ShellAppFixture::TearDown();
    }
    // The item of the design window's view menu, as the user chooses it.
    void Choose(const char* text) {
        QAction* item =
            FindItem(TopMenu(app->m_pMainWnd, QStringLiteral("表示")), QString::fromUtf8(text));
        ASSERT_NE(item, nullptr) << text;
        // Triggering a disabled action does nothing, and the failure would then only appear as a
        // dialog that never came. Testing it here names the item.
        ASSERT_TRUE(item->isEnabled()) << text;
        item->trigger();
        MessageQueue::ProcessPending();
    }
    // Skips the menu and its enabled state. SendMessage returns only when the command has been
    // handled, so for a command that shows a dialog it returns after that dialog has closed, as
    // InDialog needs.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }

    CZaveveDoc* doc = nullptr;
    CZorareView* view = nullptr;
};

// The zoom field's refusal names its own limits, so this text has to change together with the
// range.
const char* const kRangeOfZoom = "1 から 10000 までの整数を入力してください。";

} // namespace

TEST_F(PropsDialogs, TheZoomDialogProposesThePapersZoomAndSetsTheChosenOne) {
    // 0 means that the view has no zoom of its own. The number in use then comes from
    // GetEffectiveZoom, and that is what the dialog should propose.
    ASSERT_EQ(view->GetZoom(), 0);
    // Read before the dialog opens, since confirming it changes the effective zoom.
    const int paper = view->GetEffectiveZoom();
    QString proposed;
    ASSERT_TRUE(InDialog<CZoomDlg>([&] { Choose("その他(&F)..."); },
                                   [&](CZoomDlg& d) {
                                       KeepPicture(d, "zoom.png");
                                       proposed = Typed(d, CZoomDlg::IDC_ZOOM);
                                       // 10000 is the largest zoom the field accepts, so this also
                                       // checks that the upper limit itself is allowed.
                                       Type(d, CZoomDlg::IDC_ZOOM, "10000");
                                       Click(d, IDOK);
                                   }));
    EXPECT_EQ(proposed, QString::number(paper));
    EXPECT_EQ(view->GetZoom(), 10000);
    // A zoom of its own proposes itself; the toolbar shows the new one.
    ASSERT_TRUE(InDialog<CZoomDlg>([&] { Choose("その他(&F)..."); },
                                   [&](CZoomDlg& d) {
                                       proposed = Typed(d, CZoomDlg::IDC_ZOOM);
                                       Type(d, CZoomDlg::IDC_ZOOM, "150");
                                       Click(d, IDOK);
                                   }));
    EXPECT_EQ(proposed, QStringLiteral("10000"));
    EXPECT_EQ(view->GetZoom(), 150);
    // The toolbar is compared only if there is one; its absence doesn't fail the test.
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) EXPECT_EQ(bar->GetZoomValue(), 150);
    // Cancel keeps the zoom.
    ASSERT_TRUE(InDialog<CZoomDlg>([&] { Choose("その他(&F)..."); },
                                   [&](CZoomDlg& d) {
                                       Type(d, CZoomDlg::IDC_ZOOM, "300");
                                       Click(d, IDCANCEL);
                                   }));
    EXPECT_EQ(view->GetZoom(), 150);
}

TEST_F(PropsDialogs, ZoomsOutsideTheRangeAreRefusedWithTheRangeMessage) {
    // 0 and 10001 lie just outside the range of 1 to 10000. The other three are a negative number,
    // text that is no number, and an empty field, and all five get the same message.
    for (const char* typed : {"0", "10001", "-5", "abc", ""}) {
        // Made anew for each value, so the count below starts at 0 and must be exactly 1 for this
        // value alone.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        bool stayed = false;
        ASSERT_TRUE(InDialog<CZoomDlg>([&] { Choose("その他(&F)..."); },
                                       [&](CZoomDlg& d) {
                                           Type(d, CZoomDlg::IDC_ZOOM, typed);
                                           Click(d, IDOK);
                                           // Has to be read right after the click: once the steps
                                           // return, InDialog cancels the dialog that the refusal
                                           // left open.
                                           stayed = d.ContinueModal();
                                       }));
        EXPECT_TRUE(stayed) << typed;
        ASSERT_EQ(boxes.Count(), 1) << typed;
        EXPECT_EQ(boxes.Shown()[0].text, CString(kRangeOfZoom)) << typed;
        // Still the starting value of 0, so neither the refused OK nor the cancel that followed
        // has set anything.
        EXPECT_EQ(view->GetZoom(), 0) << typed;
    }
}

TEST_F(PropsDialogs, TheGridIntervalDialogKeepsANewIntervalAndCancelKeepsTheOld) {
    // The starting interval isn't written into the test. It is read here and compared after Cancel
    // and again with the next proposal.
    const int before = view->GetGridInterval();
    ASSERT_TRUE(InDialog<CGridSpacingDlg>([&] { Choose("ｸﾞﾘｯﾄﾞ間隔(&G)..."); },
                                          [&](CGridSpacingDlg& d) {
                                              Type(d, CGridSpacingDlg::IDC_INTERVAL, "12");
                                              Click(d, IDCANCEL);
                                          }));
    EXPECT_EQ(view->GetGridInterval(), before);
    QString proposed;
    ASSERT_TRUE(InDialog<CGridSpacingDlg>([&] { Choose("ｸﾞﾘｯﾄﾞ間隔(&G)..."); },
                                          [&](CGridSpacingDlg& d) {
                                              KeepPicture(d, "grid.png");
                                              proposed = Typed(d, CGridSpacingDlg::IDC_INTERVAL);
                                              Type(d, CGridSpacingDlg::IDC_INTERVAL, "12");
                                              Click(d, IDOK);
                                          }));
    // The dialog was given 12 and cancelled just before, so proposing the old interval shows that
    // the cancelled text wasn't kept for the next opening either.
    EXPECT_EQ(proposed, QString::number(before));
    EXPECT_EQ(view->GetGridInterval(), 12);
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) EXPECT_EQ(bar->GetGridValue(), 12);
    // 0 and 1001 millimetres are refused with the field's range.
    for (const char* typed : {"0", "1001"}) {
        // Both values lie one step outside 1 to 1000. Each needs its own box script, because the
        // count is checked for every value.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        ASSERT_TRUE(InDialog<CGridSpacingDlg>([&] { Choose("ｸﾞﾘｯﾄﾞ間隔(&G)..."); },
                                              [&](CGridSpacingDlg& d) {
                                                  Type(d, CGridSpacingDlg::IDC_INTERVAL, typed);
                                                  Click(d, IDOK);
                                              }));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text, CString("1 から 1000 までの整数を入力してください。"));
        // The 12 confirmed earlier has to survive both refusals.
        EXPECT_EQ(view->GetGridInterval(), 12);
    }
}

TEST_F(PropsDialogs, ParallelLinesAreEditedByADoubleClickAsOneUndoStep) {
    auto* lines = new CParallelLinesStroke(doc);
    const RECT place{100, 100, 600, 400};
    // The rectangle spans 100 to 600 across and 100 to 400 down, so the double click at (300, 250)
    // falls inside it.
    lines->SetRectEx(&place, 0);
    // The vertical count comes first: 2 vertical and 3 horizontal lines, which the dialog shows in
    // its two fields below.
    lines->SetLines(2, 3);
    doc->AddStroke(lines);
    // Adding the stroke must not count as a step. With the history emptied here, CanUndo
    // afterwards speaks only of the dialog's edit.
    doc->ResetUndo();
    doc->SetModifiedFlag(FALSE);
    // Cancel: nothing changes, nothing to undo.
    ASSERT_TRUE(InDialog<CParallelLinesDlg>([&] { view->DoubleClickAt(0, CPoint(300, 250)); },
                                            [&](CParallelLinesDlg& d) {
                                                Type(d, CParallelLinesDlg::IDC_HORIZONTAL, "9");
                                                Click(d, IDCANCEL);
                                            }));
    EXPECT_EQ(lines->GetHorizontalLines(), 3);
    // Cancel must leave no empty undo step behind, nor mark the document as changed.
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
    // Both counts 0 cannot be confirmed; one of them is enough.
    BOOL okWithNone = TRUE, okWithOne = FALSE;
    QString shownHorizontal, shownVertical;
    ASSERT_TRUE(InDialog<CParallelLinesDlg>([&] { view->DoubleClickAt(0, CPoint(300, 250)); },
                                            [&](CParallelLinesDlg& d) {
                                                KeepPicture(d, "parallel.png");
                                                shownHorizontal =
                                                    Typed(d, CParallelLinesDlg::IDC_HORIZONTAL);
                                                shownVertical =
                                                    Typed(d, CParallelLinesDlg::IDC_VERTICAL);
                                                Type(d, CParallelLinesDlg::IDC_HORIZONTAL, "0");
                                                Type(d, CParallelLinesDlg::IDC_VERTICAL, "0");
                                                // Read while both fields hold 0. The state of OK has
                                                // to follow the typed text at once, without the
                                                // dialog being confirmed or reopened.
                                                okWithNone = d.GetDlgItem(IDOK)->IsWindowEnabled();
                                                // The horizontal count stays 0, so 0 and 7 is a
                                                // valid pair and OK has to become available again.
                                                Type(d, CParallelLinesDlg::IDC_VERTICAL, "7");
                                                okWithOne = d.GetDlgItem(IDOK)->IsWindowEnabled();
                                                Click(d, IDOK);
                                            }));
    EXPECT_EQ(shownHorizontal, QStringLiteral("3"));
    EXPECT_EQ(shownVertical, QStringLiteral("2"));
    EXPECT_FALSE(okWithNone);
    EXPECT_TRUE(okWithOne);
    // The stroke added at the start is the one asked, so the dialog's values must have reached
    // that object.
    EXPECT_EQ(lines->GetHorizontalLines(), 0);
    EXPECT_EQ(lines->GetVerticalLines(), 7);
    EXPECT_TRUE(doc->IsModified());
    Command(34776); // 元に戻す
    // The stroke is looked up in the document again after the undo instead of through `lines`, so
    // the test doesn't depend on the old object still being in use.
    CParallelLinesStroke* back = nullptr;
    for (POSITION pos = doc->GetFirstStrokePosition(); pos;)
        if (auto* p = dynamic_cast<CParallelLinesStroke*>(doc->GetNextStroke(pos))) back = p;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetHorizontalLines(), 3);
    EXPECT_EQ(back->GetVerticalLines(), 2);
    // One undo brought back both counts and emptied the history, so changing the two numbers was a
    // single step.
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(PropsDialogs, ParallelLinesOutsideTheirRangeAreRefused) {
    auto* lines = new CParallelLinesStroke(doc);
    const RECT place{100, 100, 600, 400};
    lines->SetRectEx(&place, 0);
    lines->SetLines(2, 3);
    doc->AddStroke(lines);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    ASSERT_TRUE(InDialog<CParallelLinesDlg>([&] { view->DoubleClickAt(0, CPoint(300, 250)); },
                                            [&](CParallelLinesDlg& d) {
                                                // 1001 is one above the limit. The lower limit here
                                                // is 0, unlike zoom and grid, because one of the two
                                                // counts may be 0.
                                                Type(d, CParallelLinesDlg::IDC_VERTICAL, "1001");
                                                Click(d, IDOK);
                                            }));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("0 から 1000 までの整数を入力してください。"));
    // The box was answered and the dialog left open, so InDialog cancelled it and the stroke keeps
    // its 2 vertical lines.
    EXPECT_EQ(lines->GetVerticalLines(), 2);
}

namespace {
// A picture 400 by 300 pixels: white, with a pure red square from (20, 30) to
// (60, 70) and a blue one at its far corner.
std::unique_ptr<CKstDIB> Picture() {
    // The squares cover x 20 to 59 and y 30 to 69 for red, and x 360 to 399 and y 260 to 299 for
    // blue. The points clicked in the tests have to lie within these.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(20, 30, 40, 40, QColor(255, 0, 0));
    p.fillRect(360, 260, 40, 40, QColor(0, 0, 255));
    // The painter must be finished before the image is read for the DIB.
    p.end();
    auto dib = std::make_unique<CKstDIB>();
    dib->CreateFromImage(image, 24);
    return dib;
}

// `at` is a point of the picker's window, not of the picture: once the picker has scrolled, the
// caller has to subtract the scroll position. A coordinate of -1 travels as the 16-bit value
// 0xFFFF.
void ClickPicker(CColorPickerWnd& picker, CPoint at) {
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    MessageQueue::ProcessPending();
}
} // namespace

TEST_F(PropsDialogs, ThePickedPixelBecomesTheTransparentColour) {
    // The dialog is given a plain pointer. The picture is declared first and so is destroyed after
    // the dialog.
    auto dib = Picture();
    CTransparentColorDlg dlg(view);
    dlg.SetDIB(dib.get());
    // This colour occurs nowhere in the picture, so a sample that still equals it can't have come
    // from a click.
    dlg.SetColor(RGB(10, 20, 30));
    QString red, green, blue;
    COLORREF sample = 0;
    int horizontalMax = -1;
    CRect client;
    ASSERT_TRUE(InDialog<CTransparentColorDlg>([&] { EXPECT_EQ(dlg.DoModal(), IDOK); },
                                               [&](CTransparentColorDlg& d) {
                                                   CColorPickerWnd& picker = d.GetPicker();
                                                   // The window's size and scroll range are copied
                                                   // while the dialog is open, because they are checked
                                                   // after it has closed.
                                                   picker.GetClientRect(&client);
                                                   horizontalMax = picker.GetMaxPosition(SB_HORZ);
                                                   // Outside the picture: nothing is reported.
                                                   ClickPicker(picker, CPoint(-1, 5));
                                                   EXPECT_EQ(d.GetSampleColor(), RGB(10, 20, 30));
                                                   // Nothing has been scrolled yet, so this is the
                                                   // picture's own pixel (30, 40), inside the red
                                                   // square.
                                                   ClickPicker(picker, CPoint(30, 40));
                                                   red = Typed(d, CTransparentColorDlg::IDC_RED);
                                                   green =
                                                       Typed(d, CTransparentColorDlg::IDC_GREEN);
                                                   blue = Typed(d, CTransparentColorDlg::IDC_BLUE);
                                                   sample = d.GetSampleColor();
                                                   KeepPicture(d, "transparent.png");
                                                   Click(d, IDOK);
                                               }));
    EXPECT_EQ(red, QStringLiteral("255"));
    EXPECT_EQ(green, QStringLiteral("0"));
    EXPECT_EQ(blue, QStringLiteral("0"));
    EXPECT_EQ(sample, RGB(255, 0, 0));
    EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
    // The picture is wider than the picker: it scrolls by the difference.
    ASSERT_LT(client.Width(), 400);
    // A picker 250 pixels wide, for example, would have to scroll up to 150.
    EXPECT_EQ(horizontalMax, 400 - client.Width());
}

TEST_F(PropsDialogs, ThePickerScrollsToThePicturesFarCorner) {
    auto dib = Picture();
    CTransparentColorDlg dlg(view);
    dlg.SetDIB(dib.get());
    COLORREF picked = 0;
    ASSERT_TRUE(InDialog<CTransparentColorDlg>(
        [&] { dlg.DoModal(); },
        [&](CTransparentColorDlg& d) {
            CColorPickerWnd& picker = d.GetPicker();
            // 10000 is far beyond the picture's 400 pixels. The position has to stop at its
            // maximum, which is checked below.
            picker.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10000), 0);
            // Downwards the test goes by pages: two of them have to reach the bottom of the 300
            // pixel high picture and stop there.
            picker.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
            picker.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
            EXPECT_EQ(picker.GetPosition(SB_HORZ), picker.GetMaxPosition(SB_HORZ));
            EXPECT_EQ(picker.GetPosition(SB_VERT), picker.GetMaxPosition(SB_VERT));
            // The blue corner is within the window now.
            const CPoint corner(395 - picker.GetPosition(SB_HORZ),
                                295 - picker.GetPosition(SB_VERT));
            CRect client;
            picker.GetClientRect(&client);
            EXPECT_TRUE(client.PtInRect(corner));
            // The point is the picture's pixel (395, 295) moved into window coordinates. With a
            // horizontal position of 150, for example, 395 is clicked at 245. The picker has to
            // add the position back to find blue.
            ClickPicker(picker, corner);
            picked = d.GetSampleColor();
        }));
    EXPECT_EQ(picked, RGB(0, 0, 255));
}

TEST_F(PropsDialogs, TransparentColoursOutsideTheirRangeAreRefused) {
    auto dib = Picture();
    CTransparentColorDlg dlg(view);
    dlg.SetDIB(dib.get());
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    INT_PTR result = 0;
    ASSERT_TRUE(InDialog<CTransparentColorDlg>([&] { result = dlg.DoModal(); },
                                               [&](CTransparentColorDlg& d) {
                                                   // 256 is one above the largest value of a colour
                                                   // part.
                                                   Type(d, CTransparentColorDlg::IDC_GREEN, "256");
                                                   Click(d, IDOK);
                                               }));
    // The refused OK didn't end the dialog; InDialog's cancel did, and DoModal hands back that
    // result.
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("0 から 255 までの整数を入力してください。"));
}

namespace {
// A shape file: a placeable Windows metafile of a black filled polygon.
void WriteShape(const QString& path, std::vector<POINT> points) {
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    // The shapes' points are given in a field of 100 by 100 units.
    dc.SetWindowExt(100, 100);
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.Polygon(points.data(), int(points.size()));
    HMETAFILE mf = dc.Close();
    ASSERT_NE(mf, nullptr);
    // The first call, without a buffer, returns only the size. The second one fills the buffer
    // made to that size.
    const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
    QByteArray bits(int(size), 0);
    GetMetaFileBitsEx(mf, size, bits.data());
    // The bits have been copied by now, so the handle can go before the file is written.
    DeleteMetaFile(mf);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bits);
}

class ClipShapes : public PropsDialogs {
protected:
    void SetUp() override {
        PropsDialogs::SetUp();
        folder = dir + "/clip/";
        // Creates the clip folder and, inside it, a folder whose name ends like a shape file. It
        // must not show up in the list.
        QDir().mkpath(folder + "folder.KXC");
        WriteShape(folder + "heart.KXC", {{50, 95}, {5, 40}, {25, 5}, {50, 25}, {75, 5}, {95, 40}});
        // This ending is in small letters where the heart's is in capitals; both files have to be
        // found.
        WriteShape(folder + "star.kxc", {{50, 0},
                                         {62, 38},
                                         {100, 38},
                                         {69, 61},
                                         {80, 100},
                                         {50, 76},
                                         {20, 100},
                                         {31, 61},
                                         {0, 38},
                                         {38, 38}});
        // An empty file with another ending, which the list has to leave out.
        QFile(folder + "notes.txt").open(QIODevice::WriteOnly);
        // The folder is set through a static function, so it holds for every dialog opened
        // afterwards, including those the view opens itself.
        CClipSettingsDlg::SetClipFolder(CString(folder));
    }
    void TearDown() override {
        // The setting doesn't belong to one dialog and would outlast this test, so the test's own
        // folder is taken out again.
        CClipSettingsDlg::SetClipFolder(CString());
        PropsDialogs::TearDown();
    }
    QString folder;
};
} // namespace

TEST_F(ClipShapes, TheShapeFilesAreListedAndTheChosenOneHandedBack) {
    CClipSettingsDlg dlg(view);
    // The name is how a caller asks for a shape to be selected at first. The star is second in the
    // list, so index 1 is expected.
    dlg.m_strSelectName = "star.kxc";
    dlg.m_nBlur = 1;
    QStringList listed;
    int shownFirst = -1, blurShown = -1;
    ASSERT_TRUE(InDialog<CClipSettingsDlg>(
        [&] { EXPECT_EQ(dlg.DoModal(), IDOK); },
        [&](CClipSettingsDlg& d) {
            CClipShapeList& list = d.GetShapeList();
            for (int i = 0; i < list.GetCount(); ++i) {
                CString name;
                list.GetLBText(i, name);
                listed << name.q();
            }
            shownFirst = list.GetCurSel();
            auto* blur =
                qobject_cast<QComboBox*>(d.GetDlgItem(CClipSettingsDlg::IDC_BLUR)->GetWidget());
            blurShown = blur->currentIndex();
            KeepPicture(d, "clip.png");
            blur->setCurrentIndex(2);
            // Chooses the heart although the star was selected on opening, so the result must come
            // from the list and not from the name given before.
            list.SetCurSel(0);
            Click(d, IDOK);
        }));
    // The subfolder and the text file are missing, and each name keeps its ending as written on
    // disk.
    EXPECT_EQ(listed, QStringList({"heart.KXC", "star.kxc"}));
    EXPECT_EQ(shownFirst, 1);
    EXPECT_EQ(blurShown, 1);
    // The dialog's members are read after it has closed: the caller gets the index, file name,
    // folder and blur from there.
    EXPECT_EQ(dlg.m_nIndex, 0);
    EXPECT_EQ(dlg.m_strFileName, CString("heart.KXC"));
    EXPECT_EQ(dlg.m_strFolder, CString(folder));
    EXPECT_EQ(dlg.m_nBlur, 2);
}

TEST_F(ClipShapes, TheShippedShapesAreListedWithTheirPictures) {
    // Replaces the folder set by the fixture; its TearDown resets the setting for this test too.
    CClipSettingsDlg::SetClipFolder(CString(QString(POSTCARD_CLIP_DIR) + "/"));
    CClipSettingsDlg dlg(view);
    QStringList listed;
    ASSERT_TRUE(InDialog<CClipSettingsDlg>([&] { EXPECT_EQ(dlg.DoModal(), IDOK); },
                                           [&](CClipSettingsDlg& d) {
                                               CClipShapeList& list = d.GetShapeList();
                                               for (int i = 0; i < list.GetCount(); ++i) {
                                                   CString name;
                                                   list.GetLBText(i, name);
                                                   listed << CClipShapeList::Label(name).q();
                                               }
                                               KeepPicture(d, "clip-shipped.png");
                                               Click(d, IDOK);
                                           }));
    // Both lists are sorted, so the test checks which shapes are there and not the order they are
    // listed in.
    listed.sort();
    QStringList expected =
        QString::fromUtf8("ハート 星 円 ひし形 角丸四角 花 雲 しずく").split(' ');
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(ClipShapes, AnItemShowsItsShapeAndTheNameUpToItsFirstDot) {
    EXPECT_EQ(CClipShapeList::Label("heart.KXC"), CString("heart"));
    // The name is cut at the first dot, not at the ending: "a.b.KXC" becomes "a", not "a.b".
    EXPECT_EQ(CClipShapeList::Label("a.b.KXC"), CString("a"));
    CClipSettingsDlg dlg(view);
    QImage item;
    ASSERT_TRUE(InDialog<CClipSettingsDlg>([&] { dlg.DoModal(); },
                                           [&](CClipSettingsDlg& d) {
                                               CClipShapeList& list = d.GetShapeList();
                                               const int h = list.GetItemHeight();
                                               item = QImage(200, h, QImage::Format_RGB32);
                                               // Filled with a colour the item doesn't use, so any
                                               // place that DrawItem leaves unpainted shows up as
                                               // green in the checks below.
                                               item.fill(Qt::green);
                                               QPainter p(&item);
                                               CDC dc;
                                               // The item draws through a CDC that passes its
                                               // output to the painter on the image. Painter and
                                               // CDC end with these steps, before the pixels are
                                               // read.
                                               dc.AttachPainter(&p, item.size());
                                               list.DrawItem(&dc, CRect(0, 0, 200, h), 0, FALSE);
                                           }));
    ASSERT_FALSE(item.isNull());
    const int h = item.height();
    // Window colour all round, the shape's black inside its square (the
    // heart's middle), white at the square's top corners, text to the right.
    EXPECT_EQ(QColor(item.pixel(2, h / 2)), QColor(Qt::white));
    // The shape's square begins at x = 10 and is as wide as the item is high. With a height of 40
    // the middle is (30, 20).
    EXPECT_EQ(QColor(item.pixel(10 + h / 2, h / 2)), QColor(Qt::black));
    // Near the top edge, halfway across: the heart's notch leaves this place open, so the
    // background shows.
    EXPECT_EQ(QColor(item.pixel(10 + h / 2, 2)), QColor(Qt::white));
    bool text = false;
    // Starts 10 pixels to the right of the square, at x = 60 for a height of 40. The first pixel
    // darker than half grey counts as text and ends both loops.
    for (int x = 10 + h + 10; x < 200 && !text; ++x)
        for (int y = 0; y < h && !text; ++y)
            text = qGray(item.pixel(x, y)) < 128;
    EXPECT_TRUE(text);
    if (const char* shots = std::getenv("POSTCARD_SHOTS"))
        item.save(QString::fromUtf8(shots) + "/clip-item.png");
}

TEST_F(ClipShapes, WithoutShapeFilesTheDialogSaysSoAndDoesNotOpen) {
    // Nothing in this test creates that folder, so no shape file can be found there.
    CClipSettingsDlg::SetClipFolder(CString(dir + "/empty/"));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CClipSettingsDlg dlg(view);
    // DoModal is called directly, without InDialog, because no dialog window is expected. It has
    // to return by itself after the message.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("ｸﾘｯﾌﾟﾃﾞｰﾀﾌｧｲﾙが見つかりません"));
    EXPECT_EQ(boxes.Shown()[0].caption, CString("ｸﾘｯﾌﾟ設定"));
    // 0xF0 masks the part of a message box's type that holds the icon, so the buttons don't matter
    // to this check.
    EXPECT_EQ(boxes.Shown()[0].type & 0xF0, UINT(MB_ICONWARNING));
}

TEST(ImageFileSettings, FormatsWithWriteOptionsAndJpegWithReadOptionsAreListed) {
    // Read options alone are enough for JPEG but not for PNG, write options are enough for PNG,
    // and a format that can be read and written without options isn't listed.
    struct Case {
        int type;
        DWORD flags;
        BOOL listed;
    } cases[] = {
        {KIF_TYPE_JPEG, KIF_CAN_READ | KIF_READ_OPTIONS, TRUE},
        {KIF_TYPE_PNG, KIF_CAN_READ | KIF_READ_OPTIONS, FALSE},
        {KIF_TYPE_PNG, KIF_CAN_WRITE | KIF_WRITE_OPTIONS, TRUE},
        {KIF_TYPE_BMP, KIF_CAN_READ | KIF_CAN_WRITE, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageFileSettingsDlg::IsListed(c.type, c.flags), c.listed) << c.type;
}

TEST(DesignImageReadCallback, AnswersAsTheReadersExpect) {
    // A first argument other than 0 gives 1 whatever the flags are. Otherwise the flags decide: 1,
    // 4 and 2 answer with their own value, 6 (4 and 2 together) gives 4, and 8 gives 0.
    struct Case {
        int first;
        DWORD flags;
        int answer;
    } cases[] = {{1, 0, 1}, {0, 1, 1}, {0, 4, 4}, {0, 6, 4}, {0, 2, 2}, {0, 0, 0}, {0, 8, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DesignImageReadCallback(c.first, c.flags, nullptr), c.answer)
            << c.first << " " << c.flags;
}

namespace {
// A picture stroke of the design, selected: red on its left half, green on its right.
CImageFileStroke* InsertPicture(CZorareView* view, const QString& path) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    // The temporary painter ends with this statement, so the drawing is complete when the image is
    // saved.
    QPainter(&image).fillRect(0, 0, 100, 100, QColor(255, 0, 0));
    // EXPECT is used because a function that returns a value can't use ASSERT. The callers check
    // the returned pointer instead.
    EXPECT_TRUE(image.save(path));
    EXPECT_TRUE(view->InsertPictureFile(CString(path), nullptr));
    MessageQueue::ProcessPending();
    // Relies on the insertion leaving the new picture as the view's current stroke; anything else
    // there gives null.
    return dynamic_cast<CImageFileStroke*>(view->GetCurrentStroke());
}

// The design's picture stroke, as undo has put it back.
CImageFileStroke* PictureOf(CZaveveDoc* doc) {
    // The last picture in the document is the one returned. The tests insert just one, so there is
    // no doubt which it is.
    CImageFileStroke* found = nullptr;
    for (POSITION pos = doc->GetFirstStrokePosition(); pos;)
        if (auto* p = dynamic_cast<CImageFileStroke*>(doc->GetNextStroke(pos))) found = p;
    return found;
}
} // namespace

TEST_F(PropsDialogs, ThePictureTakesThePickedTransparentColourAsOneUndoStep) {
    CImageFileStroke* picture = InsertPicture(view, Path("halves.png"));
    ASSERT_NE(picture, nullptr);
    // Takes the insertion out of the history, so that one undo at the end goes back to the picture
    // without a transparent colour and no further.
    doc->ResetUndo();
    // Cancel leaves the picture as it was.
    ASSERT_TRUE(InDialog<CTransparentColorDlg>([&] { Command(CZorareView::ID_TRANSPARENT_COLOR); },
                                               [&](CTransparentColorDlg& d) {
                                                   // The picture is 200 pixels wide and green from x =
                                                   // 100 on, so this point picks green.
                                                   ClickPicker(d.GetPicker(), CPoint(150, 50));
                                                   Click(d, IDCANCEL);
                                               }));
    EXPECT_FALSE(picture->HasTransparentColor());
    EXPECT_FALSE(doc->CanUndo());
    QString proposed;
    ASSERT_TRUE(InDialog<CTransparentColorDlg>([&] { Command(CZorareView::ID_TRANSPARENT_COLOR); },
                                               [&](CTransparentColorDlg& d) {
                                                   proposed =
                                                       Typed(d, CTransparentColorDlg::IDC_RED);
                                                   ClickPicker(d.GetPicker(), CPoint(150, 50));
                                                   Click(d, IDOK);
                                               }));
    // Read before the click. The green picked and cancelled earlier would have shown 0 in the red
    // field.
    EXPECT_EQ(proposed, QStringLiteral("255"));
    BOOL has = FALSE;
    // The colour alone can't tell whether one is set, since any value could be a real colour. The
    // flag says so separately.
    EXPECT_EQ(picture->GetTransparentColor(&has), RGB(0, 255, 0));
    EXPECT_TRUE(has);
    Command(34776); // 元に戻す
    CImageFileStroke* back = PictureOf(doc);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->HasTransparentColor());
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(ClipShapes, ThePictureIsCutToTheChosenShapeAsOneUndoStep) {
    CImageFileStroke* picture = InsertPicture(view, Path("halves.png"));
    ASSERT_NE(picture, nullptr);
    doc->ResetUndo();
    ASSERT_TRUE(InDialog<CClipSettingsDlg>([&] { Command(CZorareView::ID_CLIP_SHAPE); },
                                           [&](CClipSettingsDlg& d) { Click(d, IDCANCEL); }));
    // Opening the dialog and cancelling it must neither cut the picture nor add an undo step.
    EXPECT_FALSE(picture->HasClip());
    EXPECT_FALSE(doc->CanUndo());
    ASSERT_TRUE(InDialog<CClipSettingsDlg>(
        [&] { Command(CZorareView::ID_CLIP_SHAPE); },
        [&](CClipSettingsDlg& d) {
            // The second entry of the fixture's folder is star.kxc, the name expected from the
            // picture below.
            d.GetShapeList().SetCurSel(1);
            qobject_cast<QComboBox*>(d.GetDlgItem(CClipSettingsDlg::IDC_BLUR)->GetWidget())
                ->setCurrentIndex(2);
            Click(d, IDOK);
        }));
    ASSERT_TRUE(picture->HasClip());
    CString name;
    picture->GetClipName(&name);
    EXPECT_EQ(name, CString("star.kxc"));
    EXPECT_EQ(picture->GetClipBlur(), 2);
    // The picture's shape is offered first the next time.
    int shownFirst = -1;
    ASSERT_TRUE(InDialog<CClipSettingsDlg>(
        [&] { Command(CZorareView::ID_CLIP_SHAPE); },
        [&](CClipSettingsDlg& d) { shownFirst = d.GetShapeList().GetCurSel(); }));
    // These steps press no button, so InDialog cancels the dialog. That must not add a step, or
    // the undo below would take back the wrong one.
    EXPECT_EQ(shownFirst, 1);
    Command(34776); // 元に戻す
    CImageFileStroke* back = PictureOf(doc);
    ASSERT_NE(back, nullptr);
    // A single undo removes shape and blur together.
    EXPECT_FALSE(back->HasClip());
}

TEST_F(PropsDialogs, TheImageFileSettingsCloseWithTheirButton) {
    // Starts at -1, which no list size can be, so the check at the end shows that the dialog's
    // list was really read. The number of formats isn't fixed, and an empty list passes too.
    INT_PTR listed = -1;
    ASSERT_TRUE(
        InDialog<CImageFileSettingsDlg>([&] { Command(CZorareView::ID_IMAGE_FILE_SETTINGS); },
                                        [&](CImageFileSettingsDlg& d) {
                                            KeepPicture(d, "imagefile.png");
                                            listed = INT_PTR(d.GetListedTypes().size());
                                            Click(d, IDCANCEL);
                                        }));
    EXPECT_GE(listed, 0);
}
