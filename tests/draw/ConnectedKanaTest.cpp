/*
 * Checks how the hiragana of a line are joined: the form number follows from the two neighbours,
 * the form turns into a private character code, and that code leads to a glyph index and a
 * vertical advance. The first two tests work on codes alone and need no font. The later two
 * register the connected face through InstallTestFont before they select it or draw with it, and
 * the last one compares whole rendered images to see when the mode changes the output.
 */
#include "DrawTestSupport.h"

#include "draw/KxbBunAdjust.h"
#include "draw/LMFont.h"
#include "draw/StringStroke.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FaceTable.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace DrawTest;

namespace {
unsigned Code(const char* utf8) {
    return Cp932::CharToCode(CString(utf8).GetAt(0));
}

// The forms a line of kana takes (0: its own code).
std::vector<int> Forms(const char* utf8) {
    const CString s(utf8);
    std::vector<int> forms;
    for (int i = 0; i < s.GetLength(); ++i) {
        // Gives 0 both outside the line and for a character that is not hiragana, so a kanji, a
        // katakana and the end of the line look alike to FormOf. In あいカう the い gets form 2, as it
        // would at the end of a line.
        auto code = [&](int k) -> unsigned {
            if (k < 0 || k >= s.GetLength()) return 0;
            const unsigned c = Cp932::CharToCode(s[k]);
            return CLMFont::IsHiragana(c) ? c : 0;
        };
        forms.push_back(
            CLMFont::IsHiragana(code(i)) ? CLMFont::FormOf(code(i - 1), code(i), code(i + 1)) : -1);
    }
    return forms;
}

bool InstallTestFont() {
    // The static local registers the font once per process; later calls return that first result,
    // a failure included.
    static const bool installed = FaceTable::AddFontFile(POSTCARD_CONNECTED_FONT);
    return installed;
}
} // namespace

