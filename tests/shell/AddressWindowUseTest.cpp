// A new user opens a book: its address window comes up beside the card window
// and shows the current card on the standard postcard layout; stepping to the
// next card shows that card.
#include "address/AddressAppServices.h"
#include "address/SettingDialogs.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/LayoutChoiceDlg.h"
#include "layout/SheetPOut.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PropertySheet.h"
#include "shell/ImageFrame.h"
#include "shell/MainFrame.h"
#include "shell/PostcardApp.h"
#include "support/POutInfo.h"
#include "tests/TestSupport.h"
#include "tests/shell/PageCompare.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every test of this program finds the standard layouts of the build, as the
// program finds them beside itself.
const bool kLayoutsOfTheBuild = [] {
    GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
    return true;
}();

// The program with two answers fixed: the colour depth is given as 24 bits whatever the screen,
// and no opening window waits for a user, so start-up runs unattended.
class UserApp : public CPostcardApp {
public:
    int ScreenColorBits() override { return 24; }
    int ShowOpeningWindow(BOOL) override { return 1; }
};

// A missing stroke reads as empty text, so the comparison on it fails with a message instead of
// the test crashing.
CString Lines(const CVavezStroke* s) {
    return s ? s->GetLinesText() : CString();
}

// Ends the program as its main window's close does.
void CloseApp(std::unique_ptr<UserApp>& app) {
    {
        ScriptedMessageBoxes boxes;
        // A question on closing, such as whether to save, is answered with No; otherwise the box
        // would wait for a user and the close would not finish.
        boxes.Answer(IDNO);
        if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
        // WM_CLOSE may already have destroyed the window and cleared the pointer, which is why it
        // is tested again before destroying it here.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
    }
    MessageQueue::ProcessPending();
    // Closing the main window can leave a quit request behind. It is cleared because the tests
    // share one process and the next program would meet it as it starts.
    MessageQueue::ClearQuit();
    app.reset();
}

