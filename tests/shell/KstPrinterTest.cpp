/*
 * Exercises the printer object against a made-up printer list, so no test needs a real printer.
 * The fixture gives each test a fresh profile file and the printers Office and Home, and clears
 * both the list and the driver callback afterwards, because they are static state shared by all
 * printer objects. Tests about papers or copies install a driver of their own before they ask for
 * capabilities. Dialogs are answered from a script that has to be filled before the call that
 * opens them.
 */
#include "support/KstPrinter.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/KsclSysErrorException.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "shell/PostcardApp.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Compared with the shown text as a whole, so the line break and the half-width kana have to match
// exactly.
const char* const kNoPrinter =
    "通常使うﾌﾟﾘﾝﾀが設定されていません\nｺﾝﾄﾛｰﾙﾊﾟﾈﾙを使って、ﾌﾟﾘﾝﾀを組み込んでから選択してください";

// A driver of the test's own: its paper list and its copy count.
struct FakeDriver {
    struct Paper {
        WORD id;
        const char* name;
        // In tenths of a millimetre, the unit of DC_PAPERSIZE: A4 is {2100, 2970}.
        POINT size;
    };
    std::vector<Paper> papers;
    DWORD copies = 99;

    // Follows the two-step use of DeviceCapabilities: with a null out only the number of papers
    // comes back, and with a buffer the entries are filled in as well. The buffer must have room
    // for all papers, since its size is not passed.
    DWORD Answer(WORD capability, void* out) const {
        const DWORD n = DWORD(papers.size());
        for (size_t i = 0; out && i < papers.size(); ++i) {
            if (capability == DC_PAPERS) static_cast<WORD*>(out)[i] = papers[i].id;
            if (capability == DC_PAPERSIZE) static_cast<POINT*>(out)[i] = papers[i].size;
            if (capability == DC_PAPERNAMES) {
                // Names lie in fixed slots of 64 bytes, so the third paper's name starts at byte
                // 128.
                char* slot = static_cast<char*>(out) + i * 64;
                std::memset(slot, 0, 64);
                // Copying at most 63 bytes into the zeroed slot keeps a terminator even after a
                // long name.
                std::strncpy(slot, papers[i].name, 63);
            }
        }
        switch (capability) {
        case DC_PAPERS:
        case DC_PAPERSIZE:
        case DC_PAPERNAMES:
            return n;
        // Copies and collation answer through the return value alone and leave the buffer
        // untouched.
        case DC_COPIES:
            return copies;
        case DC_COLLATE:
            return 1;
        // DWORD(-1) is the failure value of DeviceCapabilities.
        default:
            return DWORD(-1);
        }
    }
};

class KstPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts on through all tests of the process, giving printer1.json, printer2.json and so
        // on, so that an offset saved by one test is not found by the next.
        static int n = 0;
        ProfileStore::UseFile(TestSupport::TempDir() + QStringLiteral("/printer%1.json").arg(++n));
        // The default is second in the list, so taking the first printer would not pass for taking
        // the default.
        PrintDevice::OverridePrinters({"Office", "Home"}, "Home");
    }
    void TearDown() override {
        CKstPrinter::SetCapabilities({});
        PrintDevice::OverridePrinters({}, QString());
    }
    // The callback holds its own copy of the driver. It may outlive the test's variable, but a
    // later change to that variable counts only after another call of UseDriver.
    void UseDriver(const FakeDriver& driver) {
        CKstPrinter::SetCapabilities(
            [driver](const QString&, WORD capability, void* out, const DEVMODE*) {
                return driver.Answer(capability, out);
            });
    }
};

