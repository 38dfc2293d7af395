/*
 * Checks how a stroke made of child strokes behaves: its bounds and hit area, moving and turning,
 * stored bytes, copies, clips, drawing, and handing its children back to a document. The tests
 * build groups from shapes made by a simulated drag, or feed hand-built records to the loader and
 * compare bytes, fields or exception causes. AddChild hands the stroke over to the group, so the
 * tests free the group and leave its children alone. Where undo steps or the children's document
 * matter, a fake document is attached to the group before the operation under test.
 */
#include "DrawTestSupport.h"

#include "draw/ArcStroke.h"
#include "draw/GroupStroke.h"
#include "draw/PolyPolygonStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/StrokeList.h"
#include "platform/core/CollLists.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {
// Makes the stroke through the calls of a mouse drag, in the order begin, move, end, so its
// rectangle comes from the tracking code: {0, 0, 100, 50} starts at (0, 0) and is released at
// (100, 50). The caller owns the result until it gives it to a group or list.
template <class T> T* Dragged(RECT r) {
    FakeView view;
    auto* s = new T;
    s->BeginTrack(0, r.left, r.top, nullptr, view.View());
    s->TrackMove(0, r.right, r.bottom, nullptr, view.View());
    s->EndTrack(0, r.right, r.bottom, nullptr, view.View());
    return s;
}

// A stroke that the user may not delete and that holds a merge field, as
// address and text strokes do.
class ProtectedStroke : public CStroke {
public:
    // Overrides just the delete mode and the text merge; what it answers about rotation and
    // metafiles comes from CStroke itself.
    explicit ProtectedStroke(RECT rc) { SetNormalRect(&rc); }
    int GetDeleteMode() const override { return 2; }
    BOOL HasTextMerge() const override { return TRUE; }
};

// The stored body of a rectangle or ellipse, without its class tag. It opens with a version byte,
// the rectangle and its width and height, so {10, 20, 110, 70} gives 10, 20, 110, 70, 100, 50; a
// second version byte and the rectangle again follow, then 28 zero bytes.
QByteArray RectRecord(RECT r) {
    return QByteArray::fromHex("01") +
           Le32({int(r.left), int(r.top), int(r.right), int(r.bottom), int(r.right - r.left),
                 int(r.bottom - r.top)}) +
           QByteArray::fromHex("01") +
           Le32({int(r.left), int(r.top), int(r.right), int(r.bottom)}) + Le32({0, 0, 0, 0}) +
           Le32({0, 0, 0});
}

// A group record with no children after the base record.
QByteArray GroupHead(int version, RECT drawn, int flags) {
    // After the version byte come the child count 0, the drawn extent and 16 bits of flags: 1
    // announces a clip, 2 a frame mask, 4 a transparent colour. The records that the flags
    // announce are not written here, so a test appends them or leaves them out on purpose. The
    // base rectangle is fixed at {0, 0, 10, 10}.
    return StoredClassTag("CGroupStroke") + QByteArray::fromHex("01") + Le32({0, 0, 10, 10, 0, 0}) +
           QByteArray(1, char(version)) + Le32({0}) +
           Le32({int(drawn.left), int(drawn.top), int(drawn.right), int(drawn.bottom)}) +
           Le16({flags});
}

// Returns -1 when the bytes load. The exception is thrown by pointer, so the handler has to call
// Delete on it; exceptions of other classes pass through to the test.
int ArchiveCause(const QByteArray& bytes) {
    int cause = -1;
    try {
        delete LoadStroke(bytes);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    return cause;
}

// The two rectangles lie symmetrically about (150, 75) and together span {0, 0, 300, 150}. The
// expected numbers of the tests below are worked out from these positions.
std::unique_ptr<CGroupStroke> TwoRects() {
    auto g = std::make_unique<CGroupStroke>();
    g->AddChild(Dragged<CRectStroke>({0, 0, 100, 50}), FALSE);
    g->AddChild(Dragged<CRectStroke>({200, 100, 300, 150}), FALSE);
    return g;
}
} // namespace

