// The older version's user layouts, kept as tagged strings in the profile
// section "User Layout": each becomes a user layout file built from the
// standard layout it started from, once, when the layout choice opens.
#include "draw/ImageFileStroke.h"
#include "draw/OneLineStringStroke.h"
#include "layout/AtnFreeStroke.h"
#include "layout/LayoutChoiceDlg.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/Wnd.h"
#include "tests/layout/LayoutFixture.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

// The section holds "titles", one string for each layout, and for each title an entry named by its
// place in two digits, "00", "01" and so on, with the tags of that layout. The import reads them
// and removes the section.
constexpr char kSection[] = "User Layout";

// A list of strings as the profile keeps it.
struct Strings {
    Strings(std::initializer_list<const char*> items) {
        for (const char* s : items)
            a.Add(CString(s));
    }
    // Lets a braced list stand where the profile or the importer takes a CStringArray. For a
    // temporary the reference is good to the end of the full expression and must not be kept
    // longer.
    operator const CStringArray&() const { return a; }
    CStringArray a;
};

// The tests work on two folders: "standard" with the starting layouts and "user" for what the
// import writes. Every starting layout carries its own file name as its merge text path, which the
// import hands on, so that a test can read from the result where it started.
class LegacyImport : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        root = TestSupport::TempDir() + "/legacy-" +
               QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Emptied first, since an import takes the first free number and a file left from an
        // earlier run would turn UVFD_001 into UVFD_002.
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/standard");
        QDir().mkpath(root + "/user");
        VavezAppServices v;
        v.strLayoutFolder = CString(root + "/standard");
        v.strUserLayoutFolder = CString(root + "/user");
        v.strCurrentLayout = "CURRENT.kit";
        // Replaces the services of the base fixture, whose layout folder is that of the build.
        SetVavezAppServices(v);
        // Starting layouts copied from the shipped ones, each marked with the
        // name it has here; the postcards carry a note item as well.
        Starting("PVFD_001.kit", "PVFD_001.kit", true);
        Starting("PHFD_001.kit", "PHFD_001.kit", true);
        Starting("EVLD_001.kit", "EVLS_007.KIT", false);
        Starting("_HAD_001.kit", "TVHD_000.kit", false);
        // A null entry name deletes the whole section. The profile outlasts the test, so this is
        // done both before and after it.
        profile.WriteProfileString(kSection, nullptr, nullptr);
    }
    void TearDown() override {
        profile.WriteProfileString(kSection, nullptr, nullptr);
        LayoutFixture::TearDown();
    }
    void Starting(const char* shipped, const char* name, bool note) {
        QFile in(QDir(POSTCARD_LAYOUT_DIR).filePath(shipped));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        CZaveveDoc doc(CLayoutHandler::kindAddress);
        doc.SetInteractive(FALSE);
        ASSERT_TRUE(doc.LoadFromBytes(in.readAll()));
        auto* h = static_cast<CVavezHandler*>(doc.GetVavezHandler());
        h->SetMergeTextPath(CString(name));
        // Item 33 starts out 100 wide and 50 high, so that a PIC tag which moves it can be told
        // from one that does nothing.
        if (note) {
            auto* item = new CAtnFreeStroke(33);
            item->SetBounds(CRect(100, 100, 200, 150));
            h->SetFreeItem(33, item);
        }
        QFile out(root + "/standard/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(doc.SaveToBytes());
    }
    // A user layout file read back; null when it is none.
    std::unique_ptr<CZaveveDoc> User(const char* file) {
        QFile in(root + "/user/" + file);
        if (!in.open(QIODevice::ReadOnly)) return nullptr;
        auto doc = std::make_unique<CZaveveDoc>(CLayoutHandler::kindAddress);
        doc->SetInteractive(FALSE);
        if (!doc->LoadFromBytes(in.readAll())) return nullptr;
        return doc;
    }
    // The handler belongs to the document, so the reference ends with it; a document made on the
    // spot serves only within one statement.
    static CVavezHandler& H(CZaveveDoc& doc) {
        return *static_cast<CVavezHandler*>(doc.GetVavezHandler());
    }
    // QDir sorts by name unless told otherwise, so the result can be compared with an ordered
    // list.
    QStringList UserFiles() const { return QDir(root + "/user").entryList(QDir::Files); }

    QString root;
    CKsclProfile profile;
};

