/*
 * Covers text output from line breaking up to finished pixels. The first tests call the breaking
 * and prefix helpers directly with made-up widths; the later ones draw through a CDC on a QImage
 * and look at the measured rectangle or the ink. Between them, the layout test checks that fonts
 * made from equal LOGFONTs share one font spec, and that a layout kept for reuse matches a fresh
 * one. The last test compares whole images drawn with and without clipping.
 */
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/TextBreak.h"
#include "platform/gdi/TextLayout.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct BreakCase {
    const char* text;
    double width; // every character 10 wide
    // The expected lines, without the blank or newline at which the text was broken.
    std::vector<const char*> lines;
};

// At 10 per character, "one two" takes 70 of 75 and the next word no longer fits, so the line ends
// at the blank. Japanese text may break between characters: 35 holds three of them. A word wider
// than the line stays whole, as the 120 of "verylongword" in a width of 40.
const BreakCase kBreaks[] = {
    {"one two three", 75, {"one two", "three"}},
    {"one two three", 200, {"one two three"}},
    {"東京都千代田区", 35, {"東京都", "千代田", "区"}},
    {"見本 ABC", 45, {"見本", "ABC"}},
    {"AB見本", 35, {"AB見", "本"}},
    {"verylongword x", 40, {"verylongword", "x"}},
    {"a\nb\r\nc", 100, {"a", "b", "c"}},
};

TEST(DrawText, BreaksAtWordsAndBetweenJapaneseCharacters) {
    for (const BreakCase& c : kBreaks) {
        QString text = QString::fromUtf8(c.text);
        // One width for each UTF-16 unit, since that is what QString's size counts.
        std::vector<double> adv(size_t(text.size()), 10.0);
        auto lines = TextBreak::Break(text, adv, c.width, true, false);
        // The loop below indexes the expected lines by the actual count, so a mismatch must end
        // the test here.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(text.mid(lines[i].start, lines[i].length), QString::fromUtf8(c.lines[i]))
                << c.text;
    }
}

TEST(DrawText, Prefixes) {
    int underline = 0;
    EXPECT_EQ(TextBreak::StripPrefix("&File && more", &underline), QString("File & more"));
    // The position refers to the text after stripping: "Save As" has its A at 5. A doubled
    // ampersand becomes one plain ampersand and marks nothing.
    EXPECT_EQ(underline, 0);
    EXPECT_EQ(TextBreak::StripPrefix("Save &As", &underline), QString("Save As"));
    EXPECT_EQ(underline, 5);
}

TEST(DrawText, CalcRectAndAlignment) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    CFont font;
    LOGFONT lf;
    // A negative height sets the size of the characters and not of the whole line cell, so a
    // full-width character of this font is 20 wide.
    lf.lfHeight = -20;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＭＳ ゴシック");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    CRect calc(0, 0, 50, 0);
    // DT_CALCRECT measures without drawing. Six characters of 20 go two to a line in a width of
    // 50, which makes three lines, and the rectangle shrinks to the 40 they use.
    int h = dc.DrawText(CString("見本見本見本"), &calc, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(h, tm.tmHeight * 3);
    EXPECT_EQ(calc.Width(), 40);
    // Centred in a single line, the ink sits in the middle of the rectangle.
    CRect r(0, 0, 200, 100);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString("見本"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.DeleteDC();
    // A null QRect united with another gives the other, so the box grows from the first dark
    // pixel. Pixels of grey 128 and lighter, such as faint smoothed edges, are left out.
    QRect ink;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 50, 4);
}

LOGFONT Gothic(int height, LONG escapement = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    // Escapement counts in tenths of a degree, so 900 is a quarter turn. The orientation is set
    // alike to turn the glyphs along with their line.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＭＳ ゴシック");
    return lf;
}

