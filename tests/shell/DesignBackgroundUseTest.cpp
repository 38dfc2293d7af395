// The design window's edit menu sets the page's background through the
// background dialog, and undoes and redoes the change.
#include "AppTestSupport.h"

#include "draw/WallPaperDlg.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "shell/ColorPaletteWnd.h"
#include "shell/CommonPaletteWnd.h"
#include "shell/MainFrame.h"
#include "tests/ModalAnswer.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

class DesignBackgroundUse : public ShellAppFixture {
protected:
    static QAction* Item(QMenu* menu, const QString& text) {
        QMetaObject::invokeMethod(menu, "aboutToShow");
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // Answers the next background dialog after `look`, with OK or cancel.
    static void Answer(std::function<void(CWallPaperDlg&)> look, bool ok) {
        WhenModalShows<CWallPaperDlg>([look, ok](CWallPaperDlg& dlg) {
            look(dlg);
            dlg.SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
    }
    // Chooses a colour of the program's colour palette, which the dialog's
    // colour button opens.
    void ChooseColour(CWallPaperDlg& dlg) {
        for (UINT id : {UINT(CWallPaperDlg::idColor), UINT(CWallPaperDlg::idColorButton)})
            if (auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(int(id))->GetWidget()))
                b->click();
        CCommonPaletteWnd* palette = app->MainFrame()->GetCommonPalette();
        ASSERT_NE(palette, nullptr);
        palette->ColorButtons()[kPick]->click();
    }
    static constexpr int kPick = 11;
};

TEST_F(DesignBackgroundUse, TheEditMenuSetsTheBackgroundWithUndo) {
    ASSERT_TRUE(Start());
    auto* design = dynamic_cast<CZaveveDoc*>(app->NewDocumentOf(app->m_pDesignTemplate));
    ASSERT_NE(design, nullptr);
    MessageQueue::ProcessPending();
    auto wallpaper = [&] {
        return dynamic_cast<CWallPaperStroke*>(
            design->GetStrokeAt(design->GetFirstStrokePosition()));
    };
    ASSERT_NE(wallpaper(), nullptr);
    ASSERT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindNone);

    // The menu's items are made again each time it opens.
    QMenu* edit = TopMenu(app->m_pMainWnd, QStringLiteral("編集"));
    ASSERT_NE(edit, nullptr);
    const QString background = QStringLiteral("壁紙の設定(&W)...");
    const QString undo = QStringLiteral("元に戻す(&U)\tCtrl+Z");
    const QString redo = QStringLiteral("やり直し(&R)\tCtrl+A");
    auto usable = [&](const QString& text) {
        QAction* action = Item(edit, text);
        return action && action->isEnabled();
    };
    auto choose = [&](const QString& text) {
        QAction* action = Item(edit, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
        MessageQueue::ProcessPending();
    };
    EXPECT_TRUE(usable(background));
    if (const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT"); !out.isEmpty()) {
        edit->popup(QPoint(0, 0));
        QApplication::processEvents();
        edit->grab().save(out + "/design-edit-menu.png");
        edit->hide();
    }
    EXPECT_FALSE(usable(undo)) << "nothing done yet";

    // Cancel changes nothing.
    Answer([this](CWallPaperDlg& dlg) { ChooseColour(dlg); }, false);
    choose(background);
    EXPECT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindNone);
    EXPECT_FALSE(design->IsModified());

    // A colour taken: the page shows it, and the step can be undone and redone.
    Answer([this](CWallPaperDlg& dlg) { ChooseColour(dlg); }, true);
    choose(background);
    ASSERT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindColor);
    EXPECT_EQ(wallpaper()->GetColor(), CColorPaletteWnd::PaletteColors()[kPick]);
    EXPECT_TRUE(design->IsModified());
    ASSERT_TRUE(usable(undo));
    choose(undo);
    ASSERT_NE(wallpaper(), nullptr);
    EXPECT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindNone);
    ASSERT_TRUE(usable(redo));
    choose(redo);
    ASSERT_NE(wallpaper(), nullptr);
    EXPECT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindColor);

    // Ctrl+Z and Ctrl+A undo and redo as well.
    QWidget* outer = app->m_pMainWnd->GetOuterWidget();
    outer->show();
    MessageQueue::Install();
    outer->activateWindow();
    auto press = [&](Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : outer;
        QTest::keyClick(target, key, Qt::ControlModifier);
        MessageQueue::ProcessPending();
    };
    press(Qt::Key_Z);
    EXPECT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindNone);
    press(Qt::Key_A);
    EXPECT_EQ(wallpaper()->GetKind(), CWallPaperStroke::kindColor);

    // The dialog opens on what the page has.
    int shown = -1;
    Answer([&](CWallPaperDlg& dlg) { shown = dlg.m_nSource; }, false);
    choose(background);
    EXPECT_EQ(shown, CWallPaperDlg::sourceColor);
    design->SetModifiedFlag(FALSE);
}

} // namespace
