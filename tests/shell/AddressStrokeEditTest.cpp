// The address window's strokes edited as a user does: a double click on a
// stroke of the layout opens its own dialog; OK changes the layout and marks
// it changed, Cancel leaves it as it was.
#include "address/SettingDialogs.h"
#include "design/ZorareView.h"
#include "draw/TemplateKindDlg.h"
#include "draw/TemplateStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/AreaFontDlg.h"
#include "layout/AtnFreeStroke.h"
#include "layout/FreeItemDlg.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezItemLayout.h"
#include "layout/VavezStroke.h"
#include "layout/ZipAreaAdjustDlg.h"
#include "layout/ZipBarCode.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/View.h"
#include "shell/MainFrame.h"
#include "support/ColorPaletteHost.h"
#include "tests/shell/AppTestSupport.h"

#include <QAbstractButton>
#include <QMenu>

namespace {

// The initialiser of this constant does the work: it sets the layout folder before a test of this
// file can start the program. The value itself is not read.
const bool kLayoutsOfTheBuild = [] {
    GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
    return true;
}();

// The client point of the design view where a design point shows.
CPoint ClientPoint(CView* view, CPoint at) {
    // A view of another class has no design coordinates to convert, so the point is handed back
    // unchanged.
    auto* design = dynamic_cast<CZorareView*>(view);
    if (!design) return at;
    // DocToClient converts rectangles, so the point travels as one of zero size and is read back
    // from its left top corner.
    RECT rc{at.x, at.y, at.x, at.y};
    design->DocToClient(rc);
    return CPoint(rc.left, rc.top);
}

// Starts the program on a one-card book and finds the address window's handler, its drawing
// document and that document's first view, which the tests then work on. The three pointers are
// borrowed from the running program, not owned here.
class AddressStrokeEditTest : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        const QString book = Path("friends.kxa");
        WriteBook(book, "山田　太郎");
        ASSERT_TRUE(Start({book}));
        MessageQueue::ProcessPending();
        // The message carries the address of the handler pointer, and the address window fills it
        // in. If no window answers, the pointer stays null and the next check stops the set-up.
        app->m_pMainWnd->SendMessageToDescendants(WM_VAVEZ_QUERY_HANDLER, 0, LPARAM(&handler), TRUE,
                                                  TRUE);
        ASSERT_NE(handler, nullptr) << "no address window";
        design = handler->GetOwner();
        ASSERT_NE(design, nullptr);
        POSITION pos = design->GetFirstViewPosition();
        view = design->GetNextView(pos);
        ASSERT_NE(view, nullptr);
        // Opening the window may have marked the document changed. The flag is cleared so that
        // IsModified later tells only what the test's own steps did.
        design->SetModifiedFlag(FALSE);
    }

    // Double clicks the middle of a stroke in the window; the dialog that comes
    // up is handed to the steps (its picture kept as png), which end it.
    // Answers whether a dialog came up.
    bool DoubleClick(CStroke* stroke, const QString& png, std::function<void(CDialog*)> steps) {
        RECT rc{};
        stroke->GetBoundRect(&rc);
        const CPoint at((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        bool shown = false;
        // A modal dialog keeps SendMessage below from returning, so the steps cannot simply follow
        // it. A timer set going beforehand ticks inside the dialog's own event loop and finds the
        // dialog there.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, png, steps, &shown] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dlg = dynamic_cast<CDialog*>(modal ? CWnd::FromWidget(modal) : nullptr);
            // Until a CDialog is the active modal widget there is nothing to hand over, and the
            // next tick, 10 ms later, looks again.
            if (!dlg) return;
            // Stopped before the steps run: they process events themselves, through Click for
            // instance, and a further tick would hand them the same dialog a second time.
            timer->stop();
            // The timer is the sender of the signal being handled, so its deletion has to wait
            // until control is back in the event loop.
            timer->deleteLater();
            shown = true;
            if (const char* out = getenv("POSTCARD_SHOTS"))
                modal->grab().save(QDir(out).filePath(png));
            steps(dlg);
        });
        timer->start();
        const CPoint client = ClientPoint(view, at);
        view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(client.x, client.y));
        MessageQueue::ProcessPending();
        // No dialog came up, so the timer is still running. It has to stop here because its lambda
        // writes to the local variable shown, which ends with this call.
        if (!shown) {
            timer->stop();
            timer->deleteLater();
        }
        return shown;
    }
    static void Click(CDialog* d, int id) {
        // Clicking the Qt button itself changes its state and sends its notifications as a user's
        // click does; the events are then processed so that the dialog has reacted before the
        // steps go on.
        qobject_cast<QAbstractButton*>(d->GetDlgItem(id)->GetWidget())->click();
        QApplication::processEvents();
    }

    CVavezHandler* handler = nullptr;
    CZaveveDoc* design = nullptr;
    CView* view = nullptr;
};

