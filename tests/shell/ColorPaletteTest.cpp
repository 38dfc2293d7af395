// The common colour palette of the dialogs' colour buttons: it opens under the
// button, which stays disabled while it is open; a colour, the transparent
// choice or the colour dialog answer the dialog; closing the palette gives the
// button back, and a dialog that ends takes its palette with it.
#include "draw/WallPaperDlg.h"
#include "platform/ui/MessageBox.h"
#include "shell/ColorPaletteWnd.h"
#include "shell/CommonPaletteWnd.h"
#include "shell/MainFrame.h"
#include "tests/shell/AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A window with a colour button that records what the palette tells it.
class ColourOwner : public CWnd {
public:
    std::vector<std::pair<UINT, LPARAM>> told;
    CWnd button;
    BOOL Make() {
        return CreateEx(0, "ColourOwner", "色", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                        0) &&
               button.CreateEx(0, "Button", "色", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24,
                               GetSafeHwnd(), 100);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PALETTE_COLOR || message == WM_PALETTE_TRANSPARENT) {
            told.emplace_back(message, lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ColorPaletteTest : public ShellAppFixture {
protected:
    CMainFrame* Frame() { return app->MainFrame(); }
    // Runs the background dialog over the frame; look acts on it while it is
    // up, then the dialog ends with OK.
    void RunWallPaperDialog(const std::function<void(CWallPaperDlg&)>& look) {
        CWallPaperDlg dlg(Frame());
        dlg.m_rcPaper = CRect(0, 0, 1000, 1480);
        dlg.m_nSource = CWallPaperDlg::sourceNone;
        ClickInNextDialog(IDOK, QString(), [look](CDialog* d) {
            if (auto* wall = dynamic_cast<CWallPaperDlg*>(d)) look(*wall);
        });
        dlg.DoModal();
        result = dlg.m_color;
        source = dlg.m_nSource;
    }
    COLORREF result = 0;
    int source = -1;
};

QAbstractButton* Button(CWnd& dlg, UINT id) {
    return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(int(id))->GetWidget());
}

TEST_F(ColorPaletteTest, TheBackgroundColourButtonOpensThePaletteUnderItself) {
    ASSERT_TRUE(Start());
    const COLORREF pick = CColorPaletteWnd::PaletteColors()[11];
    RunWallPaperDialog([&](CWallPaperDlg& dlg) {
        Button(dlg, CWallPaperDlg::idColor)->click();
        QAbstractButton* colour = Button(dlg, CWallPaperDlg::idColorButton);
        ASSERT_TRUE(colour->isEnabled());
        colour->click();
        ASSERT_TRUE(Frame()->IsCommonPaletteOpen());
        CCommonPaletteWnd* palette = Frame()->GetCommonPalette();
        EXPECT_FALSE(colour->isEnabled()) << "the button waits for the palette";
        EXPECT_EQ(palette->GetOwnerWnd(), &dlg);
        EXPECT_EQ(palette->TransparentButton(), nullptr) << "a background is never transparent";
        // Under the button's lower-left corner, over the dialog.
        const QPoint corner = colour->mapToGlobal(QPoint(0, colour->height()));
        EXPECT_EQ(palette->GetOuterWidget()->pos(), corner);
        EXPECT_EQ(palette->GetOuterWidget()->parentWidget(), dlg.GetOuterWidget());
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!out.isEmpty()) {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QImage shot = dlg.GetOuterWidget()->grab().toImage();
            QImage composed(shot.width(), shot.height() + palette->GetOuterWidget()->height(),
                            QImage::Format_RGB32);
            composed.fill(Qt::white);
            QPainter painter(&composed);
            painter.drawImage(0, 0, shot);
            const QPoint at = dlg.GetOuterWidget()->mapFromGlobal(corner);
            painter.drawImage(at, palette->GetOuterWidget()->grab().toImage());
            painter.end();
            composed.save(out + "/common-palette.png");
        }

        // A colour: the dialog takes it, the palette closes, the button is back.
        palette->ColorButtons()[11]->click();
        EXPECT_EQ(dlg.m_color, pick);
        EXPECT_FALSE(Frame()->IsCommonPaletteOpen());
        EXPECT_TRUE(colour->isEnabled());
        EXPECT_TRUE(colour->hasFocus() || !QApplication::focusWidget());

        // Closed with its close box: nothing chosen, the button is back.
        colour->click();
        ASSERT_TRUE(Frame()->IsCommonPaletteOpen());
        Frame()->GetCommonPalette()->SendMessage(WM_CLOSE);
        EXPECT_FALSE(Frame()->IsCommonPaletteOpen());
        EXPECT_TRUE(colour->isEnabled());
        EXPECT_EQ(dlg.m_color, pick);

        // Escape on the palette closes it too.
        colour->click();
        ASSERT_TRUE(Frame()->IsCommonPaletteOpen());
        QTest::keyClick(Frame()->GetCommonPalette()->ColorButtons()[0], Qt::Key_Escape);
        EXPECT_FALSE(Frame()->IsCommonPaletteOpen());
        EXPECT_TRUE(colour->isEnabled());

        // Left open when the dialog ends: it goes with the dialog.
        colour->click();
        ASSERT_TRUE(Frame()->IsCommonPaletteOpen());
    });
    EXPECT_EQ(result, pick);
    EXPECT_EQ(source, CWallPaperDlg::sourceColor);
    MessageQueue::ProcessPending();
    EXPECT_FALSE(Frame()->IsCommonPaletteOpen());
    // The next button opens a palette of its own.
    ColourOwner owner;
    ASSERT_TRUE(owner.Make());
    EXPECT_TRUE(ShowColorPaletteFor(&owner, &owner.button));
    EXPECT_TRUE(Frame()->IsCommonPaletteOpen());
    CloseColorPalette();
    EXPECT_FALSE(Frame()->IsCommonPaletteOpen());
    owner.DestroyWindow();
}

TEST_F(ColorPaletteTest, TheTransparentChoiceAndTheColourDialogAnswerTheOwner) {
    ASSERT_TRUE(Start());
    ColourOwner owner;
    ASSERT_TRUE(owner.Make());
    QWidget* button = owner.button.GetWidget();
    ASSERT_TRUE(ShowColorPaletteFor(&owner, &owner.button, TRUE, "透明", int(RGB(255, 255, 255))));
    CCommonPaletteWnd* palette = Frame()->GetCommonPalette();
    ASSERT_NE(palette->TransparentButton(), nullptr);
    EXPECT_EQ(palette->TransparentButton()->text().toStdString(), "透明");
    EXPECT_FALSE(button->isEnabled());
    palette->TransparentButton()->click();
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0].first, WM_PALETTE_TRANSPARENT);
    // The owner decides when the palette closes.
    EXPECT_TRUE(Frame()->IsCommonPaletteOpen());

    // Any colour through the colour dialog, which starts from the button's.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, "#123456");
        palette->MoreColorsButton()->click();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].initial.ToStdString(), "#FFFFFF");
    }
    ASSERT_EQ(owner.told.size(), 2u);
    EXPECT_EQ(owner.told[1], std::make_pair(WM_PALETTE_COLOR, LPARAM(RGB(0x12, 0x34, 0x56))));
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL, "");
        palette->MoreColorsButton()->click();
    }
    EXPECT_EQ(owner.told.size(), 2u) << "a cancelled colour dialog tells nothing";
    CloseColorPalette();
    EXPECT_TRUE(button->isEnabled());

    // An owner that goes while its palette is open leaves nothing behind.
    ASSERT_TRUE(ShowColorPaletteFor(&owner, &owner.button));
    owner.DestroyWindow();
    MessageQueue::ProcessPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Frame()->IsCommonPaletteOpen());
    CloseColorPalette();
}

TEST_F(ColorPaletteTest, WithoutTheFrameTheColourDialogStandsIn) {
    // No main frame: the colour dialog answers as the palette would.
    ColourOwner owner;
    ASSERT_TRUE(owner.Make());
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, "#0000FF");
    EXPECT_TRUE(ShowColorPaletteFor(&owner, &owner.button, FALSE, nullptr, int(RGB(1, 2, 3))));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].initial.ToStdString(), "#010203");
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0], std::make_pair(WM_PALETTE_COLOR, LPARAM(RGB(0, 0, 255))));
    EXPECT_TRUE(owner.button.GetWidget()->isEnabled());
    owner.DestroyWindow();
}

} // namespace
