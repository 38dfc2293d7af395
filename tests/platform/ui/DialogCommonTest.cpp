// The common dialogs through the test responder, the filter builders, and the
// control helpers of the common dialog base.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FVCommon.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {
// The file, folder, colour, font and printer dialogs run here without a user: ScriptedMessageBoxes
// holds queued answers, each DoModal takes the next one, and Shown() records what would have been
// displayed. Ahead of these, the filter builders are compared with the exact strings they append;
// this template supplies a filter name and extension and returns FALSE for other strings. The last
// tests make real windows from a text template and check the helpers that enable, show and
// hit-test controls, then a form view's data exchange and Enter key.
class CFilterTemplate : public CMultiDocTemplate {
public:
    CFilterTemplate() : CMultiDocTemplate(0, nullptr, nullptr, nullptr) {}
    BOOL GetDocString(CString& r, DocStringIndex i) const override {
        if (i == filterName)
            r = "住所録ﾌｧｲﾙ(*.kxa)";
        else if (i == filterExt)
            r = ".kxa";
        else
            return FALSE;
        return TRUE;
    }
};
} // namespace

TEST(DialogCommonFilters, PairsInTheOrderGiven) {
    struct Case {
        const char* desc;
        const char* ext;
        const char* added;
    };
    // Extensions may come with a dot, with a star and dot, or bare, and all end up as *.ext. The
    // pattern is added to the description unless it is already there, as in the last row, where it
    // must not appear twice.
    const Case cases[] = {
        {"CSV形式住所録", ".csv;*.txt", "CSV形式住所録(*.csv;*.txt)|*.csv;*.txt|"},
        {"トムロのﾌｧｲﾙ", "kxa;*.kxb", "トムロのﾌｧｲﾙ(*.kxa;*.kxb)|*.kxa;*.kxb|"},
        {"トムロDOS住所録", ".adr", "トムロDOS住所録(*.adr)|*.adr|"},
        {"Jｱﾄﾞﾚｽ形式(*.jad)", "*.jad", "Jｱﾄﾞﾚｽ形式(*.jad)|*.jad|"},
    };
    for (const Case& c : cases) {
        CString f;
        int n = 0;
        AppendFilter(f, c.desc, c.ext, "|", &n);
        EXPECT_EQ(f.q(), QString::fromUtf8(c.added));
        EXPECT_EQ(n, 1);
    }
    CString f;
    int n = 0;
    CString defExt;
    CFilterTemplate doc;
    // The document's extension is ".kxa", but the default extension is handed back without its
    // dot.
    EXPECT_TRUE(AppendDocFilter(f, &doc, "|", &defExt, &n));
    AppendAllFilter(f, "|", &n);
    EXPECT_EQ(f.q(), QString::fromUtf8("住所録ﾌｧｲﾙ(*.kxa)|*.kxa|すべてのﾌｧｲﾙ(*.*)|*.*|"));
    EXPECT_EQ(defExt.q(), "kxa");
    // The count goes up by one per pair added, here one document pair and one for all files.
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(AppendDocFilter(f, nullptr));
}

TEST(DialogCommonFiles, ResponderChoosesAndTheDefaultExtensionIsAdded) {
    CString filter;
    AppendFilter(filter, "CSV形式住所録", ".csv;*.txt");
    AppendAllFilter(filter);
    // Shared by the first two dialogs, so it must live outside the block below.
    CDirDlgManager manager;
    {
        // The block ends this responder before the second one starts, so Shown() counts from 0
        // again there.
        ScriptedMessageBoxes boxes;
        // The answer has no extension, so the dialog has to add the "csv" it was given.
        boxes.Answer(IDOK, "/home/user/書類/名簿");
        CPreviewFileDialog dlg(&manager, TRUE, "csv", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                               filter);
        // The structure keeps just the pointer, so the text must stay valid until DoModal has run.
        dlg.m_ofn.lpstrTitle = "他住所録の読み込み";
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName().q(), QString::fromUtf8("/home/user/書類/名簿.csv"));
        EXPECT_EQ(dlg.GetFileName().q(), QString::fromUtf8("名簿.csv"));
        EXPECT_EQ(dlg.GetFileExt().q(), "csv");
        EXPECT_EQ(dlg.GetFileTitle().q(), QString::fromUtf8("名簿"));
        EXPECT_STREQ(dlg.m_ofn.lpstrFile, "/home/user/書類/名簿.csv");
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].dialog.q(), "FileOpen");
        EXPECT_EQ(boxes.Shown()[0].caption.q(), QString::fromUtf8("他住所録の読み込み"));
        EXPECT_EQ(
            boxes.Shown()[0].text.q(),
            // Each pair once as Qt shows it; every file also without a dot in its name.
            QString::fromUtf8("CSV形式住所録(*.csv *.txt)\nすべてのﾌｧｲﾙ(*)"));
        EXPECT_EQ(dlg.FilterPairs().size(), 2u);
    }
    // The manager remembers the folder for the next dialog; a name with an extension keeps it.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, "/tmp/a.txt");
    boxes.Answer(IDCANCEL);
    CPreviewFileDialog dlg(&manager, FALSE, "csv");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The first dialog's choice was /home/user/書類/名簿, and its folder comes back through the
    // manager.
    EXPECT_EQ(boxes.Shown()[0].initial.q(), QString::fromUtf8("/home/user/書類"));
    EXPECT_EQ(dlg.GetPathName().q(), "/tmp/a.txt");
    EXPECT_EQ(boxes.Shown()[0].dialog.q(), "FileSave");
    CFileDialog again(TRUE);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    // A cancelled dialog that never had a choice has no path.
    EXPECT_TRUE(again.GetPathName().IsEmpty());
}

