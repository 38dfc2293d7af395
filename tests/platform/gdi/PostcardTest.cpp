#include "SamplePage.h"

#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/TextLayout.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kDpi = 300;

QImage RenderPostcard() {
    QImage image(MulDiv(1000, kDpi, 254), MulDiv(1480, kDpi, 254), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    CDC dc;
    EXPECT_TRUE(dc.AttachDevice(&image));
    SamplePage::Draw(dc);
    dc.DeleteDC();
    return image;
}

QRect Pixels(const SamplePage::Box& b, int dpi) {
    auto px = [&](int v) { return MulDiv(v, dpi, 254); };
    return QRect(QPoint(px(b.left), px(b.top)), QPoint(px(b.right) - 1, px(b.bottom) - 1));
}

int Count(const QImage& img, QRect r, bool (*pred)(QRgb)) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pred(img.pixel(x, y))) ++n;
    return n;
}

bool IsInk(QRgb c) {
    return qGray(c) < 128;
}

// The ink bounding box of the image.
QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsInk(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

QImage RenderText(const char* text, bool vertical) {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -100;
    lf.lfEscapement = lf.lfOrientation = vertical ? 2700 : 0;
    lf.SetFaceName(vertical ? "@ＭＳ 明朝" : "ＭＳ 明朝");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_TOP | TA_LEFT);
    dc.TextOut(vertical ? 300 : 50, 50, CString(text));
    dc.DeleteDC();
    return image;
}

