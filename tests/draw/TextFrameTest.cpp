/*
 * Tests text frames from line breaking to output. Layout splits text into lines for a frame and
 * returns their number, or -1 when they do not fit; Adjust searches for a character size or
 * derives counts from typed values; CStringStroke stores the attribute block with the text and
 * draws both. Frame sizes for the breaking tests come from the measured width of the font. Drawing
 * is checked by counting ink, by comparing two ways of drawing glyphs pixel by pixel and by
 * reading text back from a PDF.
 */
#include "DrawTestSupport.h"
#include "tests/TestSupport.h"

#include "draw/KxbBunAdjust.h"
#include "draw/StringStroke.h"
#include "draw/StrokeList.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GlyphBlit.h"
#include "platform/ui/Menu.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DrawTest;

namespace {
// Characters are 100 by 100, that is 10 mm, with no background or extra spacing. Callers change
// what their case needs, and must do so before the text is laid out.
BUNATTR Attr(RECT frame, int direction = 0, const char* face = "ＭＳ 明朝",
             BYTE pitch = FIXED_PITCH | FF_ROMAN) {
    BUNATTR a;
    a.rcFrame = frame;
    a.nDirection = short(direction);
    a.nCharWidth = a.nCharHeight = 100;
    // Without a percent flag the spacing is an index into a table, where 0 % sits at 2 for
    // characters and at 0 for lines. With BUNATTR_CHAR_PERCENT or BUNATTR_LINE_PERCENT in wFlags
    // the same field is the percentage itself.
    a.nCharSpacing = 2; // 0 %
    a.nLineSpacing = 0; // 0 %
    a.lfFont.SetFaceName(face);
    a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
    a.lfFont.lfWeight = FW_NORMAL;
    a.lfFont.lfPitchAndFamily = pitch;
    a.crBack = BUNATTR_NO_BACK;
    return a;
}

std::string Utf8(const CString& s) {
    return s.q().toStdString();
}

// The lines a layout sets, as text.
std::vector<std::string> LinesOf(const BUNATTR& attr, const char* text, int* result = nullptr) {
    // Layout takes the block by pointer, so it gets a copy and the caller's frame can be used
    // again. A line gives its start and end, end exclusive, as positions in the text; line end
    // characters are left out.
    BUNATTR a = attr;
    CKxbBunAdjust adjust;
    const CString t(text);
    const int n = adjust.Layout(nullptr, GetReferenceDC(), &a, t, FALSE);
    if (result) *result = n;
    std::vector<std::string> out;
    for (const auto& line : adjust.Lines())
        out.push_back(Utf8(t.Mid(line.start, line.end - line.start)));
    return out;
}

// The full-width extent of the test font at size 100.
int FullWidth() {
    // Measured once and kept. The frame is far larger than one character, so line breaking has no
    // influence on the result.
    static const int e = [] {
        BUNATTR a = Attr({0, 0, 5000, 5000});
        CKxbBunAdjust adjust;
        adjust.Layout(nullptr, GetReferenceDC(), &a, CString("あ"), FALSE);
        return adjust.FullWidthExtent();
    }();
    return e;
}

// A frame whose lines hold exactly `cells` full-width characters: the
// budget is the frame's extent less a fifth of a character.
BUNATTR CellsFrame(int cells, int direction, int lines = 3) {
    // With e = 100 and four cells the length is 420; less a fifth of a character that leaves 400,
    // exactly four cells. A line takes 100 across because the size is 100 and the spacing 0.
    // Vertical writing swaps the two sides.
    const int e = FullWidth();
    const int along = cells * e + e / 5;
    const int across = lines * 100;
    return direction == 0 ? Attr({0, 0, along, across}, 0) : Attr({0, 0, across, along}, 1);
}
} // namespace

// Japanese line breaking on a frame of four cells a line, the same in both
// writing directions.
TEST(TextFrameBreak, CharactersThatMayNotStartOrEndALine) {
    ASSERT_GT(FullWidth(), 50);
    const std::u16string noStart =
        u"、。，．・：；？！’”）〕］｝〉》」』】ぁぃぅぇぉっゃゅょァィゥェォッャュョヶ";
    const std::u16string noEnd = u"‘“（〔［｛〈《「『【￥＄￡＠§";
    ASSERT_EQ(noStart.size(), 39u);
    ASSERT_EQ(noEnd.size(), 16u);
    for (int dir : {0, 1}) {
        const BUNATTR frame = CellsFrame(4, dir);
        for (char16_t c : noStart) {
            const std::string ch = QString(QChar(c)).toStdString();
            // Hung at the end of the full line, not carried over.
            EXPECT_EQ(LinesOf(frame, ("あいうえ" + ch + "か").c_str()),
                      (std::vector<std::string>{"あいうえ" + ch, "か"}))
                << ch << " direction " << dir;
        }
        // Here c fills the fourth cell and does fit, but え has no room after it, so c would be
        // left at the line's end.
        for (char16_t c : noEnd) {
            const std::string ch = QString(QChar(c)).toStdString();
            // Goes to the next line with the character that had no room.
            EXPECT_EQ(LinesOf(frame, ("あいう" + ch + "えか").c_str()),
                      (std::vector<std::string>{"あいう", ch + "えか"}))
                << ch << " direction " << dir;
        }
    }
}

