// The whole game played with the keyboard alone, and with a controller alone, through the input
// layer: from the splash through the menu, the garage, the settings, the level list and a level's
// pause menu, back home and out through the quit question. Keys reach only what is shown and not
// covered by a modal panel.
#include "tests/flow/GameRun.h"

#include <fstream>

namespace flowtest {
namespace {

struct Device {
    const char* name;
    std::string up, down, left, right, activate, back, pause, throttle;
};

const Device kKeyboard{"keyboard", "Up", "Down", "Left", "Right", "Return", "Escape", "Escape", "Up"};
const Device kGamepad{"gamepad", "pad:dpup", "pad:dpdown", "pad:dpleft", "pad:dpright", "pad:a", "pad:b", "pad:start",
                      "pad:righttrigger+"};

// Names the device in test output.
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

class KeysOnly : public ::testing::TestWithParam<Device> {};

TEST_P(KeysOnly, EveryMenuIsReachedAndOperated) {
    const Device& d = GetParam();
    GameRun run("Splash", {{"LevelPlayed", 2}, {"coin_collect", 1500}});
    run.runUntil(3.7);
    ASSERT_EQ(run.scene(), "MainMenu");
    run.runUntil(4.1);
    EXPECT_EQ(run.focused(), "Play") << "the focus rests on the main panel's first button";

    // The settings: the sound off and on again, then back.
    run.tap(d.down);
    run.tap(d.down);
    EXPECT_EQ(run.focused(), "Settings") << "the first move only shows the focus";
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/settingPanel"));
    EXPECT_EQ(run.focused(), "Mute");
    run.tap(d.activate);
    EXPECT_EQ(run.setting("Sound"), 0);
    EXPECT_EQ(run.focused(), "SoundOn") << "the switch's other face, where the focus was";
    run.tap(d.activate);
    EXPECT_EQ(run.setting("Sound"), 1);
    run.tap(d.back);
    EXPECT_FALSE(run.shown("UI/settingPanel"));

    // The garage: the second bike bought, then back out and in again.
    EXPECT_EQ(run.focused(), "Settings") << "the focus is back where it was when the panel opened";
    run.tap(d.up);
    EXPECT_EQ(run.focused(), "Play");
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/bikePanel"));
    EXPECT_EQ(run.focused(), "Select");
    run.tap(d.right);
    EXPECT_EQ(run.focused(), "Next");
    run.tap(d.activate);
    EXPECT_TRUE(run.shown("Showroom/Bike2"));
    run.tap(d.down);
    EXPECT_EQ(run.focused(), "Buy") << "the select button is hidden for a bike not owned";
    run.tap(d.activate);
    EXPECT_EQ(run.setting("Player2"), 1);
    EXPECT_EQ(run.setting("coin_collect"), 0);
    EXPECT_EQ(run.focused(), "Select") << "the bought bike's select button took the buy button's place";
    run.tap(d.back);
    ASSERT_TRUE(run.shown("UI/mainPanel"));
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/bikePanel"));

    // The level list: level 3 of the three open ones.
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/levelPanel"));
    EXPECT_EQ(run.setting("CurrentPlayer"), 0);
    EXPECT_EQ(run.focused(), "Level1");
    run.tap(d.right);
    run.tap(d.right);
    run.tap(d.right);
    EXPECT_EQ(run.focused(), "Level3") << "the locked levels have no button to move to";
    run.tap(d.activate);
    EXPECT_EQ(run.setting("levelNumber"), 3);
    EXPECT_TRUE(run.shown("UI/loadPanel"));
    run.runFor(7.2);
    ASSERT_EQ(run.scene(), "GamePlay");

    // Riding: the driving key drives and moves no focus; pause, move, resume, pause, home.
    run.frame();
    run.set(d.throttle, true);
    run.frame();
    EXPECT_TRUE(run.hud().isThrottleforward);
    run.set(d.throttle, false);
    run.frame();
    EXPECT_FALSE(run.hud().isThrottleforward);
    run.tap(d.pause);
    ASSERT_TRUE(run.shown("HUD/pauseMenu"));
    EXPECT_FALSE(run.shown("Bike1"));
    EXPECT_EQ(run.focused(), "Resume");
    run.tap(d.down);
    run.tap(d.down);
    EXPECT_EQ(run.focused(), "Restart");
    run.tap(d.up);
    run.tap(d.activate);
    EXPECT_FALSE(run.shown("HUD/pauseMenu"));
    EXPECT_TRUE(run.shown("Bike1"));
    run.tap(d.pause);
    ASSERT_TRUE(run.shown("HUD/pauseMenu"));
    run.tap(d.back);
    EXPECT_FALSE(run.shown("HUD/pauseMenu")) << "back resumes";
    run.tap(d.pause);
    run.tap(d.down);
    run.tap(d.down);
    EXPECT_EQ(run.focused(), "Home");
    run.tap(d.activate);
    run.frame();
    ASSERT_EQ(run.scene(), "Splash");
    run.runFor(3.7);
    ASSERT_EQ(run.scene(), "MainMenu");
    run.runFor(0.4);

    // Out through the quit question: back from it first, then quit.
    run.tap(d.down);
    run.tap(d.down);
    run.tap(d.down);
    EXPECT_EQ(run.focused(), "Quit");
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/quitPanel"));
    EXPECT_EQ(run.focused(), "Stay");
    run.tap(d.back);
    EXPECT_FALSE(run.shown("UI/quitPanel"));
    EXPECT_FALSE(run.game->engine.quitRequested());
    EXPECT_EQ(run.focused(), "Quit") << "back on the button that opened the question";
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/quitPanel"));
    run.tap(d.right);
    EXPECT_EQ(run.focused(), "Leave");
    run.tap(d.activate);
    EXPECT_TRUE(run.game->engine.quitRequested());
}

// The panels that end a level: the complete panel's next level, and the fail panel's try again.
TEST_P(KeysOnly, TheEndOfALevelIsLeftByKeys) {
    const Device& d = GetParam();
    {
        GameRun run("GamePlay", {{"levelNumber", 4}});
        run.frame();
        run.hud().showCompletePanel();
        run.frame();
        EXPECT_EQ(run.focused(), "Next");
        run.tap(d.left);
        run.tap(d.left);
        EXPECT_EQ(run.focused(), "Home");
        run.tap(d.right);
        run.tap(d.right);
        EXPECT_EQ(run.focused(), "Next");
        run.tap(d.activate);
        EXPECT_EQ(run.setting("levelNumber"), 5);
        EXPECT_TRUE(run.shown("HUD/loadingPanel"));
    }
    {
        GameRun run("GamePlay", {{"levelNumber", 4}});
        run.frame();
        run.at("HUD/LevelFailPanel")->setActive(true);
        run.frame();
        EXPECT_EQ(run.focused(), "Restart");
        run.tap(d.activate);
        EXPECT_TRUE(run.shown("HUD/loadingPanel"));
        EXPECT_EQ(run.setting("levelNumber"), 4);
    }
}

// Kept runs by keys alone: the ghost switched off and on in the settings, and a level's best run
// watched from the level list, back to the menu after it.
TEST_P(KeysOnly, TheGhostIsSwitchedAndTheBestRunWatched) {
    const Device& d = GetParam();
    std::string best;
    {
        GameRun ride("GamePlay", {{"levelNumber", 1}});
        ride.game->ui.playScript(engine::input::parseScript("0.5 press throttle\n", "ride").events);
        while (!ride.game->recorder.finished() && ride.now() < 30) ride.frame();
        best = ride.file("replays/level1-best.replay");
    }
    ASSERT_FALSE(best.empty()) << "the ride was kept";
    GameRun run("MainMenu", {{"LevelPlayed", 2}});
    std::filesystem::create_directories(run.options.dataDir + "/replays");
    std::ofstream(run.options.dataDir + "/replays/level1-best.replay") << best;
    run.runUntil(0.5);

    run.tap(d.down);
    run.tap(d.down);
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/settingPanel"));
    run.tap(d.down);
    run.tap(d.down);
    EXPECT_EQ(run.focused(), "GhostShown") << "below the sound, the controls and the volume";
    run.tap(d.activate);
    EXPECT_EQ(run.setting("Ghost"), 0);
    EXPECT_EQ(run.focused(), "GhostHidden") << "the switch's other face, where the focus was";
    run.tap(d.activate);
    EXPECT_EQ(run.setting("Ghost"), 1);
    run.tap(d.back);

    run.tap(d.up);
    run.tap(d.activate);
    run.tap(d.activate);
    ASSERT_TRUE(run.shown("UI/levelPanel"));
    EXPECT_TRUE(run.shown("UI/levelPanel/Watch/Watch1/WatchButton"));
    EXPECT_FALSE(run.on("UI/levelPanel/Watch/Watch2/WatchButton")) << "level 2 has no kept run";
    run.tap(d.up);
    EXPECT_EQ(run.focused(), "WatchButton") << "in the level button's top left corner";
    const int coins = run.setting("coin_collect");
    run.tap(d.activate);
    for (int i = 0; i < 3 && run.scene() != "GamePlay"; ++i) run.frame();
    ASSERT_EQ(run.scene(), "GamePlay") << "the run is being watched";
    while (run.scene() == "GamePlay" && run.now() < 60) run.frame();
    EXPECT_EQ(run.scene(), "MainMenu");
    EXPECT_EQ(run.setting("coin_collect"), coins) << "watching paid nothing";
    EXPECT_NE(run.file("engine.log").find("finished as ridden"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Devices, KeysOnly, ::testing::Values(kKeyboard, kGamepad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flowtest
