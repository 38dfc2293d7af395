/*
 * Puts a design document through its whole life: building, saving, loading, undoing, copying,
 * printing, importing and exporting. Most tests build strokes with the helpers at the top, add
 * them to a new document and compare the bytes of SaveToBytes before and after a step, so the
 * saved form serves as the measure of equality. The fixture gives a test its own folder and resets
 * the application services, which are shared by the whole process and carry the auto-save flag and
 * the failure hook. Message boxes are caught by ScriptedMessageBoxes, which must be alive before
 * the call that shows one. Positions returned by AddStroke are kept and used later to reach the
 * strokes.
 */
#include "DrawTestSupport.h"
#include "tests/TestSupport.h"

#include "draw/ArcStroke.h"
#include "draw/BunClipboard.h"
#include "draw/DesignAppServices.h"
#include "draw/FontEffectStroke.h"
#include "draw/GroupStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/MetaFileStroke.h"
#include "draw/OleStroke.h"
#include "draw/ParallelLinesStroke.h"
#include "draw/PolyPolygonStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/kst/FlexUndo.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace DrawTest;

namespace {
// Shared by the helpers below, so that tests reading pixels can count on a solid red fill inside a
// black line three units wide.
const LOGPEN kPen{PS_SOLID, {3, 3}, RGB(0, 0, 0)};
const LOGBRUSH kBrush{BS_SOLID, RGB(255, 0, 0), 0};
constexpr const char* kDamaged = "この文面ﾌｧｲﾙは壊れているため読めません";

// Builds a stroke the way a mouse would: press at the top-left corner, move to the bottom-right
// one, release there. Pen and brush are set after the drag ends. The result is a bare pointer
// which this helper does not free; callers pass it on to AddStroke or AddChild.
template <class T> T* Dragged(RECT r) {
    auto* s = new T;
    s->BeginTrack(0, r.left, r.top, nullptr, nullptr);
    s->TrackMove(0, r.right, r.bottom, nullptr, nullptr);
    s->EndTrack(0, r.right, r.bottom, nullptr, nullptr);
    s->SetLogPen(&kPen);
    s->SetLogBrush(&kBrush);
    return s;
}

// Takes the points by value so that call sites can write them as a braced list. With open left at
// FALSE the figure is closed; the line strokes elsewhere pass TRUE to Init in the same place.
CStroke* Polygon(std::vector<POINT> pts, BOOL open = FALSE) {
    auto* p = new CPolygonStroke;
    p->Init(pts.data(), int(pts.size()), &kPen, &kBrush, open);
    return p;
}

// A picture of red and white stripes as an image-file stroke.
CImageFileStroke* PictureStroke(RECT place) {
    // Rows 0-4, 10-14, 20-24 and 30-34 become red and the five rows after each stay white, which
    // makes four stripes in a picture of 60 x 40.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 40; y += 10)
        for (int x = 0; x < 60; ++x)
            for (int k = 0; k < 5; ++k)
                image.setPixel(x, y + k, qRgb(255, 0, 0));
    CKstDIB dib;
    dib.CreateFromImage(image, 24);
    auto* stroke = new CImageFileStroke;
    stroke->SetImageFromDIB(dib);
    // The stroke gets its own rectangle from the picture first; MapRect then carries that
    // rectangle onto the wanted place. GetRect therefore has to come after SetImageFromDIB.
    RECT own{};
    stroke->GetRect(&own);
    stroke->MapRect(own, place, 0);
    return stroke;
}

// A design with every stroke kind there is.
void FillEveryKind(CZaveveDoc& doc) {
    // Other tests lean on this order and these places. The rectangle comes first, and its centre
    // (60, 45) is read back as red; together with the background of a new document the seventeen
    // strokes added here make the count of 18.
    doc.AddStroke(Dragged<CRectStroke>({10, 10, 110, 80}));
    doc.AddStroke(Dragged<CEllipseStroke>({130, 10, 260, 80}));
    // A rounded rectangle takes a second drag for its corners.
    auto* round = Dragged<CRoundRectStroke>({10, 100, 130, 180});
    round->TrackMove(0, 100, 150, nullptr, nullptr);
    round->EndTrack(0, 100, 150, nullptr, nullptr);
    doc.AddStroke(round);
    doc.AddStroke(Polygon({{200, 100}, {230, 180}, {160, 130}, {240, 130}, {170, 180}}));
    auto* polyline = new CPolylineStroke;
    const std::vector<POINT> zig = {{270, 100}, {300, 180}, {330, 100}, {360, 180}};
    // A line has no inside, so no brush is given, here and for the straight line below.
    polyline->Init(zig.data(), int(zig.size()), &kPen, nullptr, TRUE);
    doc.AddStroke(polyline);
    auto* line = new CLineStroke;
    const POINT ends[2] = {{10, 200}, {400, 210}};
    line->Init(ends, 2, &kPen, nullptr, TRUE);
    doc.AddStroke(line);
    auto* pp = new CPolyPolygonStroke;
    // The first four points are a square of 100 x 100 and the last four a square of 40 x 40 within
    // it. The counts {4, 4} are what splits the flat list into two rings, and they must add up to
    // the 8 passed as total.
    const POINT rings[8] = {{20, 230}, {120, 230}, {120, 330}, {20, 330},
                            {50, 260}, {90, 260},  {90, 300},  {50, 300}};
    const int counts[2] = {4, 4};
    pp->InitPolygons(rings, 8, counts, 2, &kPen, &kBrush);
    doc.AddStroke(pp);
    int x = 140;
    // The casts are needed: a braced list in a range-for must have one element type, and three
    // different pointer types would not give one.
    for (CArcStroke* a :
         {static_cast<CArcStroke*>(new CArcStroke), static_cast<CArcStroke*>(new CChordStroke),
          static_cast<CArcStroke*>(new CPieStroke)}) {
        // Bounding box, start and end of the sweep.
        const POINT arc[4] = {{x, 230}, {x + 60, 290}, {x + 60, 260}, {x + 30, 230}};
        a->CreateFromShape(arc, 4, &kPen, &kBrush, 0, 0);
        a->SetLogBrush(&kBrush);
        doc.AddStroke(a);
        // The boxes are 60 wide but step by 55, so neighbours overlap by 5: 140-200, 195-255 and
        // 250-310.
        x += 55;
    }
    // The children are added before the group goes into the document, so the document counts one
    // stroke for both of them.
    auto* group = new CGroupStroke(&doc);
    group->AddChild(Dragged<CEllipseStroke>({320, 230, 370, 280}), FALSE);
    group->AddChild(Polygon({{370, 230}, {410, 280}, {370, 280}}), FALSE);
    doc.AddStroke(group);
    doc.AddStroke(PictureStroke({300, 290, 400, 345}));
    auto* lines = new CParallelLinesStroke(&doc);
    lines->SetRect(CRect(10, 350, 110, 420));
    lines->SetLines(3, 4);
    lines->SetLogPen(&kPen);
    doc.AddStroke(lines);
    auto* metafile = new CMetaFileStroke(&doc);
    metafile->SetRect(CRect(120, 350, 200, 420));
    // The recorded picture is an ellipse filling a window of 10 x 10 in an anisotropic mapping, so
    // its size on the page comes from the stroke's rectangle and not from the record.
    metafile->SetData(CMetaFileStroke::formatWindows, RecordedMetafile([](CMetaFileDC& rec) {
                          rec.SetMapMode(MM_ANISOTROPIC);
                          rec.SetWindowExt(10, 10);
                          rec.Ellipse(0, 0, 10, 10);
                      }));
    doc.AddStroke(metafile);
    auto* pict = new CPictStroke(&doc);
    pict->SetRect(CRect(210, 350, 260, 420));
    // The bytes are no real picture. They only have to come through a save and a load unchanged,
    // which the byte comparison of the round trip checks.
    pict->SetData(QByteArray("PICT data kept as read", 22));
    doc.AddStroke(pict);
    auto* effect = new CFontEffectStroke(&doc);
    effect->SetRect(CRect(270, 350, 330, 420));
    doc.AddStroke(effect);
    auto* ole = new CCalendarOleStroke(&doc);
    ole->SetRect(CRect(340, 350, 400, 420));
    // The item is given its class name and data before it is attached, and the stroke has its item
    // before it joins the document, so a save finds the object complete.
    auto* item = new CKD_OleItem;
    item->SetClassName("Calendar");
    item->SetData(QByteArray("kept whole", 10));
    ole->AttachItem(item, FALSE);
    doc.AddStroke(ole);
}

// A file that cannot be opened gives an empty array, the same answer as an empty file; where the
// difference matters, tests ask QFileInfo::exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion leaves this helper alone and not the test that called it, and it needs a function
// returning void. The file is closed when f goes out of scope, so a caller can open it right
// afterwards.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Copies instead of casting, since a field may lie at an address not aligned for a DWORD. Four
// bytes must exist from the offset on; nothing here checks it.
DWORD Le32At(const QByteArray& b, int at) {
    DWORD v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The counterpart of Le32At. The constructor taking a length copies the bytes, so the result
// outlives the parameter, and zero bytes inside the number are kept.
QByteArray Le32(DWORD v) {
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

// Holds the per-test folder and makes documents. Tests that set a hook or a flag in the services
// rely on it being cleared around them.
class ZaveveDocTest : public ::testing::Test {
protected:
    // Resolvers and services are set back first because they outlive a test. The folder is named
    // after the running test and emptied before use: files left by an earlier run would spoil the
    // checks that count directory entries or expect a file to be absent.
    void SetUp() override {
        SetStrokeSiteResolvers(nullptr, nullptr);
        SetDesignAppServices(DesignAppServices());
        dir = TestSupport::TempDir() + QStringLiteral("/design-") +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    // Runs even when an ASSERT has ended the test early, so a hook that throws cannot stay behind
    // for the next test.
    void TearDown() override { SetDesignAppServices(DesignAppServices()); }

    // OnNewDocument is what puts the background in, so a document from here starts with a stroke
    // count of 1. Tests that load or open into a bare CZaveveDoc do not go through this.
    std::unique_ptr<CZaveveDoc> NewDoc() {
        auto doc = std::make_unique<CZaveveDoc>();
        doc->OnNewDocument();
        return doc;
    }
    QString Path(const char* name) const { return dir + u'/' + QString::fromUtf8(name); }

    QString dir;
};
} // namespace

TEST_F(ZaveveDocTest, EveryKindWrittenAndReadBackByteForByte) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    ASSERT_EQ(doc->GetStrokeCount(), 18); // the background and seventeen kinds
    const QByteArray first = doc->SaveToBytes();

    // Banner, signature, version and counts at their offsets.
    ASSERT_GT(first.size(), 88);
    // The header is 88 bytes: four closing bytes of the banner at 44, the signature at 48, the
    // version at 64, the count at 68 and the extent at 72 to 87. Lengths are passed explicitly
    // because these literals contain zero bytes, at which a plain C string would end.
    EXPECT_EQ(first.mid(44, 4), QByteArray("\r\n\x1a\0", 4));
    EXPECT_EQ(first.mid(48, 16), QByteArray("TOMU\xa0ZORAREFILE\0", 16));
    EXPECT_EQ(first.mid(64, 4), QByteArray("\x03\0\0\0", 4));
    EXPECT_EQ(Le32At(first, 68), 18u);
    RECT extent;
    doc->GetStrokesExtent(&extent);
    EXPECT_EQ(first.mid(72, 16),
              Le32(extent.left) + Le32(extent.top) + Le32(extent.right) + Le32(extent.bottom));
    EXPECT_EQ(first.mid(88, 2), QByteArray("\xff\xff", 2)); // a new class follows

    // This document has had no OnNewDocument, so its layout handler and background must come out
    // of the loaded bytes. Saving it again and getting the same array shows that no field of any
    // kind was lost or changed, and loading must not count as an edit.
    CZaveveDoc back;
    ASSERT_TRUE(back.LoadFromBytes(first));
    EXPECT_TRUE(back.GetVavezHandler()->IsKindOf(RUNTIME_CLASS(CVavezHandler)));
    EXPECT_EQ(back.GetStrokeCount(), 18);
    EXPECT_EQ(back.SaveToBytes(), first);
    EXPECT_FALSE(back.IsModified());
}

TEST_F(ZaveveDocTest, SelectionPartStartsAtTheOriginAndLeavesTheSourceAlone) {
    auto doc = NewDoc();
    POSITION a = doc->AddStroke(Dragged<CRectStroke>({120, 80, 200, 150}));
    // Left out of the selection on purpose. It lies at the origin, so an extent taken over all
    // strokes instead of the selected two would give a different header.
    doc->AddStroke(Dragged<CRectStroke>({0, 0, 10, 10}));
    POSITION c = doc->AddStroke(Dragged<CEllipseStroke>({150, 100, 300, 200}));
    // Taken before the partial save. That save writes the strokes as if moved to the origin, and
    // comparing with this array afterwards shows that the source kept its own coordinates.
    const QByteArray whole = doc->SaveToBytes();
    RECT ra, rc;
    doc->GetStrokeAt(a)->GetBoundRect(&ra);
    doc->GetStrokeAt(c)->GetBoundRect(&rc);
    CPositionArray sel{a, c};
    const QByteArray part = doc->SaveToBytes(&sel);
    EXPECT_EQ(Le32At(part, 68), 2u);
    // The expected size is the union of the two bounds. Leaving the pen aside, 120..300 by 80..200
    // gives 180 x 120, and the header must hold 0, 0 and that size instead of the place in the
    // source.
    const LONG w = std::max(ra.right, rc.right) - std::min(ra.left, rc.left);
    const LONG h = std::max(ra.bottom, rc.bottom) - std::min(ra.top, rc.top);
    EXPECT_EQ(part.mid(72, 16), Le32(0) + Le32(0) + Le32(w) + Le32(h));
    EXPECT_EQ(doc->SaveToBytes(), whole); // strokes and design rectangle as before

    CZaveveDoc back;
    ASSERT_TRUE(back.LoadFromBytes(part));
    RECT all;
    back.GetStrokesExtent(&all);
    EXPECT_EQ(all.left, 0);
    EXPECT_EQ(all.top, 0);
}

namespace {
// An old header of 128 bytes with the given version, count and extent.
QByteArray OldHeader(int version, DWORD count, RECT extent, int paper, int w, int h) {
    // Starts from zeros, so the fields not set below stay zero. The extent lies at 78 to 85 and
    // the page size at 86 and 88, as 16-bit numbers, whereas the count at 74 takes four bytes.
    QByteArray b(128, '\0');
    // The literal is broken after \xa0 because a hex escape takes all hex digits that follow, and
    // the B and later letters would be read into it. The two pieces join to 16 bytes with the
    // closing zero.
    b.replace(48, 16,
              QByteArray("TOMU\xa0"
                         "BUNF~WIN  \0",
                         16));
    auto put16 = [&](int at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    put16(64, version);
    put16(72, 1);
    b.replace(74, 4, Le32(count));
    put16(78, extent.left);
    put16(80, extent.top);
    put16(82, extent.right);
    put16(84, extent.bottom);
    put16(86, w);
    put16(88, h);
    put16(90, paper);
    return b;
}

// An old rectangle record (tag 0) of the given version.
QByteArray OldRect(int version, RECT r) {
    // A record is 38 bytes: tag 2, version 2, the rectangle twice 16, pen 10 and brush 8.
    QByteArray b = QByteArray::fromHex("0000"); // tag
    auto put16 = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    put16(version);
    // The same rectangle goes in two times, one after the other, as the record has room for two.
    for (int i = 0; i < 2; ++i) {
        put16(r.left);
        put16(r.top);
        put16(r.right);
        put16(r.bottom);
    }
    b += QByteArray::fromHex("00000500050033221100"); // pen
    b += QByteArray::fromHex("0000665544000000");     // brush
    return b;
}
} // namespace

TEST_F(ZaveveDocTest, OlderLayoutsReadAsTheirHeadersSay) {
    // Version 1: hundredths of a millimetre.
    QByteArray v1 = OldHeader(1, 2, {500, 700, 1500, 2000}, 0, 0, 0);
    v1 += OldRect(1, {100, 200, 600, 900});
    v1 += OldRect(1, {100, 200, 100, 900}); // zero width: dropped
    CZaveveDoc one;
    ASSERT_TRUE(one.LoadFromBytes(v1));
    // The version is a global set by the load, so it tells about the latest old file read and has
    // to be checked before the next one.
    EXPECT_EQ(g_nLegacyVersion, 1);
    EXPECT_EQ(one.GetStoredDesignRect(), CRect(50, 70, 150, 200));
    ASSERT_EQ(one.GetStrokeCount(), 2); // the background put at the head, and the rectangle
    RECT rc;
    one.GetStrokeAt(one.GetLastStrokePosition())->GetRect(&rc);
    EXPECT_EQ(rc, (RECT{10, 20, 60, 90}));

    // Version 2: design units and the paper of the header (2: A4).
    QByteArray v2 = OldHeader(2, 1, {0, 0, 2100, 2970}, 2, 2100, 2970);
    // The same coordinates as in version 1 now come through undivided. Page size and paper number
    // are taken from the header, and the layout handler must report the height found there.
    v2 += OldRect(2, {100, 200, 600, 900});
    CZaveveDoc two;
    ASSERT_TRUE(two.LoadFromBytes(v2));
    EXPECT_EQ(two.GetOldPaper(), 2);
    EXPECT_EQ(two.GetPaperSize().cx, 2100);
    SIZE layout;
    two.GetVavezHandler()->GetLayoutSize(&layout);
    EXPECT_EQ(layout.cy, 2970);
    two.GetStrokeAt(two.GetLastStrokePosition())->GetRect(&rc);
    EXPECT_EQ(rc, (RECT{100, 200, 600, 900}));
}

TEST_F(ZaveveDocTest, DamagedFilesOpenWithTheirMessageAndStayUntouched) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    const QByteArray good = doc->SaveToBytes();
    // Works out a cut point from the end of the file: the length of a new design beyond its
    // 88-byte header is taken off the length of the full one. The offset thus follows the format
    // when record sizes change.
    const int handlerAt = [&] {
        CZaveveDoc empty;
        empty.OnNewDocument();
        return int(good.size() - (empty.SaveToBytes().size() - 88));
    }();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    // The cuts up to 80 fall inside the header or at the edges of its fields; 88 leaves a whole
    // header announcing 18 strokes with none behind it, and the last one lacks a single byte.
    for (int cut : {0, 20, 47, 48, 63, 64, 66, 68, 72, 80, 88, 90, 120, handlerAt - 1, handlerAt,
                    handlerAt + 3, int(good.size()) - 1})
        cases.push_back({"truncated", good.left(cut)});
    QByteArray many = good;
    // The count claims some 268 million strokes, far more than the bytes present could hold, and
    // must be refused like any other damage.
    many.replace(68, 4, Le32(0x10000000));
    cases.push_back({"count larger than the file", many});
    QByteArray unknown = good;
    // Finds the first place where the name occurs. The rounded rectangle's class name does not
    // contain it, as a d stands there before RectStroke. The replacement is also 11 letters long,
    // so later bytes keep their offsets.
    const int at = int(unknown.indexOf("CRectStroke"));
    unknown.replace(at, 11, "CWhatStroke");
    cases.push_back({"unknown class", unknown});
    // The version written is 3; 0 and 4 lie outside the known ones on either side.
    for (int v : {0, 4}) {
        QByteArray b = good;
        b[64] = char(v);
        cases.push_back({"version", b});
    }
    QByteArray signature = good;
    // The signature starts at 48, so this alters its third letter and nothing else.
    signature[50] = 'X';
    cases.push_back({"signature", signature});

    const QString path = Path("damaged.kxb");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        WriteAll(path, c.bytes);
        // Made anew for each case so that the count of 1 is for this case alone. A refused file
        // must also leave no half-read strokes in the document and no changed byte on disk.
        ScriptedMessageBoxes boxes;
        CZaveveDoc opened;
        EXPECT_FALSE(opened.OnOpenDocument(CString(path)));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text, CString(kDamaged));
        EXPECT_EQ(opened.GetStrokeCount(), 0);
        EXPECT_EQ(ReadAll(path), c.bytes);
    }
    // The whole file opens.
    WriteAll(path, good);
    // The control: the undamaged bytes open through the same path without a message, so the
    // refusals above come from the damage and not from the way the file is written or opened.
    ScriptedMessageBoxes boxes;
    CZaveveDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(CString(path)));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(opened.GetStrokeCount(), 18);
}