TEST(TextFrameBreak, TableOfCasesInBothDirections) {
    struct Case {
        const char* what;
        int direction;
        const char* text;
        std::vector<std::string> lines;
    };
    // A line holds four cells. Fixed-pitch Latin and half-width kana take half a cell, so abcd
    // fills two. In vertical writing two digits stand upright in one cell and 年 still fits; three
    // digits take 1.5 cells, and a line filled to 3.5 has no room for 年.
    const std::vector<Case> cases = {
        {"comma hung", 0, "あいうえ、お", {"あいうえ、", "お"}},
        {"stop hung", 1, "あいうえ。お", {"あいうえ。", "お"}},
        {"stop and line end", 0, "あいうえ。\r\nお", {"あいうえ。", "お"}},
        {"one character line carries the stop", 0, "あ\r\n", {"あ"}},
        {"final line end adds no line", 1, "あいうえ\r\n", {"あいうえ"}},
        {"empty line kept", 0, "あ\r\n\r\nい", {"あ", "", "い"}},
        {"fixed-pitch Latin, two a cell", 0, "あいabcd", {"あいabcd"}},
        {"fixed-pitch Latin broken at the end", 0, "あいabcde", {"あいabcd", "e"}},
        {"half-width kana with voiced mark", 0, "あいｶﾞう", {"あいｶﾞう"}},
        {"voiced kana as one upright pair", 1, "あいｶﾞうえ", {"あいｶﾞう", "え"}},
        {"two digits as one upright pair", 1, "平成12年です", {"平成12年", "です"}},
        {"three digits are no pair", 1, "平成123年", {"平成123", "年"}},
        {"merge field opening is no pair", 1, "あ\\[い", {"あ\\[い"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(CellsFrame(4, c.direction, 4), c.text), c.lines) << c.what;
}

// Where hanging one character or carrying one over would still leave a
// character that may not start a line at a line's start, or one that may not
// end a line at its end, more characters go over to the next line.
TEST(TextFrameBreak, NoLineStartsOrEndsWrongly) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> lines;
    };
    // In the first case の「予定 fills the line. Hanging 」 would leave 。 at the start of the next one,
    // so 定 goes over and takes both along. In あい「う」。 carrying う alone would leave 「 at the end, so
    // 「 goes too. Where no break is sound, one character is hung or carried as usual: six 」 become
    // five and one. The half-width b is not carried, so 」 stays hung although 。 then starts a
    // line.
    const std::vector<Case> cases = {
        {"bracket then stop", "の「予定」。", {"の「予", "定」。"}},
        {"bracket then stop, next line goes on", "あいうえ」。か", {"あいう", "え」。か"}},
        {"parenthesis then comma", "あいうえ）、か", {"あいう", "え）、か"}},
        {"small kana then stop", "あいうぇ」。", {"あい", "うぇ」。"}},
        {"opening bracket carried too", "あい「う」。", {"あい", "「う」。"}},
        {"two opening brackets carried", "あい「『えか", {"あい", "「『えか"}},
        {"one hung stop still hangs", "あいうえ。か", {"あいうえ。", "か"}},
        {"hung bracket before a line end", "あいうえ」\r\nか", {"あいうえ」", "か"}},
        {"no sound break keeps one hung", "」」」」」」", {"」」」」」", "」"}},
        {"no sound break keeps one carried", "「「「「えか", {"「「「", "「えか"}},
        {"half-width before stops the carrying", "あいうab」。", {"あいうab」", "。"}},
    };
    for (int dir : {0, 1})
        for (const Case& c : cases)
            EXPECT_EQ(LinesOf(CellsFrame(4, dir, 4), c.text), c.lines)
                << c.what << " direction " << dir;
}

TEST(TextFrameBreak, ProportionalLatinKeepsTheGridAndBreaksWhenItMust) {
    const int e = FullWidth();
    BUNATTR frame = Attr({0, 0, 6 * e + e / 5, 400}, 0, "ＭＳ Ｐ明朝", VARIABLE_PITCH | FF_ROMAN);
    // A word that fits stays whole on the line, and the full-width text after
    // it goes on in whole cells.
    CKxbBunAdjust adjust;
    CString text("あWordい");
    BUNATTR a = frame;
    ASSERT_EQ(adjust.Layout(nullptr, GetReferenceDC(), &a, text, FALSE), 1);
    ASSERT_EQ(adjust.Lines().size(), 1u);
    // A word of free width is padded to whole cells, so the text after it falls on the grid again.
    EXPECT_EQ(adjust.Lines()[0].length % adjust.FullWidthPitch(), 0);
    // A word longer than the line is cut where the next letter has no room.
    const auto lines = LinesOf(frame, "Internationalization");
    ASSERT_GE(lines.size(), 2u);
    // Joining the pieces shows that no letter is lost or doubled and that no hyphen is put in.
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_FALSE(l.empty());
        joined += l;
    }
    EXPECT_EQ(joined, "Internationalization");
}