TEST_F(AddressStrokeEditTest, ThePostalCodeBoxesAreAdjustedFromTheirStroke) {
    auto* zip = dynamic_cast<CZipStroke*>(handler->GetAddressStroke(SLOT_ADDRESSEE_ZIP));
    ASSERT_NE(zip, nullptr);
    const CRect before = zip->GetBounds();
    // Cancel changes nothing.
    ASSERT_TRUE(DoubleClick(zip, "address-zip-adjust.png", [](CDialog* d) {
        EXPECT_NE(dynamic_cast<CZipAreaAdjustDlg*>(d), nullptr);
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(zip->GetBounds(), before);
    EXPECT_FALSE(design->IsModified());
    // The boxes 2 millimetres to the right.
    ASSERT_TRUE(DoubleClick(zip, "address-zip-adjust-moved.png", [](CDialog* d) {
        auto* x = dynamic_cast<KstScrollBarCtrl*>(d->GetDlgItem(13125)->GetWidget());
        ASSERT_NE(x, nullptr);
        // The scroll control counts in millimetres and the design in tenths of them, so adding 2.0
        // here must move the left edge by 20 units.
        x->setValue(x->value() + 2.0);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(zip->GetBounds().left, before.left + 20);
    EXPECT_TRUE(design->IsModified());
}

TEST_F(AddressStrokeEditTest, TheCustomerBarcodeTakesItsSizeAndThicknessFromItsStroke) {
    auto* bar = dynamic_cast<CZipBarCodeStroke*>(handler->GetAddressStroke(SLOT_BARCODE));
    ASSERT_NE(bar, nullptr);
    // A hidden barcode cannot be double clicked, so it is shown first if the window came up
    // without it.
    if (!bar->IsShown()) handler->ShowSlot(SLOT_BARCODE, TRUE);
    ASSERT_TRUE(bar->IsShown());
    const int points = bar->m_nPoints, width = bar->m_nBarWidth;
    ASSERT_TRUE(DoubleClick(bar, "address-barcode.png", [](CDialog* d) {
        EXPECT_NE(dynamic_cast<CCustomerBarcodeDlg*>(d), nullptr);
        // A choice is changed before Cancel, so the checks below prove that the dialog drops an
        // edit, not merely that an untouched dialog does nothing.
        Click(d, 13353); // thin bars
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(bar->m_nPoints, points);
    EXPECT_EQ(bar->m_nBarWidth, width);
    EXPECT_FALSE(design->IsModified());
    ASSERT_TRUE(DoubleClick(bar, "address-barcode-thin.png", [](CDialog* d) {
        Click(d, 13353);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(bar->m_nBarWidth, int(CZipBarCode::widthThin));
    EXPECT_TRUE(design->IsModified());
}

TEST_F(AddressStrokeEditTest, TheAddressBlockTakesItsAreaFontFromItsStroke) {
    CVavezStroke* name = handler->GetAddressStroke(SLOT_ADDRESSEE_NAME);
    ASSERT_NE(name, nullptr);
    const CAtnFont before = name->m_font;
    CString title, style;
    bool faceOffWithAddressFont = false, faceOnWithOwnFont = false;
    // The address font's style is shown beside it.
    CAtnFont& address = GetVavezAppServices().addressFont;
    // The address font belongs to the whole application, not to this window. A copy is kept so
    // that it can be put back once the dialog has closed.
    const CAtnFont kept = address;
    // A weight of 700 without italics is what the dialog must show as ﾎﾞｰﾙﾄﾞ in its style field.
    address.m_lf.lfWeight = 700;
    address.m_lf.lfItalic = 0;
    ASSERT_TRUE(DoubleClick(name, "address-area-font.png", [&](CDialog* d) {
        EXPECT_NE(dynamic_cast<CAreaFontDlg*>(d), nullptr);
        // The controls exist only while the dialog is open, so their texts and states are copied
        // into locals here and compared after it has closed.
        d->GetWindowText(title);
        d->GetDlgItemText(CAreaFontDlg::IDC_ADDRESS_STYLE, style);
        // With the address font as the source, face and bold are not the block's to choose and
        // must be disabled; choosing the own font has to enable both again.
        Click(d, CAreaFontDlg::IDC_SOURCE_ADDRESS);
        faceOffWithAddressFont = !d->GetDlgItem(CAreaFontDlg::IDC_FACE)->IsWindowEnabled() &&
                                 !d->GetDlgItem(CAreaFontDlg::IDC_BOLD)->IsWindowEnabled();
        Click(d, CAreaFontDlg::IDC_SOURCE_OWN);
        faceOnWithOwnFont = d->GetDlgItem(CAreaFontDlg::IDC_FACE)->IsWindowEnabled() &&
                            d->GetDlgItem(CAreaFontDlg::IDC_BOLD)->IsWindowEnabled();
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    address = kept;
    EXPECT_EQ(title, CString("宛先氏名エリアフォント"));
    EXPECT_EQ(style, CString("ﾎﾞｰﾙﾄﾞ"));
    EXPECT_TRUE(faceOffWithAddressFont);
    EXPECT_TRUE(faceOnWithOwnFont);
    EXPECT_TRUE(name->m_font == before);
    EXPECT_FALSE(design->IsModified());
    // The block's own font, bold and larger.
    ASSERT_TRUE(DoubleClick(name, "address-area-font-own.png", [](CDialog* d) {
        Click(d, CAreaFontDlg::IDC_SOURCE_OWN);
        d->CheckDlgButton(CAreaFontDlg::IDC_BOLD, 1);
        // Checks the larger size and clears the other radio buttons of the range, which runs from
        // IDC_SMALLER to IDC_LARGER.
        d->CheckRadioButton(CAreaFontDlg::IDC_SMALLER, CAreaFontDlg::IDC_LARGER,
                            CAreaFontDlg::IDC_LARGER);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(name->m_font.GetSourceMode(), int(CAtnFont::sourceOwnFont));
    EXPECT_EQ(name->m_font.GetLogFont().lfWeight, 700);
    EXPECT_EQ(name->m_font.GetSizeMode(), int(CAtnFont::sizeLarger));
    EXPECT_TRUE(design->IsModified());
    // The block writes with it.
    CAtnFont used;
    // m_font holds the block's settings, while GetItemFont gives the font that results from them.
    // Checking both shows that the bold choice reaches the text and is not just stored.
    name->GetItemFont(used);
    EXPECT_EQ(used.GetLogFont().lfWeight, 700);
}

TEST_F(AddressStrokeEditTest, AFreeItemTakesItsSettingsFromItsStroke) {
    // The addressee's address laid out freely: its first item shown.
    ASSERT_TRUE(handler->ShowSlot(SLOT_ADDRESSEE_ADDRESS, FALSE));
    int item = -1;
    // Looks through the 47 items for the first one that belongs to the addressee's address and has
    // a state other than 0. If none does, item stays -1 and the check after the loop ends the
    // test.
    for (int i = 0; i < 47 && item < 0; ++i)
        if (CVavezItemLayout::ItemToSlotKind(i) == SLOT_ADDRESSEE_ADDRESS &&
            handler->GetFreeItemState(i) != 0)
            item = i;
    ASSERT_GE(item, 0);
    handler->ShowFreeItem(item, TRUE);
    CAtnFreeStroke* free = handler->GetFreeItem(item);
    ASSERT_TRUE(free && free->IsShown());
    // Switching to the free layout above was preparation, so its changes are wiped from the flag
    // before the dialog is tried.
    design->SetModifiedFlag(FALSE);
    const CAtnFont before = free->m_font;
    CString name;
    ASSERT_TRUE(DoubleClick(free, "address-free-item.png", [&name](CDialog* d) {
        EXPECT_NE(dynamic_cast<CFreeItemDlg*>(d), nullptr);
        d->GetDlgItemText(CFreeItemDlg::IDC_NAME, name);
        EXPECT_TRUE(d->IsDlgButtonChecked(CFreeItemDlg::IDC_SHOWN));
        // The size is typed only while the size is not fitted to the frame.
        EXPECT_FALSE(d->GetDlgItem(CFreeItemDlg::IDC_SIZE)->IsWindowEnabled());
        // The box starts out ticked, so this click unticks it, and the size field must become
        // usable at once, without OK.
        Click(d, CFreeItemDlg::IDC_AUTO_SIZE);
        EXPECT_TRUE(d->GetDlgItem(CFreeItemDlg::IDC_SIZE)->IsWindowEnabled());
        EXPECT_FALSE(d->GetDlgItem(CFreeItemDlg::IDC_DATA_CONVERSION)->IsWindowVisible());
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    CString itemName;
    GetVavezItemName(item, itemName);
    EXPECT_EQ(name, itemName);
    EXPECT_TRUE(free->m_font == before);
    EXPECT_FALSE(design->IsModified());

    // Bold, a size of its own, centred, red from the colour palette.
    ASSERT_TRUE(DoubleClick(free, "address-free-item-own.png", [](CDialog* d) {
        Click(d, CFreeItemDlg::IDC_BOLD);
        // The first dialog was cancelled, so the size is fitted to the frame again here and has to
        // be released once more before a number can be set.
        Click(d, CFreeItemDlg::IDC_AUTO_SIZE);
        auto* size =
            dynamic_cast<KstScrollBarCtrl*>(d->GetDlgItem(CFreeItemDlg::IDC_SIZE)->GetWidget());
        ASSERT_NE(size, nullptr);
        size->setValue(50);
        Click(d, CFreeItemDlg::IDC_ALIGN_CENTRE);
        Click(d, CFreeItemDlg::IDC_TEXT_COLOR);
        // The palette reports a picked colour to the dialog by this message. The test sends it in
        // the palette's place, after the text colour button has been pressed.
        d->SendMessage(WM_PALETTE_COLOR, 0, LPARAM(RGB(255, 0, 0)));
        d->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(free->m_font.GetLogFont().lfWeight, 700);
    EXPECT_EQ(free->m_font.GetLogFont().lfHeight, 50);
    // A width of 0 lets the system derive the character width from the height, so the letters keep
    // their natural proportions at the new size.
    EXPECT_EQ(free->m_font.GetLogFont().lfWidth, 0);
    EXPECT_TRUE(free->m_font.IsFixedSize());
    EXPECT_EQ(free->m_font.GetAlignment(), 1);
    EXPECT_EQ(free->m_font.GetExtraValue(CAtnFont::extraColor), DWORD(RGB(255, 0, 0)));
    EXPECT_TRUE(design->IsModified());

    // Not shown any more: the item is hidden.
    ASSERT_TRUE(DoubleClick(free, "address-free-item-hidden.png", [](CDialog* d) {
        Click(d, CFreeItemDlg::IDC_SHOWN);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    // A hidden item has state 2, which differs from the 0 that the search above passed over: the
    // item is still there and can be shown again.
    EXPECT_EQ(handler->GetFreeItemState(item), 2);
    EXPECT_FALSE(free->IsShown());
}

// A right click at a page point of the window; the menu that opens is handed
// to the steps, which close it or choose from it. Answers whether one opened.
bool RightClick(CView* view, CPoint page, std::function<void(QMenu*)> steps) {
    CPoint screen = ClientPoint(view, page);
    // WM_CONTEXTMENU carries screen coordinates, unlike the double click message, which takes
    // client ones, so the point needs this second conversion.
    view->ClientToScreen(&screen);
    bool opened = false;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, &opened] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopped before the steps, since a chosen command can open a dialog whose event loop
        // would let the timer tick again on the same menu.
        timer->stop();
        opened = true;
        steps(menu);
    });
    timer->start();
    view->SendMessage(WM_CONTEXTMENU, WPARAM(view->GetSafeHwnd()), MAKELPARAM(screen.x, screen.y));
    MessageQueue::ProcessPending();
    // Outside the timer's own slot a direct delete is allowed, and it ends the lambda's reference
    // to opened before this function returns.
    delete timer;
    return opened;
}

TEST_F(AddressStrokeEditTest, ARightClickOffersTheItemsOfTheStrokeUnderIt) {
    // The layout's own blocks have no items of their own and cannot be cut or
    // copied: the menu holds the view's other edit commands.
    CVavezStroke* name = handler->GetAddressStroke(SLOT_ADDRESSEE_NAME);
    ASSERT_NE(name, nullptr);
    const CRect rc = name->GetBounds();
    QStringList onBlock;
    EXPECT_TRUE(RightClick(view, rc.CenterPoint(), [&onBlock](QMenu* m) {
        for (QAction* a : m->actions())
            onBlock << a->text();
        m->close();
    }));
    EXPECT_FALSE(onBlock.filter(QStringLiteral("貼り付け")).isEmpty());
    EXPECT_TRUE(onBlock.filter(QStringLiteral("切り取り")).isEmpty());
    EXPECT_TRUE(onBlock.filter(QStringLiteral("編集")).isEmpty());

    // A place of the window's own drawing offers its editing, which opens its
    // dialog. The click has brought the window to the front.
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    main->MDIActivate(handler->GetParentFrame());
    MessageQueue::ProcessPending();
    auto* place = new CTemplateStroke(design);
    const RECT at{20, 20, 300, 300};
    place->SetRect(&at);
    design->AddStroke(place);
    // The point lies inside the new stroke, which spans 20 to 300 both ways. It must also miss the
    // layout's strokes, or the menu would be for one of those instead.
    ASSERT_EQ(handler->HitTestLayoutStroke(CPoint(150, 150)), nullptr);
    QStringList items;
    bool asked = false;
    // Arranged before the menu opens, because the dialog comes up while the menu's command is
    // still being carried out. It records the kind of dialog and cancels it.
    ClickInNextDialog(IDCANCEL, QString(), [&asked](CDialog* d) {
        asked = dynamic_cast<CTemplateKindDlg*>(d) != nullptr;
    });
    EXPECT_TRUE(RightClick(view, CPoint(150, 150), [&items](QMenu* m) {
        QAction* edit = nullptr;
        for (QAction* a : m->actions()) {
            items << a->text();
            if (a->text().startsWith(QStringLiteral("編集"))) edit = a;
        }
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isEnabled());
        edit->trigger();
        m->close();
    }));
    // Lets a command still waiting in the queue run, so that asked is final when it is checked.
    MessageQueue::ProcessPending();
    EXPECT_FALSE(items.isEmpty());
    EXPECT_TRUE(asked) << items.join(u'|').toStdString();
}

TEST_F(AddressStrokeEditTest, ADoubleClickBesideTheStrokesOpensNothing) {
    // The top left corner of the paper holds no address stroke.
    bool opened = false;
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The timer keeps ticking and ends a dialog that should not be there. A wrong dialog thus
    // makes the test fail instead of blocking it for good.
    QObject::connect(timer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            if (auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(modal))) d->EndDialog(IDCANCEL);
        }
    });
    timer->start();
    const CPoint corner = ClientPoint(view, CPoint(2, 2));
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(corner.x, corner.y));
    MessageQueue::ProcessPending();
    delete timer;
    EXPECT_FALSE(opened);
    EXPECT_FALSE(design->IsModified());
}

} // namespace
