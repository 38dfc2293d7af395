#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/TextLayout.h"
#include "tests/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct Sample {
    const char* face;
    bool vertical;
    const char* text;
};
const Sample kSamples[] = {
    {"ＭＳ 明朝", false, "東京都千代田区丸の内１－２－３"},
    {"ＭＳ Ｐゴシック", false, "Postcard ABC 123 はがき"},
    {"@ＭＳ 明朝", true, "〒１２３－４５６７　見本ビル２Ｆ"},
    {"OCR-B", false, "1234567"},
};

CSize Measure(CDC& dc, const Sample& s) {
    dc.SetMapMode(MM_LOMETRIC);
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -42;
    lf.lfEscapement = lf.lfOrientation = s.vertical ? 2700 : 0;
    lf.SetFaceName(s.face);
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    CSize size = dc.GetTextExtent(CString(s.text));
    dc.SelectObject(old);
    return size;
}

// The reference device, a 96-dpi screen, a 600-dpi raster and the PDF writer
// measure text alike: documents break lines the same everywhere.
TEST(TextMeasure, ExtentsAgreeOnEveryDevice) {
    CDC* ref = GetReferenceDC();
    EXPECT_EQ(ref->GetDeviceCaps(LOGPIXELSX), 254);
    QImage screen(100, 100, QImage::Format_RGB32), fine(100, 100, QImage::Format_RGB32);
    screen.setDotsPerMeterX(3780), screen.setDotsPerMeterY(3780);
    fine.setDotsPerMeterX(23622), fine.setDotsPerMeterY(23622);
    CDC screenDC, fineDC, pdfDC;
    screenDC.AttachDevice(&screen);
    fineDC.AttachDevice(&fine);
    ASSERT_EQ(fineDC.GetDeviceCaps(LOGPIXELSX), 600);
    QString pdf = TestSupport::TempDir() + "/measure.pdf";
    ASSERT_TRUE(
        pdfDC.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), nullptr));
    for (const Sample& s : kSamples) {
        CSize r = Measure(*ref, s);
        EXPECT_GT(r.cx, 0) << s.text;
        EXPECT_EQ(Measure(screenDC, s), r) << s.text;
        EXPECT_EQ(Measure(fineDC, s), r) << s.text;
        EXPECT_EQ(Measure(pdfDC, s), r) << s.text;
    }
}

TEST(TextMeasure, MetricsFollowTheHeight) {
    CDC* ref = GetReferenceDC();
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -100;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＭＳ 明朝");
    font.CreateFontIndirect(&lf);
    CFont* old = ref->SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(ref->GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 100); // the em height
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    // Full-width characters take the em, half-width ones half of it in a
    // fixed-pitch face.
    int widths[2];
    ref->GetCharWidth(U'あ', U'あ', &widths[0]);
    ref->GetCharWidth('1', '1', &widths[1]);
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 50);
    // Character extra adds to every character.
    CSize plain = ref->GetTextExtent(CString("あいう"));
    ref->SetTextCharacterExtra(10);
    EXPECT_EQ(ref->GetTextExtent(CString("あいう")).cx, plain.cx + 30);
    ref->SetTextCharacterExtra(0);
    // A positive height is the cell height.
    lf.lfHeight = tm.tmHeight;
    CFont cell;
    cell.CreateFontIndirect(&lf);
    ref->SelectObject(&cell);
    TEXTMETRIC tm2;
    ref->GetTextMetrics(&tm2);
    EXPECT_EQ(tm2.tmHeight, tm.tmHeight);
    ref->SelectObject(old);
}

// A line measured and then drawn is drawn as it is without measuring; the
// same text measured in another font or spacing is measured anew.
TEST(TextMeasure, AMeasuredLineDrawsAsAnUnmeasuredOne) {
    const CString text("東京都千代田区 ABC");
    auto draw = [&](bool measureFirst) {
        QImage image(400, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        CFont font;
        LOGFONT lf;
        lf.lfHeight = -24;
        lf.SetFaceName("ＭＳ ゴシック");
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        if (measureFirst) EXPECT_GT(dc.GetTextExtent(text).cx, 0);
        dc.TextOut(5, 10, text);
        dc.SelectObject(old);
        dc.DeleteDC();
        return image;
    };
    EXPECT_EQ(draw(true), draw(false));

    CDC* ref = GetReferenceDC();
    CFont large, small;
    LOGFONT lf;
    lf.lfHeight = -100;
    lf.SetFaceName("ＭＳ 明朝");
    large.CreateFontIndirect(&lf);
    lf.lfHeight = -50;
    small.CreateFontIndirect(&lf);
    CFont* old = ref->SelectObject(&large);
    const CString kana("あいう");
    EXPECT_EQ(ref->GetTextExtent(kana).cx, 300);
    ref->SelectObject(&small);
    EXPECT_EQ(ref->GetTextExtent(kana).cx, 150);
    ref->SetTextCharacterExtra(10);
    EXPECT_EQ(ref->GetTextExtent(kana).cx, 180);
    ref->SetTextCharacterExtra(0);
    ref->SelectObject(&large);
    EXPECT_EQ(ref->GetTextExtent(kana).cx, 300);
    ref->SelectObject(old);
}

TEST(TextMeasure, FaceTableAndFallback) {
    LOGFONT lf;
    lf.lfHeight = -100;
    lf.SetFaceName("ＭＳ ゴシック");
    CFontSpec gothic = CFontSpec::FromLogFont(lf);
    ASSERT_NE(gothic.face, nullptr);
    // A character the face lacks comes from a fallback font, not as a box.
    CTextLayout layout(gothic, QString::fromUtf8("見本 😀"));
    EXPECT_FALSE(layout.HasMissingGlyphs());
    // A fallback face of another em size still advances by its own em.
    lf.SetFaceName("OCR-B");
    CFontSpec ocr = CFontSpec::FromLogFont(lf);
    ASSERT_NE(ocr.face, nullptr);
    EXPECT_NEAR(CTextLayout(ocr, QString::fromUtf8("東")).Extent(), 100, 1);
}

} // namespace