TEST(TextFrameBreak, HungLinesAreSqueezedAndCarriedLinesStretched) {
    CKxbBunAdjust adjust;
    BUNATTR a = CellsFrame(4, 0);
    adjust.Layout(nullptr, GetReferenceDC(), &a, CString("あいうえ。か"), FALSE);
    ASSERT_FALSE(adjust.Lines().empty());
    // Five characters have four gaps between them. gap is the share of each, and remainder is what
    // the whole-number division left over; a negative sum means the line was squeezed.
    EXPECT_LT(adjust.Lines()[0].gap * 4 + adjust.Lines()[0].remainder, 0);
    adjust.Layout(nullptr, GetReferenceDC(), &a, CString("あいう「えか"), FALSE);
    EXPECT_GT(adjust.Lines()[0].gap * 2 + adjust.Lines()[0].remainder, 0);
    // However many characters go over, the line's last one ends at the same
    // place.
    auto lastEnd = [&](const char* text) {
        adjust.Layout(nullptr, GetReferenceDC(), &a, CString(text), FALSE);
        const auto& line = adjust.Lines()[0];
        // Start of the last character plus its width: the cells before it advance by pitch and
        // gap, and the remainder counts once for the line.
        return (line.cells - 1) * (adjust.FullWidthPitch() + line.gap) + line.remainder +
               adjust.FullWidthExtent();
    };
    const int one = lastEnd("あいう「えか");
    EXPECT_EQ(lastEnd("あい「『えか"), one);
    EXPECT_EQ(lastEnd("あいうえ」。か"), one);
}

TEST(TextFrameBreak, TextWithoutRoomIsReported) {
    int result = 0;
    // Ten characters at four a line need three lines and the frame has one. In the second case
    // seven characters need two of three lines, and the result is that number.
    LinesOf(CellsFrame(4, 0, 1), "あいうえおかきくけこ", &result);
    EXPECT_EQ(result, -1);
    LinesOf(CellsFrame(4, 1, 3), "あいうえおかき", &result);
    EXPECT_EQ(result, 2);
}

namespace {
CStringStroke* Frame(RECT rc, const char* text, int direction = 0) {
    auto* s = new CStringStroke;
    // CreateFromShape takes two opposite corners. The attribute block is replaced as a whole
    // afterwards, so anything put there before is gone, and the text comes last. The caller, or
    // the document the stroke is added to, owns it.
    const POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    s->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
    s->Attributes() = Attr(rc, direction);
    s->SetText(CString(text));
    return s;
}
} // namespace

TEST(TextFrameStroke, StoresItsBlockAndTextAfterTheStrokePart) {
    std::unique_ptr<CStringStroke> s(Frame({100, 200, 1100, 700}, "謹賀新年\r\nA"));
    BUNATTR& a = s->Attributes();
    a.nEffect = 3;
    a.crText = RGB(200, 0, 0);
    a.wFlags = BUNATTR_FILL_BACK | BUNATTR_CHAR_PERCENT;
    a.nCharSpacing = 15;
    a.nRenmen = 1;
    a.nAlign = 3;
    a.wReserved = 0xBEEF;
    a.nBorder = 2;
    a.nBorderWidth = 1;
    a.crBack = RGB(1, 2, 3);
    const QByteArray bytes = StoredObject(s.get());
    const QByteArray strokeOnly = StoredObject(std::make_unique<CStroke>().get());
    const QByteArray tag = StoredClassTag("CStringStroke");
    // Stroke part (version, bounds, size), version 1, 118 bytes of block, text.
    const int at = int(tag.size()) + 1 + 16 + 8;
    // The text is preceded by one length byte. Four kanji of two bytes, the line end and A make
    // 11.
    ASSERT_EQ(bytes.size(), at + 1 + BUNATTR_FILE_SIZE + 1 + 11);
    EXPECT_EQ(bytes.at(at), 1);
    EXPECT_EQ(bytes.mid(at + 1, 16), Le32({100, 200, 1100, 700}));
    EXPECT_EQ(bytes.mid(at + 1 + BUNATTR_FILE_SIZE + 1),
              Cp932::EncodeLenient(QString::fromUtf8("謹賀新年\r\nA")));
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    auto* t = dynamic_cast<CStringStroke*>(back.get());
    ASSERT_TRUE(t);
    // Loading resolves the face; what is saved then comes back byte for byte.
    const QByteArray again = StoredObject(t);
    EXPECT_EQ(again.size(), bytes.size());
    // The 60 bytes from at + 45 may differ, since loading settles the face there; they are taken
    // from the new bytes. The 45 before them and all after them must be as first stored.
    EXPECT_EQ(again.mid(at),
              bytes.mid(at).left(1 + 16 + 20 + 8) + again.mid(at + 45, 60) + bytes.mid(at + 105));
    // By now the face is settled, so another load and save must change nothing at all.
    std::unique_ptr<CStroke> third(LoadStroke(again));
    EXPECT_EQ(StoredObject(third.get()), again);
    EXPECT_EQ(t->Attributes().wReserved, 0xBEEF);
    EXPECT_EQ(Utf8(t->GetText()), "謹賀新年\r\nA");
    EXPECT_EQ(t->GetStrokeType(), 8);
    EXPECT_EQ(Utf8(t->GetTypeName()), "文章");
    EXPECT_TRUE(t->CanEdit());

    QByteArray bad = bytes;
    bad[at] = 2;
    try {
        LoadStroke(bad);
        ADD_FAILURE() << "version 2 read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
        e->Delete();
    }
}

