/*
 * Tests the page background stroke on its own, drawn in a document and edited through its dialog.
 * The stroke tests store and reload records byte for byte and check where a picture's tiles fall.
 * The fixture tests work on the background that a new document brings with it. Modal dialogs are
 * driven by a callback that must be registered before the document call that opens them, because
 * that call returns only when the dialog has closed. Picture files come from one generated checker
 * image, so what ends up in the stroke can be compared with the exact bytes that went in.
 */
#include "DrawTestSupport.h"
#include "tests/ModalAnswer.h"

#include "draw/LayoutHandler.h"
#include "draw/WallPaperDlg.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KsdGradData.h"
#include "platform/ui/MessageBox.h"
#include "support/PictureChoice.h"
#include "support/ViewerLink.h"
#include "tests/support/FakeImageBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace DrawTest;

namespace {
// A 3 by 2 checker of red and yellow squares with a blue border, as PNG bytes.
QByteArray Checker() {
    // The border is only on the left column and the top row, so when the picture is tiled a blue
    // line marks where each tile begins. Inside it the parity of the square decides: pixel (15, 5)
    // gives 1 + 0, odd, so yellow; (15, 15) gives 1 + 1, even, so red.
    QImage image(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y,
                           x == 0 || y == 0          ? qRgb(0, 0, 255)
                           : ((x / 10 + y / 10) % 2) ? qRgb(255, 220, 0)
                                                     : qRgb(220, 0, 0));
    // PNG is lossless, so the exact colours survive for the pixel tests.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A Windows metafile whose stored size is `extent` (0 by 0: none told).
std::unique_ptr<CKstDefaultFilterCB> MetaPicture(SIZE extent) {
    // The drawing is 300 by 200 whatever `extent` says, so tests can vary the stored size alone.
    const QByteArray bits = RecordedMetafile([](CMetaFileDC& dc) {
        CBrush brush(RGB(0, 128, 0));
        dc.FillRect(CRect(0, 0, 300, 200), &brush);
    });
    HMETAFILE mf = SetMetaFileBitsEx(UINT(bits.size()), (const BYTE*)bits.constData());
    auto image = std::make_unique<CKstDefaultFilterCB>();
    image->SetMetaFile(mf, extent);
    // The handle is released here, straight after it was handed over, so callers get a picture
    // that must not depend on it.
    DeleteMetaFile(mf);
    return image;
}

// Gives each test a new document and its background, which must be the first stroke. A failed
// assertion in SetUp keeps the test body from running with a null `wall`.
class WallPaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CZaveveDoc>();
        doc->OnNewDocument();
        wall = dynamic_cast<CWallPaperStroke*>(doc->GetStrokeAt(doc->GetFirstStrokePosition()));
        ASSERT_NE(wall, nullptr);
    }
    std::unique_ptr<CZaveveDoc> doc;
    // Points into `doc` and is not owned here. Tests read the outcome of the dialog through it, so
    // editing has to change this stroke in place and not put another in the document.
    CWallPaperStroke* wall = nullptr;
};
} // namespace

// The background counts as a stroke, yet the mouse must not reach it: a click misses it, a frame
// far larger than the page does not enclose it, and tracking is cancelled.
TEST_F(WallPaperTest, HeadsANewDesignAndStaysOutOfTheWay) {
    EXPECT_EQ(doc->GetStrokeCount(), 1);
    EXPECT_TRUE(CZaveveDoc::IsBackgroundStroke(wall));
    EXPECT_FALSE(wall->HitTest(CPoint(10, 10)));
    const RECT all{-100000, -100000, 100000, 100000};
    EXPECT_FALSE(wall->IsInside(&all));
    EXPECT_EQ(wall->GetDeleteMode(), 1);
    EXPECT_FALSE(wall->CanResize());
    EXPECT_EQ(wall->EndTrack(0, 5, 5, nullptr, nullptr), STROKE_TRACK_CANCELLED);
    EXPECT_EQ(wall->GetMode(), CWallPaperStroke::modeStretch);
}

