// A dialog from a template with the maker's tab, two edits, a combo box with
// history, a numeric field and OK / Cancel.
#include "platform/ui/Dialog.h"
#include "platform/gdi/DC.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
constexpr UINT kTemplate = 64100;
constexpr int kTab = 100, kName = 101, kCity = 102, kKind = 103, kCount = 104;

const char* kDialog = R"DLG(
dialog 64100 0 0 220 130
  caption "差出人データの編集"
  font 9 "ＭＳ Ｐゴシック"
  control kst.tab 100 "" 4 4 212 100 tabstop
  control ltext -1 "氏名(&N):" 12 26 40 8
  control kst.edit 101 "" 56 24 150 12 tabstop group
  control ltext -1 "住所１(&A):" 12 42 40 8
  control kst.edit 102 "" 56 40 150 12 tabstop
  control ltext -1 "敬称(&K):" 12 58 40 8
  control kst.combo 103 "" 56 56 80 60 tabstop
  control ltext -1 "連名の数(&R):" 12 76 44 8
  control kst.number 104 "" 56 74 40 12 tabstop 4=0 5=99 6="人"
  control defpushbutton 1 "OK" 110 110 50 14 tabstop group
  control pushbutton 2 "ｷｬﾝｾﾙ" 166 110 50 14 tabstop
end
)DLG";

class CSenderTestDlg : public CDialog {
public:
    CSenderTestDlg() : CDialog(kTemplate) {}

    CString m_name = "山田 太郎";
    CString m_city = "東京都千代田区";
    CString m_kind = "様";
    int m_count = 2;
    std::vector<int> m_leftFields;
    std::vector<std::pair<int, int>> m_tabChanges;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        static const BYTE addTab[] = VTS_BSTR VTS_I4;
        GetDlgItem(kTab)->InvokeHelper(5, DISPATCH_METHOD, VT_BOOL, &m_added, addTab, "差出人 1",
                                       0);
        GetDlgItem(kTab)->InvokeHelper(5, DISPATCH_METHOD, VT_BOOL, &m_added, addTab, "差出人 2",
                                       1);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_OCText(pDX, kName, DISPID_TEXT, m_name);
        DDV_MaxChars(pDX, m_name, 20);
        DDX_OCText(pDX, kCity, DISPID_TEXT, m_city);
        DDX_OCText(pDX, kKind, 28, m_kind);
        DDX_OCInt(pDX, kCount, 19, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 30);
    }
    void OnFieldLeft(UINT nID) { m_leftFields.push_back(int(nID)); }
    void OnTabChange(long oldIndex, long newIndex) {
        m_tabChanges.emplace_back(int(oldIndex), int(newIndex));
    }

    BOOL m_added = FALSE;
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CSenderTestDlg, CDialog)
ON_EVENT_RANGE(CSenderTestDlg, kName, kCity, 4, OnFieldLeft, VTS_NONE)
ON_EVENT(CSenderTestDlg, kTab, 2, OnTabChange, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DialogTemplates::Add(QString::fromUtf8(kDialog), "DialogTest"); }
    template <class T> static T* Widget(CDialog& dlg, int id) {
        return dynamic_cast<T*>(dlg.GetDlgItem(id)->GetWidget());
    }
    static void Show(CDialog& dlg) {
        ASSERT_TRUE(dlg.Create(kTemplate));
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
    }
    static void Focus(CDialog& dlg, int id) {
        dlg.GotoDlgCtrl(dlg.GetDlgItem(id));
        QApplication::processEvents();
    }
};
} // namespace

