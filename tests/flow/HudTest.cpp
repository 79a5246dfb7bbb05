// The level's HUD in the gameplay scene: a completion pays 300 coins and opens levels by the rule,
// pause and resume switch the bike, restart, next and home leave through the loading screen or the
// splash, one scene change at a time, and a step that fails stops only its own operation.
#include "engine/audio/AudioSource.h"
#include "tests/flow/GameRun.h"

namespace flowtest {
namespace {

constexpr const char* kLoading = "HUD/loadingPanel";

// A level ridden straight from launch, with the store as a player left it.
struct Level : GameRun {
    explicit Level(int level, int played = 0, int coins = 0)
        : GameRun("GamePlay", {{"levelNumber", level}, {"LevelPlayed", played}, {"coin_collect", coins}}) {
        frame();
    }
    // Marks the scene now running, to tell it from the next load of the same scene.
    void markScene() { at("Meadow")->setName("MeadowBeforeTheLoad"); }
    bool reloaded() const { return at("Meadow") && !at("MeadowBeforeTheLoad"); }
    // The levels of the scene whose tracks are built: only the one ridden, the others never read.
    std::vector<int> builtLevels() const {
        std::vector<int> out;
        for (int n = 1; n <= 20; ++n)
            if (GameObject* track = at("Levels/Level" + std::to_string(n)); track && !track->contentPending() && track->transform().childCount())
                out.push_back(n);
        return out;
    }
};

TEST(Hud, CompletionPaysAndOpensTheNextLevelByTheRule) {
    struct Case {
        int level, playedBefore, totalLevel, playedAfter;
        bool nextShown;
    };
    for (const Case& c : {
             Case{3, 2, 20, 3, true},    // a new level finished: the next one opens
             Case{3, 5, 20, 5, true},    // a lower one after a higher one
             Case{3, 3, 20, 3, true},    // the same one again
             Case{19, 18, 20, 19, true}, // the last but one: level 20 opens
             Case{20, 19, 20, 19, false},// the last: no next level, progress stays
             Case{3, 2, 0, 2, true},     // no menu since launch: coins but no progress
         }) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " played " + std::to_string(c.playedBefore) + " of " +
                     std::to_string(c.totalLevel));
        Level run(c.level, c.playedBefore, 1000);
        GUIManager::totalLevel = c.totalLevel;
        run.hud().showCompletePanel();
        EXPECT_EQ(run.setting("coin_collect"), 1300);
        EXPECT_EQ(run.setting("LevelPlayed"), c.playedAfter);
        EXPECT_EQ(run.shown("HUD/LevelCompletePanel/Next"), c.nextShown);
        EXPECT_TRUE(run.shown("HUD/LevelCompletePanel"));
        EXPECT_EQ(run.text("HUD/LevelCompletePanel/Earnings/WinAmount"), "+300");
        EXPECT_EQ(run.text("HUD/LevelCompletePanel/Earnings/Balance"), "1300");
        EXPECT_FALSE(run.shown("Bike1")) << "the bike leaves the simulation";
        run.frame();
        ASSERT_TRUE(run.shown("HUD/LevelCompleteSound"));
        EXPECT_TRUE(run.at("HUD/LevelCompleteSound")->getComponent<audio::AudioSource>()->isPlaying());
    }
}

TEST(Hud, ACompletionIsLoggedByLevel) {
    GameRun run("Splash", {{"levelNumber", 3}});
    run.frame();
    run.game->engine.scenes.load("GamePlay");
    run.frame();
    run.frame();
    run.hud().showCompletePanel();
    EXPECT_NE(run.file("analytics.jsonl").find("\"event\":\"LevelComplete3\""), std::string::npos);
    EXPECT_NE(run.file("engine.log").find("LevelComplete3\n"), std::string::npos);
}

// What the player sees is no condition for what the player is paid.
TEST(Hud, AMissingJingleOrBikeDoesNotCostTheCoins) {
    for (const char* gone : {"HUD/LevelCompleteSound", "Bike1", "HUD/LevelCompletePanel"}) {
        SCOPED_TRACE(gone);
        Level run(4, 3, 0);
        GUIManager::totalLevel = 20;
        run.game->engine.world.destroy(*run.at(gone));
        run.frame();
        run.hud().showCompletePanel();
        EXPECT_EQ(run.setting("coin_collect"), 300);
        EXPECT_EQ(run.setting("LevelPlayed"), 4);
    }
}

TEST(Hud, PauseSwitchesTheBikeOffAtFullSpeedAndResumeSwitchesItOn) {
    Level run(2);
    run.game->engine.time.timeScale = 0.5f;
    ASSERT_TRUE(run.click("OnPauseClick"));
    EXPECT_EQ(run.game->engine.time.timeScale, 1);
    EXPECT_TRUE(run.shown("HUD/pauseMenu"));
    EXPECT_FALSE(run.shown("Bike1"));
    // The menu is modal: the riding buttons under it cannot be reached.
    EXPECT_FALSE(run.game->ui.pressControl("throttle", ui::UiSystem::kScriptHolder));
    EXPECT_FALSE(run.click("jump"));
    EXPECT_FALSE(run.click("OnPauseClick"));

    run.game->engine.time.timeScale = 0.5f;
    ASSERT_TRUE(run.click("OnResumeClick"));
    EXPECT_EQ(run.game->engine.time.timeScale, 1);
    EXPECT_FALSE(run.shown("HUD/pauseMenu"));
    EXPECT_TRUE(run.shown("Bike1"));
    EXPECT_TRUE(run.game->ui.pressControl("throttle", ui::UiSystem::kScriptHolder));
}