TEST_F(ZaveveDocTest, SaveWritesAFreshFileAndAFailedSaveKeepsTheOldOne) {
    const QString path = Path("card.kxb");
    auto doc = NewDoc();
    doc->AddStroke(Dragged<CRectStroke>({10, 10, 100, 100}));
    ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
    const QByteArray saved = ReadAll(path);
    EXPECT_EQ(saved, doc->SaveToBytes());
    EXPECT_FALSE(doc->IsModified());
    // Hidden files are listed too, so a temporary file with a hidden name would be counted.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left

    // A full disk while the new file is written: the old design stays whole.
    doc->AddStroke(Dragged<CEllipseStroke>({10, 10, 100, 100}));
    // The hook is called at named points of a save. Throwing at this one stands in for a disk that
    // fills up once the temporary file is open, before the old design has been replaced.
    GetDesignAppServices().safetyPoint = [](int point) {
        if (point == designTempOpened) AfxThrowFileException(CFileException::diskFull);
    };
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(doc->OnSaveDocument(CString(path)));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("ﾃﾞｨｽｸがいっぱいです。保存に失敗しました。"));
    // The flag has to survive the failure; a document believed saved could be closed and the new
    // ellipse lost.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadAll(path), saved);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A folder that is not there: the open error, nothing written.
    GetDesignAppServices().safetyPoint = nullptr;
    EXPECT_FALSE(doc->OnSaveDocument(CString(Path("missing/card.kxb"))));
    EXPECT_EQ(boxes.Shown().back().text, CString("ﾌｧｲﾙｵｰﾌﾟﾝｴﾗｰ"));
}