TEST_F(DialogTest, ControlsComeFromTheTemplateInTabOrder) {
    CSenderTestDlg dlg;
    Show(dlg);
    ASSERT_NE(Widget<KstTabCtrl>(dlg, kTab), nullptr);
    ASSERT_NE(Widget<KstEditCtrl>(dlg, kName), nullptr);
    ASSERT_NE(Widget<KstComboBoxCtrl>(dlg, kKind), nullptr);
    ASSERT_NE(Widget<KstScrollBarCtrl>(dlg, kCount), nullptr);
    EXPECT_EQ(dlg.GetWidget()->windowTitle(), QString::fromUtf8("差出人データの編集"));
    // The first tab stop has the focus; Tab walks the template's order.
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kTab));
    EXPECT_EQ(dlg.GetNextDlgTabItem(dlg.GetDlgItem(kName)), dlg.GetDlgItem(kCity));
    EXPECT_EQ(dlg.GetNextDlgTabItem(dlg.GetDlgItem(2)), dlg.GetDlgItem(kTab));
    EXPECT_EQ(dlg.GetNextDlgTabItem(dlg.GetDlgItem(kTab), TRUE), dlg.GetDlgItem(2));
    Focus(dlg, kName);
    dlg.NextDlgCtrl();
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kCity));
    // Dialog units follow the font: the dialog keeps its proportions.
    RECT r{0, 0, 220, 130};
    dlg.MapDialogRect(&r);
    EXPECT_EQ(dlg.GetWidget()->size(), QSize(r.right, r.bottom));
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()) * 220 / 4, r.right);
    // The program may widen it (a wizard makes room for its side picture).
    RECT w;
    dlg.GetWindowRect(&w);
    dlg.MoveWindow(w.left, w.top, w.right - w.left + 100, w.bottom - w.top, FALSE);
    RECT c;
    dlg.GetClientRect(&c);
    EXPECT_EQ(c.right, r.right + 100);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ADialogStandsOverItsOwnersWindowAndOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int x, y; // where the owner's window stands
        bool clamped;
    } cases[] = {{screen.left() + 40, screen.top() + 30, false},
                 {screen.left() - 350, screen.top() + 30, true}};
    for (const Case& c : cases) {
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, c.x, c.y, 400,
                                  300, nullptr, 0));
        // Opened from a small window at the host's left edge, as a dialog of a
        // document window is.
        CWnd child;
        ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, 0, 0, 60, 60,
                                   host.GetSafeHwnd(), 0));
        CSenderTestDlg dlg;
        ASSERT_TRUE(dlg.Create(kTemplate, &child));
        CRect own, mine;
        host.GetWindowRect(&own);
        dlg.GetWindowRect(&mine);
        if (c.clamped) {
            EXPECT_EQ(mine.left, screen.left()) << c.x;
        } else {
            EXPECT_NEAR(mine.CenterPoint().x, own.CenterPoint().x, 4) << c.x;
            EXPECT_NEAR(mine.CenterPoint().y, own.CenterPoint().y, 4) << c.x;
        }
        EXPECT_GE(mine.top, screen.top());
        dlg.DestroyWindow();
    }
}