TEST(LegacyTags, SplitAndRectangles) {
    // The tag is what stands before the first bracket, spaces kept; the value runs from there to
    // the last closing bracket and is trimmed. The two groups of DAF therefore stay together in
    // one value, with the inner brackets left in. Without a bracket both are empty.
    struct Case {
        const char* item;
        const char* tag;
        const char* value;
    } cases[] = {
        {"PK(1)", "PK", "1"},
        {"DAD( 10,20,30,40 )", "DAD", "10,20,30,40"},
        {"DAF(ＭＳ 明朝)(0,700,0,0,1)", "DAF", "ＭＳ 明朝)(0,700,0,0,1"},
        {" LNM(年賀)", " LNM", "年賀"},
        {"LNM(", "LNM", ""},
        {"no bracket", "", ""},
    };
    for (const Case& c : cases) {
        // The stale text shows that the value is cleared even where no tag is found.
        CString value("stale");
        EXPECT_EQ(SplitLegacyTag(CString(c.item), value), CString(c.tag)) << c.item;
        EXPECT_EQ(value, CString(c.value)) << c.item;
    }
    const RECT full = ParseLegacyRect("10,20,30,40");
    EXPECT_EQ(CRect(full), CRect(10, 20, 30, 40));
    // Numbers missing from the text come out as -1.
    const RECT part = ParseLegacyRect("7,8");
    EXPECT_EQ(CRect(part), CRect(7, 8, -1, -1));
}

TEST_F(LegacyImport, PaperKindDirectionAndNameChooseTheStartingLayout) {
    // PK, DR and LNM decide together. A PK that is missing or unknown, such as 9, or an empty LNM
    // skips the layout. A SAR of zeros counts as no sender's rectangle, so the fifth case still
    // starts from TVHD_000.kit.
    struct Case {
        std::vector<const char*> entry;
        const char* start; // empty: skipped
    } cases[] = {
        {{"LNM(年賀はがき)", "PK(0)", "DR(0)"}, "PVFD_001.kit"},
        {{"LNM(年賀はがき)", "PK(0)", "DR(1)"}, "PHFD_001.kit"},
        {{"LNM(封筒 長３)", "PK(2)", "DR(0)"}, "EVLS_007.KIT"},
        // A tack seal without SAR is the addressee's, whatever the direction.
        {{"LNM(ﾀｯｸ GB861)", "PK(3)", "DR(1)"}, "TVHD_000.kit"},
        {{"LNM(ﾀｯｸ GB861)", "PK(3)", "DR(1)", "SAF(x)(0,0,0,0,0)", "SAR(0,0,0,0)"}, "TVHD_000.kit"},
        // The sender's side has no starting layout here.
        {{"LNM(ﾀｯｸ GB861)", "PK(3)", "DR(1)", "SAR(10,20,30,40)"}, ""},
        {{"LNM(普通はがき)", "PK(0)", "DR(0)"}, ""},
        {{"LNM(年賀はがき)", "PK(9)", "DR(0)"}, ""},
        {{"LNM(年賀はがき)", "DR(0)"}, ""},
        {{"LNM()", "PK(0)", "DR(0)"}, ""},
    };
    for (const Case& c : cases) {
        CStringArray entry;
        for (const char* s : c.entry)
            entry.Add(CString(s));
        // Emptied between cases, so that UVFD_001 is the first free name each time.
        for (const QString& f : UserFiles())
            QFile::remove(root + "/user/" + f);
        const BOOL imported = handler->ImportLegacyLayout("旧ﾚｲｱｳﾄ", entry);
        ASSERT_EQ(imported != FALSE, *c.start != 0) << c.entry[0] << " " << c.start;
        if (!imported) {
            EXPECT_TRUE(UserFiles().isEmpty());
            continue;
        }
        std::unique_ptr<CZaveveDoc> doc = User("UVFD_001.kit");
        ASSERT_NE(doc, nullptr);
        // The mark left by Starting tells which layout was used. The layout name comes from the
        // title handed to the import, not from LNM.
        EXPECT_EQ(H(*doc).GetMergeTextPath(), CString(c.start));
        EXPECT_EQ(H(*doc).GetLayoutName(), CString("旧ﾚｲｱｳﾄ"));
        EXPECT_EQ(H(*doc).GetLayoutFileName(), CString("UVFD_001"));
    }
}