TEST(DialogCommonFiles, TheCallersBufferIsNeverOverrun) {
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, "/a/very/long/name.kxa");
    char small[8];
    CFileDialog dlg(TRUE);
    dlg.m_ofn.lpstrFile = small;
    dlg.m_ofn.nMaxFile = sizeof(small);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Eight bytes hold seven characters and the closing zero: "/a/very" is exactly seven. The full
    // path stays available from GetPathName.
    EXPECT_STREQ(small, "/a/very");
    EXPECT_EQ(dlg.GetPathName().q(), "/a/very/long/name.kxa");
}

TEST(DialogCommonChoosers, FolderColourFontAndPrinter) {
    // Answers are used up in the order queued: two for the folder, one for the colour, two for the
    // font, two for the printer. The indexes into Shown() below follow from this.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, "/home/user/data");
    boxes.Answer(IDCANCEL);
    boxes.Answer(IDOK, "#336699");
    boxes.Answer(IDOK, "IPAexGothic,120,bold");
    boxes.Answer(IDOK, "not-a-font");
    // Replaces the printer list so that the result does not depend on the machine. It is set
    // through a static call and outlives this test's objects, hence the reset at the end.
    PrintDevice::OverridePrinters({"Office", "Home"}, "Office");
    boxes.Answer(IDOK, "Home");
    boxes.Answer(IDOK, "Nowhere");

    CDdBrowseFolder folder(nullptr, "住所録・文面ﾌｧｲﾙの保存・読み込み先ﾌｫﾙﾀﾞを指定してください。",
                           "/tmp");
    ASSERT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetPathName().q(), "/home/user/data");
    EXPECT_EQ(boxes.Shown()[0].text.q(),
              QString::fromUtf8("住所録・文面ﾌｧｲﾙの保存・読み込み先ﾌｫﾙﾀﾞを指定してください。"));
    EXPECT_EQ(folder.DoModal(), IDCANCEL);
    // Cancelling keeps the folder chosen before.
    EXPECT_EQ(folder.GetPathName().q(), "/home/user/data");

    CColorDialog colour(RGB(1, 2, 3));
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(0x33, 0x66, 0x99));
    // The starting colour is shown as #rrggbb, so RGB(1, 2, 3) gives #010203.
    EXPECT_EQ(boxes.Shown()[2].initial.q(), "#010203");

    CFontDialog font;
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(font.GetFaceName().q(), "IPAexGothic");
    // The size is in tenths of a point: 120 is 12 points.
    EXPECT_EQ(font.GetSize(), 120);
    EXPECT_TRUE(font.IsBold());
    EXPECT_FALSE(font.IsItalic());
    // An answer that cannot be read as a font counts as a cancel, even though it was given with
    // IDOK.
    EXPECT_EQ(font.DoModal(), IDCANCEL);

    CPrintDialog print(TRUE,
                       PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE);
    ASSERT_EQ(print.DoModal(), IDOK);
    EXPECT_EQ(print.GetDeviceName().q(), "Home");
    ASSERT_NE(print.GetDevMode(), nullptr);
    EXPECT_STREQ(print.GetDevMode()->dmDeviceName, "Home");
    EXPECT_EQ(boxes.Shown()[5].initial.q(), "Office");
    EXPECT_EQ(print.DoModal(), IDCANCEL); // a printer that does not exist
    PrintDevice::OverridePrinters({}, {});
}

