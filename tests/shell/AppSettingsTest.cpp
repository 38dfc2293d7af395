// The application object's settings and services that the design and address
// sides read: the address and postal-code fonts kept between runs, the printer
// information context, the bitmap-editor setting.
#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "shell/MainFrame.h"
#include "tests/shell/AppTestSupport.h"

#include <memory>

namespace {
class AppSettingsTest : public ShellAppFixture {};

TEST_F(AppSettingsTest, TheAddressAndPostalCodeFontsAreKeptBetweenRuns) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(app->m_fontAddress.GetFaceName().IsEmpty());
    EXPECT_FALSE(app->m_fontZip.GetFaceName().IsEmpty());
    // The font settings of a book change them where the address books read them.
    AddressAppServices& services = GetAddressAppServices();
    EXPECT_EQ(CString(services.zipFont.lfFaceName), app->m_fontZip.GetFaceName());
    CAtnFont zip = app->m_fontZip;
    ASSERT_TRUE(zip.SetFaceName("ＭＳ ゴシック", nullptr));
    zip.SetSize(0, -40);
    services.zipFont = zip.m_lf;
    services.addressFontSizeMode = CAtnFont::sizeLarger;
    Close();
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->m_fontZip.GetFaceName(), zip.GetFaceName());
    EXPECT_EQ(app->m_fontZip.GetSize().cy, -40);
    EXPECT_EQ(app->m_fontAddress.GetSizeMode(), int(CAtnFont::sizeLarger));
    EXPECT_EQ(GetAddressAppServices().addressFontSizeMode, int(CAtnFont::sizeLarger));
}

TEST_F(AppSettingsTest, ThePrinterInformationContextIsOfTheDefaultPrinterFetchedOnce) {
    ASSERT_TRUE(Start());
    PrintDevice::OverridePrinters({"Home", "Office"}, "Home");
    std::unique_ptr<CDC> ic(app->CreatePrinterIC(0));
    ASSERT_NE(ic, nullptr);
    EXPECT_GT(ic->GetDeviceCaps(LOGPIXELSX), 0);
    EXPECT_EQ(app->m_printer.GetName(), CString("Home"));
    // Another key keeps the printer fetched before; key 0 fetches it anew.
    PrintDevice::OverridePrinters({"Home", "Office"}, "Office");
    std::unique_ptr<CDC> kept(app->CreatePrinterIC(778));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(app->m_printer.GetName(), CString("Home"));
    std::unique_ptr<CDC> fresh(app->CreatePrinterIC(0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(app->m_printer.GetName(), CString("Office"));
    PrintDevice::OverridePrinters({}, {});
}

TEST_F(AppSettingsTest, TheBitmapEditorSettingIsReadAtTheStartAndChangedByItsDialog) {
    {
        CKsclProfile p;
        p["文面"]["Use TPAINT"].Write(0);
    }
    ASSERT_TRUE(Start());
    EXPECT_FALSE(app->m_bUseBitmapEditor);
    ClickInNextDialog(IDOK, QString(), [](CDialog* dlg) { dlg->CheckDlgButton(4072, 1); });
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_OLE_EDIT_SETTINGS);
    EXPECT_TRUE(app->m_bUseBitmapEditor);
    EXPECT_EQ(ProfileInt("文面", "Use TPAINT"), 1);
}
TEST_F(AppSettingsTest, TheListSpacingStartsFromTheStoredLevelAndIsNotWrittenBack) {
    {
        CKsclProfile p;
        p["Vavez Values"]["Sel Mgn"].Write(6);
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(CVavezDoc::GetSpacingLevel(), 6);
    // The display settings change it for this run only.
    CVavezDoc::SetSpacingLevel(2);
    Close();
    EXPECT_EQ(ProfileInt("Vavez Values", "Sel Mgn"), 6);
    ASSERT_TRUE(Start());
    EXPECT_EQ(CVavezDoc::GetSpacingLevel(), 6);
    CVavezDoc::SetSpacingLevel(1);
}
} // namespace
