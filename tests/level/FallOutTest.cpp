// A bike that drops into a fall-out zone: the crash counts, the screen fades, the fall sound plays
// and 2 s later the bike is rebuilt at the last checkpoint (the origin before any).
#include "tests/level/Riding.h"
#include "game/level/failcube.h"

namespace leveltest {
namespace {

TEST(FallOut, AFallFadesSoundsAndRebuildsTheBikeTwoSecondsLaterWithOneFailCheckAtMost) {
    // The state the bike is in before it falls, which decides whether a fail check is started and
    // whether a bike is rebuilt.
    struct Case { const char* before; bool crashed, finished; };
    for (const Case c : {Case{"a clean ride", false, false}, Case{"a crash on the track", true, false},
                         Case{"the finish", false, true}}) {
        SCOPED_TRACE(c.before);
        LevelWorld w;
        w.load("pit");
        w.frame();
        // Both flags are static and belong to no single bike. They are set before the bike reaches
        // the zone, so the zone finds them already in place.
        Motorcycle_Controller::crash = c.crashed;
        Triggers::finish = c.finished;
        GameObject& sound = w.object("Track/Pit/FallSound");
        BoxCollider& frame = *w.bike().transform().child(5)->gameObject().getComponent<BoxCollider>();
        ASSERT_TRUE(w.runUntil(3, [&] { return sound.activeSelf(); })) << "the fall";
        // Game time, not the clock on the wall, so the delay measured below does not depend on how
        // fast the test runs.
        const double fell = w.engine.time.time;
        EXPECT_TRUE(Motorcycle_Controller::crash);
        // Only the clean ride leaves a fail check pending; after an earlier crash or the finish
        // the fall must not start one.
        EXPECT_EQ(failCheckPending(), !c.crashed && !c.finished);
        EXPECT_TRUE(w.shown("HUD/FadePanel/Fade"));
        EXPECT_FALSE(frame.enabled()) << "the frame that fell is out, so it falls through no second zone";
        // The sound object going inactive marks the end of the delay, so its time is compared with
        // kRespawnDelay.
        w.runUntil(3, [&] { return !sound.activeSelf(); });
        EXPECT_NEAR(w.engine.time.time - fell, game::failcube::kRespawnDelay, 0.02);
        w.frame();
        if (c.finished) {
            EXPECT_FALSE(w.level().bikeInstance) << "past the finish the bike is not rebuilt";
            continue;
        }
        EXPECT_FALSE(w.shown("HUD/FadePanel/Fade"));
        ASSERT_TRUE(w.level().bikeInstance);
        EXPECT_EQ(w.level().bikeInstance->transform().position(), glm::vec3(0, 0, 0));
    }
}

TEST(FallOut, TwoFallsWithinTwoSecondsRebuildTwiceTheSecondReplacingTheFirst) {
    LevelWorld w;
    w.load("pit");
    GameObject& zone = w.object("Track/Pit");
    Collider& frame = *w.bike().transform().child(5)->gameObject().getComponent<BoxCollider>();
    ASSERT_TRUE(w.runUntil(3, [&] { return Motorcycle_Controller::crash; }));
    w.run(1);
    // The first fall switched the frame's collider off. It is switched on again and handed to the
    // zone directly, which makes a second fall one second after the first.
    frame.setEnabled(true);
    zone.getComponent<game::failcube>()->onTriggerEnter(frame);
    // The first rebuild is due 2 s after the first fall, so about 1 s from here, and the second
    // about 1 s after that; each wait of 1.1 s has room for just its own.
    ASSERT_TRUE(w.runUntil(1.1, [&] { return w.level().bikeInstance; }));
    // A Ref reads as empty once its object is destroyed, which is how the test sees below that the
    // first rebuilt bike has gone.
    Ref<GameObject> first = w.level().bikeInstance;
    ASSERT_TRUE(w.runUntil(1.1, [&] { return w.level().bikeInstance != first; }));
    w.frame();
    EXPECT_FALSE(first) << "the first rebuilt bike is gone";
    EXPECT_TRUE(w.level().bikeInstance);
}

TEST(FallOut, OnlyTheBikesFrameCounts) {
    LevelWorld w;
    w.load("pit");
    GameObject& zone = w.object("Track/Pit");
    for (const char* part : {"Wheel_front", "Wheel_rear", "Rider/Torso/BodyTrigger"}) {
        // Each of these parts belongs to the bike and has a collider, yet entering the zone with
        // it must neither crash the bike nor schedule a respawn.
        Collider& c = *w.object("Bike1/" + std::string(part)).getComponent<Collider>();
        zone.getComponent<game::failcube>()->onTriggerEnter(c);
    }
    EXPECT_FALSE(Motorcycle_Controller::crash);
    EXPECT_FALSE(zone.getComponent<game::failcube>()->isInvoking("reSpawn"));
}

}  // namespace
}  // namespace leveltest
