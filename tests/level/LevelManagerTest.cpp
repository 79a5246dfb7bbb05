// The level run: set-up from the stored level and bike, the skies, the checkpoint, the respawn and
// the respawn button's skip-level offer.
#include <glm/gtc/quaternion.hpp>

#include "engine/render/RenderSettings.h"
#include "tests/level/LevelWorld.h"

namespace leveltest {
namespace {

// The world starts unloaded, so a test can store a level or a bike first and then load. Tests that
// run several cases make a new world for each, so nothing is left over from the case before.
class Level : public ::testing::Test {
protected:
    GameObject& trackBike() { return w.object("Bike1"); }
    // The part is found by its child position, which serves the scene's bike and a rebuilt one
    // alike as long as both keep the same order of children.
    GameObject& mainPart(GameObject& bike) { return bike.transform().child(LevelManager::kMainBodyChild)->gameObject(); }
    render::RenderSettings& look() { return *w.engine.world.findComponent<render::RenderSettings>(); }
    LevelWorld w;
};

TEST_F(Level, EachLevelHasItsSkyAndLevelsOutsideTheTwentyKeepTheScenes) {
    w.load("flat");
    // Levels L and L + 5 share a sky; 0 and 21 are not levels.
    const int entry[22] = {-1, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1, 0, 1, 2, 0, 1, -1};
    // The table runs 0, 1, 2, 0, 1 and then starts over: level 9 is fourth in its group of five,
    // as level 4 is in the first, and both take entry 0.
    for (int level = 0; level <= 21; ++level) {
        // Cleared every round, so the sky of the level before cannot pass for this one's, and a
        // level without a sky shows as an empty skybox.
        look().skybox = nullptr;
        w.level().levelNumber = level;
        w.level().checkLevelStatus();
        if (entry[level] < 0) EXPECT_FALSE(look().skybox) << "level " << level;
        else EXPECT_EQ(look().skybox.get(), w.level().skyboxes[entry[level]].get()) << "level " << level;
        EXPECT_EQ(LevelManager::skyboxEntry(level), entry[level]) << "level " << level;
    }
}

TEST_F(Level, StartsTheStoredLevelOnTheStoredBikeAndLogsItsStart) {
    // Stored before loading, because loading is what reads the value and starts the level.
    w.store.setInt("levelNumber", 1);
    w.load("flat");
    EXPECT_TRUE(w.object("Track").activeSelf());
    EXPECT_TRUE(trackBike().activeSelf());
    EXPECT_EQ(w.hud().Bike1.get(), &trackBike());
    EXPECT_EQ(game::camSwitcher::instance->cameraTarget.get(), &mainPart(trackBike())) << "the camera follows the moving body";
    EXPECT_EQ(w.object("HUD/LevelBadge/Lvl_num").getComponent<ui::Text>()->text, "1");
    EXPECT_EQ(w.gravity(), glm::vec3(0, -9.8f, 0));
    EXPECT_NE(w.read("analytics.jsonl").find("\"LevelStart1\""), std::string::npos);
}

TEST_F(Level, AStoredValueWithNoEntryFallsBackToTheFirstAndSaysSo) {
    struct Case { int level, bike; const char* said; };
    // Levels count from 1 and bikes from 0, so the fallbacks are level 1 and bike 0. The scene
    // loaded here holds one level and one bike, so even 7, a level with a sky of its own, has no
    // entry.
    for (const Case c : {Case{0, 0, "\"levelNumber\" is 0 but levels holds 1 levels; level 1 is used instead"},
                         Case{21, 0, "\"levelNumber\" is 21 but levels holds 1 levels; level 1 is used instead"},
                         Case{-5, 0, "\"levelNumber\" is -5 but levels holds 1 levels; level 1 is used instead"},
                         Case{7, 0, "\"levelNumber\" is 7 but levels holds 1 levels; level 1 is used instead"},
                         Case{1, 9, "\"CurrentPlayer\" is 9 but players holds 1 bikes; bike 0 is used instead"}}) {
        LevelWorld run;
        run.store.setInt("levelNumber", c.level);
        run.store.setInt("CurrentPlayer", c.bike);
        run.load("flat");
        GameObject& bike = run.object("Bike1");
        EXPECT_TRUE(run.object("Track").activeSelf()) << c.level;
        EXPECT_TRUE(bike.activeSelf()) << c.level;
        EXPECT_EQ(bike.transform().position(), run.object("Track/Start").transform().position()) << c.level;
        EXPECT_EQ(game::camSwitcher::instance->cameraTarget.get(), &bike.transform().child(5)->gameObject());
        EXPECT_NE(run.logText().find(c.said), std::string::npos) << c.said;
        // The label says what is stored: the fallback is the track's and the bike's only.
        EXPECT_EQ(run.object("HUD/LevelBadge/Lvl_num").getComponent<ui::Text>()->text, std::to_string(c.level));
        run.run(1);
        EXPECT_FALSE(Motorcycle_Controller::crash) << "the level rides";
    }
}

TEST_F(Level, ALevelStartsAtNormalGravityWhateverTheLastRunLeft) {
    // Set before loading, as a run that ended in low gravity would leave it.
    w.physics.setGravity({0, -5, 0});
    w.load("flat");
    EXPECT_EQ(w.gravity(), glm::vec3(0, -9.8f, 0));
}

TEST_F(Level, TheLastCheckpointEnteredIsTheRespawnPointInEitherOrder) {
    w.load("flat");
    GameObject& near = w.engine.world.create("Near");
    near.transform().setPosition({4, 0, 0});
    GameObject& far = w.engine.world.create("Far");
    far.transform().setPosition({10, 1, 0});
    far.transform().setEulerAngles({0, 0, 30});
    // The checkpoint entered last wins, with no comparison of how far along the track it lies: x
    // goes from 4 to 10 and back to 4, and the angle goes with it.
    w.level().saveCheckPoint(near.transform());
    w.level().saveCheckPoint(far.transform());
    EXPECT_EQ(w.level().checkpointPos, glm::vec3(10, 1, 0));
    EXPECT_NEAR(w.level().checkpointRotation.z, 30, 1e-3f);
    w.level().saveCheckPoint(near.transform());
    EXPECT_EQ(w.level().checkpointPos, glm::vec3(4, 0, 0)) << "an earlier checkpoint entered again moves it back";
    EXPECT_NEAR(w.level().checkpointRotation.z, 0, 1e-3f);
}

TEST_F(Level, ARespawnHangsUprightAtTheCheckpointForASecondThenRides) {
    struct Case { bool checkpoint; glm::vec3 at; };
    // The second case enters no checkpoint, so the bike must come back at the origin.
    for (const Case c : {Case{true, {10, 2, 0}}, Case{false, {0, 0, 0}}}) {
        LevelWorld run;
        run.load("flat");
        run.run(0.5);  // the chosen bike has started
        GameObject& zone = run.engine.world.create("Zone");
        zone.transform().setPosition({10, 2, 0});
        zone.transform().setEulerAngles({0, 0, 30});
        if (c.checkpoint) run.level().saveCheckPoint(zone.transform());
        GameObject& first = run.object("Bike1");
        run.level().respawnPlayer();
        // The new bike is there as soon as the call returns; no frame has to pass first.
        GameObject& bike = *run.level().bikeInstance;
        RigidBody& body = *mainPart(bike).getComponent<RigidBody>();
        EXPECT_FALSE(first.activeSelf()) << "the scene's bike is put away";
        EXPECT_EQ(bike.transform().position(), c.at);
        EXPECT_EQ(bike.transform().rotation(), glm::quat(1, 0, 0, 0)) << "upright, whatever the checkpoint's angle";
        EXPECT_EQ(run.hud().Bike1.get(), &bike);
        EXPECT_EQ(game::camSwitcher::instance->cameraTarget.get(), &mainPart(bike));
        // The camera cuts to the new bike: no swoop up from where the old one fell.
        EXPECT_NEAR(run.object("Cameras/ChaseRig/BackCamera").transform().position().y,
                    mainPart(bike).transform().position().y + game::camSwitcher::instance->height, 1e-3f);
        run.frame();
        // Taken after one frame of hanging, so any later movement of the held body shows as a
        // difference.
        const glm::vec3 hung = body.position();
        run.run(0.95);
        EXPECT_TRUE(body.isKinematic());
        EXPECT_FALSE(bike.getComponent<Motorcycle_Controller>()->enabled()) << "it rides only once released";
        EXPECT_EQ(body.position(), hung);
        // 0.95 s after that frame the bike still hangs, and 0.1 s more takes it past the full
        // second, so the release is pinned between the two.
        run.run(0.1);
        EXPECT_FALSE(body.isKinematic());
        EXPECT_TRUE(bike.getComponent<Motorcycle_Controller>()->enabled());
        run.run(1);
        EXPECT_EQ(Motorcycle_Controller::instance.get(), bike.getComponent<Motorcycle_Controller>());
        EXPECT_FALSE(Motorcycle_Controller::crash);
        // The checkpoint lies at height 2, which leaves room for a drop of more than 1; the bike
        // at the origin has no such height to fall from.
        if (c.checkpoint) {
            EXPECT_LT(body.position().y, hung.y - 1) << "released, it drops to the ground";
        }
        // The camera stands behind the new bike as it is drawn.
        const glm::vec3 camera = run.object("Cameras/ChaseRig/BackCamera").transform().position();
        // The transform is read here and not the body's position, since the camera follows what is
        // drawn.
        const glm::vec3 drawn = mainPart(bike).transform().position();
        auto& rig = *game::camSwitcher::instance;
        // `val` is in degrees. At 0 the camera stands `dist` back along z with no shift in x; at
        // 90 the whole distance lies along x.
        const float bearing = glm::radians(rig.val);
        EXPECT_NEAR(camera.x, drawn.x - rig.dist * std::sin(bearing), 1e-3f);
        EXPECT_NEAR(camera.z, drawn.z - rig.dist * std::cos(bearing), 1e-3f);
    }
}

TEST_F(Level, ARespawnUndoesWhatTheZonesOfTheLostBikeLeftBehind) {
    // A bike that is gone never leaves its zones: low gravity, assisted control off, a control lock.
    w.load("flat");
    w.run(0.5);
    // The leftovers are put in place by hand, one by one, and the respawn must undo each of them.
    w.physics.setGravity({0, -5, 0});
    w.hud().setControls = false;
    w.hud().noControls = true;
    w.object("HUD/Controls/dashBoard_Panel").setActive(false);
    w.level().respawnPlayer();
    EXPECT_EQ(w.gravity(), glm::vec3(0, -9.8f, 0));
    EXPECT_TRUE(w.hud().setControls);
    EXPECT_FALSE(w.hud().noControls);
    EXPECT_TRUE(w.shown("HUD/Controls/dashBoard_Panel"));
}

TEST_F(Level, OnceRespawnedTheRunNeverGoesBackToTheScenesBike) {
    w.load("flat");
    w.run(0.5);
    w.level().respawnPlayer();
    w.run(1.5);
    // The respawned bike crashes and is removed.
    Motorcycle_Controller::crash = true;
    // Setting the flag alone does not take the bike away; this call starts the removal, and the
    // bike is gone by the end of the 2.1 s that follow.
    BodyTrigger::instance->checkFailCondition();
    w.run(2.1);
    ASSERT_FALSE(w.level().bikeInstance);
    // Between the removal and the next respawn there is no current bike. Null is the right answer
    // here, because giving the scene's bike instead would let resume switch it on again.
    EXPECT_EQ(w.level().currentBike(), nullptr);
    w.hud().OnPauseClick();
    w.hud().OnResumeClick();
    w.frame();
    EXPECT_FALSE(w.object("Bike1").activeSelf()) << "resume does not bring the first bike back";
}

// The first release is due at 1 s and the second respawn comes at 0.5 s, so its own release is due
// at 1.5 s. The bike must still hang at 1.4 s, after the first release would have come, and be
// free at 1.55 s.
TEST_F(Level, ASecondRespawnWithinTheSecondHangsItsOwnFullSecond) {
    w.load("flat");
    w.run(0.5);
    w.level().respawnPlayer();
    w.run(0.5);
    w.level().respawnPlayer();
    RigidBody& body = *mainPart(*w.level().bikeInstance).getComponent<RigidBody>();
    w.run(0.9);
    EXPECT_TRUE(body.isKinematic()) << "the first respawn's release is not the second's";
    w.run(0.15);
    EXPECT_FALSE(body.isKinematic());
}

TEST_F(Level, EveryThirdRespawnAskedForOffersToSkipWithTimeAllButStopped) {
    w.load("flat");
    // The newlines on both sides make this match a whole log line, so "1" is not found inside a
    // longer message.
    const auto logged = [&](const char* line) { return w.logText().find(std::string("\n") + line + "\n") != std::string::npos; };
    // An unusual value, so it can be told whether a respawn touched the time scale: the first
    // leaves it at 0.5 and the second puts it back to 1.
    w.engine.time.timeScale = 0.5f;
    w.level().checkRespawnCount();
    GameObject* first = w.level().bikeInstance.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(w.engine.time.timeScale, 0.5f) << "the first respawn leaves the time scale alone";
    EXPECT_TRUE(logged("1"));
    w.frame();
    w.level().checkRespawnCount();
    GameObject* second = w.level().bikeInstance.get();
    EXPECT_NE(second, first);
    EXPECT_EQ(w.engine.time.timeScale, 1);
    EXPECT_TRUE(logged("2"));
    w.frame();
    w.level().checkRespawnCount();
    // The third request keeps the second bike in place and opens the offer.
    EXPECT_EQ(w.level().bikeInstance.get(), second) << "no respawn: the offer instead";
    EXPECT_TRUE(w.shown("HUD/skiplvlpanel"));
    EXPECT_EQ(w.engine.time.timeScale, LevelManager::kSkipOfferTimeScale);
    // The count goes back to 0 as the offer opens, not when it is answered; a request made while
    // it shows must not raise it again.
    EXPECT_EQ(w.level().collisionCount, 0);
    EXPECT_TRUE(logged("3"));

    // While the offer shows, neither the respawn button nor pause does anything.
    w.level().checkRespawnCount();
    w.hud().OnPauseClick();
    w.frame();
    EXPECT_EQ(w.level().collisionCount, 0);
    EXPECT_EQ(w.level().bikeInstance.get(), second);
    EXPECT_FALSE(w.shown("HUD/pauseMenu"));
    EXPECT_TRUE(second->activeSelf());

    // A retry respawns without being counted, which is why the next request brings the count to 1
    // and not to 2.
    w.level().retryLevel();
    EXPECT_EQ(w.engine.time.timeScale, 1);
    EXPECT_FALSE(w.shown("HUD/skiplvlpanel"));
    EXPECT_NE(w.level().bikeInstance.get(), second) << "a retry respawns";
    w.frame();
    w.level().checkRespawnCount();
    EXPECT_EQ(w.level().collisionCount, 1) << "and the count starts over";
}

TEST_F(Level, SkippingPlaysTheNextLevelAsTheNextButtonDoesWithoutCountingThisOne) {
    // The level being played, the level stored after the skip and the scene that follows. From 4
    // the next is 5; 20 is the last, so it stays stored and the main menu comes instead.
    struct Case { int level; int stored; const char* scene; };
    for (const Case c : {Case{4, 5, "GamePlay"}, Case{20, 20, "MainMenu"}}) {
        LevelWorld run;
        // Empty scenes are enough, since only the name of the current scene is looked at.
        for (const char* name : {"GamePlay", "MainMenu"}) run.engine.scenes.add(name, [](World&) {});
        run.store.setInt("levelNumber", c.level);
        run.store.setInt("LevelPlayed", 2);
        run.load("flat");
        // Three requests open the offer, with time all but stopped; skipping must set the time
        // scale back to 1.
        for (int i = 0; i < 3; ++i) run.level().checkRespawnCount();
        run.level().skipLevel();
        EXPECT_EQ(run.engine.time.timeScale, 1);
        EXPECT_FALSE(run.shown("HUD/skiplvlpanel"));
        EXPECT_EQ(run.store.getInt("levelNumber"), c.stored);
        // The value stored before the run is still there: a skipped level is not counted as
        // played.
        EXPECT_EQ(run.store.getInt("LevelPlayed"), 2);
        run.run(3.1);
        EXPECT_EQ(run.engine.scenes.current(), c.scene) << "from level " << c.level;
    }
}

TEST_F(Level, TheRespawnButtonAndTheOffersButtonsAnswerKeysAndThePad) {
    // The key that asks for a respawn, the key that answers the offer, and whether that answer
    // skips or retries.
    struct Case { const char* respawn; const char* choose; bool skips; };
    for (const Case c : {Case{"R", "Return", true}, Case{"pad:y", "pad:a", true}, Case{"R", "Escape", false},
                         Case{"pad:y", "pad:b", false}}) {
        LevelWorld run;
        run.engine.scenes.add("GamePlay", [](World&) {});
        run.store.setInt("levelNumber", 1);
        run.load("flat");
        // A tap is one frame down and one frame up. The frame after letting go matters: without it
        // the next tap would find the key still held and would not click again. A pad name loses
        // its "pad:" here, so "pad:y" is set as "y".
        auto tap = [&](const std::string& key) {
            const bool pad = key.rfind("pad:", 0) == 0;
            if (pad) run.input.setGamepad(key.substr(4), true);
            else run.input.setKey(key, true);
            run.frame();
            if (pad) run.input.setGamepad(key.substr(4), false);
            else run.input.setKey(key, false);
            run.frame();
        };
        // Two taps respawn and the third opens the offer.
        for (int i = 0; i < 3; ++i) tap(c.respawn);
        ASSERT_TRUE(run.shown("HUD/skiplvlpanel")) << c.respawn;
        // Taken once the offer is open, so this is the second respawned bike: a skip leaves it
        // where it is, and a retry puts a new one in its place.
        GameObject* before = run.level().bikeInstance.get();
        tap(c.choose);
        EXPECT_FALSE(run.shown("HUD/skiplvlpanel")) << c.choose;
        // Skipping from level 1 stores 2, while a retry leaves the stored level alone.
        EXPECT_EQ(run.store.getInt("levelNumber"), c.skips ? 2 : 1) << c.choose;
        EXPECT_EQ(run.level().bikeInstance.get() != before, !c.skips) << c.choose << ": a retry respawns";
    }
}

}  // namespace
}  // namespace leveltest
