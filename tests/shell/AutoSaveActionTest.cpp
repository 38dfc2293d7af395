#include "shell/AutoSaveAction.h"

#include <gtest/gtest.h>

namespace {

struct Harness {
    DWORD now = 1000;
    BOOL captured = FALSE;
    int saves = 0;
    CAutoSaveAction* Make() {
        CAutoSaveAction::Hooks hooks;
        hooks.isBusy = [this] { return captured; };
        hooks.tickCount = [this] { return now; };
        hooks.save = [this] { ++saves; };
        return new CAutoSaveAction(hooks);
    }
};

TEST(AutoSaveAction, WaitsForQuietTimeThenSavesOnce) {
    Harness h;
    std::unique_ptr<CAutoSaveAction> a(h.Make());
    EXPECT_EQ(a->OnIdleStep(1), 1); // the quiet time starts
    EXPECT_EQ(a->OnIdleStep(2), 1);
    h.now += 499;
    EXPECT_EQ(a->OnIdleStep(3), 1);
    h.now += 1;
    // Past the pass number the action still saves: it stays until it has.
    EXPECT_EQ(a->OnIdleStep(4), 0);
    EXPECT_EQ(h.saves, 1);
}

TEST(AutoSaveAction, NeverSavesWhileTheMouseIsCaptured) {
    Harness h;
    std::unique_ptr<CAutoSaveAction> a(h.Make());
    h.captured = TRUE;
    for (int i = 1; i < 10; ++i, h.now += 1000)
        EXPECT_EQ(a->OnIdleStep(i), 1);
    EXPECT_EQ(h.saves, 0);
    h.captured = FALSE;
    EXPECT_EQ(a->OnIdleStep(1), 1); // quiet time from the release on
    h.now += 600;
    EXPECT_EQ(a->OnIdleStep(2), 0);
    EXPECT_EQ(h.saves, 1);
}

TEST(AutoSaveAction, InputStartsTheQuietTimeAgain) {
    Harness h;
    std::unique_ptr<CAutoSaveAction> a(h.Make());
    EXPECT_EQ(a->OnIdleStep(1), 1);
    h.now += 400;
    EXPECT_EQ(a->OnIdleStep(2), 1);
    EXPECT_EQ(a->OnIdleStep(1), 1); // the count fell: there was input
    h.now += 400;
    EXPECT_EQ(a->OnIdleStep(2), 1);
    h.now += 100;
    EXPECT_EQ(a->OnIdleStep(3), 0);
    // A step at the first pass after input waits for the pass number.
    Harness late;
    std::unique_ptr<CAutoSaveAction> b(late.Make());
    EXPECT_EQ(b->OnIdleStep(0), 1);
    late.now += 1000;
    EXPECT_EQ(b->OnIdleStep(1), 1);
    EXPECT_EQ(b->OnIdleStep(2), 0);
}

} // namespace
