// Property sheets in wizard mode: Next and Back along the pages really visited,
// Finish on the last page, and a page that refuses to be left.
#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/SheetCommon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Each template pairs a page ID with one edit ID, 64201 with 201 up to 64203 with 203. A CStepPage
// has to be built with a matching pair, because its data exchange looks the edit up by that
// number.
const char* kPages = R"DLG(
dialog 64201 0 0 200 80 child
  caption "ステップ 1"
  control ltext -1 "名前(&N):" 7 9 40 8
  control edit 201 "" 50 7 120 12 tabstop
end
dialog 64202 0 0 200 80 child
  caption "ステップ 2"
  control ltext -1 "住所(&A):" 7 9 40 8
  control edit 202 "" 50 7 120 12 tabstop
end
dialog 64203 0 0 200 80 child
  caption "ステップ 3"
  control ltext -1 "電話(&T):" 7 9 40 8
  control edit 203 "" 50 7 120 12 tabstop
end
)DLG";

// The sheet keeps the pages visited, so that Back returns along them.
class CPathSheet : public CSheetCommon {
public:
    CPathSheet() : CSheetCommon("登録ウィザード") { SetWizardMode(); }
    // The last entry is the index of the page on show. It shrinks on Back, unlike m_shown, which
    // only grows: going 0, 2 and back to 0 leaves {0} here and {0, 2, 0} there.
    std::vector<int> m_path;
    std::vector<int> m_shown;
};

class CStepPage : public CPropertyPage {
public:
    CStepPage(UINT nID, int nEdit) : CPropertyPage(nID), m_nEdit(nEdit) {}
    CString m_text;
    // 0 moves to the following page, -1 stays, and a template ID such as 64203 goes straight to
    // that page.
    LRESULT m_jump = 0;      // what Next answers
    BOOL m_required = FALSE; // the page is not left while its field is empty

    // Null when the page sits in a sheet of another class, as in the tab test below. OnSetActive
    // then skips the path and the wizard buttons.
    CPathSheet* Sheet() const { return dynamic_cast<CPathSheet*>(GetSheet()); }
    BOOL OnSetActive() override {
        CPathSheet* s = Sheet();
        if (!s) return CPropertyPage::OnSetActive();
        const int index = s->GetPageIndex(this);
        // A page activated again while it is already the last entry is not pushed twice, so one
        // Back is enough to leave it.
        if (s->m_path.empty() || s->m_path.back() != index) s->m_path.push_back(index);
        s->m_shown.push_back(index);
        const bool first = s->m_path.size() == 1, last = index == s->GetPageCount() - 1;
        // Whether Back is offered depends on the length of the path, not on the index. Jumping
        // from page 0 to page 2 gives the path {0, 2}, so page 2 gets Back and Finish; a page that
        // opens the path gets no Back.
        s->SetWizardButtons((first ? 0 : PSWIZB_BACK) | (last ? PSWIZB_FINISH : PSWIZB_NEXT));
        return CPropertyPage::OnSetActive();
    }
    LRESULT OnWizardNext() override { return m_jump; }
    // With the path {0, 2} this drops 2, reads 0, drops that too and answers 64201. OnSetActive
    // then pushes 0 again, finds a path of length 1 and leaves Back out. With fewer than two
    // entries there is nowhere to return to, so the answer is -1.
    LRESULT OnWizardBack() override {
        CPathSheet* s = Sheet();
        if (s->m_path.size() < 2) return -1;
        s->m_path.pop_back();
        const int back = s->m_path.back();
        s->m_path.pop_back(); // OnSetActive puts it back
        return LRESULT(s->GetPage(back)->m_nIDTemplate);
    }
    BOOL OnKillActive() override {
        // The base call comes first because the check below reads m_text, which must already hold
        // what is in the field.
        if (!CPropertyPage::OnKillActive()) return FALSE;
        if (m_required && m_text.IsEmpty()) {
            AfxMessageBox("入力してください。", MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        return TRUE;
    }

protected:
    // The same call serves both directions: pDX decides whether the field is filled from m_text or
    // read into it.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, m_nEdit, m_text); }
    int m_nEdit;
};

class WizardTest : public ::testing::Test {
protected:
    // Runs once, before any fixture of this suite is built. The plain TEST cases further down do
    // not use the fixture and so add the templates themselves.
    static void SetUpTestSuite() { DialogTemplates::Add(QString::fromUtf8(kPages), "WizardTest"); }

    // Declared before the sheet, so they are destroyed after it and the pointers given to AddPage
    // stay valid for the sheet's whole life.
    CStepPage m_p1{64201, 201}, m_p2{64202, 202}, m_p3{64203, 203};
    CPathSheet m_sheet;

    void SetUp() override {
        // The order of these calls fixes the indexes 0, 1 and 2 that the tests compare with.
        m_sheet.AddPage(&m_p1);
        m_sheet.AddPage(&m_p2);
        m_sheet.AddPage(&m_p3);
    }
    QPushButton* Button(UINT id) {
        return qobject_cast<QPushButton*>(m_sheet.GetDlgItem(int(id))->GetWidget());
    }
    void Click(UINT id) {
        QTest::mouseClick(Button(id), Qt::LeftButton);
        // Lets work queued by the click finish before the caller checks the result.
        QApplication::processEvents();
    }
    void Type(CStepPage& page, int id, const char* text) {
        auto* e = qobject_cast<QLineEdit*>(page.GetDlgItem(id)->GetWidget());
        e->setText(QString::fromUtf8(text));
    }
    // Runs the wizard with the steps given, done from inside its modal loop.
    INT_PTR Run(const std::function<void()>& steps) {
        // DoModal blocks, so the steps are queued first and start once its loop handles events.
        // Capturing by reference is sound because Run stays on the stack until that loop ends. A
        // failed ASSERT leaves only this lambda; the watchdog then closes the sheet.
        QTimer::singleShot(0, [&]() {
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_sheet.GetWidget()));
            steps();
        });
        // A step that went wrong must not leave the wizard open.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // -2 is neither ID_WIZFINISH nor IDCANCEL, so a run ended by the watchdog also fails the
        // test's check of the result.
        QObject::connect(&watchdog, &QTimer::timeout, [&]() { m_sheet.EndDialog(-2); });
        watchdog.start(10000);
        return m_sheet.DoModal();
    }
};
} // namespace