TEST_F(DialogTest, UpdateDataBothWays) {
    CSenderTestDlg dlg;
    Show(dlg);
    EXPECT_EQ(Widget<KstEditCtrl>(dlg, kName)->text(), QString::fromUtf8("山田 太郎"));
    EXPECT_EQ(Widget<KstComboBoxCtrl>(dlg, kKind)->Text(), QString::fromUtf8("様"));
    EXPECT_EQ(Widget<KstScrollBarCtrl>(dlg, kCount)->value(), 2);
    EXPECT_EQ(Widget<KstScrollBarCtrl>(dlg, kCount)->suffix(), QString::fromUtf8(" 人"));

    Widget<KstEditCtrl>(dlg, kCity)->setText(QString::fromUtf8("大阪府大阪市"));
    Widget<KstComboBoxCtrl>(dlg, kKind)->SetText(QString::fromUtf8("殿"));
    Widget<KstScrollBarCtrl>(dlg, kCount)->setValue(4);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_city.q(), QString::fromUtf8("大阪府大阪市"));
    EXPECT_EQ(dlg.m_kind.q(), QString::fromUtf8("殿"));
    EXPECT_EQ(dlg.m_count, 4);

    dlg.m_name = "鈴木";
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Widget<KstEditCtrl>(dlg, kName)->text(), QString::fromUtf8("鈴木"));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ValidationRefusesAnOutOfRangeNumberWithAMessage) {
    ScriptedMessageBoxes boxes;
    CSenderTestDlg dlg;
    Show(dlg);
    Widget<KstScrollBarCtrl>(dlg, kCount)->SetTypedText("50");
    dlg.m_count = 7;
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.q(),
              QString::fromUtf8("1 から 30 までの整数を入力してください。"));
    EXPECT_TRUE(boxes.Shown()[0].type & MB_ICONEXCLAMATION);
    // The exchange stopped at the field: the focus is back on it.
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kCount));

    Widget<KstScrollBarCtrl>(dlg, kCount)->SetTypedText("30");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_count, 30);
    EXPECT_EQ(boxes.Count(), 1);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, EnterAndEscapeAsOnWindows) {
    struct Case {
        int focus;
        Qt::Key key;
        bool valid;
        INT_PTR result;
        int boxes;
    };
    const Case cases[] = {
        {kName, Qt::Key_Return, true, IDOK, 0},      // Enter in an edit: the default button
        {kCity, Qt::Key_Escape, true, IDCANCEL, 0},  // Escape: Cancel
        {2, Qt::Key_Return, true, IDCANCEL, 0},      // Enter on a focused button clicks it
        {kName, Qt::Key_Return, false, IDCANCEL, 1}, // OK refused: the dialog stays, then Escape
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        CSenderTestDlg dlg;
        if (!c.valid) dlg.m_count = 60;
        QTimer::singleShot(0, [&]() {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
            Focus(dlg, c.focus);
            QTest::keyClick(QApplication::focusWidget(), c.key);
            if (!c.valid) {
                QApplication::processEvents();
                EXPECT_TRUE(dlg.GetWidget()->isVisible());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.focus;
        EXPECT_EQ(boxes.Count(), c.boxes);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    }
}

TEST_F(DialogTest, AccessKeysOfLabelsMoveToTheirFields) {
    CSenderTestDlg dlg;
    Show(dlg);
    QTest::keyClick(dlg.GetWidget(), Qt::Key_K, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kKind));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kCity));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ReadingOfTheNameReachesTheDialog) {
    CSenderTestDlg dlg;
    Show(dlg);
    Focus(dlg, kName);
    QWidget* edit = dlg.GetDlgItem(kName)->GetWidget();
    Widget<KstEditCtrl>(dlg, kName)->clear();
    QInputMethodEvent pre(QString::fromUtf8("やまだ"), {});
    QApplication::sendEvent(edit, &pre);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("山田"));
    QApplication::sendEvent(edit, &commit);
    CString reading, text;
    dlg.GetDlgItem(kName)->GetProperty(15, VT_BSTR, &reading);
    dlg.GetDlgItem(kName)->GetProperty(DISPID_TEXT, VT_BSTR, &text);
    EXPECT_EQ(reading.q(), QString::fromUtf8("やまだ"));
    EXPECT_EQ(text.q(), QString::fromUtf8("山田"));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DisabledDefaultButtonTakesNoEnter) {
    CSenderTestDlg dlg;
    Show(dlg);
    dlg.GetDlgItem(IDOK)->EnableWindow(FALSE);
    Focus(dlg, kName);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg.GetWidget()->isVisible());
    dlg.DestroyWindow();
}