TEST(TextFrameStroke, LoadingNormalisesLineEndsFaceAndSizes) {
    std::unique_ptr<CStringStroke> s(Frame({0, 0, 600, 300}, "あ\rい"));
    BUNATTR& a = s->Attributes();
    a.lfFont.SetFaceName("どこにもない書体");
    a.lfFont.lfWeight = FW_BOLD;
    a.lfFont.lfItalic = 1;
    a.lfFont.lfUnderline = 1;
    // With auto fit on, loading searches for the size anew, so the stored 12 does not survive. The
    // unknown face is replaced, but weight, italic and underline stay.
    a.bAutoFit = 1;
    a.nCharWidth = a.nCharHeight = 12;
    std::unique_ptr<CStroke> back(LoadStroke(StoredObject(s.get())));
    auto* t = static_cast<CStringStroke*>(back.get());
    const BUNATTR& b = t->Attributes();
    EXPECT_EQ(Utf8(t->GetText()), "あ\r\nい");
    EXPECT_STREQ(b.lfFont.lfFaceName, "ＭＳ 明朝");
    EXPECT_EQ(b.lfFont.lfWeight, FW_BOLD);
    EXPECT_EQ(b.lfFont.lfItalic, 1);
    EXPECT_EQ(b.lfFont.lfUnderline, 1);
    // Adjusted again to its bounds: two lines of large characters.
    EXPECT_GT(b.nCharHeight, 100);
    EXPECT_EQ(b.nWorkPitchA, 0);
}

TEST(TextFrameStroke, OldRecordsReadInTheirUnits) {
    // Version 1 counts in hundredths of a millimetre.
    QByteArray rec = Le16({1}) + Le16({1000, 2000, 6000, 5000}) + Le16({5000, 3000}) +
                     Le16({1000, 2000, 6000, 5000}) +
                     Le16({1, 1000, 1200, 50, 60, 7, 3, 1, -2, 4}) + Le32({0xFF, 0xFF00});
    // The explicit length keeps the zero bytes, at which the string would otherwise end. The
    // second byte is the underline flag.
    rec += Le16({-120, 0, 0, 0, 700}) + QByteArray("\0\x01\0\x80\0\0\0\x11", 8);
    QByteArray face = Cp932::EncodeLenient(QString::fromUtf8("ＭＳ 明朝"));
    face.resize(32, '\0');
    rec += face + Le16({0});
    rec += QByteArray("\x04", 1) + Cp932::EncodeLenient(QString::fromUtf8("寒中"));
    CStringStroke s;
    Load(rec, [&](CArchive& ar) { s.ReadOld(ar); });
    RECT rc;
    s.GetRect(&rc);
    // Frame and character sizes are divided by ten, 6000 to 600 and 1200 to 120; counts such as
    // the 7 characters a line are not.
    EXPECT_EQ(rc, (RECT{100, 200, 600, 500}));
    const BUNATTR& a = s.Attributes();
    EXPECT_EQ(a.rcFrame, (RECT{100, 200, 600, 500}));
    EXPECT_EQ(a.nDirection, 1);
    EXPECT_EQ(a.nCharWidth, 100);
    EXPECT_EQ(a.nCharHeight, 120);
    EXPECT_EQ(a.nCharsPerLine, 7);
    EXPECT_EQ(a.nCharSpacing, 0); // -2 of the old index is the first of the table
    EXPECT_EQ(a.nLineSpacing, 4);
    EXPECT_EQ(a.crEffect, 0xFF00u);
    EXPECT_EQ(a.lfFont.lfWeight, 700);
    EXPECT_EQ(a.lfFont.lfUnderline, 1);
    EXPECT_EQ(a.crBack, BUNATTR_NO_BACK);
    EXPECT_EQ(Utf8(s.GetText()), "寒中");

    // Version 4 carries flags (without the fill bit) and the connected face.
    QByteArray v4 = Le16({4}) + rec.mid(2, rec.size() - 2 - 5) + Le16({0x13}) +
                    QByteArray("\x04", 1) + Cp932::EncodeLenient(QString::fromUtf8("寒中")) +
                    Le32({2});
    // The version 4 bytes reuse the record without its version word and its last 5 bytes, the
    // length and text, to put the flags before the text. Sizes are taken as they stand: 6000
    // remains 6000. Of the flags 0x13, bit 0x02 is dropped on reading.
    CStringStroke s4;
    Load(v4, [&](CArchive& ar) { s4.ReadOld(ar); });
    EXPECT_EQ(s4.Attributes().wFlags, 0x11);
    EXPECT_EQ(s4.Attributes().nRenmen, 2);
    EXPECT_EQ(s4.Attributes().rcFrame, (RECT{1000, 2000, 6000, 5000}));
}

