/*
 * Uses the shared viewer link while no browser is installed: it stays unavailable and invisible,
 * yet keeps the file types, categories and owner it is given, joining lists with newlines.
 */
#include "support/ViewerLink.h"

#include <gtest/gtest.h>

TEST(ViewerLink, TheBrowserIsNotInstalledAndTheStateWaitsForIt) {
    CViewerLink& link = CViewerLink::Instance();
    EXPECT_FALSE(link.IsAvailable(TRUE));
    EXPECT_FALSE(link.IsAvailable(FALSE)); // probed: not installed
    link.Show(TRUE);
    EXPECT_FALSE(link.IsVisible());
    EXPECT_EQ(link.GetSelectedPath(), CString());

    CStringArray types;
    types.Add("bmp");
    types.Add("jpg");
    link.SetFileTypes(types);
    EXPECT_EQ(link.GetFileTypes(), CString("bmp\njpg"));
    link.ClearCategories();
    CStringArray words;
    words.Add("年賀");
    words.Add("干支");
    link.AddCategory(words);
    ASSERT_EQ(link.GetCategories().GetSize(), 1);
    EXPECT_EQ(link.GetCategories()[0], CString("年賀\n干支"));
    // An arbitrary value to compare; it is reset below because the instance is shared.
    auto* owner = reinterpret_cast<HWND>(quintptr(42));
    link.SetOwner(owner);
    EXPECT_EQ(link.GetOwner(), owner);
    link.SetOwner(nullptr);
    link.ClearCategories();
}