// Each kind goes through store, load, store again. Comparing the second record with the first also
// covers what the getters don't show, such as the gradation's colours or the metafile's content.
TEST(WallPaperStroke, StoresEachKindAndReadsItBack) {
    CKsdGradData grad(RGB(1, 2, 3), RGB(4, 5, 6), CKsdGradData::kDiagonal);
    struct Case {
        const char* name;
        std::function<void(CWallPaperStroke&)> set;
    } cases[] = {
        {"none", [](CWallPaperStroke& w) { w.SetNone(); }},
        {"colour", [](CWallPaperStroke& w) { w.SetColor(RGB(10, 200, 30)); }},
        {"picture bytes",
         [](CWallPaperStroke& w) { ASSERT_TRUE(w.SetPictureBytes(Checker(), 1)); }},
        {"stored picture",
         [](CWallPaperStroke& w) {
             w.SetPicture(MetaPicture({300, 200}), 0);
         }},
        {"gradation", [&](CWallPaperStroke& w) { w.SetGradation(grad); }},
    };
    for (const Case& c : cases) {
        CWallPaperStroke w;
        c.set(w);
        const QByteArray bytes = Stored([&](CArchive& ar) { w.Serialize(ar); });
        CWallPaperStroke back;
        Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        EXPECT_EQ(back.GetKind(), w.GetKind()) << c.name;
        EXPECT_EQ(back.GetMode(), w.GetMode()) << c.name;
        EXPECT_EQ(back.GetColor(), w.GetColor()) << c.name;
        EXPECT_EQ(back.GetSourceBytes(), w.GetSourceBytes()) << c.name;
        // CopyFrom below is held to the same standard: a copy must store the same bytes as its
        // source.
        EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), bytes) << c.name;
        CWallPaperStroke copy;
        copy.CopyFrom(&w);
        EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes) << c.name;
    }
    // Nothing behind the design is its version, mode and kind after the base record.
    CWallPaperStroke none;
    const QByteArray base = Stored([](CArchive& ar) { CStroke().Serialize(ar); });
    // One byte for version 2, then two bytes for the mode (2) and two for the kind (0), low byte
    // first. The length 5 is given explicitly because the text holds zero bytes, at which a plain
    // C string would end.
    EXPECT_EQ(Stored([&](CArchive& ar) { none.Serialize(ar); }),
              base + QByteArray("\x02\x02\x00\x00\x00", 5));
}

