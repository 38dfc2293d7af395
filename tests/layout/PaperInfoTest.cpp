/*
 * Checks how a paper description behaves: its sizes in tenths of a millimetre (A4 is 2100 x 2970),
 * names, cells, archive bytes and the printer calls made for it. The fields hold the sheet
 * unturned, and the accessors turn it when the orientation is 1, so raw fields and accessor
 * results can differ. Store and Load carry a paper through an archive in memory, while FakePrinter
 * logs what PaperOps::SelectPrinterPaper asks of a printer.
 */
#include "layout/PaperInfo.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <vector>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

// The paper is not const because the same Serialize both stores and loads.
QByteArray Store(CPaperInfo& paper) {
    CMemFile file;
    {
        // The inner block closes the archive before the file is measured, since an archive may
        // hold bytes back in its buffer until then.
        CArchive ar(&file, CArchive::store);
        paper.Serialize(ar);
    }
    QByteArray bytes(qsizetype(file.GetLength()), '\0');
    // Writing left the position at the end, where a read would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The reverse of Store, starting from a default paper. A short archive makes Serialize throw, and
// the exception passes on to the caller.
CPaperInfo Load(const QByteArray& bytes) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CPaperInfo paper;
    paper.Serialize(ar);
    return paper;
}

// A 2 x 5 label sheet on A4.
CPaperInfo LabelSheet(int orientation) {
    // In order: kind, paper size, cell size, columns, rows, origin, gaps across and down, shape,
    // orientation. Across, 140 + 860 + 100 + 860 + 140 = 2100, so both side margins are equal.
    return CPaperInfo(CPaperInfo::kindTackAddressee, 2100, 2970, 860, 508, 2, 5, 140, 215, 100, 0,
                      CPaperInfo::shapeRect, orientation);
}

// The count leaves out the closing row of kind -1, which has no size and no name. The loop
// therefore reads eight rows although the count is seven.
TEST(PaperInfoTest, StandardTable) {
    struct Row {
        int kind, width, height;
        const char16_t* name;
    };
    const Row rows[] = {
        {0, 1000, 1470, u"はがき"}, {10, 2970, 4200, u"Ａ３"}, {11, 2100, 2970, u"Ａ４"},
        {12, 1480, 2100, u"Ａ５"},  {13, 2570, 3640, u"Ｂ４"}, {14, 1820, 2570, u"Ｂ５"},
        {16, 2100, 2970, u"ﾕｰｻﾞｰ"}, {-1, 0, 0, u""},
    };
    ASSERT_EQ(GetStandardPaperCount(), 7);
    const CPaperInfo* table = GetStandardPaperTable();
    for (int i = 0; i < 8; ++i) {
        const CPaperInfo& p = table[i];
        EXPECT_EQ(p.m_nKind, rows[i].kind) << i;
        EXPECT_EQ(p.m_nPaperWidth, rows[i].width) << i;
        EXPECT_EQ(p.m_nPaperHeight, rows[i].height) << i;
        EXPECT_EQ(S(p.GetName()), S(CString(rows[i].name))) << i;
        // Standard papers are whole sheets: no cell width, one column, one row, no flap.
        EXPECT_EQ(p.m_nCellWidth, 0);
        EXPECT_EQ(p.m_nColumns, 1);
        EXPECT_EQ(p.m_nRows, 1);
        EXPECT_EQ(p.m_nOrientation, 0);
        EXPECT_EQ(p.m_dwFlap, 0u);
    }
}