// The group's own rectangle is the union of its children's, while the drawn extent also counts
// their pens, and hits are tested against the drawn extent.
TEST(GroupStroke, ChildrenMakeTheBoundsAndTheHitArea) {
    auto g = std::make_unique<CGroupStroke>();
    LOGPEN thick{PS_SOLID, {10, 10}, 0};
    auto* rect = Dragged<CRectStroke>({0, 0, 100, 50});
    const POINT tri[3] = {{200, 100}, {300, 100}, {250, 150}};
    auto* polygon = CPolygonStroke::NewClosed(nullptr, tri, 3, &thick, nullptr);
    g->AddChild(polygon, FALSE);
    // TRUE puts the child in front of those already there, so the rectangle added second becomes
    // child 0.
    g->AddChild(rect, TRUE);
    EXPECT_EQ(g->GetChild(0), rect);
    RECT rc;
    // The polygon's rectangle reaches one past its outermost points, 300 and 150, hence 301 and
    // 151. Half of the pen width of 10 adds 5 more on the right and bottom, giving 306 and 156
    // below; on the left 200 - 5 = 195 stays inside the rectangle's 0.
    EXPECT_EQ(*g->GetRect(&rc), (RECT{0, 0, 301, 151}));
    // The drawn extent takes the polygon's thick pen.
    EXPECT_EQ(*g->GetBoundRect(&rc), (RECT{0, 0, 306, 156}));
    // (150, 75) lies on neither child, yet it hits because the whole extent counts. (303, 153) is
    // past the bounds but still within the pen's margin, and (310, 20) is past both.
    EXPECT_TRUE(g->HitTest({150, 75}));
    EXPECT_TRUE(g->HitTest({303, 153}));
    EXPECT_FALSE(g->HitTest({310, 20}));
    // The second rectangle ends at 200 while the group reaches 301, so a partial cover does not
    // count as inside.
    RECT all{-1, -1, 400, 400}, part{-1, -1, 200, 200};
    EXPECT_TRUE(g->IsInside(&all));
    EXPECT_FALSE(g->IsInside(&part));
    EXPECT_EQ(g->GetStrokeType(), STROKE_GROUP);
    EXPECT_EQ(g->GetTypeName(), CString("ｸﾞﾙｰﾌﾟ"));
}

TEST(GroupStroke, MovesAndResizesReachEveryChild) {
    auto g = TwoRects();
    RECT rc;
    g->Offset(10, 20);
    EXPECT_EQ(*g->GetChild(1)->GetRect(&rc), (RECT{210, 120, 310, 170}));
    EXPECT_EQ(*g->GetRect(&rc), (RECT{10, 20, 310, 170}));
    EXPECT_EQ(*g->GetBoundRect(&rc), (RECT{10, 20, 310, 170}));
    // Both axes double about the corner (10, 20): child 1's left edge goes from 210 to 10 + 200 *
    // 2 = 410 and its top from 120 to 20 + 100 * 2 = 220. The stored drawn extent has to be scaled
    // along with the children.
    g->MapRect({10, 20, 310, 170}, {10, 20, 610, 320}, 4);
    EXPECT_EQ(*g->GetRect(&rc), (RECT{10, 20, 610, 320}));
    EXPECT_EQ(*g->GetChild(0)->GetRect(&rc), (RECT{10, 20, 210, 120}));
    EXPECT_EQ(*g->GetChild(1)->GetRect(&rc), (RECT{410, 220, 610, 320}));
    EXPECT_EQ(*g->GetBoundRect(&rc), (RECT{10, 20, 610, 320}));
    // A mirroring resize keeps the bounds normalised.
    g->MapRect({10, 20, 610, 320}, {610, 20, 10, 320}, 4);
    EXPECT_EQ(*g->GetRect(&rc), (RECT{10, 20, 610, 320}));
    EXPECT_EQ(*g->GetChild(0)->GetRect(&rc), (RECT{410, 20, 610, 120}));
}