TEST(DrawText, FontsOfOneLogFontShareTheirLayouts) {
    const LOGFONT lf = Gothic(-24);
    CFont a, b, other;
    a.CreateFontIndirect(&lf);
    b.CreateFontIndirect(&lf);
    const LOGFONT larger = Gothic(-25);
    other.CreateFontIndirect(&larger);
    const auto spec = Gdi::SharedFontSpec(a);
    // The spec is dereferenced for every case below, so the test cannot go on without it.
    ASSERT_TRUE(spec && spec->face);
    EXPECT_EQ(Gdi::SharedFontSpec(b), spec);
    EXPECT_NE(Gdi::SharedFontSpec(other), spec);

    // Short texts are kept, longer ones laid out each time.
    const struct {
        const char* text;
        int charExtra;
        // Whether a second request gets the very same layout object. The three UTF-16 units of
        // "𠮷野", where the first character takes two, are still kept; six units are not.
        bool kept;
    } cases[] = {{"東", 0, true},
                 {"様", 2, true},
                 {"𠮷野", 0, true},
                 {"東京都 ABC", 0, false},
                 {"東京都 ABC", 3, false},
                 {"ｱｲ𠮷野家", 0, false},
                 {"", 0, true}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto shared = CTextLayout::Shared(spec, text, c.charExtra);
        EXPECT_EQ(CTextLayout::Shared(spec, text, c.charExtra) == shared, c.kept) << c.text;
        // Kept or laid out anew, the same glyphs in the same places.
        const CTextLayout fresh(*spec, text, c.charExtra);
        EXPECT_EQ(shared->Text(), text);
        EXPECT_EQ(shared->Extent(), fresh.Extent()) << c.text;
        EXPECT_EQ(shared->Advances(), fresh.Advances()) << c.text;
        // The loop below indexes both lists by the fresh one's count.
        ASSERT_EQ(shared->Runs().size(), fresh.Runs().size()) << c.text;
        for (size_t i = 0; i < fresh.Runs().size(); ++i) {
            EXPECT_EQ(shared->Runs()[i].face, fresh.Runs()[i].face);
            EXPECT_EQ(shared->Runs()[i].glyphs, fresh.Runs()[i].glyphs);
            EXPECT_EQ(shared->Runs()[i].positions, fresh.Runs()[i].positions);
            EXPECT_EQ(shared->Runs()[i].textStart, fresh.Runs()[i].textStart);
        }
    }
    // Character spacing and font must both tell layouts apart. If either were ignored in the
    // lookup, a layout made for another setting would come back with the same extent.
    EXPECT_NE(CTextLayout::Shared(spec, "東京都 ABC", 3)->Extent(),
              CTextLayout::Shared(spec, "東京都 ABC", 0)->Extent());
    EXPECT_NE(CTextLayout::Shared(Gdi::SharedFontSpec(other), "東", 0)->Extent(),
              CTextLayout::Shared(spec, "東", 0)->Extent());
}

// Text drawn without a clip puts back only what it changed, and draws the
// same pixels as text clipped to a rectangle that holds it.
TEST(DrawText, UnclippedTextKeepsTheStateAndDrawsAsClipped) {
    // Draws the same three texts on a new image, with the given clip flag added to each call, and
    // reports the alignment and position the DC ends with.
    auto draw = [](UINT clip, UINT* align, CPoint* position) {
        QImage image(240, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        CFont upright, turned;
        const LOGFONT a = Gothic(-22), b = Gothic(-18, 900);
        upright.CreateFontIndirect(&a);
        turned.CreateFontIndirect(&b);
        dc.SetBkMode(TRANSPARENT);
        // An alignment that DrawText cannot simply draw with: it would shift the text and move the
        // current position. Any setting not put back shows in the values read at the end.
        dc.SetTextAlign(TA_BASELINE | TA_RIGHT | TA_UPDATECP);
        dc.MoveTo(7, 9);
        dc.SelectObject(&upright);
        CRect line(4, 4, 236, 40);
        // Without DT_NOPREFIX the ampersand marks the B, so an underline is drawn and compared
        // too.
        dc.DrawText(CString("東京都 A&B"), &line, DT_SINGLELINE | DT_CENTER | DT_VCENTER | clip);
        CRect words(4, 40, 236, 120);
        dc.DrawText(CString("千代田区霞が関 一丁目 二番 三号 グランドメゾン"), &words,
                    DT_WORDBREAK | DT_NOPREFIX | clip);
        dc.SelectObject(&turned);
        CRect side(4, 120, 236, 158);
        dc.DrawText(CString("様"), &side, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | clip);
        *align = dc.GetTextAlign();
        *position = dc.GetCurrentPosition();
        // The device context is finished with the image before the image is handed out.
        dc.DeleteDC();
        return image;
    };
    UINT align = 0;
    CPoint position;
    const QImage clipped = draw(0, &align, &position);
    EXPECT_EQ(align, UINT(TA_BASELINE | TA_RIGHT | TA_UPDATECP));
    EXPECT_EQ(position, CPoint(7, 9));
    const QImage unclipped = draw(DT_NOCLIP, &align, &position);
    EXPECT_EQ(align, UINT(TA_BASELINE | TA_RIGHT | TA_UPDATECP));
    EXPECT_EQ(position, CPoint(7, 9));
    EXPECT_EQ(unclipped, clipped);
    // Two blank images would be equal as well, so enough dark pixels must show that text was
    // drawn.
    int ink = 0;
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x)
            ink += qGray(clipped.pixel(x, y)) < 128;
    EXPECT_GT(ink, 300);
}

} // namespace