TEST(TextFrameStroke, MadeByTheOldFormatsFactoryAndOffersEdit) {
    std::unique_ptr<CStroke> p(CreateLegacyStroke(9, nullptr));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CStringStroke)));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "削除");
    p->AddContextMenuItems(&menu);
    // The edit item is put in front of the existing one with a separator, whose id is 0, in
    // between, which makes three.
    ASSERT_EQ(menu.GetMenuItemCount(), 3u);
    CString first;
    menu.GetMenuString(0, first, MF_BYPOSITION);
    EXPECT_EQ(Utf8(first), "編集(&E)");
    EXPECT_EQ(menu.GetMenuItemID(0), 34819u);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
}

TEST(TextFrameStroke, DesignsWithTextFramesLoadAndSave) {
    CZaveveDoc doc;
    doc.OnNewDocument();
    doc.AddStroke(Frame({100, 100, 900, 400}, "謹んで新春のお慶びを申し上げます"));
    doc.AddStroke(Frame({1000, 100, 1300, 1200}, "令和八年元旦", 1));
    // The comparison starts from the second saving, because the first load may settle faces and
    // sizes. After that, a load and save must give the same bytes.
    CZaveveDoc first;
    ASSERT_TRUE(first.LoadFromBytes(doc.SaveToBytes()));
    const QByteArray bytes = first.SaveToBytes();
    CZaveveDoc back;
    ASSERT_TRUE(back.LoadFromBytes(bytes));
    EXPECT_EQ(back.SaveToBytes(), bytes);
    auto* second = dynamic_cast<CStringStroke*>(back.GetStrokeAt(back.GetLastStrokePosition()));
    ASSERT_TRUE(second);
}

namespace {
const char* const kLongText =
    "謹んで新春のお慶びを申し上げます。旧年中は格別のご厚情を賜り、厚く御礼申し上げます。"
    "本年も変わらぬご愛顧のほど、よろしくお願い申し上げます。皆様のご健康とご多幸を心より"
    "お祈りいたします。令和八年　元旦";

int LayoutAt(BUNATTR a, const CString& text, int size) {
    a.nCharWidth = a.nCharHeight = short(size);
    CKxbBunAdjust adjust;
    return adjust.Layout(nullptr, GetReferenceDC(), &a, text, FALSE);
}
} // namespace

TEST(TextFrameAdjust, EverySearchModeFillsTheFrameWithoutOverflow) {
    for (int dir : {0, 1})
        for (const char* text : {"謹賀新年", kLongText})
            for (int mode : {0, 1, 2, 3, 8}) {
                BUNATTR a = Attr(dir == 0 ? RECT{0, 0, 1000, 600} : RECT{0, 0, 600, 1000}, dir);
                a.nWorkPitchA = a.nWorkPitchB = 77;
                CKxbBunAdjust adjust;
                const CString t(text);
                ASSERT_TRUE(adjust.Adjust(nullptr, &a, t, 10, 1500, mode));
                // The size found must be the largest: the text fits at s and overflows at s + 1.
                // All the modes listed have to meet this same condition.
                const int s = a.nCharHeight;
                EXPECT_EQ(a.nCharWidth, s);
                EXPECT_NE(LayoutAt(a, t, s), -1) << text << " mode " << mode << " dir " << dir;
                EXPECT_EQ(LayoutAt(a, t, s + 1), -1) << text << " mode " << mode;
                EXPECT_EQ(a.nWorkPitchA, 0);
                EXPECT_EQ(a.nWorkPitchB, 0);
                EXPECT_GE(a.nLines, 1);
                EXPECT_GE(a.nCharsPerLine, 1);
            }
}

TEST(TextFrameAdjust, TypedValuesGiveCountsAndSizes) {
    struct Case {
        int mode, height, width, lines, perLine;
        int wantSize, wantLines, wantPerLine;
    };
    // A horizontal frame of 1000 by 600 without spacing.
    const std::vector<Case> cases = {
        {4, 100, 0, 0, 0, 100, 6, 0},
        {5, 0, 120, 0, 0, 0, 0, 8},
        {6, 0, 0, 3, 0, 200, 3, 5},
        {7, 0, 0, 0, 4, 250, 2, 4},
    };
    // Mode 4 divides the height by a size, 600 / 100 = 6 lines; mode 5 the width, 1000 / 120 = 8
    // characters. Mode 6 goes from lines to size, 600 / 3 = 200, then 1000 / 200 = 5 a line. Mode
    // 7 goes from characters to size, 1000 / 4 = 250, then 600 / 250 = 2 lines.
    for (const Case& c : cases) {
        BUNATTR a = Attr({0, 0, 1000, 600});
        a.nCharHeight = short(c.height);
        a.nCharWidth = short(c.width);
        a.nLines = short(c.lines);
        a.nCharsPerLine = short(c.perLine);
        CKxbBunAdjust adjust;
        ASSERT_TRUE(adjust.Adjust(nullptr, &a, CString("あ"), 10, 1500, c.mode));
        if (c.mode >= 6) EXPECT_EQ(a.nCharHeight, c.wantSize) << c.mode;
        EXPECT_EQ(a.nLines, c.wantLines) << c.mode;
        EXPECT_EQ(a.nCharsPerLine, c.wantPerLine) << c.mode;
    }
}