// A rectangle stroke cannot hold a turned shape, so turning replaces the children with polygons.
// Pointers to children taken before the call must not be used after it.
TEST(GroupStroke, RotationTurnsEveryChildAsOneUndoStep) {
    FakeDoc doc;
    auto g = TwoRects();
    // The document is handed down to the children already in the group, as the next check shows.
    g->SetDocument(doc.Doc());
    EXPECT_EQ(g->GetChild(1)->GetDocument(), doc.Doc());
    ASSERT_TRUE(g->CanRotate());
    const POINT centre{150, 75};
    EXPECT_EQ(g->Rotate(3.141592653589793, &centre), g.get());
    // One step for two children: the group records the undo once, and the children must not add
    // their own. The suspended flag has to be back to FALSE afterwards, or later edits would go
    // unrecorded.
    EXPECT_EQ(doc.strokeUndos, 1);
    EXPECT_FALSE(doc.suspended);
    ASSERT_EQ(g->GetChildCount(), 2);
    RECT rc;
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(g->GetChild(i)->IsKindOf(RUNTIME_CLASS(CPolygonStroke)));
    // Turned half round the centre, each rectangle lies where the other was.
    const CRect first(*g->GetChild(0)->GetRect(&rc));
    // A half turn about (150, 75) sends x to 300 - x and y to 150 - y, so child 0's corner (100,
    // 50) becomes (200, 100). The tolerance of 1 allows for rounding to whole units.
    EXPECT_NEAR(first.left, 200, 1);
    EXPECT_NEAR(first.top, 100, 1);
    const CRect all(*g->GetRect(&rc));
    EXPECT_NEAR(all.left, 0, 1);
    EXPECT_NEAR(all.right, 301, 1);

    // No document is attached here, so skewing must also work without a place to record undo.
    auto skewed = TwoRects();
    EXPECT_EQ(skewed->Skew(0.5, 0, &centre), skewed.get());
    EXPECT_TRUE(skewed->GetChild(0)->IsKindOf(RUNTIME_CLASS(CPolygonStroke)));
}

// Asks the group before and after one unwilling child joins: a single refusal is enough to
// withdraw rotation and metafile drawing, and a single merge field marks the whole group.
TEST(GroupStroke, QueriesAskTheChildren) {
    auto g = TwoRects();
    EXPECT_TRUE(g->CanRotate());
    EXPECT_TRUE(g->CanDrawMetaFile());
    EXPECT_EQ(g->GetDeleteMode(), 0);
    EXPECT_FALSE(g->HasMergeField());
    g->AddChild(new ProtectedStroke({0, 0, 10, 10}), FALSE);
    EXPECT_FALSE(g->CanRotate());
    EXPECT_FALSE(g->CanDrawMetaFile());
    // The child's delete mode is 2 but the group answers 1, so the child's value is not simply
    // passed on.
    EXPECT_EQ(g->GetDeleteMode(), 1);
    EXPECT_TRUE(g->HasTextMerge());
    EXPECT_FALSE(g->HasAddressMerge());
    EXPECT_TRUE(g->HasMergeField());
    // With no child to refuse, the answer is yes.
    CGroupStroke empty;
    EXPECT_TRUE(empty.CanRotate());
}