TEST_F(LegacyImport, TagsPlaceShowAndStyleTheItems) {
    // On a Unix file system the backslash and the colon are ordinary characters, so this is one
    // file in root whose name equals the Windows path in the PIC tag. With root as the current
    // folder that path resolves to it.
    QFile picture(root + "/C:\\photo.png");
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(&picture, "PNG"));
        picture.close();
    }
    const QString old = QDir::currentPath();
    QDir::setCurrent(root);
    const Strings entry({
        "LNM(年賀はがき)",
        "PK(0)",
        "DR(0)",
        "FL(150)",
        "DAD(700,250,900,1200)",
        "DZ1(500,80,501,81)",
        "DAD()",
        "SNM(10,10,0,0)",
        "LYM(0,1,0)",
        "DNF(ＭＳ 明朝)(1,700,1,0,1)",
        "PIC(50,60,250,160)(C:\\photo.png)",
        "PIC(300,700,500,760)(*)(ＭＳ ゴシック)(0,700,0,0,2)()(255,0,0)(33)",
        "PIC(600,1300,100,1400)(謹賀新年)(ＭＳ 明朝)(1,700,0,257,0)()(0,128,0)",
        "XYZ(1)",
        "ENB(0,1)",
    });
    const BOOL imported = handler->ImportLegacyLayout("年賀", entry);
    // Put back before the assertion, which may leave the test at once.
    QDir::setCurrent(old);
    ASSERT_TRUE(imported);
    std::unique_ptr<CZaveveDoc> doc = User("UVFD_001.kit");
    ASSERT_NE(doc, nullptr);
    CVavezHandler& h = H(*doc);
    EXPECT_EQ(h.GetPaper().GetFlapLength(), 150);
    // The rectangle tags: an empty one changes nothing; the code only moves.
    EXPECT_EQ(h.GetAddressStroke(SLOT_ADDRESSEE_ADDRESS)->GetBounds(), CRect(700, 250, 900, 1200));
    const CRect zip = h.GetAddressStroke(SLOT_ADDRESSEE_ZIP)->GetBounds();
    EXPECT_EQ(zip.TopLeft(), CPoint(500, 80));
    EXPECT_GT(zip.Width(), 1);
    // SNM(10,10,0,0) ends left of and above its start, so it counts as empty and the bounds stay
    // those of the starting layout.
    EXPECT_EQ(h.GetAddressStroke(SLOT_SENDER_NAME)->GetBounds(), CRect(80, 700, 230, 1270));
    // Shown, hidden, shown; the others as they were.
    EXPECT_EQ(h.GetSlotState(SLOT_ADDRESSEE_ZIP), 1);
    // LYM(0,1,0) goes through zip code, address and name in turn: 0 becomes state 1 and 1 becomes
    // state 2.
    EXPECT_EQ(h.GetSlotState(SLOT_ADDRESSEE_ADDRESS), 2);
    EXPECT_EQ(h.GetSlotState(SLOT_ADDRESSEE_NAME), 1);
    EXPECT_EQ(h.GetSlotState(SLOT_SENDER_NAME), 1);
    // Items whose stroke shows stay hidden; item 1's stroke is hidden now.
    EXPECT_EQ(h.GetFreeItemState(0), 2);
    EXPECT_EQ(h.GetFreeItemState(1), 1);
    // Of the numbers (1,700,1,0,1) in DNF the first three are the size mode, the weight and the
    // italic flag.
    const CAtnFont& name = h.GetAddressStroke(SLOT_ADDRESSEE_NAME)->m_font;
    EXPECT_EQ(name.GetSizeMode(), 1);
    EXPECT_EQ(name.m_lf.lfWeight, 700);
    EXPECT_TRUE(name.m_lf.lfItalic);
    EXPECT_EQ(name.GetSourceMode(), 1);
    // The note item.
    CAtnFreeStroke* note = h.GetFreeItem(33);
    // The PIC with an asterisk for its text and 33 as its last group sets up the item that
    // Starting put in the layout: it moves from (100,100,200,150) and turns bold and red.
    ASSERT_NE(note, nullptr);
    RECT rc;
    EXPECT_EQ(CRect(*note->GetRect(&rc)), CRect(300, 700, 500, 760));
    EXPECT_EQ(note->m_font.m_lf.lfWeight, 700);
    EXPECT_EQ(note->m_font.GetAlignment(), 2);
    EXPECT_EQ(note->m_font.GetExtraValue(CAtnFont::extraColor), DWORD(RGB(255, 0, 0)));
    EXPECT_EQ(note->GetItem(), 33);
    // The picture stretched to its rectangle and the one-line text.
    const CImageFileStroke* image = nullptr;
    const COneLineStringStroke* text = nullptr;
    // GetNextStroke also moves pos on to the following stroke; a null position ends the walk.
    for (POSITION pos = doc->GetFirstStrokePosition(); pos;) {
        CStroke* s = doc->GetNextStroke(pos);
        if (auto* i = dynamic_cast<CImageFileStroke*>(s)) image = i;
        if (auto* t = dynamic_cast<COneLineStringStroke*>(s)) text = t;
    }
    ASSERT_NE(image, nullptr);
    // The image of 40 by 30 fills the whole 200 by 100, so its proportions give way to the
    // rectangle.
    EXPECT_EQ(CRect(*image->GetRect(&rc)), CRect(50, 60, 250, 160));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_strText, CString("謹賀新年"));
    // The tag gives 600 as left and 100 as right; the sides are put in order.
    EXPECT_EQ(text->m_rcPath, CRect(100, 1300, 600, 1400));
    EXPECT_EQ(text->m_nSizeMode, 1);
    EXPECT_EQ(text->m_lf.lfWeight, 700);
    // The fourth style number, 257, is 0x0101: it yields both the double frame and its width of 1.
    EXPECT_EQ(text->m_nFrameKind, COneLineStringStroke::kDouble);
    EXPECT_EQ(text->m_nFrameWidth, 1);
    EXPECT_EQ(text->m_crText, RGB(0, 128, 0));
}

