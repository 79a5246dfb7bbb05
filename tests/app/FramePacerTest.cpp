// The windowed loop's pacing on a clock the test runs: frames paced by vsync, a display whose
// swaps come back at once, a driver without vsync, and frames that run long.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/FramePacer.h"

namespace {

using app::FramePacer;

// One frame of the loop: it starts, the game works for `work` seconds, the swap returns at
// `swapReturns(end of work)`, and the loop sleeps as told. The frame time fed to the game.
struct Loop {
    FramePacer pacer;
    double clock = 1.0;
    double started = 0;  // the last frame's start
    double slept = 0;
    template <class Swap>
    double frame(double work, Swap swapReturns) {
        started = clock;
        const double fed = pacer.frameStarts(clock);
        clock = swapReturns(clock + work);
        const double wait = pacer.afterSwap(clock);
        slept += wait;
        clock += wait;
        return fed;
    }
};

// A display refreshing `rate` times a second from time 0: a swap returns at the next refresh,
// `late` seconds after it (the wake-up jitter of the swap).
auto vsyncAt(double rate, double late = 0) {
    return [=](double t) { return (std::floor(t * rate) + 1) / rate + late; };
}
double atOnce(double t) { return t; }

TEST(FramePacer, VsyncPacesTheFramesAndJitterAroundWholeRefreshesIsFedAsThem) {
    Loop loop{FramePacer(60)};
    double fedTotal = 0;
    double firstStart = 0;
    const int hiccup = 300;  // a few swaps come back at once (a window being moved): no cap for that
    for (int i = 0; i < 600; ++i) {
        // Swaps wake 0 to 0.4 ms after the refresh; every 50th frame works through one refresh.
        const double late = 0.0001 * (i % 5);
        const bool fast = i >= hiccup && i < hiccup + FramePacer::kFastSwapsToCap - 1;
        const double work = i % 50 == 49 ? 0.02 : 0.004;
        const double fed = fast ? loop.frame(work, atOnce) : loop.frame(work, vsyncAt(60, late));
        if (i == 0) {
            firstStart = loop.started;
            continue;
        }
        fedTotal += fed;
        if (i < hiccup || i > hiccup + FramePacer::kFastSwapsToCap) {
            EXPECT_NEAR(fed, std::round(fed * 60) / 60, 0.00005) << "frame " << i;
        }
    }
    EXPECT_FALSE(loop.pacer.capped());
    EXPECT_EQ(loop.slept, 0);
    EXPECT_NEAR(fedTotal, loop.started - firstStart, 0.001) << "the game's time keeps up with the clock";
}

TEST(FramePacer, SwapsThatDoNotWaitAreCappedAtTheDisplaysRateWithoutSpinning) {
    struct Case { double rate; bool vsync; int fastFramesBeforeCap; };
    for (Case c : {Case{60, true, FramePacer::kFastSwapsToCap + 1}, Case{144, true, FramePacer::kFastSwapsToCap + 1},
                   Case{75, false, 0}, Case{0, false, 0}}) {
        Loop loop{FramePacer(c.rate, c.vsync)};
        const double period = c.rate > 0 ? 1 / c.rate : 1 / FramePacer::kAssumedRate;
        EXPECT_EQ(loop.pacer.refreshPeriod(), period);
        for (int i = 0; i < c.fastFramesBeforeCap; ++i) loop.frame(0.001, atOnce);
        ASSERT_TRUE(loop.pacer.capped()) << c.rate;
        loop.frame(0.001, atOnce);
        const double from = loop.clock;
        for (int i = 0; i < 100; ++i) EXPECT_NEAR(loop.frame(0.001, atOnce), period, 1e-9) << c.rate;
        EXPECT_NEAR(loop.clock - from, 100 * period, 1e-9) << "one frame a refresh, slept through";
    }
}

TEST(FramePacer, ALongFrameIsFedAsItWasAndNotCaughtUpOn) {
    Loop loop{FramePacer(60, false)};
    for (int i = 0; i < 5; ++i) loop.frame(0.002, atOnce);
    const double before = loop.slept;
    loop.frame(0.05, atOnce);  // runs three refreshes long: no sleep after it
    EXPECT_EQ(loop.slept, before);
    EXPECT_NEAR(loop.frame(0.002, atOnce), 0.05, 1e-9) << "the long frame's real length";
    EXPECT_NEAR(loop.frame(0.002, atOnce), 1.0 / 60, 1e-9) << "then a whole refresh again, not a short one";
}

TEST(FramePacer, AVsyncedWindowMovedToAFasterDisplayIsPacedByItsRate) {
    Loop loop{FramePacer(60)};
    for (int i = 0; i < 10; ++i) loop.frame(0.002, vsyncAt(60));
    loop.pacer.setRefreshRate(144);
    loop.frame(0.002, vsyncAt(144));
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(loop.frame(0.002, vsyncAt(144)), 1.0 / 144, 1e-6);
    EXPECT_FALSE(loop.pacer.capped());
}

}  // namespace