TEST_F(ZaveveDocTest, RecoveryFileIsOfferedAndRemovedOnlyAfterASave) {
    const QString path = Path("card.kxb");
    // The recovery file stands beside the design under the same base name, with a changed
    // extension.
    const QString recovery = Path("card.~kxbTemp");
    auto doc = NewDoc();
    doc->AddStroke(Dragged<CRectStroke>({10, 10, 100, 100}));
    ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
    doc->AddStroke(Dragged<CEllipseStroke>({20, 20, 200, 200}));
    // The auto-save writes the recovery file and leaves the design itself.
    GetDesignAppServices().bAutoSaving = TRUE;
    ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
    GetDesignAppServices().bAutoSaving = FALSE;
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(QFileInfo::exists(recovery));
    const QByteArray recovered = ReadAll(recovery);
    EXPECT_NE(recovered, ReadAll(path));

    {
        // Lives within the inner block, so it is gone before the second recorder is made. The
        // answer is queued ahead of the open that asks the question.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        CZaveveDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(CString(path)));
        EXPECT_EQ(boxes.Count(), 1);
        // Background, rectangle and ellipse: the ellipse exists in the recovery file alone, so 3
        // shows which of the two was read. It opens as modified because the design on disk still
        // lacks that ellipse.
        EXPECT_EQ(opened.GetStrokeCount(), 3);
        EXPECT_TRUE(opened.IsModified());
        // A failed save keeps the recovery file.
        GetDesignAppServices().safetyPoint = [](int point) {
            // Fails at a later point than the disk-full case, after the new file has been written.
            // Even then the recovery file must stay, as the design still holds the old state.
            if (point == designTempWritten) AfxThrowFileException(CFileException::hardIO);
        };
        EXPECT_FALSE(opened.OnSaveDocument(CString(path)));
        EXPECT_TRUE(QFileInfo::exists(recovery));
        GetDesignAppServices().safetyPoint = nullptr;
        ASSERT_TRUE(opened.OnSaveDocument(CString(path)));
        EXPECT_FALSE(QFileInfo::exists(recovery));
        // Once the save has gone through, the design holds exactly what had been recovered, and
        // only then is the recovery file gone.
        EXPECT_EQ(ReadAll(path), recovered);
    }
    // Answering No deletes the recovery file and opens the design unmodified.
    WriteAll(recovery, recovered);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    CZaveveDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(CString(path)));
    EXPECT_FALSE(opened.IsModified());
    EXPECT_FALSE(QFileInfo::exists(recovery));
}