TEST_F(KstPrinterTest, TakesTheDefaultPrinter) {
    CKstPrinter printer;
    EXPECT_TRUE(printer.GetName().IsEmpty());
    EXPECT_FALSE(printer.HasDevice());
    printer.SetDefaultPrinter();
    EXPECT_EQ(printer.GetName(), "Home");
    ASSERT_TRUE(printer.HasDevice());
    EXPECT_STREQ(printer.LockDevMode()->dmDeviceName, "Home");

    // The device-names block: header, then driver, device and port.
    const auto* bytes = static_cast<const char*>(GlobalLock(printer.GetDevNames()));
    // Copied out of the raw block; its offsets count characters from the start of the block.
    DEVNAMES names;
    std::memcpy(&names, bytes, sizeof names);
    // The header is four 16-bit words, so the driver name starts at 8. "CUPS" and its terminator
    // take 5, which puts the device at 13, and "Home" with its terminator puts the port at 18.
    EXPECT_EQ(names.wDriverOffset, 8);
    EXPECT_STREQ(bytes + names.wDriverOffset, "CUPS");
    EXPECT_EQ(names.wDeviceOffset, 8 + 4 + 1);
    EXPECT_STREQ(bytes + names.wDeviceOffset, "Home");
    EXPECT_EQ(names.wOutputOffset, names.wDeviceOffset + 4 + 1);
    EXPECT_EQ(names.wDefault, 0);
    GlobalUnlock(printer.GetDevNames());

    // A copy has a device mode block of its own: three copies set here leave the original at 1.
    CKstPrinter copy(printer);
    EXPECT_EQ(copy.GetName(), "Home");
    EXPECT_NE(copy.GetDevModeHandle(), printer.GetDevModeHandle());
    copy.LockDevMode()->dmCopies = 3;
    EXPECT_EQ(printer.LockDevMode()->dmCopies, 1);
    copy.Clear();
    EXPECT_FALSE(copy.HasDevice());
    EXPECT_TRUE(copy.GetName().IsEmpty());
}

TEST_F(KstPrinterTest, UnknownPrinterThrowsAndLeavesTheObjectEmpty) {
    CKstPrinter printer;
    // A valid printer comes first, to show that a failed change drops the old one instead of
    // keeping it.
    printer.SetPrinterName("Office");
    try {
        printer.SetPrinterName("Nowhere");
        FAIL() << "no exception";
    } catch (CKsclSysErrorException* e) {
        EXPECT_NE(e->m_lError, 0);
        // The exception is thrown by pointer, so the handler has to delete it.
        e->Delete();
    }
    EXPECT_FALSE(printer.HasDevice());
    EXPECT_TRUE(printer.GetName().IsEmpty());
}

TEST_F(KstPrinterTest, WithoutAWorkingPrinterTheSetupShowsTheMessageAndAnswers3) {
    PrintDevice::OverridePrinters({"Gone", "Other"}, "Gone");
    CKstPrinter printer;
    printer.SetPrinterName("Gone");
    // The list changes after the printer was chosen, so the object now names a printer that is
    // gone. The new default, Other, is not taken in its place; the user gets the message.
    PrintDevice::OverridePrinters({"Other", "Third"}, "Other");
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(printer.PrinterSetup(nullptr), 3);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, kNoPrinter);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));

    CPrintInfo info;
    // Preparing a job runs into the same missing printer and shows a second box, hence the count
    // of 2.
    EXPECT_FALSE(printer.PreparePrintInfo(&info));
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(KstPrinterTest, SetupTakesTheChosenPrinter) {
    CKstPrinter printer;
    printer.SetPrinterName(PrintDevice::kPdfPrinter);
    ScriptedMessageBoxes boxes;
    // Cancel answers 0 and keeps the old printer; OK answers 1 and takes the one named in the
    // script.
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(printer.PrinterSetup(nullptr), 0);
    EXPECT_EQ(printer.GetName(), PrintDevice::kPdfPrinter);
    boxes.Answer(IDOK, "Office");
    EXPECT_EQ(printer.PrinterSetup(nullptr), 1);
    EXPECT_EQ(printer.GetName(), "Office");
}

TEST_F(KstPrinterTest, DocumentPropertiesChangeOnlyOnOk) {
    CKstPrinter printer;
    printer.SetPrinterName("Office");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(printer.EditDocumentProperties(nullptr));
    boxes.Answer(IDOK, "Office");
    EXPECT_TRUE(printer.EditDocumentProperties(nullptr));
    // The printer handle is open only during the call and must be closed again when it returns.
    EXPECT_FALSE(printer.IsPrinterOpen());
    EXPECT_EQ(printer.GetName(), "Office");
    CKstPrinter none;
    EXPECT_FALSE(none.EditDocumentProperties(nullptr));
}

