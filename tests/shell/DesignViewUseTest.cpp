// The design window as a new user meets it: a design opened from the opening
// window shows on its paper with the rulers and the view-settings toolbar; the
// toolbar's boxes and the view menu zoom and lay a grid over it; the print
// preview takes the main window and gives the design window back; the print
// command prints the same page to PDF.
#include "AppTestSupport.h"

#include "design/BunPreviewView.h"
#include "design/BunTBView.h"
#include "design/ZaveveChildWnd.h"
#include "design/ZorareView.h"
#include "draw/ZaveveDoc.h"
#include "layout/PaperInfo.h"
#include "layout/SheetPOut.h"
#include "layout/VavezHandler.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/PrintDevice.h"
#include "shell/MainFrame.h"
#include "shell/OpeningDlg.h"
#include "support/KstComboBox.h"
#include "support/POutInfo.h"
#include "tests/layout/MergeFrame.h"
#include "tests/shell/PageCompare.h"

#include <QFile>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>

namespace {

class DesignViewUse : public ShellAppFixture {
protected:
    // A picture of what the user sees, kept under POSTCARD_SHELL_OUT.
    void Png(QWidget* w, const QString& name) {
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!out.isEmpty() && w) w->grab().save(out + u'/' + name);
    }
    void PngImage(const QImage& image, const QString& name) {
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!out.isEmpty()) image.save(out + u'/' + name);
    }
};

QComboBox* ComboOf(CWnd* box) {
    QWidget* w = box ? box->GetOuterWidget() : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo;
    return w ? w->findChild<QComboBox*>() : nullptr;
}

QAction* MenuAction(CWnd* frame, const QString& top, const QString& text) {
    QMenu* menu = TopMenu(frame, top);
    if (!menu) return nullptr;
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QList<QMenu*> menus{menu};
    while (!menus.isEmpty()) {
        QMenu* m = menus.takeFirst();
        QMetaObject::invokeMethod(m, "aboutToShow");
        for (QAction* a : m->actions()) {
            if (a->text() == text) return a;
            if (a->menu()) menus << a->menu();
        }
    }
    return nullptr;
}

// The share of dark pixels.
double Ink(const QImage& image) {
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (g.constScanLine(y)[x] < 128) ++dark;
    return g.isNull() ? 0.0 : double(dark) / (g.width() * g.height());
}