TEST_F(ZaveveDocTest, MissingFileIsReportedWithItsPath) {
    ScriptedMessageBoxes boxes;
    // No OnNewDocument here: even after a failed open the document must own an undo log, so that
    // later calls have one to work with.
    CZaveveDoc doc;
    const QString path = Path("none.kxb");
    EXPECT_FALSE(doc.OnOpenDocument(CString(path)));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.q().contains(path));
    EXPECT_NE(doc.GetUndoLog(), nullptr);
}

TEST_F(ZaveveDocTest, CopyKeepsARecoveryFileOfItsOwn) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    // An auto-save is what gives the source its recovery path; the copy is made while that path is
    // set.
    GetDesignAppServices().bAutoSaving = TRUE;
    doc->OnSaveDocument(CString(Path("a.kxb")));
    GetDesignAppServices().bAutoSaving = FALSE;
    ASSERT_FALSE(doc->GetRecoveryPath().IsEmpty());
    CZaveveDoc copy;
    copy.OnNewDocument();
    copy.CopyFromDoc(doc.get());
    // A path carried over would tie both documents to one file, and a successful save of the copy
    // would remove the recovery file of the source. The strokes are equal, while path and undo
    // history are not taken along.
    EXPECT_TRUE(copy.GetRecoveryPath().IsEmpty());
    EXPECT_EQ(copy.SaveToBytes(), doc->SaveToBytes());
    EXPECT_FALSE(copy.CanUndo());
}

// ---------------------------------------------------------------- stroke management

namespace {
// A stroke with a fixed delete mode.
struct Guarded : CRectStroke {
    explicit Guarded(int m) : mode(m) {}
    int GetDeleteMode() const override { return mode; }
    // Only notes the request and does not call the base class, so the test can see that the
    // document asked for hiding.
    int SetVisible(BOOL b) override {
        hidden = !b;
        return 7;
    }
    int mode;
    BOOL hidden = FALSE;
};

// A stroke that keeps its place at the tail, as the address strokes do.
struct Layout : CRectStroke {
    BOOL CanChangeOrder() const override { return FALSE; }
};
} // namespace

TEST_F(ZaveveDocTest, DeleteAnswersAreDistinct) {
    auto doc = NewDoc();
    auto* kept = new Guarded(1);
    auto* hidden = new Guarded(2);
    POSITION pk = doc->AddStroke(kept);
    POSITION ph = doc->AddStroke(hidden);
    // Drops the steps of the two additions, so that CanUndo below speaks of the refused deletion
    // alone.
    doc->GetUndoLog()->Clear();
    EXPECT_EQ(doc->DeleteStroke(pk), CZaveveDoc::deleteProtected);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(doc->DeleteStroke(ph), CZaveveDoc::deleteHidden);
    EXPECT_TRUE(hidden->hidden);
    EXPECT_EQ(doc->DeleteStroke(nullptr), CZaveveDoc::deleteNotFound);
    // Lives on the stack and belongs to no document. RemoveStroke must find that out and leave it
    // alone, although it is asked to remove it.
    CRectStroke stranger;
    EXPECT_FALSE(doc->RemoveStroke(&stranger, TRUE, FALSE));
    // Still the background and both guarded strokes: hiding takes nothing out of the list.
    EXPECT_EQ(doc->GetStrokeCount(), 3);
    // The background is never deleted.
    EXPECT_EQ(doc->DeleteStroke(doc->GetFirstStrokePosition()), CZaveveDoc::deleteProtected);
}

TEST_F(ZaveveDocTest, LayoutStrokesStayAtTheTail) {
    auto doc = NewDoc();
    POSITION a = doc->AddStroke(Dragged<CRectStroke>({0, 0, 10, 10}));
    POSITION name = doc->AddStroke(new Layout);
    POSITION zip = doc->AddStroke(new Layout);
    // Added last but put below the layout strokes, which gives the order background 0, a 1, b 2,
    // name 3, zip 4.
    POSITION b = doc->AddStroke(Dragged<CRectStroke>({0, 0, 20, 20}));
    EXPECT_EQ(doc->GetStrokeIndex(a), 1); // behind it only the background
    EXPECT_EQ(doc->GetStrokeIndex(b), 2);
    EXPECT_EQ(doc->GetFirstLayoutPosition(), name);
    EXPECT_EQ(doc->GetStrokeIndex(zip), 4);
    // The front for an ordinary stroke is the place just below the first layout stroke, so a
    // changes with b and gets index 2. Sending it back stops at 1, above the background.
    doc->BringToFront(a);
    EXPECT_EQ(doc->GetStrokeIndex(a), 2);
    doc->SendToBack(a);
    EXPECT_EQ(doc->GetStrokeIndex(a), 1);
    // The remembered first layout position has to move on to the next such stroke when its own is
    // deleted, and become null with the last. After that a new stroke goes to the very end again.
    doc->DeleteStroke(name);
    EXPECT_EQ(doc->GetFirstLayoutPosition(), zip);
    doc->DeleteStroke(zip);
    EXPECT_EQ(doc->GetFirstLayoutPosition(), nullptr);
    POSITION c = doc->AddStroke(Dragged<CRectStroke>({0, 0, 5, 5}));
    EXPECT_EQ(doc->GetLastStrokePosition(), c);
}