TEST(AddressWindowUse, OpenedBookShowsCurrentCardOnPostcard) {
    const QString dir = TestSupport::TempDir() + "/addressuse";
    QDir().mkpath(dir + "/data");
    // Settings and data go into this test's own folder, so it neither reads nor changes the
    // user's. Both have to be redirected before the program starts and loads them.
    ProfileStore::UseFile(dir + "/profile.json");
    qputenv("XDG_DATA_HOME", (dir + "/data").toUtf8());
    const QString path = dir + "/friends.kxa";
    {
        CVavezDoc book;
        // The book lives on the stack, so the framework must not delete it when it is closed.
        book.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        // The numbers are the book's item numbers: 25 for the postal code, 26 for the address, 2
        // for the name and 3 for the title after it.
        const std::pair<int, const char*> cards[2][4] = {
            {{25, "100-0013"},
             {26, "東京都千代田区霞が関３丁目２番１号"},
             {2, "山田　太郎"},
             {3, "様"}},
            {{25, "530-0001"},
             {26, "大阪府大阪市北区梅田１－１－３"},
             {2, "佐藤　花子"},
             {3, "様"}}};
        for (const auto& card : cards) {
            const int r = book.InsertEmptyRecord(CKstDBase::recNew);
            for (const auto& [item, text] : card)
                book.SetItemText(text, item, r, FALSE);
            book.SetItemData(1, 19, r, FALSE);
        }
        ASSERT_TRUE(book.OnSaveDocument(CString(path)));
    }
    // Collects message boxes from here on, so that one during start-up cannot block the test;
    // their texts are reported as failures below.
    ScriptedMessageBoxes shown;
    auto app = std::make_unique<UserApp>();
    // The path takes the place of a command line argument, which is how the program learns which
    // book to open.
    app->m_arguments = {path};
    app->InitApplication();
    ASSERT_TRUE(app->InitInstance());
    MessageQueue::ProcessPending();
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    for (const auto& box : shown.Shown())
        ADD_FAILURE() << "message: " << box.text.q().toStdString();

    CVavezHandler* handler = nullptr;
    main->SendMessageToDescendants(WM_VAVEZ_QUERY_HANDLER, 0, LPARAM(&handler), TRUE, TRUE);
    ASSERT_NE(handler, nullptr) << "no address window";
    CVavezDoc* book = handler->GetAddressBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPathName(), CString(path));
    EXPECT_EQ(handler->GetLayoutName(), CString("通常はがき 縦書き"));
    EXPECT_TRUE(Lines(handler->GetAddressStroke(SLOT_ADDRESSEE_NAME)).q().startsWith("山田"));
    // The digits in the postal-code font (full-width in a Shift-JIS face).
    const QString code = Lines(handler->GetAddressStroke(SLOT_ADDRESSEE_ZIP)).q();
    EXPECT_TRUE(code == "1000013" || code == "１００００１３") << code.toStdString();

    CWnd* frame = handler->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_TRUE(caption.q().startsWith("通常はがき 縦書き")) << caption.q().toStdString();
    if (const char* shots = getenv("POSTCARD_SHOTS")) {
        main->MDIActivate(frame);
        MessageQueue::ProcessPending();
        main->GetOuterWidget()->grab().toImage().save(QDir(shots).filePath("address-window.png"));
    }

    // The next card: the address window follows.
    book->MoveToCard(CKstDBase::recNext, TRUE);
    MessageQueue::ProcessPending();
    EXPECT_TRUE(Lines(handler->GetAddressStroke(SLOT_ADDRESSEE_NAME)).q().startsWith("佐藤"));

    // The address window's own command steps back to the first card.
    frame->SendMessage(WM_COMMAND, ID_VAVEZ_PREV_CARD, 0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(book->FixRecordNo(CKstDBase::recCurrent), 0);
    EXPECT_TRUE(Lines(handler->GetAddressStroke(SLOT_ADDRESSEE_NAME)).q().startsWith("山田"));

    // The window's menus offer the address commands.
    auto* image = dynamic_cast<CImageFrame*>(frame);
    ASSERT_NE(image, nullptr);
    CMenu* menu = CMenu::FromHandle(image->m_hMenuShared);
    ASSERT_NE(menu, nullptr);
    // GetMenuString returns the length of the text it copied, so 0 means that the menu has no such
    // command or no text for it.
    for (UINT id :
         std::initializer_list<UINT>{ID_VAVEZ_NEXT_CARD, ID_VAVEZ_PREV_CARD, ID_VAVEZ_SENDER_PRINT,
                                     ID_VAVEZ_BARCODE, UINT(ID_FILE_PRINT)}) {
        CString text;
        EXPECT_GT(menu->GetMenuString(id, text, MF_BYCOMMAND), 0) << id;
    }
    // A command the handler does not take goes on to the frame's routing.
    EXPECT_FALSE(handler->OnCommand(ID_FILE_NEW, 0, nullptr, nullptr));

    // The book's customer-barcode command switches the window's barcode and
    // keeps the choice; the menu item follows the window.
    ASSERT_EQ(handler->GetSlotState(SLOT_BARCODE), 1);
    // Catches the check mark that the update handler would put on a menu item. It starts at -1, so
    // an update that sets nothing is told apart from one that sets 0 or 1.
    struct Item : CCmdUI {
        int check = -1;
        void SetCheck(int n) override { check = n; }
    };
    auto barcodeChecked = [&] {
        Item ui;
        ui.m_nID = ID_VAVEZ_BARCODE;
        book->OnCmdMsg(ID_VAVEZ_BARCODE, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.check;
    };
    EXPECT_EQ(barcodeChecked(), 1);
    book->OnCmdMsg(ID_VAVEZ_BARCODE, CN_COMMAND, nullptr, nullptr);
    // State 2 is a hidden barcode and 1 a shown one. The stored choice and the menu's check mark
    // have to follow each switch, and the second command brings all three back.
    EXPECT_EQ(handler->GetSlotState(SLOT_BARCODE), 2);
    EXPECT_FALSE(LoadShowCustomerBarcode());
    EXPECT_EQ(barcodeChecked(), 0);
    book->OnCmdMsg(ID_VAVEZ_BARCODE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(handler->GetSlotState(SLOT_BARCODE), 1);
    EXPECT_TRUE(LoadShowCustomerBarcode());
    // Sender printing is one setting for the book and its window.
    const BOOL sender = GetAddressAppServices().bSenderValid;
    book->OnCmdMsg(ID_VAVEZ_SENDER_PRINT, CN_COMMAND, nullptr, nullptr);
    // The setting is held in two places, the address services and the layout services. One command
    // must change both, or the book and its window would disagree on printing the sender.
    EXPECT_EQ(GetAddressAppServices().bSenderValid, !sender);
    EXPECT_EQ(GetVavezAppServices().bSenderPrinted, !sender);
    book->OnCmdMsg(ID_VAVEZ_SENDER_PRINT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(GetAddressAppServices().bSenderValid, sender);

    // Closing the window keeps its layout as the current one.
    frame->SendMessage(WM_CLOSE);
    MessageQueue::ProcessPending();
    EXPECT_EQ(GetCurrentLayoutPath(TRUE), GetLayoutFolder(TRUE) + "AtimgCur.kit");
    EXPECT_TRUE(QFileInfo::exists(GetLayoutFolder(TRUE).q() + "AtimgCur.kit"))
        << GetLayoutFolder(TRUE).q().toStdString();
    CloseApp(app);
}

} // namespace

namespace {

QString CardName(int i) {
    static const QString first = "赤青黄緑紫", second = "井沢坂谷浦";
    // Builds names that differ in both characters for i from 0 to 4. The second index steps by 3,
    // which shares no factor with 5, so it takes the values 0, 3, 1, 4, 2 without a repeat: card 0
    // is 赤井太郎, card 1 is 青谷太郎.
    return QString(first[i % 5]) + second[(i * 3) % 5] + "太郎";
}

TEST(AddressWindowUse, PrintsFiveCardsFromTheMenuAndPreviewsTheSamePages) {
    // The printed PDF has to be turned into images for the page comparison, so without this tool
    // the test is skipped, not failed.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "no pdftoppm";
    const QString dir = TestSupport::TempDir() + "/addressprint";
    QDir().mkpath(dir + "/data");
    ProfileStore::UseFile(dir + "/profile.json");
    qputenv("XDG_DATA_HOME", (dir + "/data").toUtf8());
    const QString path = dir + "/five.kxa";
    {
        CVavezDoc book;
        book.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        for (int i = 0; i < 5; ++i) {
            const int r = book.InsertEmptyRecord(CKstDBase::recNew);
            book.SetItemText("100-0013", 25, r, FALSE);
            book.SetItemText("東京都千代田区霞が関３丁目２番１号", 26, r, FALSE);
            // Only the name differs from card to card; code, address and title are the same. The
            // page comparison at the end rests on that difference.
            book.SetItemText(CString(CardName(i)), 2, r, FALSE);
            book.SetItemText("様", 3, r, FALSE);
            book.SetItemData(1, 19, r, FALSE);
        }
        ASSERT_TRUE(book.OnSaveDocument(CString(path)));
    }
    auto app = std::make_unique<UserApp>();
    app->m_arguments = {path};
    app->InitApplication();
    ASSERT_TRUE(app->InitInstance());
    MessageQueue::ProcessPending();
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    CVavezHandler* handler = nullptr;
    main->SendMessageToDescendants(WM_VAVEZ_QUERY_HANDLER, 0, LPARAM(&handler), TRUE, TRUE);
    ASSERT_NE(handler, nullptr);
    CWnd* frame = handler->GetParentFrame();
    main->MDIActivate(frame);
    MessageQueue::ProcessPending();
    const char* shots = getenv("POSTCARD_SHOTS");

    // The horizontal postcard chosen from the layout menu.
    QTimer::singleShot(0, [&]() {
        auto* dlg =
            dynamic_cast<CLayoutChoiceDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        ASSERT_NE(dlg, nullptr);
        qobject_cast<QAbstractButton*>(
            dlg->GetDlgItem(CLayoutChoiceDlg::IDC_HORIZONTAL)->GetWidget())
            ->click();
        dlg->SelectFile("PHFD_001.kit");
        if (shots) dlg->GetWidget()->grab().save(QDir(shots).filePath("layout-choice.png"));
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    frame->SendMessage(WM_COMMAND, ID_VAVEZ_CHOOSE_LAYOUT, 0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(handler->GetLayoutName(), CString("通常はがき 横書き"));
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_TRUE(caption.q().startsWith("通常はがき 横書き")) << caption.q().toStdString();

    // The sheet as the user sees it, page by page, then cancelled: nothing printed.
    int pagesSeen = 0;
    // Deals with one page of the sheet per call and queues itself again after Next, so each page
    // is drawn before it is handled. On the last page it cancels, which lets the print command
    // return.
    std::function<void()> step = [&]() {
        auto* sheet =
            dynamic_cast<CPropertySheet*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (!sheet) return;
        ++pagesSeen;
        if (shots)
            sheet->GetWidget()->grab().save(
                QDir(shots).filePath(QString("print-sheet-%1.png").arg(pagesSeen)));
        // With three pages, indexes 0 and 1 lead to Next, and index 2 to Cancel.
        if (sheet->GetActiveIndex() + 1 < sheet->GetPageCount()) {
            sheet->PressButton(PSBTN_NEXT);
            QTimer::singleShot(0, step);
        } else {
            sheet->PressButton(PSBTN_CANCEL);
        }
    };
    QTimer::singleShot(0, step);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    MessageQueue::ProcessPending();
    EXPECT_EQ(pagesSeen, 3); // range, marks, printer

    // Printed from the menu to a PDF.
    const QString pdf = dir + "/five.pdf";
    // The responder answers in place of the sheet: it sets the output file and the range, then
    // reports the sheet as finished, so printing goes ahead without a dialog.
    CSheetPOut::SetResponder([&](CSheetPOut& sheet) -> INT_PTR {
        sheet.m_pInfo->SetOutputFile(CString(pdf));
        sheet.m_pInfo->SetPrintRange(CPOutInfo::rangeAll);
        return CSheetPOut::resultFinish;
    });
    bool progressShown = false;
    // The printing window exists only while the command below is at work, so the look for it is
    // queued beforehand and happens when the printing lets events through.
    QTimer::singleShot(0, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && dynamic_cast<CPrintingDlg*>(CWnd::FromWidget(w))) {
                progressShown = true;
                if (shots) w->grab().save(QDir(shots).filePath("printing.png"));
            }
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    MessageQueue::ProcessPending();
    // The responder refers to locals of this test, so it is taken away as soon as the printing is
    // done.
    CSheetPOut::SetResponder(nullptr);
    EXPECT_TRUE(progressShown);
    QProcess info;
    info.start("pdfinfo", {pdf});
    // Waits up to 30 seconds for pdfinfo to end, as its output is complete only then.
    info.waitForFinished(30000);
    // One page per card gives five. The word boundary after the 5 keeps a count such as 50 from
    // matching.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+5\\b")));

    // The preview shows the pages of the PDF, on a screen large enough to show a
    // card's small print at a size that can be compared.
    main->GetOuterWidget()->resize(1280, 1024);
    frame->ShowWindow(SW_MAXIMIZE);
    MessageQueue::ProcessPending();
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    MessageQueue::ProcessPending();
    // The preview takes the place of the frame's normal view while it is open, so it is found as
    // the active view.
    auto* preview = dynamic_cast<CPreviewView*>(dynamic_cast<CFrameWnd*>(frame)->GetActiveView());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->m_pPreviewInfo, nullptr);
    EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 5u);
    if (shots) main->GetOuterWidget()->grab().save(QDir(shots).filePath("print-preview.png"));
    for (UINT page = 1; page <= 5; ++page) {
        const QImage shown = preview->RenderPage(page);
        const double same = Difference(shown, PdfPage(pdf, int(page), shown.size()));
        // The page to compare against is the next one, and page 5 wraps round to page 1.
        const double other = Difference(shown, PdfPage(pdf, int(page % 5 + 1), shown.size()));
        EXPECT_LT(same, 0.03) << "page " << page << " against another page " << other;
        // The pages differ only in a name, so a wrong page could also stay below the 0.03 limit.
        // Being closer to its own page than to its neighbour is what shows that the order is
        // right.
        EXPECT_LT(same, other) << "page " << page;
    }
    // The preview is closed first, so that the frame is back to its normal view when the program
    // is shut down.
    preview->OnPreviewClose();
    MessageQueue::ProcessPending();
    CloseApp(app);
}

} // namespace