// Pins the byte layout of version 3: base record, version, child count, drawn extent, flags, then
// each child with its class tag. The group's reference size is stored as 0, 0, unlike a
// rectangle's. The last 01 belongs to the ellipse, which adds a byte of its own after the
// rectangle's body.
TEST(GroupStroke, ArchiveBytesWithChildren) {
    auto g = std::make_unique<CGroupStroke>();
    g->AddChild(Dragged<CRectStroke>({10, 20, 110, 70}), FALSE);
    g->AddChild(Dragged<CEllipseStroke>({0, 0, 40, 30}), FALSE);
    QByteArray expected = StoredClassTag("CGroupStroke") + QByteArray::fromHex("01") +
                          Le32({0, 0, 110, 70, 0, 0}) + QByteArray::fromHex("03") + Le32({2}) +
                          Le32({0, 0, 110, 70}) + Le16({0}) + StoredClassTag("CRectStroke") +
                          RectRecord({10, 20, 110, 70}) + StoredClassTag("CEllipseStroke") +
                          RectRecord({0, 0, 40, 30}) + QByteArray::fromHex("01");
    QByteArray bytes = StoredObject(g.get());
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    ASSERT_TRUE(back && back->IsKindOf(RUNTIME_CLASS(CGroupStroke)));
    auto* group = static_cast<CGroupStroke*>(back.get());
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_TRUE(group->GetChild(1)->IsKindOf(RUNTIME_CLASS(CEllipseStroke)));
    // Storing the loaded group again must give the same bytes, which shows that reading lost
    // nothing that is written.
    EXPECT_EQ(StoredObject(back.get()).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(GroupStroke, ArchiveBytesWithClipAndTransparentColour) {
    CGroupStroke g;
    const BYTE bits[3] = {'a', 'b', 'c'};
    const RECT clip{1, 2, 8, 9};
    g.SetClip(bits, 3, "ハート", 2, &clip);
    g.SetTransparentColor(RGB(0, 255, 0));
    // Flags 5 is 1 for the clip plus 4 for the transparent colour.
    QByteArray expected = GroupHead(3, {0, 0, 0, 0}, 5);
    // GroupHead writes a 10 by 10 base rectangle, but a group without children has zero bounds.
    // The offset of 1 skips the version byte, and 24 bytes are the six integers after it.
    expected.replace(StoredClassTag("CGroupStroke").size() + 1, 24, Le32({0, 0, 0, 0, 0, 0}));
    // The clip record holds its rectangle, the two lengths, the blur 2, the name and the bits. The
    // name's length is 7 because its three characters take two bytes each in Shift-JIS and the
    // closing zero counts; the bits are 3 bytes. The transparent colour follows with its own
    // version byte 01.
    expected += Le32({1, 2, 8, 9}) + Le16({7, 3}) + QByteArray::fromHex("02") +
                QByteArray::fromHex("836e815b836700") + "abc" + QByteArray::fromHex("01") +
                Le32({int(RGB(0, 255, 0))});
    QByteArray bytes = StoredObject(&g);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    ASSERT_TRUE(back);
    CString name;
    BOOL has = FALSE;
    EXPECT_TRUE(back->GetClipName(&name));
    EXPECT_EQ(name, CString("ハート"));
    EXPECT_EQ(back->GetClipBlur(), 2);
    EXPECT_EQ(back->GetTransparentColor(&has), RGB(0, 255, 0));
    EXPECT_TRUE(has);
    // A clip or a transparent colour rules out metafile drawing, even with no children to object.
    EXPECT_FALSE(back->CanDrawMetaFile());
}

TEST(GroupStroke, EarlierVersionsAndUnknownOnes) {
    // Version 1: a clip without a blur byte.
    QByteArray v1 = GroupHead(1, {0, 0, 10, 10}, 1) + Le32({1, 1, 9, 9}) + Le16({2, 1}) +
                    QByteArray::fromHex("410007");
    std::unique_ptr<CStroke> one(LoadStroke(v1));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->HasClip());
    EXPECT_EQ(one->GetClipBlur(), 0);
    UINT size = 0;
    BYTE* data = nullptr;
    one->GetClip(&data, &size, nullptr, nullptr, nullptr);
    ASSERT_EQ(size, 1u);
    EXPECT_EQ(data[0], 7);
    // Version 2: the effects' bits have no records behind them.
    std::unique_ptr<CStroke> two(LoadStroke(GroupHead(2, {0, 0, 10, 10}, 4)));
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->HasTransparentColor());
    // Versions 1 to 3 are accepted; the neighbours on both sides are refused before anything else
    // of the record matters.
    EXPECT_EQ(ArchiveCause(GroupHead(4, {0, 0, 10, 10}, 0)), CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCause(GroupHead(0, {0, 0, 10, 10}, 0)), CArchiveException::badSchema);
    // A frame mask whose record is missing.
    EXPECT_EQ(ArchiveCause(GroupHead(3, {0, 0, 10, 10}, 2)), CArchiveException::endOfFile);
    // The colour record is complete but carries version 2, so the cause is the version and not the
    // end of the data.
    EXPECT_EQ(ArchiveCause(GroupHead(3, {0, 0, 10, 10}, 4) + QByteArray::fromHex("02") + Le32({0})),
              CArchiveException::badSchema);
}