// ---------------------------------------------------------------- undo and redo

namespace {
// One row of the table: a name for the failure trace and an edit. The edit gets the positions of
// six strokes in the order added: rectangle, ellipse, rectangle, polygon, rectangle, group.
struct Change {
    const char* name;
    std::function<void(CZaveveDoc&, std::vector<POSITION>&)> run;
};
} // namespace

TEST_F(ZaveveDocTest, EveryChangeIsUndoneAndRedoneToTheSameBytes) {
    const std::vector<Change> changes = {
        {"add",
         [](CZaveveDoc& d, auto&) {
             d.AddStroke(Dragged<CRectStroke>({5, 5, 50, 50}));
         }},
        {"delete", [](CZaveveDoc& d, auto& p) { d.DeleteStroke(p[2]); }},
        {"move", [](CZaveveDoc& d, auto& p) { d.MoveStroke(p[1], 30, -7); }},
        {"resize",
         [](CZaveveDoc& d, auto& p) {
             // Resizing maps from an old rectangle to a new one, so the present one is read first;
             // the new one has other proportions as well as another place.
             RECT rc;
             d.GetStrokeAt(p[0])->GetRect(&rc);
             d.ResizeStroke(p[0], rc, RECT{0, 0, 300, 40}, -1);
         }},
        {"front", [](CZaveveDoc& d, auto& p) { d.BringToFront(p[0]); }},
        {"back", [](CZaveveDoc& d, auto& p) { d.SendToBack(p[4]); }},
        {"forward", [](CZaveveDoc& d, auto& p) { d.BringForward({p[0]}); }},
        {"backward", [](CZaveveDoc& d, auto& p) { d.SendBackward({p[3]}); }},
        {"group",
         [](CZaveveDoc& d, auto& p) {
             CPositionArray sel{p[0], p[2], p[3]};
             d.GroupStrokes(sel);
         }},
        {"ungroup", [](CZaveveDoc& d, auto& p) { d.UngroupStroke(p[5]); }},
        {"rotate",
         [](CZaveveDoc& d, auto& p) {
             CPositionArray sel{p[0], p[3]};
             POINT c{100, 100};
             RECT u{0, 0, 0, 0};
             d.RotateStrokes(sel, 30.0, &c, &u);
         }},
        {"rotate rectangle",
         [](CZaveveDoc& d, auto& p) {
             CPositionArray sel{p[0]};
             POINT c{100, 100};
             d.RotateStrokes(sel, 30.0, &c, nullptr);
         }},
        {"rotate polygon",
         [](CZaveveDoc& d, auto& p) {
             CPositionArray sel{p[3]};
             POINT c{100, 100};
             d.RotateStrokes(sel, 30.0, &c, nullptr);
         }},
        {"skew",
         [](CZaveveDoc& d, auto& p) {
             CPositionArray sel{p[1], p[3]};
             POINT c{100, 100};
             RECT u{0, 0, 0, 0};
             d.SkewStrokes(sel, 0.3, 0.0, &c, &u);
         }},
        {"pen",
         [](CZaveveDoc& d, auto& p) {
             // The pen is set on the stroke itself, which the document does not notice. The old
             // state must therefore be recorded beforehand; recorded afterwards, it would be the
             // new pen. Brush and content follow the same order.
             d.RecordPenUndo(p[1]);
             LOGPEN pen{PS_DASH, {9, 9}, RGB(1, 2, 3)};
             d.GetStrokeAt(p[1])->SetLogPen(&pen);
         }},
        {"brush",
         [](CZaveveDoc& d, auto& p) {
             d.RecordBrushUndo(p[1]);
             LOGBRUSH brush{BS_SOLID, RGB(9, 8, 7), 0};
             d.GetStrokeAt(p[1])->SetLogBrush(&brush);
         }},
        {"content",
         [](CZaveveDoc& d, auto& p) {
             d.RecordStrokeUndoAt(p[3]);
             d.GetStrokeAt(p[3])->Offset(11, 12);
         }},
        {"move three",
         [](CZaveveDoc& d, auto& p) {
             // The first move runs with joining off and opens a new step; switching it on after
             // that ties the other two moves to it. The former setting is put back at the end. One
             // undo must then return all three strokes.
             const BOOL was = d.SetUndoJoin(FALSE);
             for (int i : {0, 1, 3}) {
                 d.MoveStroke(p[size_t(i)], 5, 5);
                 d.SetUndoJoin(TRUE);
             }
             d.SetUndoJoin(was);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh document for each row, as an edit may invalidate positions: deleting p[2], for
        // example, would leave the next row with a dead one.
        auto doc = NewDoc();
        std::vector<POSITION> p;
        p.push_back(doc->AddStroke(Dragged<CRectStroke>({10, 10, 110, 80})));
        p.push_back(doc->AddStroke(Dragged<CEllipseStroke>({60, 40, 260, 180})));
        p.push_back(doc->AddStroke(Dragged<CRectStroke>({200, 150, 300, 250})));
        p.push_back(doc->AddStroke(Polygon({{20, 200}, {120, 220}, {60, 300}})));
        p.push_back(doc->AddStroke(Dragged<CRectStroke>({100, 100, 140, 140})));
        auto* group = new CGroupStroke(doc.get());
        group->AddChild(Dragged<CRectStroke>({300, 10, 350, 60}), FALSE);
        group->AddChild(Polygon({{360, 10}, {400, 60}, {360, 60}}), FALSE);
        p.push_back(doc->AddStroke(group));
        // The six additions are dropped from the log, so a single undo must empty it; a change
        // that left two steps would show up at the CanUndo check.
        doc->GetUndoLog()->Clear();
        const QByteArray before = doc->SaveToBytes();
        c.run(*doc, p);
        const QByteArray after = doc->SaveToBytes();
        // Guards against an edit that does nothing, for which the comparisons after undo and redo
        // would hold without proof.
        EXPECT_NE(after, before);
        ASSERT_TRUE(doc->CanUndo());
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_EQ(doc->SaveToBytes(), before);
        EXPECT_FALSE(doc->CanUndo()); // one step
        ASSERT_TRUE(doc->CanRedo());
        doc->UndoRedo(CZaveveDoc::redoMode);
        EXPECT_EQ(doc->SaveToBytes(), after);
        // The second undo checks that redo has put back a usable undo entry, not just the right
        // strokes.
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_EQ(doc->SaveToBytes(), before);
    }
}

TEST_F(ZaveveDocTest, ModifiedFlagFollowsTheSavedState) {
    const QString path = Path("m.kxb");
    auto doc = NewDoc();
    doc->AddStroke(Dragged<CRectStroke>({10, 10, 110, 80}));
    ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
    EXPECT_FALSE(doc->IsModified());
    // The first stroke is the background. The log now holds two steps, the addition before the
    // save and this move after it, with the saved state between them.
    POSITION pos = doc->GetFirstStrokePosition();
    doc->MoveStroke(pos, 10, 0);
    EXPECT_TRUE(doc->IsModified());
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_FALSE(doc->IsModified()); // back where the file stands
    // The log reaches back past the save, so undoing can leave the saved state in the other
    // direction too. The flag thus depends on the distance from the save and not on whether
    // anything was undone.
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_TRUE(doc->IsModified()); // before the save: differs from the file
    doc->UndoRedo(CZaveveDoc::redoMode);
    EXPECT_FALSE(doc->IsModified());
    doc->UndoRedo(CZaveveDoc::redoMode);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ZaveveDocTest, ABigLogDropsItsOldestStepsOnly) {
    auto doc = NewDoc();
    // Polygons of 8,000 points give snapshots of some 64 KB each.
    std::vector<POINT> pts;
    for (int i = 0; i < 8000; ++i)
        pts.push_back(POINT{i % 500, (i * 7) % 400});
    for (int i = 0; i < 40; ++i)
        doc->AddStroke(Polygon(pts));
    // Takes strokes from the tail, so the background stays. Forty snapshots of 64,000 bytes of
    // points are 2,560,000 bytes, over the limit of 2,048,000; at most 32 fit, and the oldest have
    // to go.
    for (int i = 0; i < 40; ++i)
        doc->DeleteStroke(doc->GetLastStrokePosition());
    EXPECT_LE(doc->GetUndoLog()->GetUsedBytes(), 2048000u);
    // The newest deletions come back one by one.
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(doc->CanUndo());
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_EQ(doc->GetStrokeCount(), 1 + i);
    }
}

TEST_F(ZaveveDocTest, OpeningLeavesNothingToUndo) {
    const QString path = Path("o.kxb");
    auto doc = NewDoc();
    FillEveryKind(*doc);
    ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
    CZaveveDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(CString(path)));
    EXPECT_FALSE(opened.CanUndo());
    EXPECT_FALSE(opened.IsModified());
}

