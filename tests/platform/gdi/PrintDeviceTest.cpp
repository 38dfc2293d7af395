/*
 * Checks paper sizes, the printer list, device capabilities and the course of a print job through
 * the PDF printer. Jobs follow the order CreateDC, StartDoc, then StartPage and EndPage for each
 * page, then EndDoc. Two tests put their own printer list in place through
 * PrintDevice::OverridePrinters and empty it again before they go on.
 */
#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/DC.h"
#include "tests/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Sizes are in tenths of a millimetre with the paper upright: A4, 210 by 297 mm, is 2100 by 2970.
struct PaperCase {
    short number;
    int width, height;
};
const PaperCase kPapers[] = {
    {DMPAPER_JAPANESE_POSTCARD, 1000, 1480},
    {DMPAPER_DBL_JAPANESE_POSTCARD, 2000, 1480},
    {DMPAPER_A4, 2100, 2970},
    {DMPAPER_B5, 1820, 2570},
    {DMPAPER_JENV_CHOU3, 1200, 2350},
};

TEST(PrintDevice, PapersByTheirWindowsNumbers) {
    for (const PaperCase& c : kPapers) {
        const PrintDevice::Paper* p = PrintDevice::FindPaper(c.number);
        ASSERT_NE(p, nullptr) << c.number;
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
    }
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_USER;
    dm.dmPaperWidth = 1050;
    dm.dmPaperLength = 2350;
    EXPECT_EQ(PrintDevice::PaperSize(dm), QSizeF(1050, 2350));
    // The postcard is found by name as well, as the printer set-up looks for it.
    std::vector<char> names(64 * 64);
    // Names come back in slots of 64 bytes, so name i starts at i * 64; the buffer has room for 64
    // of them.
    DWORD n = PrintDevice::DeviceCapabilities(PrintDevice::kPdfPrinter, DC_PAPERNAMES, names.data(),
                                              nullptr);
    bool found = false;
    for (DWORD i = 0; i < n; ++i)
        if (QString::fromUtf8(names.data() + i * 64) == QString::fromUtf8("はがき")) found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(PrintDevice::DeviceCapabilities("no such printer", DC_PAPERS, nullptr, nullptr),
              DWORD(-1));
}

TEST(PrintDevice, PrinterListHasThePdfWriterAndADefault) {
    PrintDevice::OverridePrinters({"Office"}, "Office");
    EXPECT_TRUE(PrintDevice::PrinterNames().contains("Office"));
    EXPECT_TRUE(PrintDevice::PrinterNames().contains(PrintDevice::kPdfPrinter));
    EXPECT_EQ(PrintDevice::DefaultPrinter(), QString("Office"));
    PrintDevice::OverridePrinters({}, QString());
    EXPECT_FALSE(PrintDevice::DefaultPrinter().isEmpty());
}

TEST(PrintDevice, LandscapeDoublePostcardAndAnInformationContext) {
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_DBL_JAPANESE_POSTCARD;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    CDC ic;
    ASSERT_TRUE(ic.CreateIC(nullptr, PrintDevice::kPdfPrinter, nullptr, &dm));
    // Landscape swaps the sides, and this card is wider than tall when upright: 2000 by 1480
    // becomes 1480 by 2000, or 3496 by 4724 pixels at 600 dpi.
    EXPECT_EQ(ic.GetDeviceCaps(PHYSICALWIDTH), MulDiv(1480, 600, 254));
    EXPECT_EQ(ic.GetDeviceCaps(PHYSICALHEIGHT), MulDiv(2000, 600, 254));
    EXPECT_EQ(ic.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_LT(ic.StartDoc("nothing"), 0); // an information context prints nothing
}

int g_pagesSeen = 0;
BOOL AbortAfterTwo(HDC, int) {
    // Calls 1 and 2 return TRUE and let the job go on; call 3 returns FALSE, which asks for it to
    // be cancelled.
    return ++g_pagesSeen <= 2;
}

TEST(PrintDevice, TheAbortProcedureEndsTheJob) {
    QString pdf = TestSupport::TempDir() + "/aborted.pdf";
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), nullptr));
    dc.SetAbortProc(AbortAfterTwo);
    ASSERT_GT(dc.StartDoc("job"), 0);
    // Zeroed after StartDoc, so that calls made before the first page do not use up the two that
    // are allowed.
    g_pagesSeen = 0;
    EXPECT_GT(dc.StartPage(), 0);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_EQ(dc.StartPage(), SP_APPABORT);
    EXPECT_LT(dc.EndDoc(), 0); // the job is gone
}

TEST(PrintDevice, EveryPageStartsWithTheDefaultState) {
    QString pdf = TestSupport::TempDir() + "/pages.pdf";
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), nullptr));
    dc.StartDoc("pages");
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    dc.EndPage();
    dc.StartPage();
    // The mode set on page one must not carry over to page two.
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    dc.EndPage();
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace

namespace {

TEST(PrintDevice, GonePrintersFailAndTheDisplayAnswersItsCapabilities) {
    // A known list makes sure that the name asked for below is not on it.
    PrintDevice::OverridePrinters({"Office"}, "Office");
    CDC gone;
    EXPECT_FALSE(gone.CreateDC(nullptr, "Printer of another machine", nullptr, nullptr));
    PrintDevice::OverridePrinters({}, QString());
    CDC display;
    ASSERT_TRUE(display.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    EXPECT_EQ(display.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(display.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_GT(display.GetDeviceCaps(LOGPIXELSX), 0);
}

} // namespace