TEST_F(WizardTest, NextBackAndFinishWithTheButtonStates) {
    const INT_PTR r = Run([&]() {
        EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
        EXPECT_FALSE(Button(ID_WIZBACK)->isEnabled());
        EXPECT_TRUE(Button(ID_WIZNEXT)->isVisible());
        EXPECT_FALSE(Button(ID_WIZFINISH)->isVisible());
        EXPECT_TRUE(m_p1.GetWidget()->isVisible());
        Type(m_p1, 201, "山田");
        Click(ID_WIZNEXT);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(Button(ID_WIZBACK)->isEnabled());
        EXPECT_FALSE(m_p1.GetWidget()->isVisible());
        Type(m_p2, 202, "東京都");
        // The picture is written only when the variable is set, and no check depends on it.
        if (qEnvironmentVariableIsSet("POSTCARD_PNG_DIR"))
            m_sheet.GetWidget()->grab().save(qEnvironmentVariable("POSTCARD_PNG_DIR") +
                                             "/wizard.png");
        // Enter presses Next from the page's field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
        EXPECT_TRUE(Button(ID_WIZFINISH)->isVisible());
        EXPECT_FALSE(Button(ID_WIZNEXT)->isVisible());
        // The path goes from {0, 1, 2} to {0, 1}, and the next click makes it {0, 1, 2} again.
        // These two moves account for the last 1 and 2 in m_shown.
        Click(ID_WIZBACK);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
        Click(ID_WIZNEXT);
        Type(m_p3, 203, "03-1234-5678");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(r, INT_PTR(ID_WIZFINISH));
    EXPECT_EQ(m_p1.m_text.q(), QString::fromUtf8("山田"));
    EXPECT_EQ(m_p2.m_text.q(), QString::fromUtf8("東京都"));
    EXPECT_EQ(m_p3.m_text.q(), "03-1234-5678"); // the last page's field is kept on Finish
    EXPECT_EQ(m_sheet.m_shown, (std::vector<int>{0, 1, 2, 1, 2}));
    EXPECT_FALSE(m_sheet.m_bCancelled);
}

TEST_F(WizardTest, BackReturnsAlongThePagesVisited) {
    // The answer is a template ID, not an index: 64203 is the page at index 2.
    m_p1.m_jump = 64203; // page 1 leads past page 2
    const INT_PTR r = Run([&]() {
        Click(ID_WIZNEXT);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
        Click(ID_WIZBACK);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
        // The path is {0} again, so page 1 counts as the first page just as it did at the start.
        EXPECT_FALSE(Button(ID_WIZBACK)->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(r, INT_PTR(IDCANCEL));
    EXPECT_EQ(m_sheet.m_shown, (std::vector<int>{0, 2, 0}));
    EXPECT_TRUE(m_sheet.m_bCancelled);
}

TEST_F(WizardTest, APageRefusesToBeLeft) {
    // Declared outside Run so that it is in place when OnKillActive raises its message from inside
    // the modal loop.
    ScriptedMessageBoxes boxes;
    m_p2.m_required = TRUE;
    const INT_PTR r = Run([&]() {
        Click(ID_WIZNEXT);
        Click(ID_WIZNEXT); // the field is empty
        EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
        EXPECT_EQ(boxes.Count(), 1);
        m_p2.m_jump = -1; // the page itself says stay
        // With text in the field OnKillActive would let the page go, so only the -1 from
        // OnWizardNext can hold it now. The box count staying at 1 to the end shows that this
        // refusal is silent.
        Type(m_p2, 202, "大阪府");
        Click(ID_WIZNEXT);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
        m_p2.m_jump = 0;
        Click(ID_WIZNEXT);
        EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
        Click(ID_WIZFINISH);
    });
    EXPECT_EQ(r, INT_PTR(ID_WIZFINISH));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(m_p2.m_text.q(), QString::fromUtf8("大阪府"));
}

TEST_F(WizardTest, DisabledFinishAndFinishText) {
    const INT_PTR r = Run([&]() {
        // Replaces the buttons page 1 chose in OnSetActive. No page is activated afterwards, so
        // nothing sets them back during the test.
        m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        EXPECT_TRUE(Button(ID_WIZFINISH)->isVisible());
        EXPECT_FALSE(Button(ID_WIZFINISH)->isEnabled());
        QTest::keyClick(QApplication::focusWidget(),
                        Qt::Key_Return); // Enter on a disabled Finish: nothing
        EXPECT_TRUE(m_sheet.GetWidget()->isVisible());
        // Setting the text also enables Finish and hides Back, which the next two checks rely on.
        m_sheet.SetFinishText("実行(&X)");
        EXPECT_TRUE(Button(ID_WIZFINISH)->isEnabled());
        EXPECT_FALSE(Button(ID_WIZBACK)->isVisible());
        CString text;
        m_sheet.GetDlgItem(ID_WIZFINISH)->GetWindowText(text);
        EXPECT_EQ(text.q(), QString::fromUtf8("実行(&X)"));
        EXPECT_TRUE(m_sheet.PressButton(PSBTN_FINISH));
    });
    EXPECT_EQ(r, INT_PTR(ID_WIZFINISH));
}

TEST(PropertySheet, TabsSwitchPagesAndOkAppliesEveryShownPage) {
    DialogTemplates::Add(QString::fromUtf8(kPages), "WizardTest");
    // These pages are in a plain CPropertySheet, so Sheet() is null and their OnSetActive goes
    // directly to the base.
    CStepPage p1(64201, 201), p2(64202, 202);
    p2.m_required = TRUE;
    CPropertySheet sheet("設定");
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    ScriptedMessageBoxes boxes;
    QTimer::singleShot(0, [&]() {
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.GetWidget()));
        EXPECT_NE(sheet.GetDlgItem(AFX_IDC_TAB_CONTROL), nullptr);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(sheet.GetTabControl(), nullptr);
        EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_FALSE(sheet.SetActivePage(0)); // page 2 wants its field
        EXPECT_EQ(boxes.Count(), 1);
        qobject_cast<QLineEdit*>(p2.GetDlgItem(202)->GetWidget())->setText("x");
        // Apply stays disabled until a page reports a change, which the test does here by hand.
        p2.SetModified();
        EXPECT_TRUE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        // Enter acts as OK here: DoModal returns IDOK and the "x" typed above has reached m_text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(p2.m_text.q(), "x");
}

namespace {
// A wizard with a side picture as the wizard base makes it: the sheet is widened
// and an owner-drawn static of the maker's is placed at the right.
class CPictureWizard : public CSheetCommon {
public:
    CPictureWizard() : CSheetCommon("ウィザード") { SetWizardMode(); }
    CWnd m_side;
    int m_draws = 0;
    int m_widthBefore = 0;

    BOOL OnInitDialog() override {
        // The base has to run before the window is measured, so that m_widthBefore is the width it
        // leaves.
        const BOOL r = CSheetCommon::OnInitDialog();
        RECT w;
        GetWindowRect(&w);
        m_widthBefore = w.right - w.left;
        // Half of the height less 8. A window 408 high gives 50 * 400 / 100 = 200, and the window
        // grows by 208: the picture plus 4 units of margin on each side.
        const int width = 50 * ((w.bottom - w.top) - 8) / 100;
        MoveWindow(w.left, w.top, w.right - w.left + width + 8, w.bottom - w.top, FALSE);
        RECT c;
        // Read after MoveWindow, so c.right is the new right edge and the picture lands in the
        // added strip.
        GetClientRect(&c);
        c.top += 4;
        c.bottom -= 4;
        c.right -= 4;
        c.left = c.right - width;
        // 0xFFFE must equal the ID in the event map below, or the control's events do not reach
        // OnSidePictureDraw. The properties are set only when the control was created.
        if (m_side.CreateControl("kst.static", nullptr, WS_CHILD | WS_VISIBLE, c, this, 0xFFFE)) {
            m_side.SetProperty(25, VT_I4, 2);
            m_side.SetProperty(16, VT_BSTR, "OwnerDraw");
        }
        return r;
    }

protected:
    void OnSidePictureDraw(LONG_PTR hdc, RECT* pRect, LPCTSTR) {
        // The count lets the test tell that the sheet's handler ran, apart from the colour it
        // finds.
        ++m_draws;
        CDC::FromHandle(reinterpret_cast<HDC>(hdc))->FillSolidRect(pRect, RGB(200, 0, 0));
    }
    DECLARE_EVENTSINK_MAP()
};
// The VTS list has to match the handler's parameters in number, order and type: a handle, a
// pointer and a string.
BEGIN_EVENTSINK_MAP(CPictureWizard, CSheetCommon)
ON_EVENT(CPictureWizard, 0xFFFE, 1, OnSidePictureDraw, VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()
} // namespace

TEST(WizardSidePicture, TheSheetWidensAndItsPictureIsDrawnByTheSheet) {
    DialogTemplates::Add(QString::fromUtf8(kPages), "WizardTest");
    CStepPage p1(64201, 201);
    CPictureWizard sheet;
    sheet.AddPage(&p1);
    QTimer::singleShot(0, [&]() {
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.GetWidget()));
        RECT w;
        sheet.GetWindowRect(&w);
        EXPECT_GT(w.right - w.left, sheet.m_widthBefore);
        const QImage img = sheet.GetWidget()->grab().toImage();
        // At least one, not exactly one, since painting on screen may have called the handler
        // before the grab did.
        EXPECT_GE(sheet.m_draws, 1);
        RECT side;
        sheet.m_side.GetWindowRect(&side);
        // GetWindowRect answers in screen coordinates, while the grabbed image starts at the
        // sheet's own corner.
        sheet.ScreenToClient(&side);
        EXPECT_EQ(img.pixelColor((side.left + side.right) / 2, (side.top + side.bottom) / 2),
                  QColor(200, 0, 0));
        if (qEnvironmentVariableIsSet("POSTCARD_PNG_DIR"))
            sheet.GetWidget()->grab().save(qEnvironmentVariable("POSTCARD_PNG_DIR") +
                                           "/wizard-side.png");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