// A paper without a name of its own takes the name of its kind, and unknown kinds give an empty
// text. Kind 16 reads differently in the standard table because that row carries its own name.
TEST(PaperInfoTest, Names) {
    struct Row {
        int kind;
        const char16_t* name;
    };
    const Row rows[] = {{1, u"往復はがき往信"},
                        {6, u"タック紙 差出人"},
                        {15, u"長尺"},
                        {16, u"ユーザー設定"},
                        {22, u"リフィルバイブル 左右"},
                        {23, u""},
                        {255, u""},
                        {-1, u""}};
    for (const Row& r : rows) {
        CPaperInfo p(r.kind, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(S(p.GetName()), S(CString(r.name))) << r.kind;
    }
    CPaperInfo named(11, 2100, 2970, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, CString(u"社用"));
    EXPECT_EQ(S(named.GetName()), S(CString(u"社用")));
}

// Orientation 1 swaps width and height, columns and rows, and the two gaps. The sheet of 2 columns
// by 5 rows reads as 5 by 2, and its gap of 100 now lies between the rows.
TEST(PaperInfoTest, TurnedAccessors) {
    CPaperInfo flat = LabelSheet(0);
    EXPECT_EQ(flat.GetPaperSize(), CSize(2100, 2970));
    EXPECT_EQ(flat.GetColumns(), 2);
    EXPECT_EQ(flat.GetOrigin(), CPoint(140, 215));

    CPaperInfo turned = LabelSheet(1);
    EXPECT_EQ(turned.GetPaperSize(), CSize(2970, 2100));
    EXPECT_EQ(turned.GetCellSize(), CSize(508, 860));
    EXPECT_EQ(turned.GetColumns(), 5);
    EXPECT_EQ(turned.GetRows(), 2);
    EXPECT_EQ(turned.GetGap(), CSize(0, 100));
    // 2100 - 100 - 2 * 860 - 140: the former top-right cell comes first.
    EXPECT_EQ(turned.GetOrigin(), CPoint(215, 140));
}

// Cells are numbered row by row, and right and bottom are the last unit inside the cell. Index 3
// of the upright sheet is column 1, row 1: left 140 + 860 + 100 = 1100, right 1100 + 860 - 1 =
// 1959, top 215 + 508 = 723. Turned, a row has five cells, so index 9 is column 4, row 1, and its
// left without the origin is 4 * 508 = 2032.
TEST(PaperInfoTest, CellRects) {
    struct Row {
        int orientation, index;
        BOOL withoutOrigin;
        RECT rect;
    };
    const Row rows[] = {
        {0, 0, FALSE, {140, 215, 999, 722}},
        {0, 3, FALSE, {1100, 723, 1959, 1230}},
        {0, 3, TRUE, {960, 508, 1819, 1015}},
        {1, 6, FALSE, {723, 1100, 1230, 1959}}, // column 1, row 1
        {1, 9, TRUE, {2032, 960, 2539, 1819}},
    };
    for (const Row& r : rows) {
        RECT out{};
        ASSERT_TRUE(
            PaperOps::GetCellRect(LabelSheet(r.orientation), r.index, &out, r.withoutOrigin))
            << r.index;
        EXPECT_EQ(CRect(out), CRect(r.rect)) << r.orientation << " " << r.index;
    }
    // Ten cells have the indices 0 to 9, so 10 and -1 are refused. With no columns even index 0
    // has no cell, and dividing by the column count must not be reached. A refusal leaves the
    // output rectangle alone.
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(PaperOps::GetCellRect(LabelSheet(0), 10, &untouched, FALSE));
    EXPECT_FALSE(PaperOps::GetCellRect(LabelSheet(0), -1, &untouched, FALSE));
    CPaperInfo empty = LabelSheet(0);
    empty.m_nColumns = 0;
    EXPECT_FALSE(PaperOps::GetCellRect(empty, 0, &untouched, FALSE));
    EXPECT_EQ(CRect(untouched), CRect(1, 2, 3, 4));
}

// A failed lookup leaves the paper as it was. Index 7 is the closing row and is refused like those
// beyond it. Kind 15 has a name but no row in the table, and -1 must not find the closing row.
TEST(PaperInfoTest, StandardLookups) {
    CPaperInfo p;
    EXPECT_TRUE(PaperOps::SetStandardPaperByIndex(p, 6));
    EXPECT_EQ(p.m_nKind, 16);
    EXPECT_EQ(S(p.GetName()), S(CString(u"ﾕｰｻﾞｰ")));
    for (int n : {7, 8, 100, -1})
        EXPECT_FALSE(PaperOps::SetStandardPaperByIndex(p, n)) << n;
    EXPECT_EQ(p.m_nKind, 16);

    EXPECT_TRUE(PaperOps::SetStandardPaperByKind(p, 14));
    EXPECT_EQ(p.GetPaperSize(), CSize(1820, 2570));
    EXPECT_FALSE(PaperOps::SetStandardPaperByKind(p, 15));
    EXPECT_FALSE(PaperOps::SetStandardPaperByKind(p, -1));
    EXPECT_EQ(p.m_nKind, 14);
}

// Sizes match up to 15 units off on each side, either way up. 1002 x 1484 is 2 and 14 off the
// postcard's 1000 x 1470, while a height of 1486 is 16 off and gives -1, no match. 4215 x 2985 is
// A3 turned, 15 off on both sides.
TEST(PaperInfoTest, MatchStandard) {
    struct Row {
        int width, height, kind;
    };
    const Row rows[] = {
        {1002, 1484, 0},  {1000, 1486, -1}, {985, 1455, 0},   {1484, 1002, 0}, {2970, 2100, 11},
        {2101, 2969, 11}, {4215, 2985, 10}, {1820, 2570, 14}, {500, 500, -1},
    };
    for (const Row& r : rows) {
        CPaperInfo p(9, r.width, r.height, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(PaperOps::MatchStandardPaper(p), r.kind) << r.width << "x" << r.height;
    }
}

// The postcard refuses a new size and keeps its own, while the user paper, kind 16, takes it.
TEST(PaperInfoTest, UserPaperSize) {
    CPaperInfo postcard = GetStandardPaperTable()[0];
    EXPECT_FALSE(PaperOps::SetUserPaperSize(postcard, 500, 600));
    EXPECT_EQ(postcard.GetPaperSize(), CSize(1000, 1470));

    CPaperInfo user = GetStandardPaperTable()[6];
    EXPECT_TRUE(PaperOps::SetUserPaperSize(user, 500, 600));
    EXPECT_EQ(user.m_nPaperWidth, 500);
    EXPECT_EQ(user.m_nPaperHeight, 600);
    // On a turned paper the size is meant as it is seen: GetPaperSize swaps the stored sides and
    // must still give 500 x 600, so the call has to allow for the orientation.
    user.m_nOrientation = 1;
    EXPECT_TRUE(PaperOps::SetUserPaperSize(user, 500, 600));
    EXPECT_EQ(user.GetPaperSize(), CSize(500, 600));
}

// Kinds without a printer paper of their own, such as the unknown 255, fall back to 9, the number
// for A4. So does the postcard, kind 0, which SelectPrinterPaper handles by a separate call.
TEST(PaperInfoTest, PrinterPaperIds) {
    const std::pair<int, short> rows[] = {{10, 8},   {12, 11}, {17, 11}, {18, 11}, {19, 9},
                                          {20, 11},  {21, 11}, {22, 9},  {13, 12}, {14, 13},
                                          {16, 256}, {0, 9},   {11, 9},  {255, 9}};
    for (auto [kind, paper] : rows)
        EXPECT_EQ(PaperOps::GetPrinterPaperId(kind), paper) << kind;
}

// Fixes the order and width of the archived fields; a change in either would make stored papers
// unreadable. Words go low byte first, so the width 2100, 0x0834, is written 34 08. The sides are
// stored unturned although the orientation is 1, and the second reserved value comes before the
// first.
TEST(PaperInfoTest, ArchivedForm) {
    CPaperInfo p = LabelSheet(1);
    p.m_strUserName = CString(u"ﾕｰｻﾞｰ");
    p.m_dwFlap = 0x00960001;
    p.m_dwReserved1 = 0x11111111;
    p.m_dwReserved2 = 0x22222222;
    const QByteArray bytes = Store(p);
    EXPECT_EQ(bytes.toHex().toStdString(), "05"
                                           "3408"
                                           "9a0b"
                                           "5c03"
                                           "fc01"
                                           "02"
                                           "05"
                                           "01"
                                           "8c00"
                                           "d700"
                                           "6400"
                                           "0000"
                                           "00"
                                           "05d5b0bbdeb0"
                                           "01009600"
                                           "22222222"
                                           "11111111");
    CPaperInfo back = Load(bytes);
    EXPECT_EQ(Store(back), bytes);
    EXPECT_EQ(back.m_dwReserved1, 0x11111111u);
    // The flap packs two values: 0x00960001 has the side, 1, in its low word and the length, 0x96
    // = 150, in its high word.
    EXPECT_EQ(back.GetFlapSide(), 1);
    EXPECT_EQ(back.GetFlapLength(), 150);
    EXPECT_EQ(S(back.GetName()), S(CString(u"ﾕｰｻﾞｰ")));
}

TEST(PaperInfoTest, ArchivedKindAndWordsReadBack) {
    // Kind 0xFF stays 255 (an unknown kind), widths come back signed.
    const QByteArray bytes = QByteArray::fromHex("ff"
                                                 "ffff"
                                                 "9a0b"
                                                 "0000"
                                                 "0000"
                                                 "01"
                                                 "01"
                                                 "00"
                                                 "0000"
                                                 "0000"
                                                 "0000"
                                                 "0000"
                                                 "00"
                                                 "00"
                                                 "00000000"
                                                 "00000000"
                                                 "00000000");
    CPaperInfo p = Load(bytes);
    // Read as a signed byte the kind would be -1, the mark that closes the standard table.
    EXPECT_EQ(p.m_nKind, 255);
    EXPECT_EQ(p.m_nPaperWidth, -1);
    EXPECT_EQ(p.m_nPaperHeight, 2970);
    EXPECT_EQ(S(p.GetName()), "");
    EXPECT_EQ(PaperOps::GetPrinterPaperId(p.m_nKind), 9);
}

// Serialize has to read everything before it changes the paper. The target starts as A4, kind 11,
// and would otherwise be left with the label sheet's kind.
TEST(PaperInfoTest, TruncatedArchiveLeavesPaperUnchanged) {
    CPaperInfo p = LabelSheet(0);
    QByteArray bytes = Store(p);
    // The cut falls inside the last four-byte value, so the earlier fields can still be read
    // before the load fails.
    bytes.chop(3);
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CPaperInfo target = GetStandardPaperTable()[2];
    try {
        target.Serialize(ar);
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        // Archive exceptions are thrown as pointers, so whoever catches one frees it.
        e->Delete();
    }
    EXPECT_EQ(target.m_nKind, 11);
}

// Records the printer calls; the given papers are refused.
class FakePrinter : public IPaperPrinter {
public:
    explicit FakePrinter(std::vector<short> refused = {}, BOOL device = TRUE)
        : m_refused(std::move(refused)), m_device(device) {}
    BOOL HasDeviceName() const override { return m_device; }
    // Asking about support leaves no entry in calls; the lists show just the settings that were
    // attempted.
    BOOL IsPaperSupported(short paper) override { return Accepts(paper); }
    BOOL SetPaperSize(short paper) override { return Call("size", paper); }
    BOOL SetUserPaperSize(short width, short length) override {
        calls.push_back("user " + std::to_string(width) + "x" + std::to_string(length));
        // Listing 256 among the refused papers turns down a free size.
        return Accepts(256);
    }
    BOOL SetPostcardPaper(short paper) override { return Call("card", paper); }
    BOOL SetOrientation(short orientation) override {
        calls.push_back("orient " + std::to_string(orientation));
        return TRUE;
    }
    std::vector<std::string> calls;

private:
    BOOL Accepts(short paper) const {
        return std::find(m_refused.begin(), m_refused.end(), paper) == m_refused.end();
    }
    BOOL Call(const char* what, short paper) {
        calls.push_back(std::string(what) + " " + std::to_string(paper));
        return Accepts(paper);
    }
    std::vector<short> m_refused;
    BOOL m_device;
};

// Compares the exact order of calls, with the orientation last, once the paper is settled. A reply
// card tries 69, then sizes 11, 13 and 9 until one is accepted. An unsupported B4 or user size
// goes to 9 with no failed attempt in the list, because support is asked about first.
TEST(PaperInfoTest, SelectPrinterPaper) {
    CPaperInfo envelope(3, 1200, 2350, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    // Flap side 1, length 0x0100 = 256. This envelope lies within A4 even with its flap, 2350 +
    // 256 = 2606 against 2970. The large one is 2400 wide against 2100, so A3, size 8, is tried
    // after A4, and A4 is set again if A3 is refused.
    envelope.m_dwFlap = 0x01000001;
    CPaperInfo large(3, 2400, 3320, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    large.m_dwFlap = 0x01000001;
    CPaperInfo reply(1, 1000, 1470, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    CPaperInfo user(16, 1500, 1000, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
    // 1002 x 1480 is close enough to the postcard to be printed as one; the 900 x 900 sheet below
    // matches no standard paper and asks for size 256.
    CPaperInfo labelsOnPostcard(5, 1002, 1480, 400, 300, 2, 4, 0, 0, 0, 0, 0, 0);
    CPaperInfo odd(5, 900, 900, 400, 300, 2, 2, 0, 0, 0, 0, 0, 0);
    CPaperInfo b4(13, 2570, 3640, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    struct Row {
        const char* what;
        CPaperInfo paper;
        std::vector<short> refused;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"postcard", GetStandardPaperTable()[0], {}, {"card 43", "orient 1"}},
        {"reply double", reply, {}, {"card 69", "orient 2"}},
        {"reply A5", reply, {69}, {"card 69", "size 11", "orient 1"}},
        {"reply B5", reply, {69, 11}, {"card 69", "size 11", "size 13", "orient 1"}},
        {"reply A4", reply, {69, 11, 13}, {"card 69", "size 11", "size 13", "size 9", "orient 1"}},
        {"envelope", envelope, {}, {"size 9", "orient 1"}},
        {"large envelope", large, {}, {"size 9", "size 8", "orient 1"}},
        {"large envelope no A3", large, {8}, {"size 9", "size 8", "size 9", "orient 1"}},
        {"labels on postcard", labelsOnPostcard, {}, {"card 43", "orient 1"}},
        {"labels odd size", odd, {}, {"size 256", "orient 2"}},
        {"B4", b4, {}, {"size 12", "orient 1"}},
        {"B4 unsupported", b4, {12}, {"size 9", "orient 1"}},
        {"user turned", user, {}, {"user 1500x1000", "orient 2"}},
        {"user refused", user, {256}, {"size 9", "orient 1"}},
    };
    for (const Row& r : rows) {
        FakePrinter printer(r.refused);
        PaperOps::SelectPrinterPaper(r.paper, printer);
        EXPECT_EQ(printer.calls, r.calls) << r.what;
    }
    // Without a device name the printer gets no settings at all, not even the orientation.
    FakePrinter none({}, FALSE);
    PaperOps::SelectPrinterPaper(b4, none);
    EXPECT_TRUE(none.calls.empty());
}

} // namespace
