#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Pages kept as members of a derived sheet are destroyed before the sheet's base.
struct MemberSheet : CPropertySheet {
    CPropertyPage first{0};
    CPropertyPage second{0};
    MemberSheet() : CPropertySheet("頁") {
        AddPage(&first);
        AddPage(&second);
    }
};
} // namespace

TEST(PropertySheetLifetime, PagesMayGoBeforeTheirSheet)
{
    { MemberSheet sheet; }  // under the sanitizers a stale page pointer would be reported

    CPropertySheet sheet("頁");
    auto early = std::make_unique<CPropertyPage>(0);
    CPropertyPage kept(0);
    sheet.AddPage(early.get());
    sheet.AddPage(&kept);
    EXPECT_EQ(early->GetSheet(), &sheet);
    early.reset();
    ASSERT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), &kept);
    sheet.RemovePage(&kept);
    EXPECT_EQ(kept.GetSheet(), nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 0);
}
