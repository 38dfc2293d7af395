// Choosing a picture in the image browser: the selection dialog tells the
// browser the category and the file types, stays out of sight and ends with
// the browser's choice; without the browser the file dialog is used.
#include "support/BrowserSelectDlg.h"
#include "support/PictureChoice.h"
#include "support/ViewerLink.h"
#include "tests/support/FakeImageBrowser.h"

#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The three files are written as real files in a temporary directory: two genuine pictures and one
// text file. Two pieces of process-wide state are touched, the picture choice options and the
// categories of the single CViewerLink, and TearDown puts both back so that no test sees what an
// earlier one left.
class BrowserSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(qRgb(0, 120, 200));
        ASSERT_TRUE(picture.save(Path("blue.bmp"), "BMP"));
        ASSERT_TRUE(picture.save(Path("blue.jpg"), "JPEG"));
        QFile text(Path("note.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        GetPictureChoiceOptions().bUseBrowser = TRUE;
    }
    void TearDown() override {
        // Assigning a default-constructed object resets every option at once, not just
        // bUseBrowser.
        GetPictureChoiceOptions() = PictureChoiceOptions();
        CViewerLink::Instance().ClearCategories();
    }
    QString Path(const char* name) const { return QDir(dir.path()).filePath(name); }
    CString CPath(const char* name) const { return CString(Path(name)); }

    QTemporaryDir dir;
};

// The name is put together from a word for the kind and a suffix for the area: kind 4 with area 0
// gives "案内文字". Kinds 3 and 4 differ for area 0 but share "その他" for area 3, kinds 6 and 9 add no
// word, and an area without a suffix gives an empty name, as 6/2 shows. Kinds 7 and 8 give the
// frame name whatever area stands beside them here, and set the flag.
TEST(BrowserCategory, TheKindOfCardGivesTheWordAndTheAreaTheSuffix) {
    struct Case {
        int kind, area;
        const char* name;
        BOOL frames;
    };
    const Case cases[] = {
        {0, 3, "年賀背景", FALSE},  {3, 3, "その他背景", FALSE}, {4, 3, "その他背景", FALSE},
        {4, 0, "案内文字", FALSE},  {3, 0, "通知文字", FALSE},   {1, 1, "暑中", FALSE},
        {2, 0, "ｸﾘｽﾏｽ文字", FALSE}, {5, 3, "ｶﾚﾝﾀﾞｰ背景", FALSE}, {6, 0, "文字", FALSE},
        {9, 3, "背景", FALSE},      {-1, -1, "", FALSE},         {6, 2, "", FALSE},
        {7, 1, "その他ﾌﾚｰﾑ", TRUE}, {8, -1, "その他ﾌﾚｰﾑ", TRUE},
    };
    for (const Case& c : cases) {
        // Starts as neither TRUE nor FALSE, so a call that leaves the flag unset fails the
        // comparison.
        BOOL frames = -1;
        EXPECT_EQ(CBrowserSelectDlg::CategoryName(c.kind, c.area, &frames), CString(c.name))
            << c.kind << "/" << c.area;
        EXPECT_EQ(frames, c.frames) << c.kind << "/" << c.area;
    }
}

TEST_F(BrowserSelectTest, TheBrowsersChoiceIsTheChosenFile) {
    FakeImageBrowser browser;
    // The script must be in place before the choice starts, because ChoosePictureFile returns only
    // when the dialog has ended.
    browser.script = {{CViewerLink::notifyChosen, CPath("blue.jpg")}};
    const CString path = ChoosePictureFile(nullptr, CBrowserSelectDlg::areaBackground, 0);
    EXPECT_EQ(path, CPath("blue.jpg"));
    EXPECT_EQ(browser.opened, 1);
    ASSERT_EQ(browser.openCategories.GetSize(), 1);
    EXPECT_EQ(browser.openCategories[0], CString("年賀背景"));
    // Every picture format the filters know was offered.
    const QStringList offered = browser.openFileTypes.q().split(u'\n');
    // Only presence is tested, so a further format in the filters does not fail the test; the
    // check of entry 0 below is the one that depends on order.
    for (const char* ext : {"bmp", "dib", "jpg", "png", "wmf", "emf", "tif"})
        EXPECT_TRUE(offered.contains(QString(ext))) << ext;
    EXPECT_EQ(offered.value(0), QStringLiteral("bmp")) << "in the filters' order";
    // The dialog is gone with the connection and its category.
    EXPECT_FALSE(CViewerLink::Instance().IsAvailable(TRUE));
    // The category added for this choice is taken out again, so the next choice does not offer it
    // as well.
    EXPECT_EQ(CViewerLink::Instance().GetCategories().GetSize(), 0);
}