// ---------------------------------------------------------------- bytes from outside

TEST_F(ZaveveDocTest, MangledDesignsNeverCrashTheReader) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    CPositionArray sel{doc->GetFirstStrokePosition(), doc->GetLastStrokePosition()};
    // Three kinds of input: a full design, a partial one and the old layout, so that both readers
    // are met.
    const QByteArray seeds[] = {doc->SaveToBytes(), doc->SaveToBytes(&sel),
                                OldHeader(2, 3, {0, 0, 100, 100}, 0, 1000, 1470) +
                                    OldRect(2, {1, 2, 30, 40}) + OldRect(2, {5, 5, 50, 50})};
    // A fixed seed gives the same edits in each run, so a failure can be repeated.
    QRandomGenerator random(20261219);
    int read = 0;
    for (const QByteArray& seed : seeds) {
        for (int round = 0; round < 600; ++round) {
            QByteArray b = seed;
            // One to four edits: a byte replaced by a random one, a byte set to 0xFF, a cut, or a
            // byte put in, which shifts all that follows.
            const int edits = 1 + int(random.bounded(4));
            for (int e = 0; e < edits; ++e) {
                const int at = int(random.bounded(int(b.size())));
                switch (random.bounded(4)) {
                case 0:
                    b[at] = char(random.bounded(256));
                    break;
                case 1:
                    b[at] = char(0xFF);
                    break;
                case 2:
                    b.truncate(at);
                    break;
                default:
                    b.insert(at, char(random.bounded(256)));
                    break;
                }
                // A cut at offset 0 empties the array. The next edit would then have no offset to
                // draw, since the upper bound would be zero.
                if (b.isEmpty()) break;
            }
            CZaveveDoc back;
            // Three seeds of 600 rounds make 1,800 loads, run with the document set not to be
            // interactive.
            back.SetInteractive(FALSE);
            if (back.LoadFromBytes(b)) {
                ++read;
                back.SaveToBytes(); // whatever was read can be written
            } else {
                // A refused load must leave the document empty, without the strokes read before
                // the damage was met.
                EXPECT_EQ(back.GetStrokeCount(), 0);
            }
        }
    }
    // If all inputs were refused, the branch that writes the design again would not have been
    // tried at all.
    EXPECT_GT(read, 0);
}

TEST_F(ZaveveDocTest, ClipboardCarriesTheDesignAndAPictureForOthers) {
    auto source = NewDoc();
    POSITION a = source->AddStroke(Dragged<CRectStroke>({300, 200, 400, 260}));
    // Not selected, and far from the other two, so it would widen the picture if it were copied by
    // mistake.
    source->AddStroke(Dragged<CRectStroke>({0, 0, 10, 10}));
    POSITION c = source->AddStroke(Dragged<CEllipseStroke>({350, 240, 500, 400}));
    CBunClipboard copy(source.get());
    RECT bounds{};
    ASSERT_TRUE(copy.Copy({a, c}, &bounds));
    EXPECT_TRUE(CBunClipboard::HasPrivateData());
    EXPECT_GT(bounds.right, 150);

    // Another program sees a picture of the two strokes.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // The right and bottom of the returned bounds are the width and height of the picture offered
    // to others.
    EXPECT_EQ(picture.width(), bounds.right);
    EXPECT_EQ(picture.height(), bounds.bottom);

    auto target = NewDoc();
    target->AddStroke(Dragged<CRectStroke>({5, 5, 15, 15}));
    // Clears the addition above, so that the single undo at the end can be held against these
    // bytes.
    target->GetUndoLog()->Clear();
    const QByteArray before = target->SaveToBytes();
    CBunClipboard paste(target.get());
    CPositionArray sel;
    RECT out{};
    BOOL own = FALSE;
    ASSERT_TRUE(paste.Paste(sel, &out, &own));
    EXPECT_TRUE(own);
    ASSERT_EQ(sel.size(), 2u);
    RECT ra, rc, pa, pc;
    source->GetStrokeAt(a)->GetRect(&ra);
    source->GetStrokeAt(c)->GetRect(&rc);
    target->GetStrokeAt(sel[0])->GetRect(&pc); // the selection went in reverse
    target->GetStrokeAt(sel[1])->GetRect(&pa);
    // Distances are compared, not places, because the paste moves the group to the corner of the
    // design rectangle. Here the two strokes must stay 50 apart across and 40 down.
    EXPECT_EQ(pc.left - pa.left, rc.left - ra.left);
    EXPECT_EQ(pc.top - pa.top, rc.top - ra.top);
    RECT design;
    target->GetDesignRect(&design);
    EXPECT_EQ(out.left, design.left);
    EXPECT_EQ(out.top, design.top);
    // One undo step takes the whole paste back.
    target->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(target->SaveToBytes(), before);
}

