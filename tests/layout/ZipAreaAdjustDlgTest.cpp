// The fine adjustment of a layout's postal-code boxes, as a user works it: the
// values shown in millimetres, the detail view, the digit forms, the layout's
// own values and what OK writes into the stroke.
#include "layout/ZipAreaAdjustDlg.h"
#include "layout/ZipBarCode.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "tests/layout/LayoutFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Loads a real layout and keeps a pointer to its addressee code stroke, which the handler owns.
// The tests open the dialog on that stroke, drive its controls by number from inside the modal
// loop, and compare stroke and settings before and after.
class ZipAreaAdjustTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_TRUE(Load("PVFD_001.kit"));
        zip = dynamic_cast<CZipStroke*>(handler->GetAddressStroke(SLOT_ADDRESSEE_ZIP));
        ASSERT_NE(zip, nullptr);
        // The tests take the first box as the code's position, so a layout without boxes would
        // make their expected values meaningless; setup stops here instead.
        ASSERT_TRUE(zip->m_zip.m_bBoxStyle);
        ASSERT_FALSE(zip->m_zip.m_boxes[0].IsRectEmpty());
    }
    // Runs the dialog with the steps inside it; the steps end it.
    static INT_PTR Run(CZipAreaAdjustDlg& dlg, const std::function<void(CWnd&)>& steps) {
        // Queued before DoModal, which blocks; the timer fires once the dialog's own event loop
        // runs, when the dialog is the active modal widget. The steps must end with IDOK or
        // IDCANCEL, otherwise DoModal doesn't return.
        QTimer::singleShot(0, [steps]() {
            CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            steps(*d);
        });
        return dlg.DoModal();
    }
    // The id must exist in the dialog. A control of another class gives null through the cast.
    static KstScrollBarCtrl* Field(CWnd& d, int id) {
        return dynamic_cast<KstScrollBarCtrl*>(d.GetDlgItem(id)->GetWidget());
    }
    static void Click(CWnd& d, int id) {
        qobject_cast<QAbstractButton*>(d.GetDlgItem(id)->GetWidget())->click();
        // Lets events queued by the click run, so the next step sees the updated controls.
        QApplication::processEvents();
    }
    static bool Visible(CWnd& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
    static bool Checked(CWnd& d, int id) {
        return qobject_cast<QAbstractButton*>(d.GetDlgItem(id)->GetWidget())->isChecked();
    }
    static CString Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItem(id)->GetWindowText(s);
        return s;
    }
    // Presses ﾃﾞﾌｫﾙﾄ値 in the dialog of the code stroke and answers the first
    // box width then shown, in millimetres; the dialog is cancelled.
    double WidthAfterDefaults() {
        double w1 = 0;
        CZipAreaAdjustDlg dlg(zip, handler, nullptr);
        // Reads the width without switching to the detail view, since the field holds its value
        // even while hidden. Cancelling leaves the stroke as the test set it, so the helper can be
        // called again on the same state.
        Run(dlg, [&](CWnd& d) {
            Click(d, 12821);
            w1 = Field(d, 13127)->value();
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        return w1;
    }
    CZipStroke* zip = nullptr;
};

TEST_F(ZipAreaAdjustTest, ThePositionAndSizesAreShownAndWrittenInMillimetres) {
    // A copy, because OK changes the stroke's boxes in place.
    const CZipBoxes before = zip->m_zip;
    CZipAreaAdjustDlg dlg(zip, handler, nullptr);
    double x = 0, y = 0, w1 = 0;
    bool sizesHiddenFirst = false, sizesShownInDetail = false;
    CString caption, detailLabel;
    const INT_PTR result = Run(dlg, [&](CWnd& d) {
        d.GetWindowText(caption);
        x = Field(d, 13125)->value();
        y = Field(d, 13126)->value();
        sizesHiddenFirst = !Visible(d, 13127) && !Visible(d, 13137);
        // The button switches from position to sizes, and its label then names the view it leads
        // back to.
        Click(d, 12820);
        sizesShownInDetail = Visible(d, 13127) && Visible(d, 13137);
        detailLabel = Text(d, 12820);
        w1 = Field(d, 13127)->value();
        // Takes a picture of the detail view before any value is changed, only when the variable
        // is set; no check depends on it.
        if (auto* s = getenv("POSTCARD_SHOTS"))
            d.GetWidget()->grab().save(QString(s) + "/zip-area-adjust.png");
        // The fields are in millimetres and the stroke in tenths: 1.5 mm right becomes 15 units,
        // and 0.5 mm narrower becomes 5.
        Field(d, 13125)->setValue(x + 1.5);
        Field(d, 13127)->setValue(w1 - 0.5);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, CString("宛先郵便番号微調整"));
    EXPECT_DOUBLE_EQ(x, before.m_boxes[0].left / 10.0);
    EXPECT_DOUBLE_EQ(y, before.m_boxes[0].top / 10.0);
    EXPECT_DOUBLE_EQ(w1, before.m_w1 / 10.0);
    EXPECT_TRUE(sizesHiddenFirst);
    EXPECT_TRUE(sizesShownInDetail);
    EXPECT_EQ(detailLabel, CString("位置(&S)"));
    // The stroke lays its boxes out anew from the moved bounds and new sizes.
    EXPECT_EQ(zip->m_zip.m_w1, before.m_w1 - 5);
    // OK leaves the boxes empty; they get coordinates only when UpdateFromRecord lays them out, so
    // the moved position can't be checked before that call.
    EXPECT_TRUE(zip->m_zip.m_boxes[0].IsRectEmpty());
    zip->UpdateFromRecord({7, false}, 1000, false);
    EXPECT_EQ(zip->m_zip.m_boxes[0].left, before.m_boxes[0].left + 15);
    EXPECT_EQ(zip->m_zip.m_boxes[0].top, before.m_boxes[0].top);
}

TEST_F(ZipAreaAdjustTest, AnotherDigitFormIsOnlyPreviewedUntilOk) {
    // The digit form is an application setting, not part of the stroke. It's set here so that the
    // dialog opens on seven digits in one row.
    AddressAppServices& a = GetAddressAppServices();
    a.bPrZip7Dst = TRUE;
    a.bPrZipDst2Line = FALSE;
    const CZipBoxes before = zip->m_zip;
    const CRect bounds = zip->GetBounds();
    bool sevenChecked = false;
    {
        // The first dialog lives in its own block and is gone before the second opens on the same
        // stroke.
        CZipAreaAdjustDlg dlg(zip, handler, nullptr);
        Run(dlg, [&](CWnd& d) {
            sevenChecked = Checked(d, 13308);
            Click(d, 13307); // five digits
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    }
    EXPECT_TRUE(sevenChecked);
    EXPECT_TRUE(a.bPrZip7Dst);
    EXPECT_EQ(zip->GetBounds(), bounds);
    // Choosing five digits may change the boxes while the dialog is open, so count, bounds and
    // first box are all compared to show that cancelling put them back.
    EXPECT_EQ(zip->m_zip.m_nBoxCount, before.m_nBoxCount);
    EXPECT_EQ(zip->m_zip.m_boxes[0], before.m_boxes[0]);
    // Two rows chosen and taken: both addressee settings follow.
    CZipAreaAdjustDlg dlg(zip, handler, nullptr);
    Run(dlg, [&](CWnd& d) {
        Click(d, 13309);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(a.bPrZip7Dst);
    EXPECT_TRUE(a.bPrZipDst2Line);
    // The two-row form keeps the seven-digit setting on, yet the stroke's box count is 5.
    EXPECT_EQ(zip->m_zip.m_nBoxCount, 5);
}

TEST_F(ZipAreaAdjustTest, TheLayoutsOwnValuesComeBackAndAMissingFileIsSaid) {
    const CZipBoxes before = zip->m_zip;
    // Changes the stroke in memory only. The layout file still has the old width, which is what
    // the defaults button should bring back.
    zip->m_zip.m_w1 += 8;
    // Collects message boxes, so none waits for a user and the tests can count and read them.
    ScriptedMessageBoxes boxes;
    EXPECT_DOUBLE_EQ(WidthAfterDefaults(), before.m_w1 / 10.0);
    EXPECT_EQ(boxes.Count(), 0);
    handler->SetLayoutFileName("no-such-layout.kit");
    // The first call cancelled, so the stroke is still 8 units wider. With no file to read, the
    // dialog keeps showing that width, 0.8 mm above the layout's.
    const double afterFailure = WidthAfterDefaults();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました"));
    EXPECT_EQ(boxes.Shown()[0].caption, CString("宛先郵便番号微調整"));
    EXPECT_DOUBLE_EQ(afterFailure, (before.m_w1 + 8) / 10.0);
}

TEST_F(ZipAreaAdjustTest, AUsersLayoutTakesItsValuesFromItsOwnFile) {
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    ASSERT_TRUE(QFile::copy(QDir(POSTCARD_LAYOUT_DIR).filePath("PVFD_001.kit"),
                            user.filePath("UVFD_001.kit")));
    GetVavezAppServices().strUserLayoutFolder = CString(user.path());
    // Given without the extension, though the copied file ends in .kit; the dialog has to find it
    // in the user's folder set just above.
    handler->SetLayoutFileName("UVFD_001");
    const CZipBoxes before = zip->m_zip;
    zip->m_zip.m_w1 += 8;
    ScriptedMessageBoxes boxes;
    const double w1 = WidthAfterDefaults();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_DOUBLE_EQ(w1, before.m_w1 / 10.0);
}

TEST_F(ZipAreaAdjustTest, ASendersCodeHasNoTwoRowsAndPlainCodesOnlyMove) {
    auto* sender = dynamic_cast<CZipStroke*>(handler->GetAddressStroke(SLOT_SENDER_ZIP));
    ASSERT_NE(sender, nullptr);
    // Starts as true, so the test fails if the steps never run. The flags detail and defaults
    // below start as true for the same reason.
    bool twoRowsShown = true;
    CString caption;
    {
        CZipAreaAdjustDlg dlg(sender, handler, nullptr);
        Run(dlg, [&](CWnd& d) {
            d.GetWindowText(caption);
            twoRowsShown = Visible(d, 13309);
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    }
    EXPECT_EQ(caption, CString("差出人郵便番号微調整"));
    EXPECT_FALSE(twoRowsShown);
    // Without boxes the position is the stroke's corner; sizes stay out of reach.
    zip->m_zip.m_bBoxStyle = FALSE;
    const CRect bounds = zip->GetBounds();
    bool detail = true, defaults = true;
    double x = 0;
    CZipAreaAdjustDlg dlg(zip, handler, nullptr);
    Run(dlg, [&](CWnd& d) {
        detail = d.GetDlgItem(12820)->IsWindowEnabled();
        defaults = d.GetDlgItem(12821)->IsWindowEnabled();
        x = Field(d, 13125)->value();
        // 2.0 mm down is 20 units on the stroke's top edge. The size must stay the same, since a
        // code without boxes can only be moved.
        Field(d, 13126)->setValue(bounds.top / 10.0 + 2.0);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(detail);
    EXPECT_FALSE(defaults);
    EXPECT_DOUBLE_EQ(x, bounds.left / 10.0);
    EXPECT_EQ(zip->GetBounds().top, bounds.top + 20);
    EXPECT_EQ(zip->GetBounds().Size(), bounds.Size());
}

TEST_F(ZipAreaAdjustTest, EditingTheBarcodeSetsItsSizeAndBarWidth) {
    auto* barcode = dynamic_cast<CZipBarCodeStroke*>(handler->GetAddressStroke(SLOT_BARCODE));
    ASSERT_NE(barcode, nullptr);
    // Fixes a known starting style, so the dialog must open with 9 points and thin bars checked
    // whatever the layout holds.
    barcode->SetBarcodeStyle(9, CZipBarCode::widthThin);
    const CPoint corner = barcode->GetBounds().TopLeft();
    bool nineChecked = false, thinChecked = false;
    // Edit builds its own dialog, so Run can't be used and the timer is set directly. Capturing by
    // reference works because Edit blocks until the steps have finished.
    QTimer::singleShot(0, [&]() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        nineChecked = Checked(*d, 13278);
        thinChecked = Checked(*d, 13353);
        Click(*d, 13282); // 11pt
        Click(*d, 13355); // thick
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(barcode->Edit(nullptr));
    EXPECT_TRUE(nineChecked);
    EXPECT_TRUE(thinChecked);
    EXPECT_EQ(barcode->m_nPoints, 11);
    EXPECT_EQ(barcode->m_nBarWidth, int(CZipBarCode::widthThick));
    const CSize size = barcode->GetBarcodeSize();
    EXPECT_EQ(barcode->GetBounds().TopLeft(), corner);
    // The stroke is the barcode plus 40 units in each direction, 4 mm in all, and it grows from a
    // fixed top left corner.
    EXPECT_EQ(barcode->GetBounds().Size(), CSize(size.cx + 40, size.cy + 40));
}

TEST_F(ZipAreaAdjustTest, EditingTheCodeStrokeOpensTheAdjustmentAndMovesItsBoxes) {
    const CRect box = zip->m_zip.m_boxes[0];
    QTimer::singleShot(0, [&]() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        Field(*d, 13126)->setValue(box.top / 10.0 + 1.0);
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Unlike OK in the dialog alone, Edit also lays the boxes out, so they can be checked without
    // a call to UpdateFromRecord.
    EXPECT_TRUE(zip->Edit(nullptr));
    // Laid out again at once, one millimetre lower.
    EXPECT_EQ(zip->m_zip.m_boxes[0].TopLeft(), CPoint(box.left, box.top + 10));
    EXPECT_EQ(zip->m_zip.m_boxes[0].Size(), box.Size());
}

} // namespace