TEST(GroupStroke, OldRecordsLeavePlacesForTheChildren) {
    // Builds a record of the older format, with 16-bit coordinates and a child count of 2. Version
    // 3 adds the drawn extent and a clip named \"A\" with the single data byte \"z\".
    auto record = [](int version) {
        QByteArray r = Le16({version, 100, 200, 1100, 1200, 1000, 1000}) + Le32({2});
        if (version == 3)
            r += Le32({10, 20, 110, 120}) + Le16({3, 1, 2, 3, 4, 2, 1}) + "A" +
                 QByteArray::fromHex("00") + "z";
        // Where the children's records would follow.
        return r + QByteArray(4, '\0');
    };
    struct Case {
        int version;
        RECT bounds;
        BOOL clip;
    };
    // Version 1 coordinates are divided by ten on reading, so 100, 200, 1100, 1200 become 10, 20,
    // 110, 120. Versions 2 and 3 are taken as stored.
    const Case cases[] = {{1, {10, 20, 110, 120}, FALSE},
                          {2, {100, 200, 1100, 1200}, FALSE},
                          {3, {100, 200, 1100, 1200}, TRUE}};
    for (const Case& c : cases) {
        CGroupStroke g;
        Load(record(c.version), [&](CArchive& ar) { g.ReadOld(ar); });
        RECT rc;
        EXPECT_EQ(*g.GetRect(&rc), c.bounds);
        // ReadOld only makes room: the count is already 2 while the places are null, so code that
        // walks the children at this stage has to allow for null.
        EXPECT_EQ(g.GetChildCount(), 2);
        EXPECT_EQ(g.GetChild(0), nullptr);
        EXPECT_EQ(g.HasClip(), c.clip);
        EXPECT_EQ(g.GetClipBlur(), 0);
        if (c.clip) {
            EXPECT_EQ(*g.GetClipRect(&rc), (RECT{1, 2, 3, 4}));
            EXPECT_EQ(*g.GetBoundRect(&rc), (RECT{10, 20, 110, 120}));
        }
        // The old-format reader fills the places in order.
        EXPECT_TRUE(g.SetChildAt(0, Dragged<CRectStroke>({0, 0, 5, 5})));
        // (2, 2) lies outside the bounds read from the record, so the hit comes from the child
        // just placed, with place 1 still null.
        EXPECT_TRUE(g.HitTest({2, 2}));
        // Place 0 is already taken and place 2 is past the end; a null stroke is passed so that
        // nothing is left to free after the refusal.
        EXPECT_FALSE(g.SetChildAt(0, nullptr));
        EXPECT_FALSE(g.SetChildAt(2, nullptr));
    }
    CGroupStroke bad;
    int cause = -1;
    try {
        // The older format reports an unknown version with a file exception, not with the archive
        // exception that the newer records use.
        Load(record(4), [&](CArchive& ar) { bad.ReadOld(ar); });
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::generic);
}