namespace {
const char* kCommon = R"DLG(
dialog 64301 0 0 120 80
  caption "共通"
  control edit 300 "" 4 4 50 12 tabstop
  control edit 301 "" 4 20 50 12 tabstop
  control edit 302 "" 4 36 50 12 tabstop
  control pushbutton 303 "押す" 60 4 40 14 tabstop
  control ltext -1 "ラベル" 60 24 40 8
end
)DLG";
}

TEST(DialogCommonBase, EnablesAndShowsControlsById) {
    DialogTemplates::Add(QString::fromUtf8(kCommon), "DialogCommonTest");
    CDialogCommon dlg(64301);
    ASSERT_TRUE(dlg.Create(64301));
    // The two ids are the ends of a range that includes both, so 300 stays enabled.
    dlg.EnableCtrls(302, 301, FALSE); // either order
    EXPECT_TRUE(dlg.GetDlgItem(300)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(301)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(302)->IsWindowEnabled());
    dlg.EnableCtrl(301);
    EXPECT_TRUE(dlg.GetDlgItem(301)->IsWindowEnabled());
    const UINT ids[] = {300, 303};
    // Takes a list of ids rather than a range: 301 and 302, which lie between, are not named.
    dlg.ShowCtrls(ids, 2, SW_HIDE);
    EXPECT_FALSE(dlg.GetDlgItem(300)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(303)->IsWindowVisible());
    dlg.ShowCtrl(300, SW_SHOW);
    EXPECT_TRUE(dlg.GetDlgItem(300)->IsWindowVisible());

    RECT r;
    dlg.GetDlgItem(301)->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, which are also what a context menu message carries.
    const CPoint inside((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(CCtrlSupport::IsCtrlContextMenu(&dlg, dlg.GetDlgItem(301), inside));
    EXPECT_FALSE(CCtrlSupport::IsCtrlContextMenu(&dlg, dlg.GetDlgItem(303), inside));
    EXPECT_FALSE(CCtrlSupport::IsCtrlContextMenu(&dlg, dlg.GetDlgItem(301),
                                                 CPoint(r.right + 50, r.bottom + 50)));
    // Windows sends (-1, -1) when the menu is asked for from the keyboard, so there is no point to
    // test against the control.
    EXPECT_TRUE(CCtrlSupport::IsCtrlContextMenu(&dlg, dlg.GetDlgItem(301), CPoint(-1, -1)));
    dlg.DestroyWindow();
}

namespace {
// A form on the same template, with field 300 tied to m_name and command IDOK counted in m_enters.
class CTestForm : public CFVCommon {
public:
    CTestForm() : CFVCommon(64301) {}
    CString m_name = "山田";
    int m_enters = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CFVCommon::DoDataExchange(pDX);
        DDX_Text(pDX, 300, m_name);
    }
    void OnEnter() { ++m_enters; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestForm, CFVCommon)
ON_COMMAND(IDOK, OnEnter)
END_MESSAGE_MAP()
} // namespace

TEST(DialogCommonForm, FormViewHoldsTheTemplatesControls) {
    // Registered here as well, so this test can run without the one above.
    DialogTemplates::Add(QString::fromUtf8(kCommon), "DialogCommonTest");
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
    auto* form = new CTestForm; // a view deletes itself with its window
    ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host,
                             AFX_IDW_PANE_FIRST));
    // Moves m_name into the field. No frame or document is there to make this call, so the test
    // does it.
    form->OnInitialUpdate();
    CWnd* edit = form->GetDlgItem(300);
    ASSERT_NE(edit, nullptr);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text.q(), QString::fromUtf8("山田"));
    edit->SetWindowText("鈴木");
    ASSERT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(form->m_name.q(), QString::fromUtf8("鈴木"));

    // Enter in a field is command 1 to the view.
    MSG msg;
    // The message names the edit as its target, yet is given to the form, which must turn Enter in
    // a child into its own command.
    msg.hwnd = edit->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    // TRUE means the key was used up and must not be dispatched further.
    EXPECT_TRUE(form->PreTranslateMessage(&msg));
    EXPECT_EQ(form->m_enters, 1);
    form->EnableCtrl(301, FALSE);
    EXPECT_FALSE(form->GetDlgItem(301)->IsWindowEnabled());
    // Destroys the form's window too, and with it the form; the pointer must not be used after
    // this.
    host.DestroyWindow();
}
