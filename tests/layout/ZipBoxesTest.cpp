/*
 * Checks how the postal code boxes of a card are laid out, which text goes into them and which of
 * two code strokes is used. SetBoxGeometry supplies sizes and gaps, then SetupBoxes places the
 * boxes from a bounding rectangle and returns the rectangle they really take, which can be fed
 * into the next call. That object keeps its geometry between calls, so a change from seven boxes
 * to five and back works on the values left by the call before. Lengths are in 0.1 mm.
 */
#include "layout/ZipBoxes.h"
#include "layout/PostcardBoxes.h"
#include "layout/ZipStroke.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

CZipBoxes Addressee() {
    CZipBoxes z;
    // Three boxes of 57 x 80 with gaps of 13, then a gap of 16, then four boxes of 54 x 80 with
    // gaps of 14.
    z.SetBoxGeometry(TRUE, CSize(57, 80), 13, 16, CSize(54, 80), 14);
    return z;
}

TEST(ZipBoxesTest, SevenBoxesInARow) {
    CZipBoxes z = Addressee();
    // The rectangle passed in is empty: its corner alone fixes the place, and the size comes from
    // the geometry.
    const CRect bounds = z.SetupBoxes(CRect(433, 113, 433, 113), {7, false}, 1000, false);
    // Boxes from the bounds' corner plus the frame width (7), 70 apart in the first
    // group, then the group gap, then 68 apart.
    const int lefts[7] = {440, 510, 580, 653, 721, 789, 857};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(z.m_boxes[i].left, lefts[i]) << i;
        EXPECT_EQ(z.m_boxes[i].top, 120) << i;
        // A stored rectangle is one unit smaller than the nominal box, 56 for 57 and 79 for 80,
        // while the steps use the nominal size.
        EXPECT_EQ(z.m_boxes[i].Width(), i < 3 ? 56 : 53) << i;
        EXPECT_EQ(z.m_boxes[i].Height(), 79) << i;
    }
    EXPECT_EQ(bounds, CRect(433, 113, 857 + 53 + 7, 120 + 79 + 7));
    EXPECT_EQ(z.GetFrameWidth(0), 7);
    EXPECT_EQ(z.GetFrameWidth(1), 4);
}

TEST(ZipBoxesTest, FrameWidths) {
    CZipBoxes z;
    // With the box style on, an addressee's frame is 7 or 4 wide depending on the group, and a
    // sender's first group has 1. With it off, 2 is expected for both.
    z.m_bAddressee = false;
    EXPECT_EQ(z.GetFrameWidth(0), 1);
    z.m_bBoxStyle = FALSE;
    EXPECT_EQ(z.GetFrameWidth(0), 2);
    z.m_bAddressee = true;
    EXPECT_EQ(z.GetFrameWidth(1), 2);
}

TEST(ZipBoxesTest, FiveBoxesAndBackKeepTheGeometry) {
    for (bool addressee : {true, false}) {
        for (int direction : {0, 1}) {
            CZipBoxes z = Addressee();
            z.m_bAddressee = addressee;
            z.m_nDirection = direction;
            // The returned bounds are the input of the next call, so five boxes have to fill the
            // space that seven took.
            const CRect first = z.SetupBoxes(CRect(433, 113, 433, 113), {7, false}, 1000, false);
            const CZipBoxes seven = z;
            const CRect five = z.SetupBoxes(first, {5, false}, 1000, false);
            EXPECT_EQ(z.m_nBoxCount, 5);
            // Boxes beyond the count must be emptied, or the last two of the seven would remain as
            // stale rectangles.
            EXPECT_TRUE(z.m_boxes[5].IsRectEmpty());
            EXPECT_FALSE(z.m_boxes[4].IsRectEmpty());
            if (addressee) {
                EXPECT_GT(z.m_gap1, seven.m_gap1); // the old boxes stood further apart
            }
            z.SetupBoxes(five, {7, false}, 1000, false);
            EXPECT_EQ(z.m_nBoxCount, 7);
            for (int i = 0; i < 7; ++i) {
                // Going to five boxes and back rounds to whole units twice. Positions add up
                // several rounded steps and may drift by 3, while a single width or height may be
                // off by 1.
                EXPECT_LE(std::abs(z.m_boxes[i].left - seven.m_boxes[i].left), 3)
                    << addressee << direction << i;
                EXPECT_LE(std::abs(z.m_boxes[i].top - seven.m_boxes[i].top), 3)
                    << addressee << direction << i;
                EXPECT_LE(std::abs(z.m_boxes[i].Width() - seven.m_boxes[i].Width()), 1) << i;
                EXPECT_LE(std::abs(z.m_boxes[i].Height() - seven.m_boxes[i].Height()), 1) << i;
            }
        }
    }
}