TEST_F(LegacyImport, TheAddressWindowShowsTheTextsOfAnImportedLayout) {
    ASSERT_TRUE(design->OnNewDocument());
    // Walks the strokes afresh on each call: with true it counts the one-line texts, with false
    // the background strokes.
    auto count = [&](bool text) {
        int n = 0;
        for (POSITION pos = design->GetFirstStrokePosition(); pos;) {
            CStroke* s = design->GetNextStroke(pos);
            n += text ? dynamic_cast<COneLineStringStroke*>(s) != nullptr
                      : CZaveveDoc::IsBackgroundStroke(s) != FALSE;
        }
        return n;
    };
    // Taken before any layout is loaded, as the measure for both later counts.
    const int backgrounds = count(false);
    ASSERT_TRUE(handler->ImportLegacyLayout(
        "年賀", Strings({"LNM(年賀)", "PK(0)", "DR(0)",
                         "PIC(100,1300,600,1400)(謹賀新年)(ＭＳ 明朝)(1,700,0,0,0)"})));
    ASSERT_TRUE(handler->LoadLayout(CString(root + "/user/UVFD_001.kit"), 0));
    EXPECT_EQ(count(true), 1);
    EXPECT_EQ(count(false), backgrounds);
    // The next layout takes its drawing away again.
    ASSERT_TRUE(handler->LoadLayout(CString(root + "/standard/PVFD_001.kit"), 0));
    EXPECT_EQ(count(true), 0);
    EXPECT_EQ(count(false), backgrounds);
}