TEST(GroupStroke, CopiesAreDeep) {
    FakeDoc doc;
    auto g = TwoRects();
    const BYTE bits[2] = {1, 2};
    g->SetClip(bits, 2, "星", 1, nullptr);
    CGroupStroke copy(doc.Doc());
    // This child must disappear in the copy: the count below is 2, not 3.
    copy.AddChild(Dragged<CRectStroke>({0, 0, 1, 1}), FALSE);
    copy.CopyFrom(g.get());
    ASSERT_EQ(copy.GetChildCount(), 2);
    RECT a, b;
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy.GetChild(i), g->GetChild(i));
        EXPECT_EQ(copy.GetChild(i)->GetRuntimeClass(), g->GetChild(i)->GetRuntimeClass());
        EXPECT_EQ(*copy.GetChild(i)->GetRect(&a), *g->GetChild(i)->GetRect(&b));
        // The copied children belong to the copy's document, although the source has none.
        EXPECT_EQ(copy.GetChild(i)->GetDocument(), doc.Doc());
    }
    EXPECT_TRUE(copy.HasClip());
    EXPECT_EQ(*copy.GetClipRect(&a), *g->GetClipRect(&b));
    EXPECT_EQ(StoredObject(&copy).toHex(), StoredObject(g.get()).toHex());
    // Emptying the source also drops its clip and must leave the copy's children alone, which
    // would fail if the two shared any of them.
    g->DeleteAll();
    EXPECT_EQ(g->GetChildCount(), 0);
    EXPECT_FALSE(g->HasClip());
    EXPECT_EQ(copy.GetChildCount(), 2);
}

TEST(GroupStroke, ClipShapeAndItsRelease) {
    FakeDoc doc;
    auto g = TwoRects();
    g->SetDocument(doc.Doc());
    const BYTE bits[2] = {1, 2};
    g->SetClip(bits, 2, "星", 3, nullptr);
    RECT rc;
    // Without a rectangle the clip lies a tenth inside the drawn extent.
    EXPECT_EQ(*g->GetClipRect(&rc), (RECT{30, 15, 270, 135}));
    RECT pair[2];
    EXPECT_TRUE(g->GetClipRects(pair));
    EXPECT_EQ(pair[1], (RECT{30, 15, 270, 135}));
    // A new clip keeps the rectangle of the old one.
    g->SetClip(bits, 1, "月", 0, nullptr);
    EXPECT_EQ(*g->GetClipRect(&rc), (RECT{30, 15, 270, 135}));
    g->Offset(5, 5);
    EXPECT_EQ(*g->GetClipRect(&rc), (RECT{35, 20, 275, 140}));
    g->SetTransparentColor(RGB(1, 2, 3));
    // Each call takes off one layer, the clip first and then the transparent colour, and records
    // one undo step. The third call finds nothing to release and must not record a step, so the
    // count stays at 2.
    g->ReleaseMask();
    EXPECT_FALSE(g->HasClip());
    EXPECT_TRUE(g->HasTransparentColor());
    g->ReleaseMask();
    EXPECT_FALSE(g->HasTransparentColor());
    EXPECT_EQ(doc.strokeUndos, 2);
    g->ReleaseMask();
    EXPECT_EQ(doc.strokeUndos, 2);
    EXPECT_FALSE(g->GetClipRects(pair));
    EXPECT_TRUE(g->CanDrawMetaFile());
    const RECT rects[3] = {{0, 0, 9, 9}, {0, 0, 0, 0}, {2, 2, 7, 7}};
    // The first rectangle becomes the bounds and the third the clip's rectangle, which is kept
    // even though the clip itself has been released.
    g->SetRectEx(rects, 2);
    EXPECT_EQ(*g->GetRect(&rc), rects[0]);
    EXPECT_EQ(*g->GetClipRect(&rc), rects[2]);
}

TEST(GroupStroke, ContextMenuOffersUngrouping) {
    CGroupStroke g;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "x");
    EXPECT_TRUE(g.AddContextMenuItems(&menu));
    // The new entries go in above the existing item \"x\". The ID 0 at position 1 is what a
    // separator reports.
    EXPECT_EQ(menu.GetMenuItemID(0), 34801u);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
}