// Each tail breaks one field of the five-byte record: version 3, then mode 3, then kind 4. An
// unknown version must be told apart from a value out of range by the cause of the exception.
TEST(WallPaperStroke, RefusesUnknownRecords) {
    const QByteArray base = Stored([](CArchive& ar) { CStroke().Serialize(ar); });
    struct Case {
        QByteArray tail;
        int cause;
    } cases[] = {
        {QByteArray("\x03\x00\x00\x00\x00", 5), CArchiveException::badSchema},
        {QByteArray("\x02\x03\x00\x00\x00", 5), CArchiveException::badIndex},
        {QByteArray("\x02\x00\x00\x04\x00", 5), CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        CWallPaperStroke w;
        // Stays -1 if nothing is thrown, which matches no expected cause and so fails the case.
        int cause = -1;
        try {
            Load(base + c.tail, [&](CArchive& ar) { w.Serialize(ar); });
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            // MFC exceptions are thrown as pointers, and whoever catches one has to delete it.
            e->Delete();
        }
        EXPECT_EQ(cause, c.cause);
    }
    // A first-version colour has no byte count.
    CWallPaperStroke old;
    // Version 1, mode 2, kind 2, then the colour. A COLORREF keeps red in its lowest byte, so
    // 0x00302010 is red 0x10, green 0x20, blue 0x30.
    Load(base + QByteArray("\x01\x02\x00\x02\x00", 5) + Le32({0x00302010}),
         [&](CArchive& ar) { old.Serialize(ar); });
    EXPECT_EQ(old.GetKind(), CWallPaperStroke::kindColor);
    EXPECT_EQ(old.GetColor(), COLORREF(0x00302010));
    EXPECT_TRUE(old.GetSourceBytes().isEmpty());
}

// The area is 1000 by 500 and does not start at the origin, so a missing offset would show. Tiles
// start at its top left corner, and the last ones keep their full size: the twelfth starts at 100
// + 3 * 300 = 1000 and runs to 1300, past the area's right edge at 1100.
TEST(WallPaperStroke, PlacesThePictureInItsArea) {
    const CRect area(100, 50, 1100, 550);
    CWallPaperStroke w;
    w.SetPicture(MetaPicture({300, 200}), CWallPaperStroke::modeTile);
    const auto tiles = w.PlacedRects(area);
    ASSERT_EQ(tiles.size(), 12u); // 4 across, 3 down, the last ones clipped
    EXPECT_EQ(tiles.front(), CRect(100, 50, 400, 250));
    EXPECT_EQ(tiles.back(), CRect(1000, 450, 1300, 650));
    w.SetPicture(MetaPicture({300, 200}), CWallPaperStroke::modeCentre);
    // (1000 - 300) / 2 = 350 from the left and (500 - 200) / 2 = 150 from the top.
    EXPECT_EQ(w.PlacedRects(area), std::vector<CRect>{CRect(450, 200, 750, 400)});
    w.SetPicture(MetaPicture({1001, 200}), CWallPaperStroke::modeCentre);
    // (1000 - 1001) / 2 is -0.5. Plain integer division would cut that to 0 and give 100, so the
    // rounding must go down for negative values too.
    EXPECT_EQ(w.PlacedRects(area).front().left, 100 - 1); // half rounded down
    w.SetPicture(MetaPicture({300, 200}), CWallPaperStroke::modeStretch);
    EXPECT_EQ(w.PlacedRects(area), std::vector<CRect>{area});
}

TEST(WallPaperStroke, APictureWithoutSizeIsTiledAtItsOwnSize) {
    const CRect area(0, 0, 1000, 500);
    CWallPaperStroke w;
    w.SetPicture(MetaPicture({0, 0}), CWallPaperStroke::modeTile);
    EXPECT_EQ(w.PlacedRects(area).size(), 1u); // no size of its own: one tile spans it
    w.SetPicture(MetaPicture({0, 100}), CWallPaperStroke::modeTile);
    // Width and height fall back separately: the missing width becomes the area's 1000, while the
    // height of 100 stands, giving one column of 500 / 100 = 5 tiles.
    EXPECT_EQ(w.PlacedRects(area).size(), 5u);
    ASSERT_TRUE(w.SetPictureBytes(Checker(), CWallPaperStroke::modeTile));
    const CSize own = w.PictureSize(area);
    EXPECT_GT(own.cx, 0);
    EXPECT_GT(own.cy, 0);
}

TEST_F(WallPaperTest, DrawsOverThePage) {
    SIZE paper{};
    doc->GetVavezHandler()->GetLayoutSize(&paper);
    const auto areas = wall->Areas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(CRect(0, 0, paper.cx, paper.cy).PtInRect(areas[0].TopLeft()));
    // The page drawn at one pixel a design unit.
    auto drawn = [&] {
        // The image is ten pixels larger than the paper each way, so the pixel two in from its far
        // corner lies off the page and must stay white.
        QImage image(paper.cx + 10, paper.cy + 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        wall->Draw(&dc);
        // Drawing is ended before the image is handed back to the caller.
        dc.DeleteDC();
        return image;
    };
    wall->SetColor(RGB(200, 230, 255));
    const CRect a = areas[0];
    QImage image = drawn();
    EXPECT_EQ(image.pixel(a.CenterPoint().x, a.CenterPoint().y), qRgb(200, 230, 255));
    EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));
    ASSERT_TRUE(wall->SetPictureBytes(Checker(), CWallPaperStroke::modeTile));
    image = drawn();
    KeepPng(image, "wallpaper-tiled.png");
    const CSize tile = wall->PictureSize(a);
    // The blue border of each tile starts a tile's width further on.
    const int y = a.top + tile.cy / 2;
    // The row is half a tile down, clear of the blue top edge, so blue here can only be a left
    // border. The middle of the tile is checked as well, since an area filled with blue would pass
    // the first two checks.
    EXPECT_EQ(image.pixel(a.left + 1, y), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(a.left + tile.cx + 1, y), qRgb(0, 0, 255));
    EXPECT_NE(image.pixel(a.left + tile.cx / 2, y), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));
}