TEST_F(DesignViewUse, ADesignIsZoomedGriddedPreviewedAndPrinted) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "no pdftoppm";
    const QString card = Path("年賀状.kxb"), pdf = Path("年賀状.pdf");
    {
        CZaveveDoc design;
        design.OnNewDocument();
        AddMergeFrame(&design, RECT{150, 200, 850, 500}, 0, "謹賀新年");
        // A red field under the greeting.
        CStringStroke* field =
            AddMergeFrame(&design, RECT{100, 700, 900, 1300}, 0, "本年もよろしく");
        field->Attributes().crBack = RGB(200, 0, 0);
        ASSERT_TRUE(design.OnSaveDocument(CString(card)));
    }
    ASSERT_TRUE(Start());
    app->m_bRealOpening = TRUE;
    // The view-settings bar belongs to the advanced mode.
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_MODE_ADVANCED, 0);
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    main->GetOuterWidget()->resize(1100, 820);
    main->GetOuterWidget()->show();
    MessageQueue::ProcessPending();

    // The opening window's "open a design" with the file chosen.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, card.toUtf8().constData());
        ClickInNextDialog(COpeningDlg::ButtonOf(COpeningDlg::choiceOpenDesign));
        EXPECT_EQ(app->ShowOpeningWindow(FALSE), 0);
        MessageQueue::ProcessPending();
    }
    auto* frame = dynamic_cast<CZaveveChildWnd*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr) << "no design window";
    auto* view = dynamic_cast<CZorareView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_TRUE(caption.q().startsWith(QStringLiteral("文面  年賀状")))
        << caption.q().toStdString();
    EXPECT_EQ(view->GetZoom(), 0);

    // The toolbar's zoom box: 200 % from its list, then 150 typed.
    CBunTBView* bar = CBunTBView::GetProgramBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsWindowVisible());
    QComboBox* zoom = ComboOf(bar->GetZoomBox());
    QComboBox* grid = ComboOf(bar->GetGridBox());
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(grid, nullptr);
    const int item200 = zoom->findText(QStringLiteral("200%"));
    ASSERT_GE(item200, 0);
    zoom->setCurrentIndex(item200);
    emit zoom->activated(item200);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 200);
    view->GetParentFrame()->ShowWindow(SW_MAXIMIZE);
    view->SetGridMode(2);
    MessageQueue::ProcessPending();
    Png(main->GetOuterWidget(), "design-window-200.png");
    view->SetGridMode(0);
    view->GetParentFrame()->ShowWindow(SW_RESTORE);
    MessageQueue::ProcessPending();
    ASSERT_NE(zoom->lineEdit(), nullptr);
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), "150");
    QTest::qWait(700);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));

    // The view menu: back to the whole paper, a dot grid of 10 mm.
    QAction* paper = MenuAction(main, QStringLiteral("表示"), QStringLiteral("用紙(&P)"));
    ASSERT_NE(paper, nullptr);
    paper->trigger();
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 0);
    EXPECT_EQ(zoom->currentIndex(), 0);
    QAction* dots = MenuAction(main, QStringLiteral("表示"), QStringLiteral("点ｸﾞﾘｯﾄﾞ(&P)"));
    ASSERT_NE(dots, nullptr);
    dots->trigger();
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetGridMode(), 1);
    const int item10 = grid->findText(QStringLiteral("10mm"));
    ASSERT_GE(item10, 0);
    grid->setCurrentIndex(item10);
    emit grid->activated(item10);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetGridInterval(), 10);
    EXPECT_TRUE(frame->RulersVisible());
    Png(main->GetOuterWidget(), "design-window.png");

    // The preview takes the main window's middle and shows the page.
    QAction* previewItem =
        MenuAction(main, QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)"));
    ASSERT_NE(previewItem, nullptr);
    EXPECT_TRUE(previewItem->isEnabled());
    previewItem->trigger();
    MessageQueue::ProcessPending();
    auto* preview = dynamic_cast<CBunPreviewView*>(main->GetActiveView());
    ASSERT_NE(preview, nullptr) << "no preview";
    EXPECT_TRUE(main->IsInPreviewMode());
    EXPECT_TRUE(frame->IsInPreviewMode());
    EXPECT_EQ(frame->GetActiveView(), preview);
    EXPECT_FALSE(bar->IsWindowVisible());
    QMenuBar* menuBar = qobject_cast<QMainWindow*>(main->GetOuterWidget())->menuBar();
    EXPECT_TRUE(menuBar->isHidden()); // only the preview's commands meanwhile
    EXPECT_EQ(preview->GetPages(), 1u);
    ASSERT_NE(preview->m_pPreviewInfo, nullptr);
    EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 1u);
    Png(main->GetOuterWidget(), "design-preview-window.png");
    const QImage page = preview->RenderPage(1);
    PngImage(page, "design-preview-page.png");
    EXPECT_GT(Ink(page), 0.004); // the greeting and the red field are there

    // Closing it gives the design window its view back.
    preview->OnPreviewClose();
    MessageQueue::ProcessPending();
    EXPECT_FALSE(main->IsInPreviewMode());
    EXPECT_FALSE(frame->IsInPreviewMode());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(main->GetActiveView(), view);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_FALSE(menuBar->isHidden());
    EXPECT_TRUE(frame->RulersVisible());
    EXPECT_TRUE(view->IsWindowVisible());

    // Printed from the file menu to PDF: the page the preview showed.
    CSheetPOut::SetResponder([&](CSheetPOut& sheet) -> INT_PTR {
        sheet.m_pInfo->SetOutputFile(CString(pdf));
        return CSheetPOut::resultFinish;
    });
    QAction* print = MenuAction(main, QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷(&P)..."));
    ASSERT_NE(print, nullptr);
    print->trigger();
    MessageQueue::ProcessPending();
    CSheetPOut::SetResponder(nullptr);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QImage printed = PdfPage(pdf, 1, page.size());
    EXPECT_LT(Difference(page, printed), 0.03);
    EXPECT_GT(Ink(printed), 0.004);
}

// A design window of a new design in the advanced mode, as the user makes one.
CZorareView* NewDesignWindow(TestApp& app, CZaveveDoc** ppDoc) {
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_MODE_ADVANCED, 0);
    auto* doc = dynamic_cast<CZaveveDoc*>(app.NewDocumentOf(app.m_pDesignTemplate));
    MessageQueue::ProcessPending();
    if (ppDoc) *ppDoc = doc;
    auto* main = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    CMDIChildWnd* frame = main ? main->MDIGetActive() : nullptr;
    return frame ? dynamic_cast<CZorareView*>(frame->GetActiveView()) : nullptr;
}

TEST_F(DesignViewUse, TheToolbarTakesATypedValueAfterThePauseAndRefusesOutOfRange) {
    ASSERT_TRUE(Start());
    CZorareView* view = NewDesignWindow(*app, nullptr);
    ASSERT_NE(view, nullptr);
    CBunTBView* bar = CBunTBView::GetProgramBar();
    ASSERT_NE(bar, nullptr);
    QComboBox* zoom = ComboOf(bar->GetZoomBox());
    QComboBox* grid = ComboOf(bar->GetGridBox());
    ASSERT_TRUE(zoom && zoom->lineEdit() && grid);
    auto type = [&](const char* text) {
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom->lineEdit(), text);
    };
    type("150");
    EXPECT_EQ(view->GetZoom(), 0); // not before the pause
    QTest::qWait(700);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));
    // Beyond 1000 % the box shows the zoom it had.
    type("1500");
    QTest::qWait(700);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));
    EXPECT_EQ(bar->GetPendingTimer(), 0u);

    // A choice in the grid box's list, then typing in the zoom box: the grid
    // is taken at once, the zoom after its own pause.
    const int item20 = grid->findText(QStringLiteral("20mm"));
    ASSERT_GE(item20, 0);
    grid->setCurrentIndex(item20);
    emit grid->activated(item20);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetGridInterval(), 20);
    EXPECT_EQ(bar->GetPendingTimer(), 0u);
    type("80");
    EXPECT_EQ(bar->GetPendingTimer(), UINT(CBunTBView::timerZoom));
    QTest::qWait(700);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 80);

    // 用紙 from the list gives the whole paper; a second time changes nothing.
    zoom->setCurrentIndex(0);
    emit zoom->activated(0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 0);
    EXPECT_EQ(bar->GetZoomValue(), 0);
    emit zoom->activated(0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(view->GetZoom(), 0);
}