TEST_F(KstPrinterTest, PreparesAPreviewJob) {
    CKstPrinter printer;
    printer.SetPrinterName(PrintDevice::kPdfPrinter);
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.SetMinPage(2);
    info.SetMaxPage(7);
    ASSERT_TRUE(printer.PreparePrintInfo(&info));
    EXPECT_EQ(info.m_strPrinterName, PrintDevice::kPdfPrinter);
    // No page range was set, so the job takes its range from the limits, 2 to 7.
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_EQ(info.GetToPage(), 7u);
}

TEST_F(KstPrinterTest, PaperSettersWaitForTheApplicationSetting) {
    CPostcardApp app;
    // While this is off, the setters refuse even papers the driver has, and the support query
    // answers no as well.
    app.m_bAutoSelectPaper = FALSE;
    CKstPrinter printer;
    printer.SetPrinterName("Office");
    EXPECT_FALSE(printer.IsPaperSupported(DMPAPER_A4));
    EXPECT_FALSE(printer.SetPaperSize(DMPAPER_A5));
    EXPECT_FALSE(printer.SetUserPaperSize(1000, 1000));
    EXPECT_FALSE(printer.SetPostcardPaper(DMPAPER_JAPANESE_POSTCARD));
    EXPECT_FALSE(printer.SetOrientation(DMORIENT_LANDSCAPE));

    CKstPrinter dialogCopy(printer);
    // The lock belongs to the object: this copy can change its paper although the application's
    // setting is still off.
    dialogCopy.SetPaperLocked(FALSE);
    EXPECT_TRUE(dialogCopy.SetPaperSize(DMPAPER_A5));
    EXPECT_EQ(dialogCopy.GetPaperSize(), DMPAPER_A5);
    EXPECT_TRUE(dialogCopy.SetOrientation(DMORIENT_LANDSCAPE));
    EXPECT_EQ(dialogCopy.GetOrientation(), DMORIENT_LANDSCAPE);
    CString name;
    EXPECT_TRUE(dialogCopy.GetPaperName(&name));
    EXPECT_EQ(name, "A5");
    EXPECT_FALSE(dialogCopy.SetPaperSize(333)) << "not a paper of the driver";

    // The printer was made while the setting was off and works now without being unlocked, so the
    // setting is read at each call.
    app.m_bAutoSelectPaper = TRUE;
    EXPECT_TRUE(printer.SetPostcardPaper(DMPAPER_JAPANESE_POSTCARD));
    EXPECT_EQ(printer.GetPaperSize(), DMPAPER_JAPANESE_POSTCARD);
}

TEST_F(KstPrinterTest, PostcardPaperByNameAndSize) {
    // A driver that lists the wanted id itself wins, as 43 does over a fitting 501. Otherwise both
    // name and size must fit. Each side may be off by 10, that is 1 mm: 990 x 1490 passes for 1000
    // x 1480, while 989 or 1491 fails. The name counts in kana, so 葉書 fails at the exact size. For
    // 69 the name must be 往復はがき: a plain はがき of exactly 2000 x 1480 is passed over.
    const struct {
        short wanted;
        std::vector<FakeDriver::Paper> papers;
        short chosen; // 0: none
    } cases[] = {
        {43,
         {{9, "A4", {2100, 2970}}, {501, "はがき", {1020, 1480}}, {502, "はがき", {1000, 1480}}},
         502},
        {43, {{501, "郵便はがき", {990, 1490}}}, 501},
        {43, {{501, "はがき", {989, 1480}}}, 0},
        {43, {{501, "はがき", {1000, 1491}}}, 0},
        {43, {{501, "葉書", {1000, 1480}}}, 0},
        {43, {{43, "Postcard", {1000, 1480}}, {501, "はがき", {1000, 1480}}}, 43},
        {69, {{501, "はがき", {2000, 1480}}, {502, "往復はがき", {2010, 1470}}}, 502},
        {69, {{502, "往復はがき", {1000, 1480}}}, 0},
    };
    for (const auto& c : cases) {
        FakeDriver driver;
        driver.papers = c.papers;
        UseDriver(driver);
        CKstPrinter printer;
        printer.SetPrinterName("Office");
        // Takes the application's paper setting out of the test.
        printer.SetPaperLocked(FALSE);
        // A refused request must leave the paper as it was, whatever the device started with.
        const short before = printer.GetPaperSize();
        EXPECT_EQ(printer.SetPostcardPaper(c.wanted), c.chosen != 0) << c.chosen;
        EXPECT_EQ(printer.GetPaperSize(), c.chosen ? c.chosen : before) << c.chosen;
    }
}