TEST(Postcard, RendersAt300DpiWithEveryFeature) {
    QImage image = RenderPostcard();
    image.save(TestSupport::TempDir() + "/postcard.png");
    if (qEnvironmentVariableIsSet("POSTCARD_KEEP_RENDER"))
        image.save(qEnvironmentVariable("POSTCARD_KEEP_RENDER"));
    // Hatched: blue lines with white between them.
    QRect hatch = Pixels(SamplePage::kHatchBox, kDpi).adjusted(5, 5, -5, -5);
    int blue = Count(image, hatch, [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 80; });
    int white = Count(image, hatch, [](QRgb c) { return qGray(c) > 240; });
    EXPECT_GT(blue, hatch.width() * hatch.height() / 8);
    EXPECT_GT(white, hatch.width() * hatch.height() / 2);
    // The inside-frame pen stays inside: red at the very edge, white outside.
    QRect frame = Pixels(SamplePage::kInsideFrame, kDpi);
    EXPECT_EQ(qRed(image.pixel(frame.left() + 1, frame.center().y())), 200);
    EXPECT_EQ(image.pixel(frame.left() - 2, frame.center().y()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(frame.center()), qRgb(255, 255, 0));
    // The mask keeps the page white at the picture's corners, red in its middle.
    QRect mask = Pixels(SamplePage::kMaskBox, kDpi);
    EXPECT_EQ(image.pixel(mask.left() + 2, mask.top() + 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(mask.center()), qRgb(220, 0, 0));
    // The text column holds ink, and nothing lies right of its reference line.
    QRect column = Pixels(SamplePage::kTextColumn, kDpi);
    EXPECT_GT(Count(image, column, IsInk), 2000);
    QRect right(column.right() + 2, column.top(), 20, column.height());
    EXPECT_EQ(Count(image, right, IsInk), 0);
}

TEST(Postcard, VerticalFormsAndTurnedLatin) {
    CFontSpec spec;
    LOGFONT lf;
    lf.lfHeight = -100;
    lf.SetFaceName("@ＭＳ 明朝");
    spec = CFontSpec::FromLogFont(lf);
    ASSERT_NE(spec.face, nullptr);
    EXPECT_TRUE(spec.vertical);
    CTextLayout all(spec, QString::fromUtf8(SamplePage::kVerticalText));
    EXPECT_FALSE(all.HasMissingGlyphs());

    struct Case {
        const char* text;
        bool tallerWhenVertical; // the ink box turns from wide to tall or back
    };
    // The long vowel mark stands as a vertical bar; the bracket turns into its
    // corner form; Latin lies on its side.
    const Case cases[] = {{"ー", true}, {"「", false}, {"ABC", true}};
    for (const Case& c : cases) {
        QRect h = InkBox(RenderText(c.text, false)), v = InkBox(RenderText(c.text, true));
        ASSERT_FALSE(h.isEmpty()) << c.text;
        ASSERT_FALSE(v.isEmpty()) << c.text;
        if (c.tallerWhenVertical) {
            EXPECT_GT(h.width(), h.height()) << c.text;
            EXPECT_GT(v.height(), v.width()) << c.text;
        } else {
            EXPECT_GT(h.height(), h.width()) << c.text;
            EXPECT_GT(v.width(), v.height()) << c.text;
        }
    }
    // Small kana and the ideographic comma move to the upper right of their
    // cell in vertical writing.
    for (const char* text : {"ぁ", "、", "。"}) {
        QRect h = InkBox(RenderText(text, false)), v = InkBox(RenderText(text, true));
        QRect hCell(50, 50, 100, 100), vCell(200, 50, 100, 100);
        EXPECT_LT(v.center().y() - vCell.center().y(), h.center().y() - hCell.center().y()) << text;
    }
}

TEST(Postcard, PrintsToPdf) {
    QString pdf = TestSupport::TempDir() + "/postcard.pdf";
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), MulDiv(1000, 600, 254));
    ASSERT_GT(dc.StartDoc("postcard"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    SamplePage::Draw(dc);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess raster;
    raster.start("pdftoppm",
                 {"-r", "300", "-png", "-singlefile", pdf, TestSupport::TempDir() + "/pdfpage"});
    ASSERT_TRUE(raster.waitForFinished(60000));
    QImage page(TestSupport::TempDir() + "/pdfpage.png");
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("POSTCARD_KEEP_PDF")) {
        QFile::remove(qEnvironmentVariable("POSTCARD_KEEP_PDF"));
        QFile::copy(pdf, qEnvironmentVariable("POSTCARD_KEEP_PDF"));
    }
    QImage direct = RenderPostcard();
    // The same features in the same places as the direct raster.
    QRect column = Pixels(SamplePage::kTextColumn, kDpi);
    EXPECT_GT(Count(page, column, IsInk), 2000);
    QRect mask = Pixels(SamplePage::kMaskBox, kDpi);
    EXPECT_EQ(qRed(page.pixel(mask.center())), 220);
    EXPECT_GT(qGray(page.pixel(mask.left() + 3, mask.top() + 3)),
              240); // the mask's corners stay white
    QRect frame = Pixels(SamplePage::kInsideFrame, kDpi);
    EXPECT_GT(qRed(page.pixel(frame.left() + 2, frame.center().y())), 150);
    EXPECT_LT(qGreen(page.pixel(frame.left() + 2, frame.center().y())), 60);
    QRect ink = InkBox(page.copy(column)), inkDirect = InkBox(direct.copy(column));
    EXPECT_NEAR(ink.top(), inkDirect.top(), 3);
    EXPECT_NEAR(ink.bottom(), inkDirect.bottom(), 3);
    EXPECT_NEAR(ink.left(), inkDirect.left(), 3);

    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    // Vertical text comes out one character a line, each as drawn: kanji
    // (not Kangxi radicals), the brackets and marks of vertical writing and
    // the half-width forms under their own characters.
    QString extracted =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    for (const char* part : {"〒１２３", "４５６７東京都千代田区「見本」ー、。ぁ", "ABC2F"})
        EXPECT_TRUE(extracted.contains(QString::fromUtf8(part)))
            << part << " in " << extracted.toStdString();
}

} // namespace