TEST_F(DialogTest, FocusLostReachesTheDialogByItsEventNumber) {
    CSenderTestDlg dlg;
    Show(dlg);
    Focus(dlg, kName);
    Focus(dlg, kCity);
    Focus(dlg, kKind);
    EXPECT_EQ(dlg.m_leftFields, (std::vector<int>{kName, kCity}));

    QTest::mouseClick(Widget<KstTabCtrl>(dlg, kTab)->Bar(), Qt::LeftButton, {},
                      Widget<KstTabCtrl>(dlg, kTab)->Bar()->tabRect(1).center());
    EXPECT_EQ(dlg.m_tabChanges, (std::vector<std::pair<int, int>>{{0, 1}}));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ComboHistoryIsKeptInTheProfile) {
    static const BYTE add[] = VTS_BSTR;
    static const BYTE where[] = VTS_BSTR VTS_BSTR VTS_BSTR;
    {
        CSenderTestDlg dlg;
        Show(dlg);
        CWnd* combo = dlg.GetDlgItem(kKind);
        LONG index = -1;
        for (const char* item : {"様", "殿", "御中"})
            combo->InvokeHelper(39, DISPATCH_METHOD, VT_I4, &index, add, item);
        EXPECT_EQ(index, 2);
        combo->InvokeHelper(72, DISPATCH_METHOD, VT_EMPTY, nullptr, where, "Software\\Test\\Sender",
                            "History", "Kind");
        dlg.DestroyWindow();
    }
    CSenderTestDlg dlg;
    Show(dlg);
    CWnd* combo = dlg.GetDlgItem(kKind);
    LONG count = 0;
    combo->InvokeHelper(76, DISPATCH_METHOD, VT_I4, &count, where, "Software\\Test\\Sender",
                        "History", "Kind");
    EXPECT_EQ(count, 3);
    CString third;
    static const BYTE index[] = VTS_I4;
    combo->InvokeHelper(56, DISPATCH_METHOD, VT_BSTR, &third, index, 2);
    EXPECT_EQ(third.q(), QString::fromUtf8("御中"));
    // Loading the list keeps what is typed.
    EXPECT_EQ(Widget<KstComboBoxCtrl>(dlg, kKind)->Text(), QString::fromUtf8("様"));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, LabelsRenderWithTheApplicationFontAlone) {
    CSenderTestDlg dlg;
    Show(dlg);
    QList<QWidget*> texts;
    for (QLabel* l : dlg.GetWidget()->findChildren<QLabel*>())
        texts.append(l);
    for (QPushButton* b : dlg.GetWidget()->findChildren<QPushButton*>())
        texts.append(b);
    ASSERT_EQ(texts.size(), 6);
    for (QWidget* w : texts) {
        CWnd* wnd = CWnd::FromWidget(w);
        CString caption;
        wnd->GetWindowText(caption);
        const QString text = caption.q();
        EXPECT_EQ(QFontInfo(w->font()).family(), "Noto Sans CJK JP") << text.toStdString();
        // Every character is in the face itself: nothing is drawn from a fallback font.
        const QRawFont raw = QRawFont::fromFont(w->font());
        for (QChar ch : text)
            if (ch != u'&') EXPECT_TRUE(raw.supportsCharacter(ch)) << text.toStdString();
    }
    const QString png = QDir(TestSupport::TempDir()).filePath("dialog.png");
    EXPECT_TRUE(dlg.GetWidget()->grab().save(png));
    if (qEnvironmentVariableIsSet("POSTCARD_PNG_DIR"))
        dlg.GetWidget()->grab().save(
            QDir(qEnvironmentVariable("POSTCARD_PNG_DIR")).filePath("dialog.png"));
    dlg.DestroyWindow();
}

namespace {
// A side picture as the wizards make it: a static of the maker's made in code and
// drawn by its owner through event 1.
class CPictureDlg : public CDialog {
public:
    CPictureDlg() : CDialog(kTemplate) {}
    CWnd m_picture;
    int m_draws = 0;
    RECT m_rect{};

protected:
    void OnPictureDraw(LONG_PTR hdc, RECT* pRect, LPCTSTR) {
        ++m_draws;
        m_rect = *pRect;
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(hdc));
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(pRect, RGB(0, 128, 0));
    }
    DECLARE_EVENTSINK_MAP()
};
BEGIN_EVENTSINK_MAP(CPictureDlg, CDialog)
ON_EVENT(CPictureDlg, 0xFFFE, 1, OnPictureDraw, VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()
} // namespace

TEST_F(DialogTest, OwnerDrawnStaticPaintsThroughTheDialogsDeviceContext) {
    CPictureDlg dlg;
    Show(dlg);
    ASSERT_TRUE(dlg.m_picture.CreateControl("kst.static", nullptr, WS_CHILD | WS_VISIBLE,
                                            CRect(10, 10, 60, 40), &dlg, 0xFFFE));
    dlg.m_picture.SetProperty(25, VT_I4, 2);
    dlg.m_picture.SetProperty(16, VT_BSTR, "OwnerDraw");
    const QImage img = dlg.GetWidget()->grab().toImage();
    EXPECT_GE(dlg.m_draws, 1);
    EXPECT_EQ(dlg.m_rect.right, 50);
    EXPECT_EQ(dlg.m_rect.bottom, 30);
    EXPECT_EQ(img.pixelColor(30, 25), QColor(0, 128, 0));
    EXPECT_NE(img.pixelColor(70, 25), QColor(0, 128, 0));
    dlg.DestroyWindow();
}