TEST_F(KstPrinterTest, CopiesWithinWhatTheDriverAllows) {
    FakeDriver driver;
    // A limit of 1 still counts as able to set copies, but 5 is refused and the device mode stays
    // at 1. A limit of 0 means copies can't be set at all.
    driver.copies = 1;
    UseDriver(driver);
    CKstPrinter printer;
    printer.SetPrinterName("Office");
    EXPECT_TRUE(printer.CanSetCopies());
    EXPECT_FALSE(printer.SetCopies(5));
    EXPECT_EQ(printer.LockDevMode()->dmCopies, 1);
    driver.copies = 0;
    UseDriver(driver);
    EXPECT_FALSE(printer.CanSetCopies());
    driver.copies = 10;
    UseDriver(driver);
    EXPECT_TRUE(printer.SetCopies(5));
    EXPECT_EQ(printer.LockDevMode()->dmCopies, 5);
    EXPECT_TRUE(printer.CanCollate());
    EXPECT_TRUE(printer.SetCollate(TRUE));
    EXPECT_EQ(printer.GetCollate(), DMCOLLATE_TRUE);
    CKstPrinter empty;
    EXPECT_FALSE(empty.CanSetCopies());
    // The installed driver would answer 10 here; an object without a printer gives the failure
    // value instead.
    EXPECT_EQ(empty.DeviceCapabilities(DC_COPIES, nullptr, TRUE), DWORD(-1));
}

TEST_F(KstPrinterTest, SharesOneInformationContext) {
    CKstPrinter printer;
    EXPECT_EQ(printer.GetIC(), nullptr);
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 0);
    printer.SetPrinterName(PrintDevice::kPdfPrinter);
    CDC* first = printer.GetIC();
    ASSERT_NE(first, nullptr);
    // The context is made once and kept by the printer, so callers share it and must not delete
    // it.
    EXPECT_EQ(printer.GetIC(), first);
    EXPECT_GT(printer.GetDeviceCaps(LOGPIXELSX), 0);
    printer.ReleaseIC();
    printer.ReleaseIC();
    // The resolution is still available after the releases, without a call of GetIC first.
    EXPECT_GT(printer.GetDeviceCaps(LOGPIXELSY), 0);
}

TEST_F(KstPrinterTest, PrintOffsetPerPrinterInTheProfile) {
    CKstPrinter office;
    office.SetPrinterName("Office");
    // Starting from 7 shows that a missing entry writes zeros instead of leaving the arguments
    // alone.
    int vertical = 7, horizontal = 7;
    office.GetPrintOffset(&vertical, &horizontal);
    EXPECT_EQ(vertical, 0);
    EXPECT_EQ(horizontal, 0);

    office.SetPrintOffset(-12, 345);
    office.GetPrintOffset(&vertical, &horizontal);
    EXPECT_EQ(vertical, -12);
    EXPECT_EQ(horizontal, 345);
    BYTE bytes[8] = {};
    CKsclProfile profile;
    ASSERT_TRUE(profile.GetProfileBinary("Vavez Values", "Office", bytes, sizeof bytes));
    // Two little-endian 32-bit integers, vertical first: -12 is FFFFFFF4 and 345 is 00000159.
    const BYTE expected[8] = {0xF4, 0xFF, 0xFF, 0xFF, 0x59, 0x01, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

    CKstPrinter home;
    home.SetPrinterName("Home");
    home.GetPrintOffset(&vertical, &horizontal);
    EXPECT_EQ(vertical, 0);
    CKstPrinter none;
    none.SetPrintOffset(5, 6);
    // Without a printer name the entry goes under the section's own name.
    EXPECT_TRUE(profile.GetProfileBinary("Vavez Values", "Vavez Values", bytes, sizeof bytes));
}

TEST_F(KstPrinterTest, IsNeverArchived) {
    CKstPrinter printer;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // A flag instead of a plain expectation, because the handler also has to delete the thrown
    // object.
    bool thrown = false;
    try {
        printer.Serialize(ar);
    } catch (CNotSupportedException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

} // namespace
