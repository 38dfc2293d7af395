#include "platform/kst/FlexUndo.h"

#include <gtest/gtest.h>

namespace {

void Record(CFlexUndo& log, int kind, int value) {
    ASSERT_EQ(log.OpenSet(kind), 1);
    log.AddData(value);
    log.CloseSet();
}

// Replays one set and answers its values, newest step first; every replayed
// step records its inverse as the real document does.
std::vector<int> Replay(CFlexUndo& log, int direction) {
    std::vector<int> seen;
    int more = 0;
    bool first = true;
    do {
        if (log.OpenGet(direction) != 1) break;
        int v = 0;
        EXPECT_TRUE(log.GetData(v));
        seen.push_back(v);
        Record(log, first ? CFlexUndo::setNew : CFlexUndo::setJoin, -v);
        first = false;
        more = log.CloseGet();
    } while (more == 2);
    return seen;
}

TEST(FlexUndo, JoinedStepsUndoTogetherNewestFirst) {
    CFlexUndo log(1024);
    Record(log, CFlexUndo::setNew, 1);
    Record(log, CFlexUndo::setNew, 2);
    Record(log, CFlexUndo::setJoin, 3);
    EXPECT_EQ(Replay(log, CFlexUndo::getUndo), (std::vector<int>{3, 2}));
    EXPECT_TRUE(log.CanRedo());
    // The redo set holds the inverses recorded during the undo, newest first.
    EXPECT_EQ(Replay(log, CFlexUndo::getRedo), (std::vector<int>{-2, -3}));
    EXPECT_EQ(Replay(log, CFlexUndo::getUndo), (std::vector<int>{3, 2}));
    EXPECT_EQ(Replay(log, CFlexUndo::getUndo), (std::vector<int>{1}));
    EXPECT_FALSE(log.CanUndo());
    EXPECT_EQ(log.OpenGet(CFlexUndo::getUndo), 0);
}

TEST(FlexUndo, NewRecordingEndsRedo) {
    CFlexUndo log(1024);
    Record(log, CFlexUndo::setNew, 1);
    Replay(log, CFlexUndo::getUndo);
    ASSERT_TRUE(log.CanRedo());
    Record(log, CFlexUndo::setNew, 5);
    EXPECT_FALSE(log.CanRedo());
}

TEST(FlexUndo, TextsAndCapacity) {
    CFlexUndo log(64);
    ASSERT_EQ(log.OpenSet(CFlexUndo::setNew), 1);
    log.AddData(CString(u"山田 ﾀﾛｳ"));
    log.CloseSet();
    ASSERT_EQ(log.OpenGet(CFlexUndo::getUndo), 1);
    CString text;
    EXPECT_TRUE(log.GetData(text));
    EXPECT_EQ(text, CString(u"山田 ﾀﾛｳ"));
    int extra;
    EXPECT_FALSE(log.GetData(extra)); // reading past the step fails
    log.CloseGet();
    for (int i = 0; i < 40; ++i)
        Record(log, CFlexUndo::setNew, i);
    EXPECT_LE(log.GetUsedBytes(), 64u);
    int n = 0;
    while (log.OpenGet(CFlexUndo::getUndo) == 1) {
        int v;
        log.GetData(v);
        EXPECT_EQ(v, 39 - n);
        ++n;
        log.CloseGet();
    }
    EXPECT_EQ(n, 16); // the oldest gave way
}

TEST(FlexUndo, ChangedMarkerFollowsTheSavePoint) {
    CFlexUndo log(1024, 1);
    EXPECT_FALSE(log.IsChanged());
    Record(log, CFlexUndo::setNew, 1);
    EXPECT_TRUE(log.IsChanged());
    log.ClearChanged(); // saved
    Record(log, CFlexUndo::setNew, 2);
    EXPECT_TRUE(log.IsChanged());
    Replay(log, CFlexUndo::getUndo);
    EXPECT_FALSE(log.IsChanged()); // back at the saved state
    log.SetUndoLevel(1);           // the book differed from its file when read
    EXPECT_TRUE(log.IsChanged());
}

} // namespace