namespace {

// Every kanji of JIS level 1 comes back out of the PDF as itself; among them
// are the 156 that the PDF writer alone would name by a Kangxi radical.
TEST(Postcard, PdfTextOfCommonKanji) {
    QString kanji;
    for (unsigned code = 0x889F; code <= 0x9872; ++code)
        if (char16_t c = Cp932::CodeToChar(code); c >= 0x4E00) kanji += QChar(c);
    ASSERT_GT(kanji.size(), 2900);
    QString pdf = TestSupport::TempDir() + "/kanji.pdf";
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), nullptr));
    dc.StartDoc("kanji");
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -40;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＭＳ 明朝");
    font.CreateFontIndirect(&lf);
    const int perLine = 40, perPage = perLine * 60;
    for (int page = 0; page * perPage < kanji.size(); ++page) {
        dc.StartPage();
        dc.SetMapMode(MM_LOMETRIC);
        dc.SelectObject(&font);
        for (int line = 0; line < 60; ++line) {
            QString text = kanji.mid(page * perPage + line * perLine, perLine);
            if (text.isEmpty()) break;
            dc.TextOut(50, -50 - line * 45, CString(text));
        }
        dc.EndPage();
    }
    dc.EndDoc();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    QString extracted =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    int wrong = 0;
    for (int i = 0; i < kanji.size(); ++i)
        if (i >= extracted.size() || extracted[i] != kanji[i]) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(extracted.contains(QString::fromUtf8("田")));
    EXPECT_FALSE(extracted.contains(QString::fromUtf8("⽥")));
}

} // namespace

namespace {

// The page streams of a PDF (the streams of plain text) as the writer
// compressed them.
QByteArray PageStreams(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    QByteArray out;
    for (qsizetype at = data.indexOf("stream\n"); at >= 0; at = data.indexOf("stream\n", at)) {
        const qsizetype start = at + 7, end = data.indexOf("endstream", start);
        if (end < 0) break;
        // qUncompress wants the size first; a generous guess does.
        QByteArray packed(4, 0);
        qToBigEndian<quint32>(1u << 22, packed.data());
        packed += data.mid(start, end - start);
        const QByteArray plain = qUncompress(packed);
        if (std::all_of(plain.begin(), plain.end(), [](char c) { return c > 0; })) out += plain;
        at = end;
    }
    return out;
}

// Characters placed one by one, as address strokes place theirs, go into the
// PDF as one text object per face and size, and whatever is drawn between
// them still lands on top of the characters before it.
TEST(Postcard, CharactersOneByOneInOneTextObject) {
    const QString pdf = TestSupport::TempDir() + "/column.pdf";
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm));
    ASSERT_GT(dc.StartDoc("column"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -60;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("ＭＳ 明朝");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const QString column = QString::fromUtf8("東京都千代田区霞が関一丁目");
    for (int i = 0; i < column.size(); ++i) {
        CRect box(700, 100 + i * 70, 800, 170 + i * 70);
        dc.DrawText(CString(column.mid(i, 1)), &box,
                    DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_CENTER);
    }
    // A white patch over the third character, drawn after it.
    dc.FillSolidRect(CRect(690, 240, 810, 310), RGB(255, 255, 255));
    for (int i = 0; i < column.size(); ++i) {
        CRect box(500, 100 + i * 70, 600, 170 + i * 70);
        dc.DrawText(CString(column.mid(i, 1)), &box,
                    DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_CENTER);
    }
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);

    const QByteArray page = PageStreams(pdf);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(page.count("BT\n"), 2) << page.left(2000).toStdString();

    QProcess raster;
    raster.start("pdftoppm",
                 {"-r", "100", "-png", "-singlefile", pdf, TestSupport::TempDir() + "/column"});
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QImage image(TestSupport::TempDir() + "/column.png");
    ASSERT_FALSE(image.isNull());
    auto px = [](int v) { return MulDiv(v, 100, 254); };
    auto inkIn = [&](int l, int t, int r, int b) {
        return Count(image, QRect(QPoint(px(l), px(t)), QPoint(px(r), px(b))), IsInk);
    };
    EXPECT_EQ(inkIn(695, 245, 805, 305), 0);  // the patch hides its character
    EXPECT_GT(inkIn(700, 170, 800, 230), 20); // the one before it stays
    EXPECT_GT(inkIn(500, 240, 600, 310), 20); // the other column's third
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString extracted =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    EXPECT_TRUE(extracted.contains(QString::fromUtf8("霞"))) << extracted.toStdString();
}

} // namespace