TEST_F(BrowserSelectTest, TheDialogHidesItselfWhileTheBrowserRuns) {
    FakeImageBrowser browser;
    CBrowserSelectDlg dlg;
    dlg.m_nArea = 0;
    dlg.m_nCategoryKind = 4;
    CRect seen(-1, -1, -1, -1);
    BOOL ownerIsDialog = FALSE;
    browser.script = {{CViewerLink::notifyChosen, CPath("blue.bmp")}};
    // The timer fires only when the dialog's modal loop handles events, so the lambda looks at the
    // window while DoModal is still running. Before or after that call there would be no dialog
    // window to measure or to compare with the owner.
    QTimer::singleShot(0, [&] {
        dlg.GetClientRect(&seen);
        ownerIsDialog = browser.owner == dlg.GetSafeHwnd();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strFileName, CPath("blue.bmp"));
    EXPECT_TRUE(ownerIsDialog);
    EXPECT_EQ(seen.Width(), 0);
    EXPECT_EQ(seen.Height(), 0);
    ASSERT_EQ(browser.openCategories.GetSize(), 1);
    EXPECT_EQ(browser.openCategories[0], CString("案内文字"));
}

TEST_F(BrowserSelectTest, ABrowserClosedWithoutAChoiceCancels) {
    for (WPARAM notify : {CViewerLink::notifyClosed, CViewerLink::notifyGone}) {
        FakeImageBrowser browser;
        // The value 7 is no known notification and yet carries a valid path. The file name staying
        // empty shows that neither this path nor the one sent along with the closing notification
        // is taken over.
        browser.script = {{WPARAM(7), CPath("blue.bmp")}, {notify, CPath("blue.bmp")}};
        CBrowserSelectDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << notify;
        EXPECT_TRUE(dlg.m_strFileName.IsEmpty()) << "an unknown notification does nothing";
        EXPECT_EQ(ChoosePictureFile(), CString()) << notify;
    }
}

// Each case sends one question, whether a file may be taken, and then closes the browser. The
// result is therefore IDCANCEL even for accepted files; the answer itself is read from what the
// fake recorded.
TEST_F(BrowserSelectTest, TheFramePicturesAreBitmapsOnly) {
    struct Case {
        int kind;
        const char* file;
        BOOL accepted;
    };
    // Kinds 7 and 8 take the bitmap and refuse the JPEG, while kinds 0 and -1 take both kinds of
    // picture. "note.txt" is refused whatever the kind, and "gone.png" is refused although its
    // extension is a picture's, because no such file was written.
    const Case cases[] = {{7, "blue.bmp", TRUE},  {7, "blue.jpg", FALSE}, {8, "blue.jpg", FALSE},
                          {0, "blue.jpg", TRUE},  {-1, "blue.bmp", TRUE}, {-1, "note.txt", FALSE},
                          {7, "note.txt", FALSE}, {0, "gone.png", FALSE}};
    for (const Case& c : cases) {
        FakeImageBrowser browser;
        browser.script = {{CViewerLink::notifyMayTake, CPath(c.file)},
                          {CViewerLink::notifyClosed, CString()}};
        CStringArray all;
        GetImageFileTypes(all);
        // The link holds the full list beforehand, so finding just "bmp" at opening proves that
        // the dialog narrowed it for kinds 7 and 8.
        CViewerLink::Instance().SetFileTypes(all);
        CBrowserSelectDlg dlg;
        dlg.m_nArea = 1;
        dlg.m_nCategoryKind = c.kind;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Must hold before entry 0 is read: the question was answered exactly once.
        ASSERT_EQ(browser.acceptable.size(), 1u) << c.kind << c.file;
        EXPECT_EQ(browser.acceptable[0], c.accepted) << c.kind << " " << c.file;
        EXPECT_EQ(browser.openFileTypes == CString("bmp"), c.kind == 7 || c.kind == 8) << c.kind;
        EXPECT_EQ(dlg.IsFramesOnly(), c.kind == 7 || c.kind == 8);
    }
}

TEST_F(BrowserSelectTest, NoCategoryLeavesTheBrowsersCategoriesAsTheyWere) {
    FakeImageBrowser browser;
    CStringArray words;
    words.Add("干支");
    // Kind -1 with area -1 gives an empty category name, so the choice below has nothing of its
    // own to add and the browser opens with this entry alone.
    CViewerLink::Instance().AddCategory(words);
    browser.script = {{CViewerLink::notifyChosen, CPath("blue.bmp")}};
    EXPECT_EQ(ChoosePictureFile(nullptr, -1, -1), CPath("blue.bmp"));
    ASSERT_EQ(browser.openCategories.GetSize(), 1);
    EXPECT_EQ(browser.openCategories[0], CString("干支"));
}

TEST_F(BrowserSelectTest, WithoutTheBrowserTheFileDialogChooses) {
    struct Case {
        BOOL installed, option;
    };
    // The browser is used only when it is installed and the option is on. These are the other
    // three combinations; the tests above cover the one with both.
    for (const Case c : {Case{FALSE, TRUE}, Case{TRUE, FALSE}, Case{FALSE, FALSE}}) {
        std::unique_ptr<FakeImageBrowser> browser;
        // Lives for one pass only, so the next case starts without an installed browser.
        if (c.installed) browser = std::make_unique<FakeImageBrowser>();
        GetPictureChoiceOptions().bUseBrowser = c.option;
        EXPECT_EQ(IsImageBrowserUsed(), FALSE);
        ScriptedMessageBoxes boxes;
        // The answers are used up in order: the first confirms the file dialog with this path, the
        // second cancels the next one.
        boxes.Answer(IDOK, Path("blue.jpg").toUtf8().constData());
        boxes.Answer(IDCANCEL);
        EXPECT_EQ(ChoosePictureFile(nullptr, 3, 0), CPath("blue.jpg"));
        EXPECT_EQ(ChoosePictureFile(nullptr, 3, 0), CString()) << "cancelled";
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Shown()[0].dialog, CString("FileOpen"));
        // With the browser installed but the option off, it must not even be opened.
        if (browser) EXPECT_EQ(browser->opened, 0);
    }
}

