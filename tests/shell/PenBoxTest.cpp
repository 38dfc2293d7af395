// The drawing attributes, the pen box and the colour palette: the attributes
// read from the profile with their limits, the tool windows set them, follow
// what they are told, and come back per window kind when the user returns.
#include "platform/ui/View.h"
#include "shell/ColorPaletteWnd.h"
#include "shell/MainFrame.h"
#include "shell/PenBoxWnd.h"
#include "shell/VavezDocTemplate.h"
#include "tests/shell/AppTestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

namespace {

class PenBoxTest : public ShellAppFixture {
protected:
    CMainFrame* Frame() { return app->MainFrame(); }
    void Command(UINT id) {
        Frame()->SendMessage(WM_COMMAND, id);
        MessageQueue::ProcessPending();
    }
    BOOL StartAdvancedWithBook() {
        CKsclProfile p;
        p["System"]["ManualMode"].Write(0);
        ProfileStore::Instance().Flush();
        const QString path = Path("friends.kxa");
        if (!QFileInfo::exists(path)) WriteBook(path, "山田");
        const BOOL ok = Start({path});
        MessageQueue::ProcessPending();
        return ok;
    }
    // The card window (book) or the address window (design) of the first book, activated.
    bool Activate(bool addressSide) {
        CDocTemplate* t = addressSide ? static_cast<CDocTemplate*>(app->m_pImageTemplate)
                                      : static_cast<CDocTemplate*>(app->m_pCardTemplate);
        POSITION pos = t->GetFirstDocPosition();
        CDocument* doc = pos ? t->GetNextDoc(pos) : nullptr;
        POSITION v = doc ? doc->GetFirstViewPosition() : nullptr;
        auto* child =
            v ? dynamic_cast<CMDIChildWnd*>(doc->GetNextView(v)->GetParentFrame()) : nullptr;
        if (!child) return false;
        child->MDIActivate();
        MessageQueue::ProcessPending();
        return true;
    }
};

TEST_F(PenBoxTest, StoredAttributesAreReadWithinTheirLimits) {
    struct Case {
        int style, width, hatch;
        int wantStyle, wantWidth, wantHatch;
    } cases[] = {
        {3, 500, 2, 3, 1, 2},    // a dashed pen is one unit wide whatever is stored
        {0, 5, 9, 0, 10, 4},     // too thin, and a hatch out of range
        {0, 1000, -1, 0, 10, 4}, // too wide
        {7, 250, 0, 6, 250, 0},  // an unknown style is the inside-frame pen
        {6, 990, 5, 6, 990, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.width);
        {
            CKsclProfile p;
            p["文面"]["Pen Style"].Write(c.style);
            p["文面"]["Pen Width"].Write(c.width);
            p["文面"]["Brush Hatch"].Write(c.hatch);
            p["文面"]["Pen Color"].Write("255");
            ProfileStore::Instance().Flush();
        }
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame()->m_nPenStyle, c.wantStyle);
        EXPECT_EQ(Frame()->m_nPenWidth, c.wantWidth);
        EXPECT_EQ(Frame()->m_nBrushHatch, c.wantHatch);
        EXPECT_EQ(Frame()->m_crPen, COLORREF(255));
        Close();
    }
    // The tool of the design view is written at the end, the selection tool at first.
    EXPECT_EQ(ProfileInt("文面", "ToolBtnID"), 34785);
}

