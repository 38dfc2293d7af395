/*
 * Exercises a string list bound to a section and entry of a profile: loading, replacing, removing,
 * changing the key and saving. The fixture rewrites two strings in PslTestA and three in PslTestB
 * before each test, so a count of 2 or 3 tells which section a list was read from. Where saving
 * matters, a second list reads the entry back, since the first list's own strings would prove
 * nothing about the profile.
 */
#include "support/ProfileStringList.h"

#include "platform/profile/KsclProfile.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kSectionA = 64901, kSectionB = 64902, kEntry = 64903;

CStringArray& Fill(CStringArray& a, std::initializer_list<const char*> items) {
    a.RemoveAll();
    for (const char* s : items)
        a.Add(CString(s));
    return a;
}

class ProfileStringListTest : public ::testing::Test {
protected:
    void SetUp() override {
        StringTable::Add(kSectionA, "PslTestA");
        StringTable::Add(kSectionB, "PslTestB");
        StringTable::Add(kEntry, "History");
        CStringArray a;
        profile.WriteProfileStrings("PslTestA", "History", Fill(a, {"一", "二"}));
        profile.WriteProfileStrings("PslTestB", "History", Fill(a, {"x", "y", "z"}));
    }
    CKsclProfile profile;
};

TEST_F(ProfileStringListTest, LoadsSavesAndRoundTrips) {
    CProfileStringList list(kSectionA, kEntry, &profile, TRUE);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1), CString("二"));
    // Without an index the string is appended, and the result is the new count: 2 + 1 = 3.
    EXPECT_EQ(list.SetAt("三"), 3);
    EXPECT_TRUE(list.Save());

    CProfileStringList own("PslTestA", "History", nullptr, TRUE); // its own profile
    CStringArray out;
    // The leftover element proves that GetStrings replaces the contents; appending would give a
    // size of 4.
    Fill(out, {"stale"});
    EXPECT_EQ(own.GetStrings(out), 3);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[2], CString("三"));
}

TEST_F(ProfileStringListTest, MissingEntryLoadsEmpty) {
    CProfileStringList list("PslTestA", "NoSuchEntry", &profile, TRUE);
    EXPECT_EQ(list.GetCount(), 0);
    // The unsaved string gives Load something to discard.
    list.SetAt("a");
    list.Load();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ProfileStringListTest, SetKeyByIdKeepsOrReplacesSection) {
    CProfileStringList list(kSectionA, kEntry, &profile, TRUE);
    // 0xFFFF keeps the current section. The key is then unchanged, so the loaded strings stay
    // although no reload is asked for.
    list.SetKeyById(kEntry, 0xFFFF, FALSE);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetSection(), CString("PslTestA"));

    // A new section drops the old strings at once; with FALSE the new ones arrive only at Load.
    list.SetKeyById(kEntry, kSectionB, FALSE);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSection(), CString("PslTestB"));
    list.Load();
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ProfileStringListTest, SetKeyEmptySectionEmptiesButKeepsSection) {
    CProfileStringList list("PslTestA", "History", &profile, TRUE);
    list.SetKey("History", "", FALSE);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSection(), CString("PslTestA"));
    // Null also keeps the section, and TRUE reloads its two strings.
    list.SetKey("History", nullptr, TRUE);
    EXPECT_EQ(list.GetCount(), 2);
    list.SetKey("History", "PslTestB", TRUE);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ProfileStringListTest, SetAtReplacesOrAppends) {
    struct Case {
        int index;
        int count;
        const char* at0;
        const char* last;
    } cases[] = {
        {0, 2, "new", "二"}, {1, 2, "一", "new"},  {2, 3, "一", "new"},
        {5, 3, "一", "new"}, {-1, 3, "一", "new"},
    };
    // Indexes 2, 5 and -1 all append, and no gap is filled: index 5 gives 3 strings, not 6.
    for (const Case& c : cases) {
        CProfileStringList list("PslTestA", "History", &profile, TRUE);
        EXPECT_EQ(list.SetAt("new", c.index), c.count) << c.index;
        EXPECT_EQ(list.GetAt(0), CString(c.at0)) << c.index;
        EXPECT_EQ(list.GetAt(list.GetCount() - 1), CString(c.last)) << c.index;
    }
}

TEST_F(ProfileStringListTest, RemoveAtInsideAllOrNothing) {
    struct Case {
        int index;
        int count;
    } cases[] = {{0, 1}, {1, 1}, {-1, 0}, {2, 2}, {7, 2}, {-2, 2}};
    // -1 empties the list; other indexes outside 0 to 1 change nothing.
    for (const Case& c : cases) {
        CProfileStringList list("PslTestA", "History", &profile, TRUE);
        list.RemoveAt(c.index);
        EXPECT_EQ(list.GetCount(), c.count) << c.index;
    }
}

TEST_F(ProfileStringListTest, SetStringsReplacesAndSavesOnRequest) {
    CStringArray a;
    CProfileStringList list("PslTestB", "History", &profile, TRUE);
    list.SetStrings(Fill(a, {"p"}), FALSE);
    EXPECT_EQ(list.GetCount(), 1);
    CProfileStringList check("PslTestB", "History", &profile, TRUE);
    EXPECT_EQ(check.GetCount(), 3);
    list.SetStrings(Fill(a, {"p", "q"}), TRUE);
    // check still holds the three strings it read earlier, so it must load again to see the save.
    check.Load();
    EXPECT_EQ(check.GetCount(), 2);
    EXPECT_EQ(check.GetAt(1), CString("q"));
}

} // namespace