TEST_F(DesignViewUse, AMergedDesignPreviewsARowAPageAndNoPreviewStaysWithoutItsFile) {
    ASSERT_TRUE(Start());
    CZaveveDoc* doc = nullptr;
    CZorareView* view = NewDesignWindow(*app, &doc);
    ASSERT_NE(view, nullptr);
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    CFrameWnd* frame = view->GetParentFrame();
    AddMergeFrame(doc, RECT{100, 100, 900, 400}, BUNATTR_TEXT_MERGE, "\\[項目1]様");
    // The title shows that the design changed.
    frame->OnUpdateFrameTitle(TRUE);
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_TRUE(caption.q().startsWith(QStringLiteral("*文面  "))) << caption.q().toStdString();

    // No merge text file, and the user does not choose one: no preview.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);     // no merge text file is set yet
        boxes.Answer(IDCANCEL); // the file dialog
        frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
        MessageQueue::ProcessPending();
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "差し込み用ﾃｷｽﾄﾌｧｲﾙが設定されてません");
    }
    EXPECT_FALSE(main->IsInPreviewMode());
    EXPECT_FALSE(frame->IsInPreviewMode());
    EXPECT_EQ(frame->GetActiveView(), view);

    // With three rows chosen: three pages, each with its row's name.
    const QString rows = Path("names.csv");
    {
        QFile f(rows);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::EncodeLenient(QStringLiteral("青木\r\n井上\r\n上田\r\n")));
    }
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        boxes.Answer(IDOK, rows.toUtf8().constData());
        frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
        MessageQueue::ProcessPending();
    }
    auto* preview = dynamic_cast<CBunPreviewView*>(main->GetActiveView());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->m_pPreviewInfo, nullptr);
    EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 3u);
    const QImage first = preview->RenderPage(1), second = preview->RenderPage(2);
    PngImage(second, "design-preview-merge-2.png");
    EXPECT_GT(Difference(first, second), 0.001); // another name on each page
    preview->OnPreviewClose();
    MessageQueue::ProcessPending();
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_FALSE(main->IsInPreviewMode());
}

TEST_F(DesignViewUse, ASmallerPaperBringsTheDesignOntoItAndFillsTheWindowAgain) {
    ASSERT_TRUE(Start());
    CZaveveDoc* doc = nullptr;
    CZorareView* view = NewDesignWindow(*app, &doc);
    ASSERT_NE(view, nullptr);
    CStringStroke* low = AddMergeFrame(doc, RECT{100, 1200, 900, 1450}, 0, "草々");
    doc->SetModifiedFlag(FALSE);
    view->SetZoom(200);
    auto* handler = dynamic_cast<CVavezHandler*>(doc->GetVavezHandler());
    ASSERT_NE(handler, nullptr);
    // A user size of 90 by 100 millimetres.
    ASSERT_TRUE(handler->SetStandardPaperByKind(CPaperInfo::kindUser));
    ASSERT_TRUE(handler->SetUserPaperSize(900, 1000));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    handler->OnPaperChanged();
    MessageQueue::ProcessPending();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith(QStringLiteral("用紙をはみ出すﾃﾞｰﾀ")));
    SIZE paper;
    handler->GetLayoutSize(&paper);
    EXPECT_TRUE(CRect(view->GetPaperRect()) == CRect(0, 0, paper.cx, paper.cy));
    EXPECT_EQ(view->GetZoom(), 0);
    RECT placed;
    low->GetRect(&placed);
    EXPECT_LE(placed.bottom, paper.cy + 5);
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(FALSE);
}

TEST_F(DesignViewUse, ThePrinterSetUpOfTheFileMenuChoosesTheDesignsPrinter) {
    PrintDevice::OverridePrinters({"Office", "Home"}, "Home");
    ASSERT_TRUE(Start());
    CZaveveDoc* doc = nullptr;
    CZorareView* view = NewDesignWindow(*app, &doc);
    ASSERT_NE(view, nullptr);
    auto* handler = dynamic_cast<CVavezHandler*>(doc->GetVavezHandler());
    ASSERT_NE(handler, nullptr);
    QAction* setup =
        MenuAction(app->m_pMainWnd, QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("ﾌﾟﾘﾝﾀの設定(&R)..."));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, "Office");
        setup->trigger();
        MessageQueue::ProcessPending();
        EXPECT_EQ(boxes.Count(), 1);
    }
    EXPECT_EQ(handler->GetPrinter().GetName(), CString("Office"));
    PrintDevice::OverridePrinters({}, QString());
}

} // namespace