TEST_F(PenBoxTest, TheToolWindowsSetTheAttributesAndFollowWhatTheyAreTold) {
    ASSERT_TRUE(StartAdvancedWithBook());
    ASSERT_TRUE(Activate(true));
    if (!Frame()->IsPenBoxCreated()) Command(ID_PEN_BOX);
    if (!Frame()->IsColorPaletteCreated()) Command(ID_COLOR_PALETTE);
    ASSERT_TRUE(Frame()->IsPenBoxCreated());
    ASSERT_TRUE(Frame()->IsColorPaletteCreated());
    CPenBoxWnd* pen = Frame()->GetPenBox();
    pen->WidthBox()->setValue(2.5);
    EXPECT_EQ(Frame()->m_nPenWidth, 25);
    EXPECT_EQ(Frame()->m_nPenStyle, 6);
    pen->PenCombo()->setCurrentIndex(2);
    EXPECT_EQ(Frame()->m_nPenStyle, 2);
    EXPECT_EQ(Frame()->m_nPenWidth, 1);
    pen->BrushCombo()->setCurrentIndex(1);
    EXPECT_EQ(Frame()->m_nBrushStyle, 1);
    pen->BrushCombo()->setCurrentIndex(3);
    EXPECT_EQ(Frame()->m_nBrushStyle, 2);
    EXPECT_EQ(Frame()->m_nBrushHatch, 1);
    CColorPaletteWnd* palette = Frame()->GetColorPalette();
    palette->ColorButtons()[3]->click();
    EXPECT_EQ(Frame()->m_crPen, CColorPaletteWnd::PaletteColors()[3]);
    palette->ChooseBrush(TRUE);
    palette->ColorButtons()[10]->click();
    EXPECT_EQ(Frame()->m_crBrush, CColorPaletteWnd::PaletteColors()[10]);
    // A selection of the design shows its pen and colours.
    Frame()->UpdatePenBoxSample(40, 0, 3);
    EXPECT_DOUBLE_EQ(pen->WidthBox()->value(), 4.0);
    EXPECT_EQ(pen->GetBrushKind(), 3);
    Frame()->UpdatePenColorSample(RGB(1, 2, 3), TRUE);
    EXPECT_EQ(palette->GetPenColor(), RGB(1, 2, 3));
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    if (!out.isEmpty()) {
        pen->GetOuterWidget()->grab().save(out + "/pen-box.png");
        palette->GetOuterWidget()->grab().save(out + "/colour-palette.png");
        // The frame with its address window and both tool windows over it.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/frame-tool-windows.png");
    }
    Close();
    EXPECT_EQ(ProfileInt("文面", "Brush Style"), 2);
    EXPECT_EQ(ProfileStr("文面", "Brush Color"),
              FormatString("%d", int(CColorPaletteWnd::PaletteColors()[10])));
}

TEST_F(PenBoxTest, AnOpenToolWindowComesBackWithItsWindowKind) {
    ASSERT_TRUE(StartAdvancedWithBook());
    ASSERT_TRUE(Activate(true));
    // The address window opens none the first time.
    EXPECT_FALSE(Frame()->IsPenBoxCreated());
    Command(ID_PEN_BOX);
    ASSERT_TRUE(Frame()->IsPenBoxCreated());
    ASSERT_TRUE(Activate(false));
    EXPECT_FALSE(Frame()->IsPenBoxCreated());
    ASSERT_TRUE(Activate(true));
    EXPECT_TRUE(Frame()->IsPenBoxCreated());
    // A wanted window that is open stays open when the frame is restored.
    QWidget* before = Frame()->GetPenBox()->GetOuterWidget();
    Frame()->SendMessage(WM_TOOLWINDOWS, 1, 0);
    MessageQueue::ProcessPending();
    ASSERT_TRUE(Frame()->IsPenBoxCreated());
    EXPECT_EQ(Frame()->GetPenBox()->GetOuterWidget(), before);
    // Closed with its close box, it stays closed when the user comes back.
    Frame()->GetPenBox()->SendMessage(WM_CLOSE);
    MessageQueue::ProcessPending();
    EXPECT_FALSE(Frame()->IsPenBoxCreated());
    ASSERT_TRUE(Activate(false));
    ASSERT_TRUE(Activate(true));
    EXPECT_FALSE(Frame()->IsPenBoxCreated());
}

TEST_F(PenBoxTest, ABeginnerGetsNoToolWindowFromASwitch) {
    ASSERT_TRUE(StartAdvancedWithBook());
    ASSERT_TRUE(Activate(true));
    Command(ID_PEN_BOX);
    Command(ID_MODE_BEGINNER);
    EXPECT_FALSE(Frame()->IsPenBoxCreated());
    ASSERT_TRUE(Activate(false));
    ASSERT_TRUE(Activate(true));
    EXPECT_FALSE(Frame()->IsPenBoxCreated());
}

} // namespace