TEST(ViewerLinkServer, AReleasedLinkConnectsAgainAndSendsWhatItKept) {
    FakeImageBrowser browser;
    CViewerLink& link = CViewerLink::Instance();
    EXPECT_TRUE(link.IsAvailable(FALSE)) << "probed";
    // With FALSE the call tries whether a browser can be reached and lets go again; with TRUE it
    // asks for a connection that is still held.
    EXPECT_FALSE(link.IsAvailable(TRUE)) << "the probe keeps no connection";
    CStringArray types;
    types.Add("png");
    link.SetFileTypes(types);
    link.Show(TRUE);
    EXPECT_TRUE(link.IsVisible());
    EXPECT_EQ(browser.fileTypes, CString("png"));
    EXPECT_NE(CViewerLink::NotifyMessage(), 0u) << "the browser named its message";
    link.Release();
    EXPECT_FALSE(link.IsVisible());
    browser.fileTypes.Empty();
    link.OpenCategories();
    EXPECT_EQ(browser.openFileTypes, CString("png")) << "sent again on the new connection";
    // One for the probe, one that served Show, and one made by OpenCategories after the release.
    EXPECT_EQ(browser.connections, 3);
    // The link outlives the test and there is no fixture here to clean up, so the connection is
    // given back by hand.
    link.Release();
}

} // namespace

namespace {
TEST(BrowserSelectTemplate, ShowsItsCaptionFieldAndButtons) {
    // The template as it stands before the dialog moves itself out of sight.
    CDialog plain(CBrowserSelectDlg::IDD);
    // Created modeless from the plain base class, so none of the selection dialog's own code runs.
    ASSERT_TRUE(plain.Create(CBrowserSelectDlg::IDD));
    CString caption;
    plain.GetWindowText(caption);
    EXPECT_EQ(caption, CString("ブラウザで選択中..."));
    for (int id : {IDOK, IDCANCEL, int(CBrowserSelectDlg::idPath)})
        EXPECT_NE(plain.GetDlgItem(id), nullptr) << id;
    CString cancel;
    plain.GetDlgItem(IDCANCEL)->GetWindowText(cancel);
    EXPECT_EQ(cancel, CString("ｷｬﾝｾﾙ"));
    // The picture is written only when the environment variable names a directory; an ordinary run
    // leaves no file.
    if (const char* shots = getenv("POSTCARD_SHOTS"))
        plain.GetOuterWidget()->grab().save(QString(shots) + "/browser-select.png");
    // The window was made with Create, so it is destroyed explicitly while the object still
    // exists.
    plain.DestroyWindow();
}
} // namespace