TEST(GroupStroke, DrawsItsChildrenInOrder) {
    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    CGroupStroke g;
    const LOGPEN pen{PS_SOLID, {2, 2}, RGB(0, 0, 0)};
    const LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0}, green{BS_SOLID, RGB(0, 160, 0), 0};
    auto* back = Dragged<CRectStroke>({10, 10, 130, 90});
    back->SetLogPen(&pen);
    back->SetLogBrush(&red);
    auto* front = Dragged<CEllipseStroke>({70, 30, 210, 110});
    front->SetLogPen(&pen);
    front->SetLogBrush(&green);
    g.AddChild(back, FALSE);
    g.AddChild(front, FALSE);
    g.Draw(&dc);
    // The device is let go before the image is saved and its pixels are read.
    dc.DeleteDC();
    KeepPng(image, "group.png");
    // The mask removes the alpha byte. Qt keeps red in the high byte, so RGB(255, 0, 0) reads back
    // as 0xFF0000.
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // (30, 30) lies in the rectangle alone, (120, 70) in both shapes and (180, 70) in the ellipse
    // alone.
    EXPECT_EQ(at(30, 30), 0xFF0000u);
    EXPECT_EQ(at(120, 70), 0x00A000u) << "the later child lies in front";
    EXPECT_EQ(at(180, 70), 0x00A000u);
}

TEST(GroupStroke, OldTagsMakeTheGroupArcFamilyAndPolyPolygon) {
    struct Case {
        unsigned tag;
        const CRuntimeClass* cls;
    } cases[] = {
        {3, RUNTIME_CLASS(CGroupStroke)},        {5, RUNTIME_CLASS(CArcStroke)},
        {6, RUNTIME_CLASS(CChordStroke)},        {7, RUNTIME_CLASS(CPieStroke)},
        {11, RUNTIME_CLASS(CPolyPolygonStroke)},
    };
    FakeDoc doc;
    for (const Case& c : cases) {
        std::unique_ptr<CStroke> s(CreateLegacyStroke(c.tag, doc.Doc()));
        ASSERT_TRUE(s) << c.tag;
        // Compares the exact class, so a class derived from the expected one would fail, which
        // IsKindOf would let pass.
        EXPECT_EQ(s->GetRuntimeClass(), c.cls);
        EXPECT_EQ(s->GetDocument(), doc.Doc());
    }
}

namespace {
// A document whose stroke list is a plain list, recording the ungroup steps.
class ListDoc : public FakeDoc {
public:
    // Refuses the insertion once the list holds failAt strokes; the default -1 matches no count. A
    // null position means the head of the list.
    POSITION InsertStrokeAfter(CStroke* pStroke, POSITION posAfter) override {
        if (failAt == int(strokes.GetCount())) return nullptr;
        return posAfter ? strokes.InsertAfter(posAfter, pStroke) : strokes.AddHead(pStroke);
    }
    // Keeps the join flag as it stood at the moment of the call, since Ungroup changes it between
    // children.
    void RecordGroupOutUndo(POSITION pos, POSITION posGroup) override {
        outUndos.push_back({pos, posGroup});
        joinedAtRecord.push_back(join);
        insertedSuspended.push_back(suspended);
    }
    // Returns the previous value so that the caller can put it back.
    BOOL SetUndoJoin(BOOL b) override {
        BOOL old = join;
        join = b;
        return old;
    }
    // The list holds plain pointers and frees no strokes itself. GetNext moves the position on
    // before the stroke is deleted.
    ~ListDoc() override {
        for (POSITION p = strokes.GetHeadPosition(); p;)
            delete static_cast<CStroke*>(strokes.GetNext(p));
    }

    CObList strokes;
    int failAt = -1;
    BOOL join = FALSE;
    std::vector<std::pair<POSITION, POSITION>> outUndos;
    std::vector<BOOL> joinedAtRecord, insertedSuspended;
};
} // namespace

