/*
 * Checks how the less common strokes of a design are stored, loaded and drawn, and how records of
 * older files become strokes of today. Strokes built in code go through RoundTrip, which compares
 * bytes; the clip test starts from hand-made bytes, and older records are wrapped by OldFile in a
 * 128-byte header and loaded through a whole CZaveveDoc. Damaged input has to be refused. Drawing
 * is judged by single pixels of a QImage.
 */
#include "AllocationLimit.h"
#include "DrawTestSupport.h"

#include "draw/FontEffectStroke.h"
#include "draw/MetaFileStroke.h"
#include "draw/OldFormatStroke.h"
#include "draw/ParallelLinesStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezStroke.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {

// Comparing bytes instead of fields also catches a value that has no getter. A loaded stroke of
// another class gives null with a non-fatal failure, so a caller must check the result with
// ASSERT_TRUE before using it.
template <class T> std::unique_ptr<T> RoundTrip(const T& stroke, QByteArray* pBytes = nullptr) {
    const QByteArray bytes = StoredObject(&stroke);
    if (pBytes) *pBytes = bytes;
    std::unique_ptr<T> back(dynamic_cast<T*>(LoadStroke(bytes)));
    EXPECT_TRUE(back);
    if (back) EXPECT_EQ(StoredObject(back.get()), bytes);
    return back;
}

// The length is split into one gap fewer than there are lines. Four lines from 0 to 10 leave three
// gaps of 3 with 1 over; the first gap takes it, giving 0, 4, 7, 10. A single line stands at the
// start, and a count of zero or less gives no places.
TEST(ParallelLines, TheRemainderGoesToTheFirstGaps) {
    using V = std::vector<int>;
    struct Case {
        int lines, from, to;
        V places;
    } cases[] = {
        {3, 0, 10, V{0, 5, 10}},
        {4, 0, 10, V{0, 4, 7, 10}},
        {1, 7, 30, V{7}},
        {0, 0, 10, V{}},
        {-2, 0, 10, V{}},
        {2, 5, 5, V{5}},
        {1000000, 0, 3, V{0, 1, 2, 3}}, // more lines than units: one on each unit
    };
    for (const Case& c : cases)
        EXPECT_EQ(CParallelLinesStroke::LinePlaces(c.lines, c.from, c.to), c.places) << c.lines;
}

TEST(ParallelLines, AGridIsStoredAndDrawnWithItsPen) {
    CParallelLinesStroke grid;
    const LOGPEN red{PS_SOLID, {0, 0}, RGB(255, 0, 0)};
    grid.SetLogPen(&red);
    grid.SetRect(CRect(0, 0, 40, 30));
    // Three vertical lines over a width of 40 fall at x 0, 20 and 40, and two horizontal ones at y
    // 0 and 30. The image is larger than the rectangle so that the lines on its far edges can be
    // probed too.
    grid.SetLines(3, 2);
    QByteArray bytes;
    auto back = RoundTrip(grid, &bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetVerticalLines(), 3);
    EXPECT_EQ(back->GetHorizontalLines(), 2);
    EXPECT_EQ(back->GetStrokeType(), 29);
    EXPECT_EQ(back->GetTypeName(), CString("平行線"));

    QImage image(50, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.AttachDevice(&image);
        back->Draw(&dc);
    }
    for (int x : {0, 20, 40})
        EXPECT_EQ(image.pixel(x, 15), qRgb(255, 0, 0)) << x;
    for (int y : {0, 30})
        EXPECT_EQ(image.pixel(10, y), qRgb(255, 0, 0)) << y;
    EXPECT_EQ(image.pixel(10, 15), qRgb(255, 255, 255));
}