TEST_F(ZaveveDocTest, PictureFromAnotherProgramBecomesAnImageStroke) {
    auto* data = new QMimeData;
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data->setImageData(image);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    auto doc = NewDoc();
    CBunClipboard paste(doc.get());
    CPositionArray sel;
    RECT out{};
    // Starts as TRUE so that the FALSE expected below must have been written by Paste.
    BOOL own = TRUE;
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(paste.Paste(sel, &out, &own));
    EXPECT_FALSE(own);
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(sel.size(), 1u);
    CStroke* stroke = doc->GetStrokeAt(sel[0]);
    ASSERT_TRUE(stroke && stroke->IsKindOf(RUNTIME_CLASS(CImageFileStroke)));
    // Within the design rectangle, at its top-left corner, proportions kept.
    RECT area{};
    doc->GetDesignRect(&area);
    const CRect placed(out);
    EXPECT_EQ(placed.TopLeft(), CRect(area).TopLeft());
    EXPECT_LE(placed.Width(), CRect(area).Width());
    EXPECT_LE(placed.Height(), CRect(area).Height());
    // 400 x 300 is 4 to 3; the small tolerance allows for sides rounded to whole units.
    EXPECT_NEAR(double(placed.Width()) / placed.Height(), 4.0 / 3.0, 0.02);
    // Saved and read back with its picture.
    const QByteArray saved = doc->SaveToBytes();
    CZaveveDoc back;
    ASSERT_TRUE(back.LoadFromBytes(saved));
    EXPECT_EQ(back.SaveToBytes(), saved);

    // Text is nothing a design takes.
    QGuiApplication::clipboard()->setText("ただの文字");
    EXPECT_FALSE(paste.Paste(sel, &out, &own));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption, CString("貼り付け"));
}

TEST_F(ZaveveDocTest, DesignOfEveryKindAsAPersonSeesIt) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    // Large enough for all strokes at one pixel per unit: they reach 410 to the right and 420
    // down.
    QImage image(420, 430, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    doc->DrawStrokes(&dc);
    KeepPng(image, "design-every-kind.png");
    // The design itself beside the picture, for opening in the program.
    const QString keep = qEnvironmentVariable("POSTCARD_DRAW_PNG_DIR", TestSupport::TempDir());
    EXPECT_TRUE(doc->OnSaveDocument(CString(keep + QStringLiteral("/design-every-kind.kxb"))));
    // The red fill of the first rectangle and of the pie.
    EXPECT_EQ(image.pixel(60, 45) & 0xFFFFFF, 0xFF0000u);
}

namespace {
// The design printed to a PDF file, through bands or straight, as pdftoppm
// rasters it at 100 dpi.
QImage PrintedPage(CZaveveDoc& doc, const QString& pdf, BOOL bDirect) {
    // Prints on a postcard and returns a null image when the printer cannot be opened or the
    // raster program does not finish in time; callers check for that.
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    CDC dc;
    if (!dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm)) return {};
    dc.StartDoc("design");
    dc.StartPage();
    dc.SetMapMode(MM_ANISOTROPIC);
    // 254 units are laid over one inch of device pixels, so a unit is a tenth of a millimetre
    // whatever the printer's resolution.
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    doc.DrawDesign(&dc, nullptr, bDirect);
    dc.EndPage();
    // Has to come before the raster program starts, as the PDF is complete only when the document
    // has been ended.
    dc.EndDoc();
    QProcess raster;
    const QString out = pdf + QStringLiteral(".page");
    // With -singlefile the program writes one page under the given name plus .png and adds no page
    // number, so the name to load is known.
    raster.start("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, out});
    if (!raster.waitForFinished(60000)) return {};
    return QImage(out + QStringLiteral(".png"));
}
} // namespace

TEST_F(ZaveveDocTest, PrintingThroughBandsGivesThePageItself) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    // A stroke at the foot of the page, past where the first band ends.
    doc->AddStroke(Dragged<CRectStroke>({600, 1300, 900, 1440}));
    const QImage banded = PrintedPage(*doc, Path("banded.pdf"), FALSE);
    const QImage direct = PrintedPage(*doc, Path("direct.pdf"), TRUE);
    ASSERT_FALSE(banded.isNull());
    // Equal sizes are needed for the pixel loop below, and they also rule out a null image from
    // the direct print.
    ASSERT_EQ(banded.size(), direct.size());
    KeepPng(banded, "design-printed-in-bands.png");
    // Thresholds instead of an exact colour, because rastering may shift values a little.
    auto red = [](const QImage& image, int x, int y) {
        const QRgb c = image.pixel(x, y);
        return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
    };
    // 100 dpi: one pixel is 2.54 design units.
    for (const QImage* page : {&banded, &direct}) {
        // At 100 dpi the centre (60, 45) falls on pixel (23, 17), and (750, 1370) near the foot on
        // (295, 539). The last point, (275, 354), lies between the strokes and must be plain
        // paper, which would fail if a band left a grey or black ground.
        EXPECT_TRUE(red(*page, 60 * 100 / 254, 45 * 100 / 254));
        EXPECT_TRUE(red(*page, 750 * 100 / 254, 1370 * 100 / 254));
        EXPECT_GT(qGray(page->pixel(700 * 100 / 254, 900 * 100 / 254)), 250);
    }
    // Counts pixels whose grey differs by more than 96, so slight smoothing is passed over; up to
    // a fiftieth of the page may differ.
    int differing = 0;
    for (int y = 0; y < banded.height(); ++y)
        for (int x = 0; x < banded.width(); ++x)
            differing += qAbs(qGray(banded.pixel(x, y)) - qGray(direct.pixel(x, y))) > 96;
    // Only the edges differ, where a vector page is smoothed and a band is not.
    EXPECT_LT(differing, banded.width() * banded.height() / 50);
}

// A band carries as a picture only the part of it with ink, the rest of it
// going as white paper: a small stroke gives one small picture.
TEST_F(ZaveveDocTest, BandsCarryOnlyTheirInkedPart) {
    auto doc = NewDoc();
    doc->AddStroke(Dragged<CRectStroke>({100, 40, 200, 70}));
    const QString pdf = Path("small.pdf");
    const QImage banded = PrintedPage(*doc, pdf, FALSE);
    const QImage direct = PrintedPage(*doc, Path("small-direct.pdf"), TRUE);
    ASSERT_FALSE(banded.isNull());
    ASSERT_EQ(banded.size(), direct.size());
    int differing = 0;
    for (int y = 0; y < banded.height(); ++y)
        for (int x = 0; x < banded.width(); ++x)
            differing += qAbs(qGray(banded.pixel(x, y)) - qGray(direct.pixel(x, y))) > 96;
    EXPECT_LT(differing, 200);
    // 100 x 30 design units at 600 dpi are some 236 x 71 pixels, pen included.
    const QByteArray bytes = ReadAll(pdf);
    // Looks for the width entries of pictures in the raw PDF. Reading it as Latin-1 turns each
    // byte into one character, so compressed data in between does no harm to the search.
    static const QRegularExpression size(QStringLiteral("/Width (\\d+)"));
    int pictures = 0;
    for (const QRegularExpressionMatch& m : size.globalMatch(QString::fromLatin1(bytes))) {
        ++pictures;
        // The 236 pixels of the stroke plus about 7 for a pen of 3 units stay under 260. A picture
        // as wide as the page would be far over it.
        EXPECT_LE(m.captured(1).toInt(), 260);
    }
    EXPECT_EQ(pictures, 1);
}

// ---------------------------------------------------------------- import and export