TEST(GroupStroke, UngroupingPutsTheChildrenAfterTheGroupAsOneStep) {
    ListDoc doc;
    auto* before = Dragged<CRectStroke>({0, 0, 5, 5});
    auto* g = TwoRects().release();
    auto* after = Dragged<CRectStroke>({9, 9, 12, 12});
    g->SetDocument(doc.Doc());
    doc.strokes.AddTail(before);
    POSITION posGroup = doc.strokes.AddTail(g);
    doc.strokes.AddTail(after);
    // Taken beforehand, because the group gives its children up while ungrouping.
    CStroke* first = g->GetChild(0);
    CStroke* second = g->GetChild(1);
    g->Ungroup(posGroup);
    EXPECT_EQ(g->GetChildCount(), 0);
    std::vector<CObject*> order;
    for (POSITION p = doc.strokes.GetHeadPosition(); p;)
        order.push_back(doc.strokes.GetNext(p));
    // Each child goes in behind the one before it, which keeps their drawing order, and the
    // emptied group stays in the list.
    EXPECT_EQ(order, (std::vector<CObject*>{before, g, first, second, after}));
    ASSERT_EQ(doc.outUndos.size(), 2u);
    EXPECT_EQ(doc.outUndos[0].second, posGroup);
    // The first step stands alone and the second is joined to it, so one undo takes back both. The
    // flag must be FALSE again at the end, or the user's next action would join this one.
    EXPECT_EQ(doc.joinedAtRecord, (std::vector<BOOL>{FALSE, TRUE}));
    EXPECT_FALSE(doc.join);
    EXPECT_FALSE(doc.suspended);
    // Taken out of the list first, since the document's destructor would otherwise delete the
    // group a second time.
    doc.strokes.RemoveAt(posGroup);
    delete g;
}

TEST(GroupStroke, AFailedUngroupingKeepsWhatWasNotInserted) {
    ListDoc doc;
    // The list starts with one stroke and the first child makes it two, so the second child is the
    // one refused.
    doc.failAt = 2;
    auto g = TwoRects();
    g->SetDocument(doc.Doc());
    // A plain stroke stands in for the group in the list, because g already owns the group and the
    // document deletes what its list holds.
    POSITION posGroup = doc.strokes.AddTail(new CStroke);
    bool thrown = false;
    try {
        g->Ungroup(posGroup);
    } catch (CMemoryException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(doc.strokes.GetCount(), 2);
    // The inserted child now belongs to the list and the refused one still to the group, so
    // neither is lost nor freed twice.
    EXPECT_EQ(g->GetChildCount(), 1);
    EXPECT_FALSE(doc.join);
}

TEST(GroupStroke, GroupsNestedWithoutEndAreRefused) {
    // Each group holds one more group, far deeper than any design does.
    const QByteArray head = QByteArray::fromHex("01") + Le32({0, 0, 1, 1, 0, 0}) +
                            QByteArray::fromHex("03") + Le32({1}) + Le32({0, 0, 1, 1}) + Le16({0});
    QByteArray bytes = StoredClassTag("CGroupStroke") + head;
    for (int i = 0; i < 5000; ++i)
        bytes += QByteArray::fromHex("0180") + head; // the group's class by index
    // The data also stops short after the last level, so a reader without a depth limit would at
    // best report the end of the file; the generic cause shows that the limit acted first.
    EXPECT_EQ(ArchiveCause(bytes), CArchiveException::generic);
    // A few levels are read.
    QByteArray few = StoredClassTag("CGroupStroke") + head + QByteArray::fromHex("0180") + head +
                     QByteArray::fromHex("0000");
    std::unique_ptr<CStroke> back(LoadStroke(few));
    ASSERT_TRUE(back);
    auto* inner = static_cast<CGroupStroke*>(back.get())->GetChild(0);
    ASSERT_TRUE(inner && inner->IsKindOf(RUNTIME_CLASS(CGroupStroke)));
    // The inner group announces one child, but a null object follows, and a null child is not
    // kept.
    EXPECT_EQ(static_cast<CGroupStroke*>(inner)->GetChildCount(), 0);
}