namespace {
// Runs the next background dialog: looks at it, then OK (or cancel).
void AnswerWallPaperDialog(std::function<void(CWallPaperDlg&)> look, bool ok) {
    // The callback runs after this function has returned, so `look` and `ok` are captured by
    // value. An ASSERT that fails inside `look` leaves only `look`, and the dialog is still closed
    // by the command below.
    WhenModalShows<CWallPaperDlg>([look, ok](CWallPaperDlg& dlg) {
        if (look) look(dlg);
        dlg.SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
}

QString CheckerFile() {
    const QString path = QDir(TestSupport::TempDir()).filePath("checker.png");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Checker());
    // The file is closed as `file` goes out of scope, so its bytes are written out before the
    // caller uses the path.
    return path;
}

void Click(CWnd& dlg, UINT id) {
    // A click on a disabled button does nothing in Qt, so a control that should be usable must
    // really be enabled for the test to get further.
    if (auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(int(id))->GetWidget())) b->click();
}

bool Usable(CWnd& dlg, UINT id) {
    return dlg.GetDlgItem(int(id))->IsWindowEnabled();
}
} // namespace

// The longer side of the paper fills the square and the other follows in proportion. For 1000 by
// 1470 in a 200 by 200 area the height is 200 and the width about 136; the tolerance allows for
// whole pixels.
TEST(WallPaperDialog, ThePreviewKeepsThePapersProportions) {
    struct Case {
        CRect paper;
        bool fillsWidth;
    };
    const Case cases[] = {{CRect(0, 0, 1000, 1470), false}, {CRect(0, 0, 1470, 1000), true}};
    const CRect area(10, 10, 210, 210);
    for (const Case& c : cases) {
        CWallPaperDlg dlg;
        dlg.m_rcPaper = c.paper;
        const CRect rc = dlg.PaperRectIn(area);
        if (c.fillsWidth) {
            EXPECT_EQ(rc.left, area.left);
            EXPECT_EQ(rc.right, area.right);
        } else {
            EXPECT_EQ(rc.top, area.top);
            EXPECT_EQ(rc.bottom, area.bottom);
        }
        EXPECT_NEAR(double(rc.Width()) / rc.Height(), double(c.paper.Width()) / c.paper.Height(),
                    0.01);
    }
}