TEST_F(ZaveveDocTest, PartFilesComeBackAsStrokesOrAsAGroup) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    POSITION firstDrawn = doc->GetFirstStrokePosition();
    // Moves the position passed to it on to the next stroke, so firstDrawn now stands at the first
    // drawn one.
    doc->GetNextStroke(firstDrawn); // past the background
    CPositionArray sel{firstDrawn, doc->GetLastStrokePosition()};
    const QString part = Path("part.kxb");
    ASSERT_TRUE(doc->ExportStrokes(CString(part), &sel));
    QByteArray bytes = ReadAll(part);
    EXPECT_EQ(Le32At(bytes, 68), 2u);

    auto target = NewDoc();
    target->GetUndoLog()->Clear();
    const QByteArray before = target->SaveToBytes();
    CPositionArray added;
    // Brings the strokes in one by one and reports their positions; both must go away again with a
    // single undo.
    ASSERT_TRUE(target->ImportDesignFile(CString(part), 4, nullptr, &added, TRUE, FALSE));
    EXPECT_EQ(added.size(), 2u);
    target->UndoRedo(CZaveveDoc::undoMode); // one step
    EXPECT_EQ(target->SaveToBytes(), before);

    // The other way in: the same two strokes arrive as children of one group, so the document
    // counts the background and the group. The group is placed at the left edge of the design
    // rectangle.
    POSITION group = target->InsertDesignFile(CString(part), 0, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(target->GetStrokeCount(), 2);
    EXPECT_EQ(static_cast<CGroupStroke*>(target->GetStrokeAt(group))->GetChildCount(), 2);
    RECT rc, design;
    target->GetStrokeAt(group)->GetBoundRect(&rc);
    target->GetDesignRect(&design);
    EXPECT_EQ(rc.left, design.left);
    target->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(target->SaveToBytes(), before);

    EXPECT_FALSE(
        target->ImportDesignFile(CString(Path("none.kxb")), 0, nullptr, nullptr, TRUE, FALSE));
}

TEST_F(ZaveveDocTest, PictureExportKeepsTheAspectAndRefusesUnknownTypes) {
    auto doc = NewDoc();
    FillEveryKind(*doc);
    QImage image;
    // A postcard (1000 x 1470) into 300 x 300: the height decides.
    const SIZE box{300, 300};
    // Fitting 1470 into 300 gives a width of 300 * 1000 / 1470, about 204. In the wide box of 300
    // x 1000 the width limits instead, and the height becomes 441.
    ASSERT_TRUE(doc->RenderToDIB(&image, &box, nullptr, nullptr));
    EXPECT_EQ(image.height(), 300);
    EXPECT_NEAR(image.width(), 300 * 1000 / 1470, 1);
    const SIZE wide{300, 1000};
    ASSERT_TRUE(doc->RenderToDIB(&image, &wide, nullptr, nullptr));
    EXPECT_EQ(image.width(), 300);
    EXPECT_NEAR(image.height(), 300 * 1470 / 1000, 1);

    const QString png = Path("page.png");
    // An existing file under the target name shows whether a refused export touches it: the type
    // has to be checked before the file is opened for writing.
    WriteAll(png, "keep me");
    EXPECT_FALSE(doc->ExportImage(CString(png), 38, nullptr, nullptr, nullptr));
    EXPECT_FALSE(doc->ExportImage(CString(png), -2, nullptr, nullptr, nullptr));
    EXPECT_EQ(ReadAll(png), QByteArray("keep me"));
    ASSERT_TRUE(doc->ExportImage(CString(png), KIF_TYPE_PNG, nullptr, nullptr, nullptr));
    const QImage written(png);
    ASSERT_FALSE(written.isNull());
    // Without a box the page comes out at 96 dpi: 1000 units at 254 to the inch give 378 pixels
    // after rounding.
    EXPECT_EQ(written.width(), MulDiv(1000, 96, 254));
}

TEST_F(ZaveveDocTest, ANewDesignBecomesACopyOfAnother) {
    auto source = NewDoc();
    FillEveryKind(*source);
    auto copy = NewDoc();
    ASSERT_TRUE(copy->CopyDesignFrom(source.get()));
    EXPECT_EQ(copy->SaveToBytes(), source->SaveToBytes());
    // The copy has not been saved anywhere, so it counts as modified, yet the copying itself is no
    // step that can be undone. A document given itself, or null, is refused.
    EXPECT_TRUE(copy->IsModified());
    EXPECT_FALSE(copy->CanUndo());
    EXPECT_FALSE(copy->CopyDesignFrom(copy.get()));
    EXPECT_FALSE(copy->CopyDesignFrom(nullptr));
}

namespace {
// The image browser's clipboard data: 14 bytes, the path, its NUL.
void PutBrowserPath(const QByteArray& data) {
    // The clipboard must be opened and emptied before data is set, and closed afterwards so that
    // the reader can open it. A null array leaves it empty.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (!data.isNull()) {
        // Clipboard memory has to be movable. Once SetClipboardData has taken the handle it
        // belongs to the system, which is why it is not freed here.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size_t(data.size()));
        std::memcpy(GlobalLock(h), data.constData(), size_t(data.size()));
        GlobalUnlock(h);
        SetClipboardData(RegisterClipboardFormat("DiVivi::ClipboardFormatA"), h);
    }
    CloseClipboard();
}
} // namespace

TEST_F(ZaveveDocTest, PasteTakesTheImageBrowsersPicturesOnly) {
    // The path counts only if its closing zero lies within the data. Data without that zero, data
    // shorter than the 14 leading bytes and an empty path all give an empty string.
    struct Case {
        QByteArray data;
        const char* path;
    } cases[] = {
        {QByteArray(14, 'h') + "/tmp/a.png" + QByteArray(1, '\0'), "/tmp/a.png"},
        {QByteArray(14, 'h') + "/tmp/a.png", ""}, // no end inside the data
        {QByteArray(10, 'h'), ""},
        {QByteArray(14, 'h') + QByteArray(1, '\0'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZaveveDoc::ImageBrowserPath(c.data), CString(c.path)) << c.data.size();

    const QString png = TestSupport::TempDir() + "/browser.png";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(png));
    auto design = NewDoc();
    const QString kxb = TestSupport::TempDir() + "/browser.kxb";
    WriteAll(kxb, design->SaveToBytes());
    const QString text = TestSupport::TempDir() + "/browser.txt";
    WriteAll(text, "no picture");
    // A second kind of document, because the two differ in what they accept: a design file on the
    // clipboard can be pasted into the address side but not into a design.
    CZaveveDoc address(CLayoutHandler::kindAddress);
    address.OnNewDocument();
    struct Paste {
        QString file;
        bool design, address;
    } pastes[] = {{png, true, true}, {kxb, false, true}, {text, false, false}};
    for (const Paste& p : pastes) {
        // The 14 leading bytes are zeros here and letters in the cases above; the path is found
        // either way.
        PutBrowserPath(QByteArray(14, '\0') + p.file.toUtf8() + QByteArray(1, '\0'));
        EXPECT_EQ(bool(design->CanPaste()), p.design) << p.file.toStdString();
        EXPECT_EQ(bool(address.CanPaste()), p.address) << p.file.toStdString();
    }
    PutBrowserPath(QByteArray());
    EXPECT_FALSE(design->CanPaste());
    // The design clipboard itself.
    CBunClipboard clipboard(design.get());
    // Copying replaces the browser's format with the document's own, which a design does accept.
    CPositionArray sel{design->AddStroke(Dragged<CRectStroke>({10, 10, 50, 50}))};
    ASSERT_TRUE(clipboard.Copy(sel, nullptr));
    EXPECT_TRUE(design->CanPaste());
}
