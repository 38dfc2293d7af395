/*
 * Checks the one-line text that keeps a window's view class, active flag, show state and normal
 * rectangle, separated by semicolons, with optional extra text at the end. Format writes the line
 * and Parse reads it into a fresh object, so both directions are compared with the same data. A
 * damaged line still yields its class name, with the normal state and no placement for the rest.
 */
#include "shell/ViewData.h"

#include <gtest/gtest.h>

namespace {

CViewData Make(const char* cls, BOOL active, int show, RECT rc, const char* extra) {
    CViewData v;
    v.m_strViewClass = cls;
    v.m_bActive = active;
    v.m_nShow = show;
    v.m_rcNormal = rc;
    v.m_strExtra = extra;
    return v;
}

TEST(ViewData, FormatsAndParsesBack) {
    struct Case {
        CViewData data;
        const char* text;
    } cases[] = {
        {Make("CVavezView", FALSE, CViewData::showMinimized, {10, 20, 300, 400}, ""),
         "CVavezView;0;I;10,20,300,400"},
        {Make("CVavezView", TRUE, CViewData::showMaximized, {0, 0, 640, 480}, ""),
         "CVavezView;1;Z;0,0,640,480"},
        {Make("CTwSheetView", FALSE, CViewData::showNormal, {-5, 7, 100, 90}, "列;3;幅"),
         "CTwSheetView;0;N;-5,7,100,90;列;3;幅"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.data.Format(), c.text);
        CViewData back;
        back.Parse(c.text);
        EXPECT_EQ(back.m_strViewClass, c.data.m_strViewClass);
        EXPECT_EQ(back.m_bActive, c.data.m_bActive);
        EXPECT_EQ(back.m_nShow, c.data.m_nShow);
        EXPECT_EQ(back.m_rcNormal.left, c.data.m_rcNormal.left);
        EXPECT_EQ(back.m_rcNormal.top, c.data.m_rcNormal.top);
        EXPECT_EQ(back.m_rcNormal.right, c.data.m_rcNormal.right);
        EXPECT_EQ(back.m_rcNormal.bottom, c.data.m_rcNormal.bottom);
        EXPECT_EQ(back.m_strExtra, c.data.m_strExtra);
    }
}

TEST(ViewData, DamagedTextsKeepWhatCouldBeRead) {
    // The texts break off at different fields, or hold an unknown letter, too few numbers or no
    // numbers at all.
    for (const char* text : {"", "CVavezView", "CVavezView;", "CVavezView;1", "CVavezView;1;Q;",
                             "CVavezView;1;N;1,2", "CVavezView;1;N;a,b,c,d,e,f"}) {
        CViewData v;
        v.Parse(text);
        // The class is what stands before the first semicolon, or the whole text if there is none.
        EXPECT_EQ(v.m_strViewClass.q(), QString::fromUtf8(text).section(u';', 0, 0)) << text;
        EXPECT_EQ(v.m_nShow, CViewData::showNormal) << text;
        EXPECT_FALSE(v.HasPlacement()) << text;
    }
}

TEST(ViewData, UnreadablePlacementsTakeTheDefaultPlacement) {
    CViewData unread = Make("CVavezView", FALSE, 0,
                            {CViewData::kDefaultCoord, CViewData::kDefaultCoord,
                             CViewData::kDefaultCoord, CViewData::kDefaultCoord},
                            "");
    // An unset coordinate is written out as the smallest int and survives the round trip as no
    // placement.
    EXPECT_EQ(unread.Format(), "CVavezView;0;N;-2147483648,-2147483648,-2147483648,-2147483648");
    CViewData back;
    back.Parse(unread.Format());
    EXPECT_FALSE(back.HasPlacement());
    // The width decides here: 10 to 10 is empty and gives no placement, 10 to 20 does.
    EXPECT_FALSE(Make("CVavezView", FALSE, 0, {10, 10, 10, 200}, "").HasPlacement());
    EXPECT_TRUE(Make("CVavezView", FALSE, 0, {10, 10, 20, 200}, "").HasPlacement());
}

} // namespace
