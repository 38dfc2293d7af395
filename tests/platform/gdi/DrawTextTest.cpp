#include "platform/gdi/DC.h"
#include "platform/gdi/TextBreak.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct BreakCase {
    const char* text;
    double width; // every character 10 wide
    std::vector<const char*> lines;
};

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
        std::vector<double> adv(size_t(text.size()), 10.0);
        auto lines = TextBreak::Break(text, adv, c.width, true, false);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(text.mid(lines[i].start, lines[i].length), QString::fromUtf8(c.lines[i]))
                << c.text;
    }
}

TEST(DrawText, Prefixes) {
    int underline = 0;
    EXPECT_EQ(TextBreak::StripPrefix("&File && more", &underline), QString("File & more"));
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
    lf.lfHeight = -20;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＭＳ ゴシック");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    CRect calc(0, 0, 50, 0);
    int h = dc.DrawText(CString("見本見本見本"), &calc, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(h, tm.tmHeight * 3);
    EXPECT_EQ(calc.Width(), 40);
    // Centred in a single line, the ink sits in the middle of the rectangle.
    CRect r(0, 0, 200, 100);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString("見本"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.DeleteDC();
    QRect ink;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 50, 4);
}

} // namespace