TEST(ZipBoxesTest, LabelCellsKeepThePosition) {
    CZipBoxes z = Addressee();
    // The last argument selects label cells. Both calls pass the same empty rectangle, so the
    // corner plus the frame width of 7 must come out again although the boxes get wider.
    z.SetupBoxes(CRect(433, 113, 433, 113), {7, false}, 1000, true);
    z.SetupBoxes(CRect(433, 113, 433, 113), {5, false}, 1000, true);
    EXPECT_EQ(z.m_boxes[0].TopLeft(), CPoint(440, 120));
    EXPECT_EQ(z.m_w1, 65); // 57 x 1.142857
}

TEST(ZipBoxesTest, TurnedBoxesAndTwoRows) {
    CZipBoxes z = Addressee();
    z.m_nDirection = 1;
    // Direction 1 lets the row run downwards and swaps width and height of a box. The steps stay
    // the same: 207 + 70 = 277, and the fourth box is at 207 + 70 + 70 + 73 = 420.
    z.SetupBoxes(CRect(100, 200, 100, 200), {7, false}, 1000, false);
    EXPECT_EQ(z.m_boxes[0], CRect(107, 207, 107 + 79, 207 + 56));
    EXPECT_EQ(z.m_boxes[1].top, 277);
    EXPECT_EQ(z.m_boxes[3].top, 420);

    CZipBoxes two = Addressee();
    two.SetupBoxes(CRect(433, 113, 433, 113), {7, false}, 1000, false);
    two.m_nBoxCount = 5; // geometry already in the five-box form
    // Seven digits in two rows use the five-box geometry: the first five stand side by side, and
    // the sixth and seventh go under the fourth and fifth, one box height of 80 lower. The count
    // therefore stays 5 although seven rectangles are filled, and the bounds must reach down to
    // the second row.
    CRect bounds = two.SetupBoxes(CRect(433, 113, 433, 113), {7, true}, 1000, false);
    EXPECT_EQ(two.m_nBoxCount, 5);
    EXPECT_EQ(two.m_boxes[5], CRect(two.m_boxes[3].left, two.m_boxes[3].top + 80,
                                    two.m_boxes[3].right, two.m_boxes[3].bottom + 80));
    EXPECT_EQ(two.m_boxes[6].left, two.m_boxes[4].left);
    EXPECT_EQ(bounds.bottom, two.m_boxes[6].bottom + 7);
}

TEST(ZipBoxesTest, CardCodes) {
    struct Row {
        const char* text;
        int count;
        bool boxStyle;
        int paperKind;
        bool shiftJis;
        const char* code;
        const char* prefix;
    };
    // With the box style the code is bare digits; without it a hyphen follows the third digit, but
    // not when nothing comes after it, as with 123. Five boxes cut the code to five digits. Paper
    // kinds 7 and 8 supply the postal mark when the text has none, except for an empty text. A
    // text without digits goes into the prefix as a whole and leaves the code empty.
    const Row rows[] = {
        {"〒123-4567", 7, true, 0, false, "1234567", "〒"},
        {"〒123-4567", 7, false, 0, false, "123-4567", "〒"},
        {"〒123-4567", 5, true, 0, false, "12345", "〒"},
        {"〒123-4567", 5, false, 0, false, "123-45", "〒"},
        {"１２３－４５６７", 7, true, 0, false, "1234567", ""},
        {"1234567", 7, false, 0, false, "123-4567", ""},
        {"123-45", 7, true, 0, false, "12345", ""},
        {"123", 7, false, 0, false, "123", ""},
        {"123-4567", 7, false, 7, false, "123-4567", "〒"},
        {"123-4567", 7, true, 8, true, "１２３４５６７", "〒"},
        {"", 7, true, 7, false, "", ""},
        {"なし", 7, true, 0, false, "", "なし"},
    };
    for (const Row& row : rows) {
        CZipBoxes z;
        z.m_bBoxStyle = row.boxStyle;
        CString prefix;
        // The code is the return value, and whatever stood before it comes back through prefix.
        EXPECT_EQ(S(z.NormalizeCode(CString(row.text), {row.count, false}, row.paperKind,
                                    row.shiftJis, prefix)),
                  row.code)
            << row.text << " " << row.count;
        EXPECT_EQ(S(prefix), row.prefix) << row.text;
    }
}