TEST(TextFrameAdjust, ValuesWithNothingToDivideByChangeNothing) {
    struct Case {
        const char* what;
        int mode;
        short BUNATTR::*field;
        short value;
        WORD flags;
        short BUNATTR::*spacing;
        short spacingValue;
    };
    // A spacing of -100 % takes away the whole character, so the step from one line or character
    // to the next is 0, just as unusable as a divisor as a typed 0.
    const std::vector<Case> cases = {
        {"height 0", 4, &BUNATTR::nCharHeight, 0, 0, nullptr, 0},
        {"width 0", 5, &BUNATTR::nCharWidth, 0, 0, nullptr, 0},
        {"no lines", 6, &BUNATTR::nLines, 0, 0, nullptr, 0},
        {"no characters", 7, &BUNATTR::nCharsPerLine, 0, 0, nullptr, 0},
        {"line spacing -100 %", 6, &BUNATTR::nLines, 3, BUNATTR_LINE_PERCENT,
         &BUNATTR::nLineSpacing, -100},
        {"character spacing -100 %", 7, &BUNATTR::nCharsPerLine, 4, BUNATTR_CHAR_PERCENT,
         &BUNATTR::nCharSpacing, -100},
        {"height against -100 %", 4, &BUNATTR::nCharHeight, 100, BUNATTR_LINE_PERCENT,
         &BUNATTR::nLineSpacing, -100},
    };
    for (const Case& c : cases) {
        BUNATTR a = Attr({0, 0, 1000, 600});
        a.*c.field = c.value;
        a.wFlags |= c.flags;
        if (c.spacing) a.*c.spacing = c.spacingValue;
        // The counts not under test start at 9, so a value computed against the rule would show.
        a.nLines = c.field == &BUNATTR::nLines ? c.value : 9;
        a.nCharsPerLine = c.field == &BUNATTR::nCharsPerLine ? c.value : 9;
        const BUNATTR before = a;
        CKxbBunAdjust adjust;
        // Nothing can be computed, yet the call succeeds; the block just stays as it was.
        EXPECT_TRUE(adjust.Adjust(nullptr, &a, CString("あ"), 10, 1500, c.mode)) << c.what;
        EXPECT_EQ(a.nLines, before.nLines) << c.what;
        EXPECT_EQ(a.nCharsPerLine, before.nCharsPerLine) << c.what;
        EXPECT_EQ(a.nCharHeight, before.nCharHeight) << c.what;
    }
    // A stored frame with such spacing still lays out and draws, and ends.
    BUNATTR a = Attr({0, 0, 1000, 600});
    a.wFlags = BUNATTR_LINE_PERCENT | BUNATTR_CHAR_PERCENT;
    a.nLineSpacing = a.nCharSpacing = -100;
    CKxbBunAdjust adjust;
    EXPECT_TRUE(adjust.Adjust(nullptr, &a, CString(kLongText), 10, 1500, 8));
}

TEST(TextFrameAdjust, EmptyTextOrNoAreaLeavesTheBlock) {
    BUNATTR a = Attr({0, 0, 1000, 600});
    CKxbBunAdjust adjust;
    EXPECT_FALSE(adjust.Adjust(nullptr, &a, CString(), 10, 1500, 8));
    EXPECT_EQ(a.nCharHeight, 100);
    BUNATTR thin = Attr({0, 0, 1000, 3});
    thin.nBorder = 2; // lines of 1 and a gap of 1: an inset of 2 on each side
    thin.nBorderWidth = 2;
    // The border takes up more than the 3 units of height, so no area is left for text; the result
    // is FALSE and the size stays.
    EXPECT_FALSE(adjust.Adjust(nullptr, &thin, CString("あ"), 10, 1500, 8));
    EXPECT_EQ(thin.nCharHeight, 100);
}

TEST(TextFrameAdjust, TextThatNeverFitsTakesTheSmallestSize) {
    BUNATTR a = Attr({0, 0, 300, 200});
    QString many(3000, QChar(u'漢'));
    CKxbBunAdjust adjust;
    // At size 10 the frame holds 30 by 20 = 600 characters, against 3000 given. The search still
    // succeeds with the lower limit, so TRUE does not mean that the text fits.
    ASSERT_TRUE(adjust.Adjust(nullptr, &a, CString(many), 10, 1500, 8));
    EXPECT_EQ(a.nCharHeight, 10);
    EXPECT_EQ(a.nCharsPerLine, 30); // the frame's width by the pitch of size 10
    EXPECT_EQ(a.nLines, 20);
}

