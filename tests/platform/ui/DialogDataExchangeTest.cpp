// Data exchange of numbers, lists and the maker's properties, with the framework's
// prompts on a value that cannot be taken.
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

namespace {
const char* kExchange = R"DLG(
dialog 64501 0 0 200 120
  caption "交換"
  control edit 501 "" 4 4 80 12 tabstop
  control edit 502 "" 4 20 80 12 tabstop
  control listbox 503 "" 4 36 80 40 tabstop
  control combolist 504 "" 100 4 80 60 tabstop
  control kst.number 505 "" 100 24 60 12 tabstop
  control kst.static 506 "" 100 40 60 12
  control ltext 507 "" 100 60 60 40
end
)DLG";

struct Values {
    int number = 0;
    UINT unsignedNumber = 0;
    double real = 0;
    CString text;
    int listIndex = -1;
    int comboIndex = -1;
    double field = 0;
    BOOL bold = FALSE;
};

// Exchanges one kind of value at a time, as the test asks.
class CExchangeDlg : public CDialogCommon {
public:
    CExchangeDlg() : CDialogCommon(64501) {}
    int m_kind = 0;
    Values v;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        switch (m_kind) {
        case 1:
            DDX_Text(pDX, 501, v.number);
            break;
        case 2:
            DDX_Text(pDX, 501, v.unsignedNumber);
            break;
        case 3:
            DDX_Text(pDX, 501, v.real);
            break;
        case 4:
            DDX_Text(pDX, 502, v.text);
            DDV_MaxChars(pDX, v.text, 5);
            break;
        case 5:
            DDX_LBIndex(pDX, 503, v.listIndex);
            DDX_CBIndex(pDX, 504, v.comboIndex);
            break;
        case 6:
            DDX_OCFloat(pDX, 505, 20, v.field);
            DDX_OCBool(pDX, 506, 2, v.bold);
            break;
        case 7:
            DDX_Text(pDX, 599, v.text);
            break; // no such control
        default:
            break;
        }
    }
};

class DataExchangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DialogTemplates::Add(QString::fromUtf8(kExchange), "DialogDataExchangeTest");
    }
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(64501)); }
    void TearDown() override { m_dlg.DestroyWindow(); }
    CExchangeDlg m_dlg;
};
} // namespace

TEST_F(DataExchangeTest, NumbersFromTextAsTheFrameworkReadsThem) {
    struct Case {
        int kind;
        const char* typed;
        bool ok;
        double value;
        UINT prompt;
    };
    const Case cases[] = {
        {1, " 42 ", true, 42, 0},
        {1, "-7", true, -7, 0},
        {1, "4x", false, 0, AFX_IDP_PARSE_INT},
        {1, "", false, 0, AFX_IDP_PARSE_INT},
        {1, "99999999999", false, 0, AFX_IDP_PARSE_INT},
        {2, "-1", false, 0, AFX_IDP_PARSE_UINT},
        {2, "4000000000", true, 4000000000.0, 0},
        {3, "1.25", true, 1.25, 0},
        {3, "1,25", false, 0, AFX_IDP_PARSE_REAL},
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        m_dlg.m_kind = c.kind;
        m_dlg.SetDlgItemText(501, c.typed);
        EXPECT_EQ(bool(m_dlg.UpdateData(TRUE)), c.ok) << c.typed;
        if (c.ok) {
            const double got = c.kind == 1   ? m_dlg.v.number
                               : c.kind == 2 ? double(m_dlg.v.unsignedNumber)
                                             : m_dlg.v.real;
            EXPECT_EQ(got, c.value) << c.typed;
            EXPECT_EQ(boxes.Count(), 0);
        } else {
            ASSERT_EQ(boxes.Count(), 1) << c.typed;
            CString prompt;
            prompt.LoadString(c.prompt);
            EXPECT_EQ(boxes.Shown()[0].text.q(), prompt.q());
        }
    }
    m_dlg.m_kind = 1;
    m_dlg.v.number = -15;
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    CString text;
    m_dlg.GetDlgItemText(501, text);
    EXPECT_EQ(text.q(), "-15");
}

TEST_F(DataExchangeTest, MaxCharsCountsCharacters) {
    ScriptedMessageBoxes boxes;
    m_dlg.m_kind = 4;
    m_dlg.SetDlgItemText(502, "山田太郎様");
    EXPECT_TRUE(m_dlg.UpdateData(TRUE));
    m_dlg.SetDlgItemText(502, "山田太郎さま");
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.q(), QString::fromUtf8("5 文字以内で入力してください。"));
    // As in the framework, the member has the text already; the exchange stops after it.
    EXPECT_EQ(m_dlg.v.text.q(), QString::fromUtf8("山田太郎さま"));
}

TEST_F(DataExchangeTest, ListIndexesAndTheMakersProperties) {
    auto* list = qobject_cast<QListWidget*>(m_dlg.GetDlgItem(503)->GetWidget());
    auto* combo = qobject_cast<QComboBox*>(m_dlg.GetDlgItem(504)->GetWidget());
    list->addItems({"a", "b", "c"});
    combo->addItems({"x", "y"});
    m_dlg.m_kind = 5;
    m_dlg.v.listIndex = 2;
    m_dlg.v.comboIndex = 1;
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    list->setCurrentRow(0);
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(m_dlg.v.listIndex, 0);
    m_dlg.v.listIndex = 7; // out of the list: nothing selected
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    EXPECT_EQ(list->currentRow(), -1);

    static const BYTE range[] = VTS_R8 VTS_R8 VTS_I4 VTS_R8;
    m_dlg.GetDlgItem(505)->InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, range, 99.9, 0.0, 1,
                                        0.0);
    m_dlg.m_kind = 6;
    m_dlg.v.field = 12.5;
    m_dlg.v.bold = TRUE;
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    m_dlg.v = Values();
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(m_dlg.v.field, 12.5);
    EXPECT_TRUE(m_dlg.v.bold);
}

TEST_F(DataExchangeTest, AMissingControlEndsTheExchangeWithoutABox) {
    ScriptedMessageBoxes boxes;
    m_dlg.m_kind = 7;
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DataExchangeTest, APageTakesThePlaceOfItsPlaceholder) {
    CPageExt page(64501);
    ASSERT_TRUE(page.Create(507, &m_dlg));
    RECT placeholder, placed;
    m_dlg.GetDlgItem(507)->GetWindowRect(&placeholder);
    page.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, placeholder.left);
    EXPECT_EQ(placed.top, placeholder.top);
    EXPECT_FALSE(m_dlg.GetDlgItem(507)->IsWindowVisible() && m_dlg.GetDlgItem(507) != &page);
    EXPECT_EQ(page.GetParent(), &m_dlg);
    EXPECT_NE(page.GetDlgItem(501), nullptr);
    page.DestroyWindow();
}
