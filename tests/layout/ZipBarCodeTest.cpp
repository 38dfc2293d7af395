/*
 * Checks the Japanese postal barcode from address text down to painted pixels. A postal code and
 * the numbers extracted from the address form one string, BuildCodes turns that into 23 codes,
 * BarTypes turns the codes into 67 bars, and PlaceBar gives a bar its place for a resolution,
 * which DrawBars has to follow on the device. Expected values are partly worked out by hand and
 * partly taken from the external zint program, whose test is skipped where it is not installed.
 */
#include "layout/ZipBarCode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// As a std::string the result is compared with a literal by content, and gtest can print it when
// they differ.
std::string S(const CString& s) {
    return s.ToStdString();
}

TEST(ZipBarCodeTest, AddressDisplayNumber) {
    struct Row {
        const char* address;
        const char* number;
    };
    // Kanji numerals count by value, so 十一 gives 11 and 十九 gives 19, and full-width figures become
    // ASCII. Words between two numbers shrink to one hyphen. A single letter beside a number stays
    // and replaces the hyphen, as in 5B604 and 6A1, while the F of a floor and longer runs of
    // letters drop out. A slash inside a number joins its parts, so １２／３ gives 123.
    const Row rows[] = {
        {"東京都千代田区霞が関３丁目５番地１２号", "3-5-12"},
        {"大阪府堺市中区中田出井町四丁目六番十九号", "4-6-19"},
        {"東京都青梅市河辺町十一丁目六番地一号　郵便タワー６０１", "11-6-1-601"},
        {"東京都台東区台東５－６－３　ＡＢＣビル１０Ｆ", "5-6-3-10"},
        {"茨城県日立市宮田町６丁目７－１４　ＡＢＣＤビル２Ｆ", "6-7-14-2"},
        {"千葉県鎌ケ谷市右京塚３－２０－５　郵便・Ａ＆ｂコーポＢ６０４号", "3-20-5B604"},
        {"兵庫県神戸市中央区港島中町９丁目７－６　郵便シティＡ棟１Ｆ１号", "9-7-6A1-1"},
        {"北海道帯広市稲田町南七線　西２８", "7-28"},
        {"岩手県宮古市大字津軽石第二地割原", "2"},
        {"東京都港区芝５丁目２３　１２／３号室", "5-23-123"},
        {"東京都中央区銀座　私書箱　１２３", "123"},
        {"東京都中央区銀座郵便局私書箱１２３号", "123"},
        {"東京都新宿区西新宿", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(S(CZipBarCode::ExtractAddressNumber(CString(row.address))), row.number)
            << row.address;
}

TEST(ZipBarCodeTest, CodesPaddedCheckedAndCut) {
    // 7 digits and "3-5-12": 13 data codes, padded with seven CC4.
    std::vector<WORD> codes = CZipBarCode::BuildCodes(CString("10000013-5-12"));
    // Start, 20 data codes, check code and stop make 23 whatever the length of the text, which is
    // why the tests can use fixed indices.
    ASSERT_EQ(codes.size(), 23u);
    EXPECT_EQ(codes.front(), CZipBarCode::codeStart);
    EXPECT_EQ(codes.back(), CZipBarCode::codeStop);
    // A code is three bar types written as decimal digits: 114 stands for 1, 144 for 0 and 414 for
    // the hyphen. Start takes index 0, so the ninth character, the first hyphen, is codes[9].
    EXPECT_EQ(codes[1], 114);
    EXPECT_EQ(codes[2], 144);
    EXPECT_EQ(codes[9], 414);
    for (int i = 14; i <= 20; ++i)
        EXPECT_EQ(codes[size_t(i)], CZipBarCode::codeCC4) << i;
    // Check: 1+0+0+0+0+0+1+3+10+5+10+1+2 = 33, 7 x 14 = 98: 131 mod 19 = 17, 19 - 17 = 2.
    EXPECT_EQ(codes[21], 132);
    // The 20 data codes and the check code have three bars each, 63 in all; start and stop add two
    // each.
    EXPECT_EQ(CZipBarCode::BarTypes(codes).size(), 67u);

    // Letters take two codes; one whose control code is the twentieth loses its digit.
    codes = CZipBarCode::BuildCodes(CString("1234567890123456789A"));
    // Nineteen digits leave one place, and A needs CC1 and then 0. The control code fills the
    // place, and the total stays at 23.
    ASSERT_EQ(codes.size(), 23u);
    EXPECT_EQ(codes[19], 411);
    EXPECT_EQ(codes[20], CZipBarCode::codeCC1);
    // The seven digits with -8 and -9 take 11 codes; -10, -11 and -12 bring them to 20.
    codes = CZipBarCode::BuildCodes(CString("1234567-8-9-10-11-12-13"));
    ASSERT_EQ(codes.size(), 23u);
    EXPECT_EQ(codes[20], 132); // the "2" of "12": "-13" is cut
    EXPECT_EQ(CZipBarCode::BuildCodes(CString("1234567U"))[9], 144); // U = CC3 0
    // The letters from A use CC1, from K CC2 and from U CC3, each followed by the letter's
    // distance from the start of its group. Z is five after U, hence 141, the code of the digit 5.
    EXPECT_EQ(CZipBarCode::BuildCodes(CString("1234567Z"))[8], CZipBarCode::codeCC3);
    EXPECT_EQ(CZipBarCode::BuildCodes(CString("1234567Z"))[9], 141);
    EXPECT_EQ(CZipBarCode::BuildCodes(CString("1234567T"))[8], CZipBarCode::codeCC2);
    // The half-width long-vowel mark, common in typed Japanese addresses, has to count as a
    // hyphen.
    EXPECT_EQ(CZipBarCode::BuildCodes(CString("1234567ｰ1"))[8], CZipBarCode::codeHyphen);
}

TEST(ZipBarCodeTest, CardsWithoutBarcode) {
    // An empty vector means that no symbol is drawn. Five digits or none lead to it, and so does
    // 100-0000 although it has seven. The last card shows that full-width digits behind a postal
    // mark are accepted.
    EXPECT_TRUE(CZipBarCode::CodesForCard(CString("100-0000"), CString("東京都千代田区")).empty());
    EXPECT_TRUE(CZipBarCode::CodesForCard(CString("123-45"), CString("東京都千代田区")).empty());
    EXPECT_TRUE(CZipBarCode::CodesForCard(CString(""), CString("")).empty());
    EXPECT_EQ(CZipBarCode::CodesForCard(CString("〒１００－０００１"),
                                        CString("東京都千代田区千代田１－１"))
                  .size(),
              23u);
}

// The four-state symbol as an independent encoder draws it: its three rows of
// modules, one bar in every second column.
std::vector<int> ZintBars(const QString& zint, const QString& data) {
    QProcess p;
    // Symbology 76 is zint's Japanese postal code, and --dump prints the modules as hexadecimal
    // bytes, so no picture has to be decoded.
    p.start(zint, {"-b", "76", "-d", data, "--dump"});
    // A timeout or an error code gives an empty list, which the caller's check for 67 bars reports
    // as a failure.
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
    QStringList rows =
        QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (rows.size() != 3) return {};
    std::vector<std::vector<bool>> bits(3);
    for (int r = 0; r < 3; ++r)
        for (const QString& byte : rows[r].split(' ', Qt::SkipEmptyParts)) {
            const int v = byte.toInt(nullptr, 16);
            // The highest bit is the leftmost module, so F0 means four dark modules and then four
            // light ones.
            for (int b = 7; b >= 0; --b)
                bits[size_t(r)].push_back((v >> b) & 1);
        }
    std::vector<int> bars;
    // Each bar crosses the middle row, so the first light module found there ends the symbol and
    // keeps the padding of the last byte from being read as bars.
    for (size_t col = 0; col + 1 < bits[1].size() && bits[1][col]; col += 2) {
        const bool top = bits[0][col], bottom = bits[2][col];
        // These are the numbers BarTypes uses: 1 for the full height, 2 for the upper part, 3 for
        // the lower part and 4 for the middle alone.
        bars.push_back(top && bottom ? 1 : top ? 2 : bottom ? 3 : 4);
    }
    return bars;
}

TEST(ZipBarCodeTest, BarsAgreeWithIndependentEncoder) {
    const QString zint = QStandardPaths::findExecutable("zint");
    if (zint.isEmpty()) GTEST_SKIP() << "zint is not installed";
    const char* texts[] = {
        "15400233-16-4-205", "1000001", "10000013-5-12", "26300233-30-8-403", "65000469-7-6A1-1",
        "27301023-20-5B604", "0140113", "1234567Z9",     "9876543KT-1",       "1234567890123456789",
    };
    for (const char* text : texts) {
        const std::vector<int> expected = ZintBars(zint, QString::fromUtf8(text));
        ASSERT_EQ(expected.size(), 67u) << text;
        EXPECT_EQ(CZipBarCode::BarTypes(CZipBarCode::BuildCodes(CString(text))), expected) << text;
    }
}

TEST(ZipBarCodeTest, SizeOfTheSymbol) {
    // 10 points, standard bars: pitch 1.2 mm, bar 0.6 mm, height 3.6 mm.
    EXPECT_EQ(CZipBarCode::GetBarcodeSize(10, CZipBarCode::widthStandard), CSize(786, 36));
    EXPECT_EQ(CZipBarCode::GetBarcodeSize(8, CZipBarCode::widthThin), CSize(629, 29));
    EXPECT_EQ(CZipBarCode::GetBarcodeSize(11, CZipBarCode::widthThick), CSize(864, 40));
}

TEST(ZipBarCodeTest, BarsOnDevicePixels) {
    // 600 dpi: every value rounded on its own.
    CZipBarCode::Bar b =
        CZipBarCode::PlaceBar(10, CZipBarCode::barLower, 10, CZipBarCode::widthStandard, 600);
    EXPECT_EQ(b.position, 283); // 12 mm
    EXPECT_EQ(b.offset, 28);
    EXPECT_EQ(b.length, 57);
    EXPECT_EQ(b.width, 14);
    b = CZipBarCode::PlaceBar(0, CZipBarCode::barLong, 10, CZipBarCode::widthThick, 600);
    EXPECT_EQ(b.length, 85);
    EXPECT_EQ(b.width, 15);

    // 180 dpi: whole-pixel pitch and bar width, the symbol centred on its nominal extent.
    struct Row {
        int points, barWidth, pitch, width;
    };
    // At 8 points the pitch of 0.96 mm is 6.8 pixels and becomes 7. The thin bar is not simply
    // rounded: 0.44 mm would be 3.1 pixels, yet 2 is expected, one less than the standard bar.
    const Row rows[] = {
        {8, CZipBarCode::widthStandard, 7, 3},
        {8, CZipBarCode::widthThin, 7, 2},
        {10, CZipBarCode::widthThick, 9, 5},
        {11, CZipBarCode::widthStandard, 9, 5},
    };
    for (const Row& row : rows) {
        const CZipBarCode::Bar first = CZipBarCode::PlaceBar(0, 1, row.points, row.barWidth, 180);
        const CZipBarCode::Bar second = CZipBarCode::PlaceBar(1, 1, row.points, row.barWidth, 180);
        const CZipBarCode::Bar last = CZipBarCode::PlaceBar(66, 1, row.points, row.barWidth, 180);
        EXPECT_EQ(second.position - first.position, row.pitch) << row.points;
        EXPECT_EQ(last.position - first.position, 66 * row.pitch) << row.points;
        EXPECT_EQ(first.width, row.width) << row.points;
        // Whole-pixel pitches change the total width, and the difference is split between both
        // ends. At 8 points with standard bars, 66 x 7 + 3 = 465 pixels replace a nominal 452.4,
        // so the first bar starts at -6. Positions can therefore be negative.
        const double nominalMid =
            (66 * row.points * 0.12 + row.points * (row.barWidth == 1   ? 0.055
                                                    : row.barWidth == 2 ? 0.065
                                                                        : 0.06)) /
            2 * 180 / 25.4;
        const double mid = first.position + (66.0 * row.pitch + first.width) / 2;
        EXPECT_LE(std::abs(mid - nominalMid), 0.5) << row.points;
    }

    // On screen the values stay in 0.1 millimetre.
    b = CZipBarCode::PlaceBar(2, CZipBarCode::barTiming, 10, CZipBarCode::widthStandard, 0);
    EXPECT_EQ(b.position, 24);
    EXPECT_EQ(b.offset, 12);
    EXPECT_EQ(b.length, 12);
    EXPECT_EQ(b.width, 6);
}

} // namespace

#include "platform/gdi/DC.h"

#include <QImage>
#include <QPainter>

namespace {

// A printer of the given resolution drawing into an image.
class ImagePrinterDC : public CDC {
public:
    // Answers TRUE although the painter works on an image, so code that asks the DC takes it for a
    // printer.
    BOOL IsPrinting() const override { return TRUE; }
};

// Left edges and widths of the bars along one row of the image.
std::vector<std::pair<int, int>> BarsAlong(const QImage& image, int y) {
    std::vector<std::pair<int, int>> bars;
    // The loop header has no step because both branches move x on. A dark run touching the right
    // edge is closed by the width test.
    for (int x = 0; x < image.width();) {
        if (qGray(image.pixel(x, y)) >= 128) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < image.width() && qGray(image.pixel(x, y)) < 128)
            ++x;
        bars.emplace_back(start, x - start);
    }
    return bars;
}

TEST(ZipBarCodeTest, DrawnBarsSitOnWholePixels) {
    const std::vector<WORD> codes = CZipBarCode::BuildCodes(CString("10000133-2-1"));
    for (int dpi : {180, 600}) {
        QImage image(dpi * 4, dpi / 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ImagePrinterDC dc;
        dc.AttachPainter(&painter, image.size(), dpi, dpi, CDC::kPrinter);
        // Layout units of 0.1 mm.
        dc.SetMapMode(MM_ANISOTROPIC);
        // 254 units of 0.1 mm are one inch and map to dpi pixels, so layout positions land where
        // they would on paper.
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(dpi, dpi);
        const CRect stroke(0, 0, 700, 70);
        CZipBarCode::DrawBars(&dc, stroke, codes, 8, CZipBarCode::widthStandard);
        // Painting has to be finished before the pixels are read.
        painter.end();
        // The timing row: every one of the 67 bars crosses it.
        const int y = int(std::lround((2.0 + 8 * 0.18) * dpi / 25.4));
        const std::vector<std::pair<int, int>> bars = BarsAlong(image, y);
        ASSERT_EQ(bars.size(), 67u) << dpi;
        // The left margin is rounded on its own and then added to the pixel position. At 180 dpi
        // it is 14, which puts the first bar at 14 - 6 = 8.
        const int origin = int(std::lround(2.0 * dpi / 25.4));
        for (size_t i = 0; i < bars.size(); ++i) {
            const CZipBarCode::Bar b =
                CZipBarCode::PlaceBar(int(i), 4, 8, CZipBarCode::widthStandard, dpi);
            EXPECT_EQ(bars[i].first, origin + b.position) << dpi << " bar " << i;
            EXPECT_EQ(bars[i].second, b.width) << dpi << " bar " << i;
        }
        // At 600 dpi the pitch is 22.7 pixels, so steps of 22 and 23 alternate and equal spacing
        // can be asked for at 180 dpi alone.
        if (dpi == 180)
            for (size_t i = 1; i < bars.size(); ++i)
                EXPECT_EQ(bars[i].first - bars[i - 1].first, 7) << i;
    }
}

} // namespace