TEST(TextFrameAdjust, DoubleBorderWidths) {
    BUNATTR a = Attr({0, 0, 1000, 500});
    a.nBorder = 2;
    a.nBorderWidth = 0;
    // A width of 0 still gives lines: the field selects a width and does not measure it. The inset
    // of 60 is not the sum of lines and gap, 75, so it has to be taken from the result.
    const auto b = CKxbBunAdjust::BorderOf(a);
    EXPECT_EQ(b.outer, 15);
    EXPECT_EQ(b.inner, 10);
    EXPECT_EQ(b.gap, 50);
    EXPECT_EQ(b.inset, 60);
    a.nBorder = 1;
    a.nBorderWidth = 2;
    EXPECT_EQ(CKxbBunAdjust::BorderOf(a).inset, 45);
    a.nBorder = 3;
    EXPECT_EQ(CKxbBunAdjust::BorderOf(a).inset, 0);
}

namespace {
// Eight frames of a postcard, 148 by 100 millimetres: horizontal writing
// above, vertical below, with no effect, shadow, extrusion and outline and the
// border kinds, background, underline and strike-out among them.
std::vector<std::unique_ptr<CStringStroke>> SampleFrames() {
    std::vector<std::unique_ptr<CStringStroke>> frames;
    const char* texts[] = {"謹賀新年「見本」、ABC12です。…ー", "暑中お見舞い申し上げます。",
                           "ｶﾞｷﾞ半角ｶﾅと12月の「予定」。", "メリー・クリスマス！"};
    for (int dir : {0, 1})
        for (int i = 0; i < 4; ++i) {
            const RECT rc = dir == 0 ? RECT{20 + i * 360, 20, 360 + i * 360, 420}
                                     : RECT{20 + i * 360, 450, 360 + i * 360, 980};
            auto s = std::unique_ptr<CStringStroke>(Frame(rc, texts[i], dir));
            BUNATTR& a = s->Attributes();
            a.nEffect = short(i);
            a.crText = i == 3 ? RGB(255, 255, 255) : RGB(20, 20, 120);
            a.crEffect = i == 1 ? RGB(160, 160, 160) : RGB(230, 60, 40);
            a.nBorder = BYTE(i % 3);
            a.nBorderWidth = BYTE(i % 3);
            a.nAlign = short(i);
            if (i == 3) {
                a.wFlags |= BUNATTR_FILL_BACK;
                a.crBack = RGB(40, 110, 60);
            }
            a.lfFont.lfUnderline = i == 0;
            a.lfFont.lfStrikeOut = i == 2 && dir == 1;
            if (i == 1) a.lfFont.SetFaceName("ＭＳ ゴシック");
            // Comes last, since face, border and other attributes decide which size fits.
            s->AdjustToFrame();
            frames.push_back(std::move(s));
        }
    return frames;
}

// 254 units of a tenth of a millimetre are an inch and become 300 pixels. The mapping mode has to
// be set first, because GDI ignores the extents in its fixed modes.
void Map300(CDC& dc) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
}
} // namespace