// After a respawn the ridden bike is the respawned one, not the scene's.
TEST(Hud, PauseResumeAndCompletionActOnTheBikeBeingRidden) {
    Level run(2);
    GameObject& respawned = run.game->engine.world.create("Respawned");
    run.frame();
    game::LevelManager::instance->bikeInstance = respawned.ref();
    ASSERT_TRUE(run.click("OnPauseClick"));
    EXPECT_FALSE(respawned.activeSelf());
    EXPECT_TRUE(run.shown("Bike1"));
    ASSERT_TRUE(run.click("OnResumeClick"));
    EXPECT_TRUE(respawned.activeSelf());
    run.hud().showCompletePanel();
    EXPECT_FALSE(respawned.activeSelf());
}

TEST(Hud, RestartShowsTheLoadingScreenAndReloadsTheSameLevelAfterThreeSeconds) {
    Level run(5);
    run.markScene();
    run.game->engine.time.timeScale = 0.5f;
    ASSERT_TRUE(run.click("OnPauseClick"));
    const double clicked = run.now();
    ASSERT_TRUE(run.click("OnRestartClick"));
    EXPECT_EQ(run.game->engine.time.timeScale, 1);
    EXPECT_TRUE(run.shown(kLoading));
    run.runUntil(clicked + 2.95);
    EXPECT_FALSE(run.reloaded());
    run.runUntil(clicked + 3.1);
    EXPECT_TRUE(run.reloaded());
    EXPECT_EQ(run.setting("levelNumber"), 5);
    EXPECT_FALSE(run.shown(kLoading));
}

TEST(Hud, NextStoresTheNextLevelAtOnceAndASecondPressDuringTheWaitDoesNothing) {
    Level run(19, 18);
    GUIManager::totalLevel = 20;
    EXPECT_EQ(run.builtLevels(), std::vector<int>{19});
    run.markScene();
    run.hud().showCompletePanel();
    run.frame();
    const double clicked = run.now();
    ASSERT_TRUE(run.click("OnNextClick"));
    EXPECT_EQ(run.setting("levelNumber"), 20);
    EXPECT_TRUE(run.shown(kLoading));
    // The loading screen covers the button, and the HUD takes no second leave while one waits.
    EXPECT_FALSE(run.click("OnNextClick"));
    run.hud().OnNextClick();
    run.hud().OnRestartClick();
    run.hud().OnHomeClick();
    EXPECT_EQ(run.setting("levelNumber"), 20);
    run.runUntil(clicked + 2.95);
    EXPECT_FALSE(run.reloaded());
    run.runUntil(clicked + 3.1);
    EXPECT_TRUE(run.reloaded());
    EXPECT_EQ(run.scene(), "GamePlay");
    EXPECT_EQ(run.setting("levelNumber"), 20);
    EXPECT_EQ(run.builtLevels(), std::vector<int>{20});
}

TEST(Hud, HomeGoesThroughTheSplashToTheMenu) {
    Level run(3);
    run.game->engine.time.timeScale = 0.5f;
    ASSERT_TRUE(run.click("OnPauseClick"));
    run.game->engine.time.timeScale = 0.5f;
    ASSERT_TRUE(run.click("OnHomeClick"));
    EXPECT_EQ(run.game->engine.time.timeScale, 1);
    run.frame();
    run.frame();
    ASSERT_EQ(run.scene(), "Splash");
    const double splash = run.now();
    run.runUntil(splash + 3.4);
    EXPECT_EQ(run.scene(), "Splash");
    run.runUntil(splash + 3.6);
    EXPECT_EQ(run.scene(), "MainMenu");
}

TEST(Hud, RestartAndNextAtOnceKeepTheTimeScale) {
    struct Case {
        void (GUIController::*leave)();
        const char* scene;
    };
    for (const Case& c : {Case{&GUIController::restart, "GamePlay"}, Case{&GUIController::next, "MainMenu"}}) {
        Level run(3);
        run.markScene();
        run.game->engine.time.timeScale = 0.5f;
        (run.hud().*c.leave)();
        run.frame();
        EXPECT_EQ(run.scene(), c.scene);
        if (std::string(c.scene) == "GamePlay") {
            EXPECT_TRUE(run.reloaded());
        }
        EXPECT_EQ(run.game->engine.time.timeScale, 0.5f);
        EXPECT_EQ(run.setting("levelNumber"), 3);
    }
}

// A step that fails ends its operation there: what came before stays done, nothing after happens.
TEST(Hud, AMissingPanelStopsItsOperationAndTheGameGoesOn) {
    Level run(3);
    run.markScene();
    run.game->engine.world.destroy(*run.at("HUD/pauseMenu"));
    run.game->engine.world.destroy(*run.at(kLoading));
    run.frame();
    run.game->engine.time.timeScale = 0.5f;
    run.hud().OnPauseClick();
    EXPECT_TRUE(run.shown("Bike1")) << "no pause menu: the bike rides on";
    EXPECT_EQ(run.game->engine.time.timeScale, 0.5f);

    run.hud().OnRestartClick();
    EXPECT_EQ(run.game->engine.time.timeScale, 1) << "the step before the missing screen";
    run.runFor(3.5);
    EXPECT_FALSE(run.reloaded()) << "no loading screen: no reload";
    EXPECT_NE(run.file("engine.log").find("GUIController.OnRestartClick stopped: no loadingPanel in the scene"),
              std::string::npos);
}

}  // namespace
}  // namespace flowtest