TEST_F(WallPaperTest, TheDialogSetsAPictureOrAColourAndCancelKeepsAll) {
    const QString picture = CheckerFile();
    const QString junk = QDir(TestSupport::TempDir()).filePath("junk.png");
    // The temporary creates an empty file and closes it at once. Its name ends in .png, so only
    // its content can give it away.
    QFile(junk).open(QIODevice::WriteOnly);
    AnswerWallPaperDialog(
        [&](CWallPaperDlg& dlg) {
            ScriptedMessageBoxes boxes;
            // A picture source with no picture is refused at OK.
            Click(dlg, CWallPaperDlg::idPicture);
            EXPECT_TRUE(Usable(dlg, CWallPaperDlg::idChooseFile));
            EXPECT_FALSE(Usable(dlg, CWallPaperDlg::idColorButton));
            // The command is handled before SendMessage returns, so a dialog still visible on the
            // next line means that OK was refused.
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(dlg.IsWindowVisible());
            // A file without a picture is refused; a bitmap is taken and may
            // be centred or tiled.
            EXPECT_FALSE(dlg.TakeFile(CString(junk)));
            EXPECT_TRUE(dlg.TakeFile(CString(picture)));
            // Exactly two messages, one from the refused OK and one from the junk file; taking the
            // good picture adds none. The assertion also guards the indexing below.
            ASSERT_EQ(boxes.Count(), 2);
            EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "画像ﾌｧｲﾙが設定されていません");
            EXPECT_EQ(boxes.Shown()[1].text.ToStdString(), "壁紙に出来る画像ﾌｧｲﾙでは有りません");
            EXPECT_TRUE(Usable(dlg, CWallPaperDlg::idTile));
            Click(dlg, CWallPaperDlg::idTile);
            EXPECT_EQ(dlg.m_nLayout, 1);
            KeepPng(dlg.GetOuterWidget()->grab().toImage(), "wallpaper-dialog.png");
        },
        true);
    // This call opens the same background dialog that EditWallpaper opens further down.
    ASSERT_TRUE(doc->EditTemplateElement(3, -1));
    EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindPicture);
    EXPECT_EQ(wall->GetMode(), CWallPaperStroke::modeTile);
    EXPECT_EQ(wall->GetSourceBytes(), Checker());

    // A colour chosen, then cancelled: the picture stays.
    AnswerWallPaperDialog(
        [](CWallPaperDlg& dlg) {
            EXPECT_EQ(dlg.m_nSource, CWallPaperDlg::sourcePicture) << "opens on what it has";
            ScriptedMessageBoxes boxes;
            // The answer is queued before the click, because the button opens the colour choice
            // and waits for it.
            boxes.Answer(IDOK, "#3366CC");
            Click(dlg, CWallPaperDlg::idColor);
            Click(dlg, CWallPaperDlg::idColorButton);
            EXPECT_EQ(dlg.m_color, RGB(0x33, 0x66, 0xCC));
        },
        false);
    // A cancelled dialog returns false, and the colour it held in m_color must not have reached
    // the stroke.
    EXPECT_FALSE(doc->EditWallpaper());
    EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindPicture);

    AnswerWallPaperDialog(
        [](CWallPaperDlg& dlg) {
            ScriptedMessageBoxes boxes;
            boxes.Answer(IDOK, "#3366CC");
            Click(dlg, CWallPaperDlg::idColor);
            Click(dlg, CWallPaperDlg::idColorButton);
        },
        true);
    EXPECT_TRUE(doc->EditWallpaper());
    EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindColor);
    EXPECT_EQ(wall->GetColor(), RGB(0x33, 0x66, 0xCC));
    EXPECT_TRUE(doc->IsModified());
}