TEST(TextFrameDraw, EveryEffectAndBorderInBothDirections) {
    QImage image(1748, 1181, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    Map300(dc);
    auto frames = SampleFrames();
    for (auto& f : frames)
        f->Draw(&dc);
    // Ends the drawing on the image before its pixels are saved and read.
    dc.DeleteDC();
    KeepPng(image, "text-frames.png");
    // Every frame has ink inside it, against its background.
    for (auto& f : frames) {
        RECT rc;
        f->GetRect(&rc);
        const BUNATTR& a = f->Attributes();
        const QColor back =
            (a.wFlags & BUNATTR_FILL_BACK) ? QColor(40, 110, 60) : QColor(Qt::white);
        // The same 300 / 254 scale as the mapping. Every second pixel in both directions is
        // sampled, and one counts as ink when red and green together differ from the background by
        // more than 120.
        const QRect px(rc.left * 300 / 254, rc.top * 300 / 254, (rc.right - rc.left) * 300 / 254,
                       (rc.bottom - rc.top) * 300 / 254);
        int ink = 0;
        for (int y = px.top(); y < px.bottom(); y += 2)
            for (int x = px.left(); x < px.right(); x += 2)
                if (std::abs(qRed(image.pixel(x, y)) - back.red()) +
                        std::abs(qGreen(image.pixel(x, y)) - back.green()) >
                    120)
                    ++ink;
        EXPECT_GT(ink, 200) << Utf8(f->GetText());
    }
}

TEST(TextFrameDraw, GlyphsBlendedIntoThePageLeaveEveryPixelAsQtDrawsIt) {
    // The sample frames, and a page of twenty small ones as the benchmark draws.
    auto makeFrames = [] {
        auto frames = SampleFrames();
        for (int i = 0; i < 20; ++i) {
            const int col = i % 4, row = i / 4;
            const RECT rc{20 + col * 240, 1000 + row * 290, 240 + col * 240, 1270 + row * 290};
            auto s = std::unique_ptr<CStringStroke>(Frame(
                rc, "謹んで新春のお慶びを申し上げます。「本年」もよろしく。2026年ｶﾞ元旦", i % 2));
            s->Attributes().nEffect = short(i % 4);
            s->Attributes().nBorder = BYTE(i % 3);
            s->Attributes().crText = RGB(i * 12, 40, 200 - i * 9);
            s->Attributes().lfFont.lfWeight = i % 5 == 0 ? FW_BOLD : FW_NORMAL;
            s->AdjustToFrame();
            frames.push_back(std::move(s));
        }
        return frames;
    };
    auto draw = [&](bool blend) {
        // The frames are built anew for each drawing, after the switch is set, so both ways start
        // from the same state.
        GlyphBlit::SetEnabled(blend);
        auto frames = makeFrames();
        QImage image(1748, 2480, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        EXPECT_TRUE(dc.AttachDevice(&image));
        Map300(dc);
        for (auto& f : frames)
            f->Draw(&dc);
        dc.DeleteDC();
        // The switch outlives this test, so it is turned on again for the tests that follow.
        GlyphBlit::SetEnabled(true);
        return image;
    };
    // Both after a first drawing of the page: Qt's glyph caches then hold
    // what they hold for every later one.
    draw(false);
    const QImage blended = draw(true), byQt = draw(false);
    KeepPng(blended, "text-frames-blended.png");
    int differing = 0;
    for (int y = 0; y < blended.height(); ++y)
        for (int x = 0; x < blended.width(); ++x)
            if (blended.pixel(x, y) != byQt.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST(TextFrameDraw, PdfTextCopiesOutAsTyped) {
    const QString pdf = TestSupport::TempDir() + "/text-frames.pdf";
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "PDF", pdf.toUtf8().constData(), nullptr));
    dc.StartDoc("text frames");
    dc.StartPage();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    SIZE dpi{dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY)};
    dc.SetViewportExt(dpi.cx, dpi.cy);
    auto frames = SampleFrames();
    // This leaves one horizontal and one vertical frame, both with the first text. Hence its
    // characters must turn up at least twice below.
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i]->Attributes().nEffect == 0) frames[i]->Draw(&dc);
    dc.EndPage();
    dc.EndDoc();
    QProcess text;
    // pdftotext must be installed and on the path; if it cannot be started, waiting fails and the
    // test stops.
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    // The tool puts line breaks and spaces between lines and columns, so white space is removed
    // before comparing.
    const QString out =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    for (const char* typed : {"謹賀新年「見本」、ABC12です。…ー"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(typed))) << out.toStdString();
    // The vertical frame comes out with its own characters (in the order of
    // the page's columns), not their vertical presentation forms.
    for (QChar c : QString::fromUtf8("謹賀新年「見本」、ABC12です。…ー"))
        EXPECT_GE(out.count(c), 2) << QString(c).toStdString() << " in " << out.toStdString();
    // FE10 to FE4F covers the vertical presentation forms and 2F00 to 2FDF the Kangxi radicals,
    // which look like ordinary characters but have other codes.
    for (QChar c : out)
        EXPECT_FALSE((c.unicode() >= 0xFE10 && c.unicode() <= 0xFE4F) ||
                     (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF))
            << out.toStdString();
}

// Sizes and spacing a damaged file may carry lay out, draw and end.
TEST(TextFrameStroke, HostileValuesEnd) {
    struct Case {
        const char* what;
        RECT bounds;
        short size;
        WORD flags;
        short spacing;
        BYTE autoFit;
    };
    // The first frame is 2^27 units wide and high, so a product of its sides exceeds 32 bits.
    // 32767 is the largest value the size field holds.
    const std::vector<Case> cases = {
        {"page-wide frame", {-(1 << 26), -(1 << 26), 1 << 26, 1 << 26}, 100, 0, 2, 1},
        {"negative size", {0, 0, 1000, 1000}, -50, 0, 2, 0},
        {"spacing of -100 %",
         {0, 0, 1000, 1000},
         100,
         BUNATTR_CHAR_PERCENT | BUNATTR_LINE_PERCENT,
         -100,
         0},
        {"spacing far past the table", {0, 0, 1000, 1000}, 100, 0, 30000, 1},
        {"huge characters", {0, 0, 1000, 1000}, 32767, 0, 2, 0},
    };
    const QString text =
        QString(400, QChar(u'あ')) + QString::fromUtf8("。\r\n「ABC」") + QString(200, QChar(u'a'));
    for (const Case& c : cases) {
        std::unique_ptr<CStringStroke> s(Frame(c.bounds, ""));
        BUNATTR& a = s->Attributes();
        a.nCharWidth = a.nCharHeight = c.size;
        a.wFlags = c.flags;
        a.nCharSpacing = a.nLineSpacing = c.spacing;
        a.bAutoFit = c.autoFit;
        a.nDirection = 1;
        // Set after the attributes, so the text meets the odd values; it then passes through
        // storing and loading, where auto fit, if on, searches again.
        s->SetText(CString(text));
        std::unique_ptr<CStroke> back(LoadStroke(StoredObject(s.get())));
        ASSERT_TRUE(back) << c.what;
        QImage image(32, 32, QImage::Format_RGB32);
        CDC dc;
        dc.AttachDevice(&image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(c.bounds.left, c.bounds.top);
        // Maps the whole frame, however large, onto 32 by 32 pixels. The pixels are not examined;
        // the point is that loading and drawing come to an end.
        dc.SetWindowExt(c.bounds.right - c.bounds.left, c.bounds.bottom - c.bounds.top);
        dc.SetViewportExt(32, 32);
        back->Draw(&dc);
        dc.DeleteDC();
    }
}
