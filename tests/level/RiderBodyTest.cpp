// What the rider's body does: the zones that act on the rider (low gravity, the boost's drive, the
// assisted control), the crash on anything else it touches and the removal of the crashed bike.
#include "tests/level/Riding.h"

namespace leveltest {
namespace {

// Position of the main body along the track, read afresh on each call so the ride conditions can
// poll it every frame.
float bodyX(LevelWorld& w) { return w.body().position().x; }

TEST(RiderBody, ZonesActWhileTheRiderIsInsideAndSetBackWhenItLeavesAndOnlyUnknownOnesCrash) {
    struct State { glm::vec3 gravity; float drive; bool assisted; };
    const State normal{{0, -9.8f, 0}, 3, true};
    struct Case { const char* tag; State inside; bool crash; };
    // Each row changes at most one of the three values against normal: gravity to -5, the drive
    // from 3 to 1, or the assisted control to off. The last row changes none of them but crashes.
    for (const Case c : {Case{"Gravity", {{0, -5, 0}, 3, true}, false}, Case{"Boost", {{0, -9.8f, 0}, 1, true}, false},
                         Case{"DefaultControl", {{0, -9.8f, 0}, 3, false}, false},
                         Case{"Checkpoint", normal, false}, Case{"Untagged", normal, true}}) {
        // A new world for each case, because the crash flag is static and the constructor resets
        // it.
        LevelWorld w;
        w.load("raised");
        // The same zone object serves every case; only its tag, set before the bike reaches it,
        // decides what it does.
        w.object("Track/Zone").setTag(c.tag);
        const auto state = [&] {
            return State{w.gravity(), w.controller().speedMultiplier, w.hud().setControls};
        };
        ride(w, 4, [&] { return bodyX(w) > 6; }, c.tag);
        const State in = state();
        EXPECT_EQ(in.gravity, c.inside.gravity) << c.tag;
        EXPECT_EQ(in.drive, c.inside.drive) << c.tag;
        EXPECT_EQ(in.assisted, c.inside.assisted) << c.tag;
        EXPECT_EQ(Motorcycle_Controller::crash, c.crash) << c.tag;
        // A crashed ride is not taken on out of the zone, so the set-back checks are for the other
        // tags only.
        if (c.crash) continue;
        ride(w, 3, [&] { return bodyX(w) > 9; }, "out of the zone");
        const State out = state();
        EXPECT_EQ(out.gravity, normal.gravity) << c.tag << ": 9.8, not 9.81";
        EXPECT_EQ(out.drive, normal.drive) << c.tag;
        EXPECT_EQ(out.assisted, normal.assisted) << c.tag;
    }
}

TEST(RiderBody, TouchingAnUntaggedSurfaceCrashesAndTheCrashedBikeIsGoneTwoSecondsLater) {
    struct Case { bool sfx, finished; };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        LevelWorld w;
        w.load("bar");
        w.frame();
        w.hud().isSfxSound = c.sfx;
        BodyTrigger::finish = c.finished;
        // The reference turns false once the bike is destroyed, which is how the removal is
        // noticed below.
        Ref<GameObject> bike = w.bike().ref();
        ride(w, 4, [&] { return Motorcycle_Controller::crash; }, "the bar");
        const double crashed = w.engine.time.time;
        EXPECT_LT(bodyX(w), 8.5f) << "the rider's body, not the bike, met the bar";
        EXPECT_EQ(crashSounds(w, *BodyTrigger::instance), c.sfx);
        EXPECT_EQ(failCheckPending(), !c.finished) << "past the finish a crash costs nothing";
        // Three seconds outlast the removal delay, so for a finished run the whole wait passes and
        // the bike must still be there.
        w.runUntil(3, [&] { return !bike; });
        if (c.finished) {
            EXPECT_TRUE(bike) << "the finished bike stays";
            continue;
        }
        // Both moments are seen only at frame ends, 1/60 s apart, so the measured delay can be off
        // by about 0.017 s.
        EXPECT_NEAR(w.engine.time.time - crashed, BodyTrigger::kRemovalDelay, 0.02);
        EXPECT_FALSE(w.hud().Bike1) << "the HUD's bike is gone";
    }
}

TEST(RiderBody, TheFinishStepsChangeTheHudOnce) {
    LevelWorld w;
    w.load("flat");
    BodyTrigger& rider = *BodyTrigger::instance;
    GUIController& hud = w.hud();
    hud.isleftside = hud.isRightside = hud.isThrottleforward = true;
    rider.LateShow();
    EXPECT_FALSE(hud.isleftside);
    EXPECT_FALSE(hud.isRightside);
    EXPECT_FALSE(hud.isThrottleforward);
    EXPECT_TRUE(hud.isBrakebackward);
    EXPECT_FALSE(w.shown("HUD/Controls/dashBoard_Panel"));
    // Both flags are set opposite to what the first call left, so a second call that acted again
    // would show.
    hud.isThrottleforward = true;
    hud.isBrakebackward = false;
    rider.LateShow();
    EXPECT_TRUE(hud.isThrottleforward) << "the second time changes nothing";
    EXPECT_FALSE(hud.isBrakebackward);
}

}  // namespace
}  // namespace leveltest
