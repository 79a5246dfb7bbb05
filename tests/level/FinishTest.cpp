// The finish: the first wheel across takes the controls away and fades the screen, the rider's body
// brakes the bike and pays the money total, and 4 s later the complete panel pays the coins and the
// event log records the completion. The same for a bike rebuilt after a fall-out or a crash, which
// must ride, jump, lean in the air and pause like the first.
#include <glm/gtc/quaternion.hpp>

#include "tests/level/Riding.h"

namespace leveltest {
namespace {

// The respawned bike plays as the first one did: it jumps off the ground, knows it is in the air,
// pauses and resumes.
void playsLikeTheFirst(LevelWorld& w) {
    GameObject& bike = w.bike();
    ASSERT_EQ(w.hud().Bike1.get(), &bike);
    w.run(0.5);
    // A bike standing still hops a little: jump on a frame its wheels touch.
    ASSERT_TRUE(w.runUntil(3, [&] { return w.controller().onGround; })) << "the new bike stands on the ground";
    ASSERT_TRUE(w.ui.click("jump"));
    w.frame();
    w.frame();
    EXPECT_GT(w.body().velocity().y, 5) << "it jumps";
    EXPECT_TRUE(w.runUntil(0.5, [&] { return w.controller().inAir && !w.controller().onGround; }))
        << "and knows it is in the air, where leaning turns it at the air's strength";
    w.runUntil(5, [&] { return w.controller().onGround; });
    ASSERT_TRUE(w.ui.click("OnPauseClick"));
    w.frame();
    EXPECT_FALSE(bike.activeSelf()) << "pause takes the bike being ridden away";
    EXPECT_TRUE(w.shown("HUD/pauseMenu"));
    ASSERT_TRUE(w.ui.click("OnResumeClick"));
    w.frame();
    EXPECT_TRUE(bike.activeSelf());
    EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(Finish, TheFinishEndsTheRunAndPaysAlsoForABikeRebuiltAfterAFallOrACrash) {
    struct Case { const char* track; const char* before; };
    for (const Case c : {Case{"finish", "a clean run"}, Case{"pit", "a fall-out and its respawn"},
                         Case{"crash_then_finish", "a crash and a respawn"}}) {
        SCOPED_TRACE(c.before);
        LevelWorld w;
        w.store.setInt("levelNumber", 1);
        w.store.setInt("Prize", 25);
        w.store.setInt("TotalAmount", 100);
        w.store.setInt("coin_collect", 40);
        w.load(c.track);
        EXPECT_NE(w.read("analytics.jsonl").find("\"LevelStart1\""), std::string::npos);
        if (c.track == std::string("pit")) {
            ASSERT_TRUE(w.runUntil(6, [&] { return w.level().bikeInstance && !Motorcycle_Controller::crash; }))
                << "the fall-out rebuilds the bike";
            playsLikeTheFirst(w);
        } else if (c.track == std::string("crash_then_finish")) {
            Ref<GameObject> first = w.bike().ref();
            ride(w, 4, [&] { return Motorcycle_Controller::crash; }, "the bar");
            w.hold("throttle", false);
            w.runUntil(3, [&] { return !first; });
            ASSERT_TRUE(w.ui.click("checkRespawnCount")) << "the respawn button";
            ASSERT_TRUE(w.runUntil(2, [&] { return !Motorcycle_Controller::crash; }));
            playsLikeTheFirst(w);
        }
        Motorcycle_Controller& bike = w.controller();
        ride(w, 10, [&] { return Triggers::finish; }, "the finish line");
        EXPECT_FALSE(w.shown("HUD/Controls")) << "the controls go at the first wheel";
        EXPECT_TRUE(w.shown("HUD/FadePanel/Fade"));
        const double finished = w.engine.time.time;
        ASSERT_TRUE(w.runUntil(1, [&] { return BodyTrigger::finish; })) << "the rider's body follows it in";
        EXPECT_TRUE(w.hud().isBrakebackward);
        EXPECT_FALSE(w.hud().isThrottleforward);
        EXPECT_TRUE(bike.rearWheel->freezeRotation());
        EXPECT_EQ(w.store.getInt("TotalAmount"), 100 + 25 + 50);
        w.runUntil(5, [&] { return w.shown("HUD/LevelCompletePanel"); });
        EXPECT_NEAR(w.engine.time.time - finished, Triggers::kCompletionDelay, 0.02);
        EXPECT_FALSE(w.shown("HUD/FadePanel")) << "the fade gives way to the panel";
        EXPECT_EQ(w.store.getInt("coin_collect"), 40 + 300);
        EXPECT_NE(w.read("analytics.jsonl").find("\"LevelComplete1\""), std::string::npos);
        EXPECT_FALSE(Motorcycle_Controller::crash);
    }
}

TEST(Finish, AWreckSlidingOverTheLineWinsNothing) {
    LevelWorld w;
    w.load("finish");
    ride(w, 2, [&] { return frontX(w) > 6; }, "the run-up");
    Motorcycle_Controller::crash = true;
    ride(w, 6, [&] { return frontX(w) > 13; }, "the wreck over the line");
    w.run(4.5);
    EXPECT_FALSE(Triggers::finish);
    EXPECT_FALSE(w.shown("HUD/LevelCompletePanel"));
    EXPECT_EQ(w.store.getInt("coin_collect"), 0);
}

}  // namespace
}  // namespace leveltest
