// The run's clock and the level's record: the clock counts the fixed steps from the bike's first
// move to the wheel at the finish, less those of a pause; the best time is written only when a run
// beats it, the medal only when better; the complete panel says what the run won. On the fixture
// track "finish" (the line 12 units from the start), whose medal times are 1.5, 3 and 6 s.
#include <cmath>

#include "game/level/MedalTimes.h"
#include "game/level/RunTimer.h"
#include "tests/level/Riding.h"

namespace leveltest {
namespace {

using game::RunTimer;

// Fixed steps simulated since launch.
long long stepsSoFar(LevelWorld& w) { return std::llround(w.engine.time.fixedTime / w.engine.time.fixedDeltaTime); }

std::string text(LevelWorld& w, const std::string& path) { return w.object(path).getComponent<ui::Text>()->text; }

TEST(RunTimer, CountsTheFixedStepsFromTheFirstMoveToTheFinishLessAPause) {
    LevelWorld w;
    w.store.setInt("levelNumber", 1);
    w.load("finish");
    w.run(1);
    RunTimer& clock = *RunTimer::instance;
    EXPECT_EQ(clock.elapsedSteps(), 0) << "the bike settling on the ground is no start";
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(text(w, "HUD/Timer/Time"), "0:00.00");

    // The first step counted is the one after the bike is first seen moving along the track.
    w.hold("throttle", true);
    ASSERT_TRUE(w.runUntil(2, [&] { return std::abs(w.body().velocity().x) > RunTimer::kStartSpeed; }));
    const long long moved = stepsSoFar(w);
    ride(w, 2, [&] { return frontX(w) > 5; }, "half way to the line");
    ASSERT_TRUE(w.ui.click("OnPauseClick"));
    const long long paused = stepsSoFar(w);
    w.run(1);
    EXPECT_EQ(clock.elapsedSteps(), paused - moved) << "the clock stands while the pause menu shows";
    ASSERT_TRUE(w.ui.click("OnResumeClick"));
    const long long resumed = stepsSoFar(w);
    ride(w, 4, [&] { return Triggers::finish; }, "the finish line");
    // The step in which the wheel crossed is the last one counted.
    const long long crossed = stepsSoFar(w);
    w.run(0.5);
    const int steps = static_cast<int>(crossed - moved - (resumed - paused));
    EXPECT_TRUE(clock.finished());
    ASSERT_EQ(clock.finishSteps(), steps);
    const int ms = steps * 20;
    EXPECT_EQ(clock.finishMilliseconds(), ms);
    EXPECT_EQ(text(w, "HUD/Timer/Time"), RunTimer::format(ms));
    EXPECT_EQ(w.store.getInt("BestTime1"), ms);
}

TEST(RunTimer, TimesAreShownAsMinutesSecondsAndHundredths) {
    struct Case { int ms; const char* shown; };
    for (const Case c : {Case{0, "0:00.00"}, Case{20, "0:00.02"}, Case{9999, "0:09.99"}, Case{83460, "1:23.46"},
                         Case{600000, "10:00.00"}, Case{-40, "0:00.00"}})
        EXPECT_EQ(RunTimer::format(c.ms), c.shown) << c.ms;
}

// A ride of the fixture with the throttle held from the start, over the store as `before` left it.
struct Record {
    int time;         // the run's, ms
    int best, medal;  // stored after it
    bool newBestShown, bestShown;
    std::string bestText, medalShown, next;
};

Record rideOver(int storedBest, int storedMedal) {
    LevelWorld w;
    w.store.setInt("levelNumber", 1);
    if (storedBest >= 0) w.store.setInt("BestTime1", storedBest);
    if (storedMedal >= 0) w.store.setInt("Medal1", storedMedal);
    w.load("finish");
    Record r{};
    ride(w, 6, [&] { return w.shown("HUD/LevelCompletePanel"); }, "the complete panel");
    r.time = RunTimer::instance->finishMilliseconds().value_or(-1);
    r.best = w.store.getInt("BestTime1");
    r.medal = w.store.getInt("Medal1");
    r.newBestShown = w.shown("HUD/LevelCompletePanel/Times/NewBest");
    r.bestShown = w.shown("HUD/LevelCompletePanel/Times/Best");
    r.bestText = text(w, "HUD/LevelCompletePanel/Times/Best");
    for (const char* medal : {"NoMedal", "Bronze", "Silver", "Gold"})
        if (w.shown(std::string("HUD/LevelCompletePanel/Times/") + medal)) r.medalShown += medal;
    r.next = text(w, "HUD/LevelCompletePanel/Times/Next");
    return r;
}

TEST(RunTimer, TheBestTimeIsWrittenOnlyWhenBeatenAndAMedalOnlyWhenBetter) {
    const Record first = rideOver(-1, -1);
    ASSERT_GT(first.time, 1500) << "the fixture's run is slower than its gold time";
    ASSERT_LE(first.time, 3000) << "and wins silver";
    const int t = first.time;
    EXPECT_EQ(first.best, t) << "the first finish writes its time";
    EXPECT_EQ(first.medal, 2);
    EXPECT_TRUE(first.newBestShown);
    EXPECT_FALSE(first.bestShown);
    EXPECT_EQ(first.medalShown, "Silver");
    EXPECT_EQ(first.next, "Beat 0:01.50 for gold");

    struct Case {
        const char* what;
        int storedBest, storedMedal;
        int best, medal;
        bool newBest;
    };
    for (const Case c : {Case{"a slower best is beaten", t + 20, 1, t, 2, true},
                         Case{"a quicker best stays", t - 20, 1, t - 20, 2, false},
                         Case{"an equal time beats nothing", t, 2, t, 2, false},
                         Case{"a medal once won stays", t + 1000, 3, t, 3, true},
                         Case{"a stored time of 0 is none anyone rode", 0, 0, t, 2, true}}) {
        SCOPED_TRACE(c.what);
        const Record r = rideOver(c.storedBest, c.storedMedal);
        EXPECT_EQ(r.time, t) << "the same ride takes the same time";
        EXPECT_EQ(r.best, c.best);
        EXPECT_EQ(r.medal, c.medal);
        EXPECT_EQ(r.newBestShown, c.newBest);
        EXPECT_EQ(r.bestShown, !c.newBest);
        if (!c.newBest) {
            EXPECT_EQ(r.bestText, "BEST " + RunTimer::format(c.storedBest));
        }
        EXPECT_EQ(r.medalShown, "Silver") << "the panel shows what this run won";
    }
}

}  // namespace
}  // namespace leveltest