// The design's kind picks the category the browser opens on, and kind 5 has none, so the category
// kept beforehand must remain. One document serves all four cases: from the second on it already
// holds this picture, and OK must still report a change.
TEST_F(WallPaperTest, TheImageBrowserOffersTheBackgroundsOfTheDesignsKind) {
    const QString picture = CheckerFile();
    const QString junk = QDir(TestSupport::TempDir()).filePath("junk.png");
    QFile(junk).open(QIODevice::WriteOnly);
    struct Case {
        int kind;
        const char* category; // nullptr: the browser's categories stay
    };
    const Case cases[] = {{0, "年賀背景"}, {2, "ｸﾘｽﾏｽ背景"}, {4, "その他背景"}, {5, nullptr}};
    GetPictureChoiceOptions().bUseBrowser = TRUE;
    for (const Case& c : cases) {
        FakeImageBrowser browser;
        FakeImageBrowser::KeepCategory("干支");
        doc->SetTemplateKind(c.kind);
        // The browser first asks whether it may offer each file, which gives TRUE and FALSE in
        // `acceptable`. The junk file is then chosen anyway and has to be passed over without a
        // message, leaving the checker chosen after it as the result.
        browser.script = {{CViewerLink::notifyMayTake, CString(picture)},
                          {CViewerLink::notifyMayTake, CString(junk)},
                          {CViewerLink::notifyChosen, CString(junk)},
                          {CViewerLink::notifyChosen, CString(picture)},
                          {CViewerLink::notifyClosed, CString()}};
        AnswerWallPaperDialog(
            [&](CWallPaperDlg& dlg) {
                ScriptedMessageBoxes boxes;
                Click(dlg, CWallPaperDlg::idPicture);
                Click(dlg, CWallPaperDlg::idChooseFile);
                browser.Finish();
                EXPECT_EQ(boxes.Count(), 0) << "no file dialog, no message";
                EXPECT_EQ(browser.owner, dlg.GetSafeHwnd());
                EXPECT_EQ(dlg.m_nSource, CWallPaperDlg::sourcePicture);
                EXPECT_TRUE(Usable(dlg, CWallPaperDlg::idCentre)) << "a bitmap";
                EXPECT_FALSE(CViewerLink::Instance().IsAvailable(TRUE)) << "closed: released";
            },
            true);
        ASSERT_TRUE(doc->EditWallpaper()) << c.kind;
        EXPECT_EQ(browser.opened, 1);
        ASSERT_EQ(browser.openCategories.GetSize(), 1);
        EXPECT_EQ(browser.openCategories[0], CString(c.category ? c.category : "干支")) << c.kind;
        EXPECT_NE(browser.openFileTypes.Find("jpg"), -1);
        EXPECT_EQ(browser.acceptable, (std::vector<BOOL>{TRUE, FALSE}));
        EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindPicture);
        EXPECT_EQ(wall->GetSourceBytes(), Checker());
    }
    // The options and categories are shared by the whole program, so they are put back for the
    // tests that follow.
    GetPictureChoiceOptions() = PictureChoiceOptions();
    CViewerLink::Instance().ClearCategories();
}

// No FakeImageBrowser is made here, so the request for the browser has to fall back to the file
// dialog. That dialog takes the queued path and is the one entry counted in `boxes`.
TEST_F(WallPaperTest, WithoutTheImageBrowserTheFileDialogChoosesTheBackground) {
    const QString picture = CheckerFile();
    GetPictureChoiceOptions().bUseBrowser = TRUE; // asked for, but not installed
    AnswerWallPaperDialog(
        [&](CWallPaperDlg& dlg) {
            ScriptedMessageBoxes boxes;
            boxes.Answer(IDOK, picture.toUtf8().constData());
            Click(dlg, CWallPaperDlg::idPicture);
            Click(dlg, CWallPaperDlg::idChooseFile);
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Shown()[0].dialog, CString("FileOpen"));
            EXPECT_EQ(dlg.m_nSource, CWallPaperDlg::sourcePicture);
        },
        true);
    ASSERT_TRUE(doc->EditWallpaper());
    EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindPicture);
    EXPECT_EQ(wall->GetSourceBytes(), Checker());
    GetPictureChoiceOptions() = PictureChoiceOptions();
}

// OK is refused when the picture source has no picture, but empty source bytes alone must not
// count as that. Centring is not offered for a metafile, while the whole-page layout is.
TEST_F(WallPaperTest, APictureKeptWithoutItsFileOpensAsThePictureAndOKKeepsIt) {
    // An older design's background: a metafile without the bytes of a file.
    wall->SetPicture(MetaPicture({300, 200}), CWallPaperStroke::modeStretch);
    ASSERT_TRUE(wall->GetSourceBytes().isEmpty());
    AnswerWallPaperDialog(
        [](CWallPaperDlg& dlg) {
            EXPECT_EQ(dlg.m_nSource, CWallPaperDlg::sourcePicture);
            EXPECT_FALSE(Usable(dlg, CWallPaperDlg::idCentre)) << "no bitmap";
            EXPECT_TRUE(Usable(dlg, CWallPaperDlg::idWhole));
        },
        true);
    ASSERT_TRUE(doc->EditWallpaper());
    EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindPicture);
    EXPECT_EQ(wall->GetMode(), CWallPaperStroke::modeStretch);
}