TEST(ConnectedKana, FormsByTheirNeighbours) {
    struct Case {
        const char* text;
        std::vector<int> forms;
    };
    const std::vector<Case> cases = {
        {"あい", {8, 2}},
        {"のの", {7, 1}},
        {"かのか", {7, 4, 2}},
        {"漢あ字", {-1, 0, -1}},
        {"あいカう", {8, 2, -1, 0}},
        {"くしの", {7, 3, 1}},
        {"あのい", {7, 4, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Forms(c.text), c.forms) << c.text;
}

TEST(ConnectedKana, PrivateCodeLayout) {
    // Each kana has eight private codes in a row, starting with ぁ. え is the eighth kana, so its
    // form 8 has index 7 * 8 + 7 = 63.
    EXPECT_EQ(CLMFont::FormCode(Code("ぁ"), 1), 0x8940u);
    EXPECT_EQ(CLMFont::FormCode(Code("ぁ"), 8), 0x8947u);
    // Index 63 skips the trail byte 0x7F; the last form is at 0x8CA4.
    EXPECT_EQ(CLMFont::FormCode(Code("え"), 8), 0x8980u);
    // ん is kana 82 counted from 0: index 82 * 8 + 7 = 663 = 3 * 188 + 99, so lead byte 0x89 + 3
    // and trail byte 0x40 + 99, plus 1 for the skipped 0x7F.
    EXPECT_EQ(CLMFont::FormCode(Code("ん"), 8), 0x8CA4u);
    EXPECT_EQ(CLMFont::GlyphIndex(0x8940), 1504);
    EXPECT_EQ(CLMFont::GlyphIndex(0x8980), 1504 + 63);
    // With 188 glyphs to a lead byte, 0xE0 follows the 31 lead bytes 0x81 to 0x9F directly: 31 *
    // 188 = 5828.
    EXPECT_EQ(CLMFont::GlyphIndex(0xE040), 5828);
    EXPECT_EQ(CLMFont::GlyphIndex(0x0041), 1);
}

TEST(ConnectedKana, AdvancesFromTheFacesVerticalMetrics) {
    ASSERT_TRUE(InstallTestFont());
    ASSERT_TRUE(FaceTable::IsAvailable(QString::fromUtf8("ＡＲ行楷連綿体Ｈ")));
    CDC* dc = GetReferenceDC();
    LOGFONT lf;
    lf.lfHeight = 150;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＡＲ行楷連綿体Ｈ");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc->SelectObject(&font);
    unsigned out = 0;
    int advance = 0;
    EXPECT_EQ(CLMFont::GetRenmenGlyph(dc, 0, Code("あ"), Code("い"), &out, &advance), 1);
    EXPECT_EQ(out, CLMFont::FormCode(Code("あ"), 8));
    EXPECT_EQ(advance, 560 + 40 * 8);
    EXPECT_EQ(CLMFont::GetRenmenGlyph(dc, 0, Code("あ"), 0, &out, &advance), 1);
    EXPECT_EQ(out, Code("あ")); // alone: its own code and glyph
    EXPECT_EQ(advance, 1024);
    EXPECT_EQ(CLMFont::GetRenmenGlyph(dc, 0, 0, 0, &out, &advance), CLMFont::kNoCharacter);

    // The line walk: あいカう with a size of 100.
    CString line("漢あいカう");
    std::vector<int> advances, origins;
    std::vector<BYTE> flags;
    CLMFont choice;
    ASSERT_TRUE(choice.ChooseGlyphs(dc, line, advances, origins, flags, 100));
    // An advance of 1024 is one full size: 880 * 100 / 1024 = 85.9 becomes 86 and 640 * 100 / 1024
    // = 62.5 becomes 63. The kanji's entry stays 0.
    EXPECT_EQ(advances, (std::vector<int>{0, 86, 63, 100, 100}));
    EXPECT_EQ(flags, (std::vector<BYTE>{0, 1, 1, 1, 1}));
    EXPECT_EQ(Cp932::CharToCode(line[1]), CLMFont::FormCode(Code("あ"), 8));
    EXPECT_EQ(Cp932::CharToCode(line[2]), CLMFont::FormCode(Code("い"), 2));
    EXPECT_EQ(line.Mid(3).q().toStdString(), "カう");
    // The font is a local of this test, so it has to leave the DC before it is destroyed.
    dc->SelectObject(old);

    // Without "vmtx" (a Latin face) the form is chosen and the status says so.
    lf.SetFaceName("Arial");
    CFont plain;
    plain.CreateFontIndirect(&lf);
    old = dc->SelectObject(&plain);
    EXPECT_EQ(CLMFont::GetRenmenGlyph(dc, 0, Code("あ"), Code("い"), &out, &advance),
              CLMFont::kNoMetrics);
    dc->SelectObject(old);
}

TEST(ConnectedKana, FramesDrawTheFormsOrFallBackToTheOrdinaryFace) {
    ASSERT_TRUE(InstallTestFont());
    auto render = [](int renmen) {
        QImage image(500, 900, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        // 254 units become 300 pixels, so the frame's far corner (400, 740) lands near (472, 874),
        // inside the 500 by 900 image.
        dc.SetViewportExt(300, 300);
        CStringStroke s;
        const POINT corners[2] = {{20, 20}, {400, 740}};
        s.CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
        BUNATTR& a = s.Attributes();
        a.rcFrame = RECT{20, 20, 400, 740};
        a.nDirection = 1;
        a.nCharSpacing = 2;
        a.nRenmen = BYTE(renmen);
        a.lfFont.SetFaceName("ＭＳ 明朝");
        a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
        a.crBack = BUNATTR_NO_BACK;
        s.SetText(CString("ありがとう\r\n漢字のの"));
        a.nCharWidth = a.nCharHeight = 60;
        s.Draw(&dc);
        dc.DeleteDC();
        return image;
    };
    const QImage forms = render(1), plain = render(0), missing = render(2);
    KeepPng(forms, "connected-kana.png");
    KeepPng(plain, "connected-kana-plain.png");
    EXPECT_NE(forms, plain);
    // The L face is not installed: the ordinary face, as without the mode.
    EXPECT_EQ(missing, plain);
}