TEST_F(LegacyImport, TheSectionIsImportedOnceAndGoes) {
    EXPECT_EQ(ImportLegacyUserLayouts(handler), 0);
    EXPECT_TRUE(UserFiles().isEmpty());

    profile.WriteProfileStrings(kSection, "titles", Strings({"年賀", "壊れた", "横書き"}));
    profile.WriteProfileStrings(kSection, "00", Strings({"LNM(年賀)", "PK(0)", "DR(0)"}));
    // Without LNM this one is skipped, and it uses up no file number: the third layout becomes
    // UVFD_002.
    profile.WriteProfileStrings(kSection, "01", Strings({"PK(0)", "DR(0)"}));
    profile.WriteProfileStrings(kSection, "02", Strings({"LNM(年賀)", "PK(0)", "DR(1)"}));
    EXPECT_EQ(ImportLegacyUserLayouts(handler), 2);
    EXPECT_EQ(UserFiles(), QStringList({"UVFD_001.kit", "UVFD_002.kit"}));
    EXPECT_EQ(H(*User("UVFD_002.kit")).GetLayoutName(), CString("横書き"));
    CStringArray left;
    // The section goes as a whole, the skipped layout with it, so the second run finds nothing.
    EXPECT_EQ(profile.GetProfileStrings(kSection, "titles", left), 0);
    EXPECT_EQ(ImportLegacyUserLayouts(handler), 0);

    // A name the user has already keeps its file.
    profile.WriteProfileStrings(kSection, "titles", Strings({"横書き"}));
    profile.WriteProfileStrings(kSection, "00", Strings({"LNM(年賀)", "PK(0)", "DR(0)"}));
    EXPECT_EQ(ImportLegacyUserLayouts(handler), 1);
    EXPECT_EQ(UserFiles().size(), 2);
    // The file was first made from PHFD_001.kit; with DR(0) the mark now names the vertical
    // layout, which shows that the same file was written anew.
    EXPECT_EQ(H(*User("UVFD_002.kit")).GetMergeTextPath(), CString("PVFD_001.kit"));
}

TEST_F(LegacyImport, TheLayoutChoiceListsTheImportedLayouts) {
    profile.WriteProfileStrings(kSection, "titles", Strings({"旧年賀"}));
    profile.WriteProfileStrings(kSection, "00", Strings({"LNM(年賀)", "PK(0)", "DR(0)"}));
    QStringList listed;
    QTimer::singleShot(0, [&]() {
        auto* dlg =
            dynamic_cast<CLayoutChoiceDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        ASSERT_NE(dlg, nullptr);
        dlg->SelectGroup(CLayoutChoiceDlg::groupUser);
        listed = dlg->ListedFiles();
        dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // The import has run by the time the steps read the list, and Cancel does not undo it: the
    // titles are gone afterwards.
    handler->ChooseLayout(nullptr);
    EXPECT_EQ(listed, QStringList({"UVFD_001.kit"}));
    CStringArray left;
    EXPECT_EQ(profile.GetProfileStrings(kSection, "titles", left), 0);
}

} // namespace