TEST(ZipBoxesTest, BoxCountOfTheSettings) {
    // The first argument decides which flag sets the count: the second when it is true, the fourth
    // when it is false. Two rows need seven digits, so the third flag has no effect on a count of
    // five.
    EXPECT_EQ(CZipBoxes::BoxCountFor(true, true, false, false).count, 7);
    EXPECT_TRUE(CZipBoxes::BoxCountFor(true, true, true, false).twoRows);
    EXPECT_EQ(CZipBoxes::BoxCountFor(true, false, true, true).count, 5);
    EXPECT_FALSE(CZipBoxes::BoxCountFor(true, false, true, true).twoRows);
    EXPECT_EQ(CZipBoxes::BoxCountFor(false, false, false, true).count, 7);
    EXPECT_EQ(CZipBoxes::BoxCountFor(false, true, true, false).count, 5);
}

TEST(ZipBoxesTest, SecondCodeStrokeTakesOverOffThePaper) {
    const CRect frame(40, 40, 960, 1430);
    CZipStroke primary(SLOT_ADDRESSEE_ZIP), second(SLOT_ADDRESSEE_ZIP2);
    primary.SetBounds(CRect(433, 113, 917, 206));
    second.SetBounds(CRect(433, 300, 917, 393));
    second.m_bShown = FALSE;
    EXPECT_EQ(ChooseCodeStroke(&primary, &second, frame), &primary);
    EXPECT_FALSE(second.m_bShown);
    // Within the frame widened by the frame width and 5.
    primary.SetBounds(CRect(433, 28, 917, 121));
    EXPECT_EQ(ChooseCodeStroke(&primary, &second, frame), &primary);
    primary.SetBounds(CRect(433, 27, 917, 121));
    // Choosing the second stroke also switches it to shown, a side effect the caller has to
    // expect.
    EXPECT_EQ(ChooseCodeStroke(&primary, &second, frame), &second);
    EXPECT_TRUE(second.m_bShown);
    // The primary stroke is still off the paper here, but without a second one it is returned all
    // the same.
    EXPECT_EQ(ChooseCodeStroke(&primary, nullptr, frame), &primary);

    // An upright sender code never prints.
    CZipStroke sender(SLOT_SENDER_ZIP);
    // This rectangle lies inside the frame and is refused for its shape: 50 wide and 300 high. The
    // one below is 280 by 64 and passes.
    sender.SetBounds(CRect(60, 800, 110, 1100));
    EXPECT_FALSE(sender.IsPrintableIn(frame));
    sender.SetBounds(CRect(60, 1280, 340, 1344));
    EXPECT_TRUE(sender.IsPrintableIn(frame));
}

} // namespace

namespace {

// The addressee's boxes stand where Japan Post's postcard has them printed: from
// 44.3 mm to 92.0 mm across, 12.0 mm to 20.0 mm down, within 0.3 mm.
TEST(ZipBoxesTest, PostcardBoxesOnThePrintedOnes) {
    const auto zip = MakePostcardAddresseeZip();
    const double lefts[7] = {44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3};
    for (int i = 0; i < 7; ++i) {
        const CRect& b = zip->m_zip.m_boxes[i];
        EXPECT_NEAR(b.left / 10.0, lefts[i], 0.3) << i;
        // The stored right and bottom edges are one unit short of the nominal box, so 1 is added
        // before comparing with the printed edge.
        EXPECT_NEAR((b.right + 1) / 10.0, lefts[i] + 5.7, 0.3) << i;
        EXPECT_NEAR(b.top / 10.0, 12.0, 0.3) << i;
        EXPECT_NEAR((b.bottom + 1) / 10.0, 20.0, 0.3) << i;
    }
}

} // namespace