TEST(MetaFileStroke, ItsPictureIsKeptAndPlayedIntoItsBounds) {
    CMetaFileStroke stroke;
    stroke.SetRect(CRect(10, 10, 90, 50));
    // The recording fills the left half of its window, with a null pen so that no outline adds
    // pixels. Played into bounds from 10 to 90 across, the blue ends at x 50, which puts (30, 30)
    // inside it and (70, 30) outside.
    stroke.SetData(CMetaFileStroke::formatWindows, RecordedMetafile([](CMetaFileDC& rec) {
                       rec.SetMapMode(MM_ANISOTROPIC);
                       rec.SetWindowExt(100, 100);
                       CBrush blue(RGB(0, 0, 255));
                       CPen none(PS_NULL, 0, RGB(0, 0, 0));
                       rec.SelectObject(&blue);
                       rec.SelectObject(&none);
                       rec.Rectangle(0, 0, 50, 100);
                   }));
    auto back = RoundTrip(stroke);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetData(), stroke.GetData());
    EXPECT_TRUE(back->CanDrawMetaFile());
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.AttachDevice(&image);
        back->Draw(&dc);
        // Bits that make no metafile draw nothing.
        CMetaFileStroke broken;
        broken.SetRect(CRect(0, 0, 100, 60));
        broken.SetData(CMetaFileStroke::formatEnhanced, QByteArray(40, 'x'));
        broken.Draw(&dc);
    }
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(70, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(PictStroke, ItsDataSurvivesAndADamagedCountIsRefused) {
    CPictStroke pict;
    pict.SetRect(CRect(0, 0, 20, 20));
    pict.SetData(QByteArray(70000, 'p')); // more than one piece
    QByteArray bytes;
    auto back = RoundTrip(pict, &bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetData(), pict.GetData());
    EXPECT_EQ(back->GetTypeName(), CString("MacintoshPICT"));

    // The count stands just before the data: make it far larger than the file.
    QByteArray huge = bytes;
    const qsizetype at = huge.size() - 70000 - 4;
    huge.replace(at, 4, Le32({0x7ffffff0}));
    // The count must be checked against what is left of the file before memory is requested:
    // nearly 2 GB here, against a limit of 1 MB. Refused() staying at 0 shows that the request was
    // not even tried.
    AllocationLimit limit(1 << 20);
    EXPECT_EQ(LoadStrokeOrNull(huge), nullptr);
    EXPECT_EQ(limit.Refused(), 0u);
    EXPECT_EQ(LoadStrokeOrNull(bytes.left(bytes.size() - 10)), nullptr);
}

TEST(FontEffectStroke, AClipIsKeptByteForByteAndMovesWithTheStroke) {
    // Built from its stored form: the stroke part, the value, the flags, the clip.
    const QByteArray body = QByteArray(1, 1) + Le32({100, 200, 300, 400, 200, 200}) + Le16({7, 1}) +
                            Le32({110, 210, 290, 390}) + Le16({6, 4}) + QByteArray("heart\0", 6) +
                            QByteArray("\1\2\3\4", 4);
    // The two counts ahead of the clip's name and data are 6, which is "heart" with its closing
    // NUL, and 4.
    const QByteArray bytes = StoredClassTag("CFontEffectStroke") + body;
    std::unique_ptr<CStroke> loaded(LoadStroke(bytes));
    auto* effect = dynamic_cast<CFontEffectStroke*>(loaded.get());
    ASSERT_TRUE(effect);
    EXPECT_EQ(StoredObject(effect), bytes);
    EXPECT_EQ(effect->GetValue(), 7);
    EXPECT_TRUE(effect->HasClip());
    CString name;
    ASSERT_TRUE(effect->GetClipName(&name));
    EXPECT_EQ(name, CString("heart"));
    effect->Offset(5, -5);
    RECT clip;
    EXPECT_EQ(*effect->GetClipRect(&clip), (RECT{115, 205, 295, 385}));
    effect->ClearClip();
    EXPECT_FALSE(effect->HasClip());
    EXPECT_EQ(effect->GetStrokeType(), 26);
    EXPECT_FALSE(effect->CreateFromShape(nullptr, 0, nullptr, nullptr, 0, 0));
}

// The old header of 128 bytes and the records of an old file.
QByteArray OldFile(int version, DWORD count, const QByteArray& records) {
    QByteArray b(128, '\0');
    // The mark is split into two literals because B is a hex digit and would be taken into \xa0.
    // Each replace in this function puts in as many bytes as it takes out, so the header keeps its
    // 128 bytes.
    b.replace(48, 16,
              QByteArray("TOMU\xa0"
                         "BUNF~WIN  \0",
                         16));
    b.replace(64, 2, Le16({version}));
    b.replace(72, 2, Le16({1}));
    b.replace(74, 4, Le32({int(count)}));
    b.replace(78, 12, Le16({0, 0, 10000, 14800, 1000, 1480}));
    return b + records;
}

TEST(OldFormatStrokes, OldSenderStrokesBecomeSenderBlocks) {
    // Tag 8 of a version-1 file: hundredths of a millimetre, whatever the
    // record's own version says. A vertical old frame of 300 by 900.
    const QByteArray frame = Le16({8, 2, 1000, 2000, 4000, 11000, 3000, 9000, 0, 0, 0, 0});
    CZaveveDoc one;
    one.SetInteractive(FALSE);
    ASSERT_TRUE(one.LoadFromBytes(OldFile(1, 1, frame)));
    std::vector<CVavezStroke*> blocks;
    for (POSITION pos = one.GetFirstStrokePosition(); pos;)
        if (auto* s = dynamic_cast<CVavezStroke*>(one.GetNextStroke(pos))) blocks.push_back(s);
    ASSERT_EQ(blocks.size(), 5u);
    // The record's rectangle comes down by ten to 100, 200, 400, 1100. Its width of 300 is shared
    // out in columns from the right: 100 for postcode and address, then 140, 40 and 20.
    struct Expect {
        int kind;
        RECT rc;
    } expected[] = {
        {SLOT_SENDER_ZIP, {300, 200, 400, 274}},    {SLOT_SENDER_ADDRESS, {300, 311, 400, 1100}},
        {SLOT_SENDER_NAME, {160, 200, 300, 1100}},  {SLOT_SENDER_TELFAX, {120, 470, 160, 1100}},
        {SLOT_SENDER_EMAIL, {100, 470, 120, 1100}},
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->GetSlotKind(), expected[i].kind) << i;
        EXPECT_EQ(RECT(blocks[i]->GetBounds()), expected[i].rc) << i;
        EXPECT_TRUE(blocks[i]->m_bDesignSender);
    }

    // An old name sender of a version-2 file gives the name, TEL and e-mail
    // parts; a record of another version is a damaged file.
    const QByteArray name = Le16({18, 2, 100, 100, 500, 200});
    CZaveveDoc two;
    two.SetInteractive(FALSE);
    ASSERT_TRUE(two.LoadFromBytes(OldFile(2, 1, name)));
    EXPECT_EQ(two.GetStrokeCount(), 1 + 3);
    // The version a record must carry depends on its tag: tag 17 with 1 is refused here, while the
    // tag 13 record of the next test carries 1 and loads.
    CZaveveDoc bad;
    bad.SetInteractive(FALSE);
    EXPECT_FALSE(bad.LoadFromBytes(OldFile(2, 1, Le16({17, 1, 100, 100, 500, 200}))));
}

TEST(OldFormatStrokes, AnOldPictKeepsItsDataInDesignUnits) {
    const QByteArray pict = Le16({13, 1, 1000, 2000, 3000, 4000}) + Le32({5}) + "abcde";
    CZaveveDoc doc;
    doc.SetInteractive(FALSE);
    ASSERT_TRUE(doc.LoadFromBytes(OldFile(2, 1, pict)));
    auto* stroke = dynamic_cast<CPictStroke*>(doc.GetStrokeAt(doc.GetLastStrokePosition()));
    ASSERT_TRUE(stroke);
    RECT rc;
    EXPECT_EQ(*stroke->GetRect(&rc), (RECT{100, 200, 300, 400}));
    EXPECT_EQ(stroke->GetData(), QByteArray("abcde"));
    CZaveveDoc cut;
    cut.SetInteractive(FALSE);
    // Two of the five bytes announced by the count are gone, so the load must fail, not keep a
    // shorter picture.
    EXPECT_FALSE(cut.LoadFromBytes(OldFile(2, 1, pict.left(pict.size() - 2))));
}

} // namespace
