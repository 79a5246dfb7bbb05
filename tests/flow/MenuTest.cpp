// The main menu with its real scene: the stored defaults and the sound switch at start, the levels
// opened by progress, the garage's carousel, prices and buying, the way to a level, the links and
// the quit question.
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "tests/flow/GameRun.h"

namespace flowtest {
namespace {

// The first test checks this against GUIManager::totalLevel; the level test uses it both as its
// loop bound and as the cap on open levels.
constexpr int kLevels = 20;

// The menu as a launch straight into it shows it, once its start has run.
struct Menu : GameRun {
    // The given settings are in the store before the first frame, so the menu's start reads them.
    // Running to 0.4 s passes the moment when missing defaults are written, which the first test
    // places between 0.3 and 0.34 s, so a test body finds the start already done.
    explicit Menu(const std::map<std::string, int>& settings = {}) : GameRun("MainMenu", settings) {
        frame();
        runUntil(0.4);
    }
    // Level and lock objects are numbered from 1, as the stored levelNumber is, so k goes into the
    // path unchanged.
    std::string level(int k) const { return "UI/levelPanel/Levels/Level" + std::to_string(k); }
    std::string lock(int k) const { return "UI/levelPanel/Locks/Lock" + std::to_string(k); }
    // Takes the carousel's index, which starts at 0, while the objects are named from 1: bike(2)
    // is "Showroom/Bike3".
    std::string bike(int i) const { return "Showroom/Bike" + std::to_string(i + 1); }
    // The one showroom bike shown, -1 when none or more than one is.
    int bikeOnShow() const {
        int on = -1;
        for (int i = 0; i < 5; ++i)
            if (shown(bike(i))) on = on < 0 ? i : -2;
        return on < 0 ? -1 : on;
    }
    float volume() const { return game->audio.listenerVolume(); }
};

// Uses GameRun directly, because Menu's constructor already runs past the delay that is measured
// here.
TEST(Menu, AFreshStoreGetsItsDefaultsAFewTenthsAfterTheMenuStarts) {
    GameRun run("MainMenu");
    run.frame();
    // The two times bracket the delay: nothing is stored at 0.3 s and everything is at 0.34 s.
    run.runUntil(0.3);
    EXPECT_FALSE(run.has("Sound")) << "not before the start delay";
    run.runUntil(0.34);
    EXPECT_EQ(run.setting("Sound"), 1);
    EXPECT_EQ(run.setting("SFXSound"), 1);
    EXPECT_EQ(run.setting("Player1"), 1);
    // No click has opened the settings panel here, so its buttons are asked with on(); the panel's
    // own test opens it first and can use shown().
    EXPECT_TRUE(run.on("UI/settingPanel/Mute"));
    EXPECT_FALSE(run.on("UI/settingPanel/SoundOn"));
    EXPECT_EQ(run.game->audio.listenerVolume(), 1);
    EXPECT_EQ(run.text("UI/Coins/Amount"), "0");
    EXPECT_EQ(GUIManager::totalLevel, kLevels);
}

// Each button offers the change, not the state: a stored 0 shows SoundOn with volume 0, and a
// stored 1 shows Mute with volume 1. The 7 stands for a value that is neither, which shows Mute
// and leaves the volume alone.
TEST(Menu, TheStoredSoundSwitchSetsTheButtonsAndTheListener) {
    struct Case {
        int stored;
        bool soundOnShown, muteShown;
        float volume;
    };
    for (const Case& c : {Case{0, true, false, 0}, Case{1, false, true, 1}, Case{7, false, true, 0.5f}}) {
        SCOPED_TRACE("Sound " + std::to_string(c.stored));
        GameRun run("MainMenu", {{"Sound", c.stored}});
        // Set before the first frame, so that a later 0 or 1 can only come from the menu's start.
        run.game->audio.setListenerVolume(0.5f);  // what it was before; 7 leaves it so
        run.frame();
        run.runUntil(0.4);
        EXPECT_EQ(run.on("UI/settingPanel/SoundOn"), c.soundOnShown);
        EXPECT_EQ(run.on("UI/settingPanel/Mute"), c.muteShown);
        EXPECT_EQ(run.game->audio.listenerVolume(), c.volume);
        EXPECT_EQ(run.setting("Sound"), c.stored) << "a stored value is never replaced";
    }
}

// Goes through the whole round trip by clicks, checking that the stored value, the listener and
// the button pair change together on each press.
TEST(Menu, TheSettingsPanelTurnsTheSoundOffAndOn) {
    Menu run;
    ASSERT_TRUE(run.click("openSetting"));
    ASSERT_TRUE(run.click("soundOff"));
    EXPECT_EQ(run.setting("Sound"), 0);
    EXPECT_EQ(run.volume(), 0);
    EXPECT_TRUE(run.shown("UI/settingPanel/SoundOn"));
    EXPECT_FALSE(run.shown("UI/settingPanel/Mute"));
    ASSERT_TRUE(run.click("soundOn"));
    EXPECT_EQ(run.setting("Sound"), 1);
    EXPECT_EQ(run.volume(), 1);
    ASSERT_TRUE(run.click("closeSetting"));
    EXPECT_FALSE(run.shown("UI/settingPanel"));
}

TEST(Menu, LevelsOpenUpToOneAfterTheHighestPlayed) {
    // The cases sit around the cap: 0 opens level 1 alone, 2 opens three, 18 opens nineteen, 19
    // opens all twenty, and 40 would give 41 but is held to 20.
    for (int played : {0, 2, 18, 19, 40}) {
        SCOPED_TRACE("LevelPlayed " + std::to_string(played));
        Menu run({{"LevelPlayed", played}});
        // The level list lies behind the garage. The first bike is owned even on a fresh store, so
        // selectBike goes through without a purchase.
        run.click("play");
        run.click("selectBike");
        const int open = std::min(played + 1, kLevels);
        for (int k = 1; k <= kLevels; ++k) EXPECT_EQ(run.shown(run.level(k)), k <= open) << "level " << k;
        // Level 1 is open in every case, so the locks are checked from 2 on. Each of these levels
        // must show exactly one of its level object and its lock.
        for (int k = 2; k <= kLevels; ++k) EXPECT_EQ(run.shown(run.lock(k)), k > open) << "lock " << k;
    }
}

TEST(Menu, TheCarouselShowsOneBikeWithItsPriceAndWrapsBothWays) {
    Menu run;
    ASSERT_TRUE(run.click("play"));
    EXPECT_FALSE(run.shown("UI/mainPanel"));
    // Indexed by the carousel's position and compared as label text, so the first bike must read
    // "0" and not an empty label.
    const char* prices[] = {"0", "1500", "1750", "2000", "2500"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run.bikeOnShow(), i);
        EXPECT_EQ(run.text("UI/bikePanel/Price/Amount"), prices[i]);
        // Only the first bike is owned on a fresh store.
        EXPECT_EQ(run.shown("UI/bikePanel/Select"), i == 0) << "bike " << i;
        EXPECT_EQ(run.shown("UI/bikePanel/Buy"), i != 0) << "bike " << i;
        // The fifth pass clicks from the last bike, index 4, so the loop ends with the carousel
        // wrapped back to 0.
        run.click("nextBike");
    }
    EXPECT_EQ(run.bikeOnShow(), 0) << "next from the last shows the first";
    run.click("previousBike");
    EXPECT_EQ(run.bikeOnShow(), 4) << "previous from the first shows the last";
    run.click("previousBike");
    EXPECT_EQ(run.bikeOnShow(), 3);

    // The garage always opens on the first bike.
    ASSERT_TRUE(run.click("closeBikePanel"));
    // The carousel stood at index 3 when the garage was closed, so finding 0 after reopening shows
    // a reset and not a leftover position.
    EXPECT_TRUE(run.shown("UI/mainPanel"));
    run.click("play");
    EXPECT_EQ(run.bikeOnShow(), 0);
    EXPECT_EQ(run.menu().currentBike, 0);
}

// The garage's middle is the showroom's drag area: a drag there turns the view and presses nothing.
TEST(Menu, ADragAcrossTheGarageTurnsTheShowroomAndPressesNoButton) {
    // Plays the same half second in a fresh menu with or without the drag and returns the camera's
    // angle. As both runs last equally long, the view's own slow turn is in both results and drops
    // out of their difference.
    const auto yawAfter = [](bool dragged) {
        Menu run;
        run.click("play");
        if (dragged) {
            input::ScriptEvent drag;
            drag.verb = input::ScriptEvent::Verb::Drag;
            // A drag of 240 pixels to the right from (640, 360), handed straight to the UI as a
            // script event, the same type that an input script is parsed into.
            drag.x = 640;
            drag.y = 360;
            drag.dx = 240;
            run.game->ui.deliver(drag);
        }
        run.runFor(0.5);
        // A press on a garage button would show up here: leaving the panel, changing the bike, or
        // storing CurrentPlayer as selectBike does.
        EXPECT_TRUE(run.shown("UI/bikePanel"));
        EXPECT_EQ(run.bikeOnShow(), 0);
        EXPECT_FALSE(run.has("CurrentPlayer"));
        return run.at("Showroom/Camera")->getComponent<game::RG_RotateAround>()->x;
    };
    const float still = yawAfter(false);
    EXPECT_GT(std::abs(yawAfter(true) - still), 15) << "beyond the slow turn of its own";
}

TEST(Menu, CoinsEqualToThePriceBuyTheBikeOneLessShowsTheNoticeAndWritesNothing) {
    {
        Menu run({{"coin_collect", 1750}});
        run.click("play");
        // Two steps lead to index 2, the bike priced 1750, whose ownership is stored under Player3
        // because the keys count from 1.
        run.click("nextBike");
        run.click("nextBike");
        ASSERT_TRUE(run.click("purchaseBike"));
        // 1750 - 1750 leaves 0, so a price equal to the purse is affordable, and the label must
        // follow the store.
        EXPECT_EQ(run.setting("coin_collect"), 0);
        EXPECT_EQ(run.text("UI/Coins/Amount"), "0");
        EXPECT_EQ(run.setting("Player3"), 1);
        EXPECT_TRUE(run.shown("UI/bikePanel/Select"));
        EXPECT_FALSE(run.shown("UI/bikePanel/Buy"));
        // click() gives false when the button cannot be pressed; Buy went away with the purchase.
        EXPECT_FALSE(run.click("purchaseBike")) << "an owned bike cannot be bought again";
    }
    {
        Menu run({{"coin_collect", 1749}});
        run.click("play");
        run.click("nextBike");
        run.click("nextBike");
        // The click itself succeeds although the bike is not sold: one coin short still leaves Buy
        // pressable, and the press is answered with the notice.
        ASSERT_TRUE(run.click("purchaseBike"));
        const double shownAt = run.now();
        EXPECT_TRUE(run.shown("UI/bikePanel/purchaseWarning"));
        // The two checks, at 1.45 and 1.55 s after the click, bracket the moment the notice goes
        // away.
        run.runUntil(shownAt + 1.45);
        EXPECT_TRUE(run.shown("UI/bikePanel/purchaseWarning"));
        run.runUntil(shownAt + 1.55);
        EXPECT_FALSE(run.shown("UI/bikePanel/purchaseWarning"));
        EXPECT_EQ(run.setting("coin_collect"), 1749);
        EXPECT_EQ(run.text("UI/Coins/Amount"), "1749");
        // Asks for the key's presence rather than its value, so that even a stored 0 would fail.
        EXPECT_FALSE(run.has("Player3"));
        EXPECT_TRUE(run.shown("UI/bikePanel/Buy"));
    }
}

TEST(Menu, ABikeWithoutAPriceKeepsTheLabelAndCannotBeBought) {
    Menu run({{"coin_collect", 9000}});
    GUIManager& menu = run.menu();
    // Makes the list of bikes one longer than the five prices, so index 5 has no price of its own.
    menu.bikes.push_back(run.game->engine.world.create("SixthBike").ref());
    run.frame();
    run.click("play");
    // Four steps reach index 4, the last bike with a price; the next one must leave its "2500" on
    // the label.
    for (int i = 0; i < 4; ++i) run.click("nextBike");
    EXPECT_EQ(run.text("UI/bikePanel/Price/Amount"), "2500");
    run.click("nextBike");
    // Reads the menu's own index, since bikeOnShow() looks only at Bike1 to Bike5 and cannot see
    // the added object.
    EXPECT_EQ(menu.currentBike, 5);
    EXPECT_EQ(run.text("UI/bikePanel/Price/Amount"), "2500");
    // Calls the method directly, so the refusal does not depend on whether the Buy button can be
    // pressed. With 9000 coins it cannot come from too small a purse either.
    menu.purchaseBike();
    EXPECT_EQ(run.setting("coin_collect"), 9000);
    EXPECT_FALSE(run.has("Player6"));
}

TEST(Menu, SelectingABikeAndALevelStoresThemAndLoadsTheLevelSevenSecondsLater) {
    // Player2 makes the second bike owned, so it can be selected without buying; LevelPlayed 4
    // opens levels 1 to 5, so both level 4 and level 2 used below are open.
    Menu run({{"Player2", 1}, {"LevelPlayed", 4}});
    run.click("play");
    run.click("nextBike");
    ASSERT_TRUE(run.click("selectBike"));
    // CurrentPlayer holds the index from 0, so the bike owned through Player2 is stored as 1.
    EXPECT_EQ(run.setting("CurrentPlayer"), 1);
    EXPECT_FALSE(run.shown("UI/bikePanel"));
    EXPECT_TRUE(run.shown("UI/levelPanel"));
    // Closing the level list goes back one step to the garage, not to the main panel, so the bike
    // must be selected again.
    ASSERT_TRUE(run.click("closeLevelPanel"));
    EXPECT_TRUE(run.shown("UI/bikePanel"));
    EXPECT_FALSE(run.shown("UI/levelPanel"));
    run.click("selectBike");

    const double chosen = run.now();
    ASSERT_TRUE(run.click("selectLevel", 4));
    EXPECT_EQ(run.setting("levelNumber"), 4);
    EXPECT_TRUE(run.shown("UI/loadPanel"));
    EXPECT_FALSE(run.click("selectLevel", 2)) << "the loading screen covers the list";
    // The direct call goes round the covering panel and shows that the menu itself ignores a
    // second choice while a level is loading.
    run.menu().selectLevel(2);
    EXPECT_EQ(run.setting("levelNumber"), 4) << "one level at a time";
    // Measured from the click: still the menu at 6.95 s, and the level by 7.1 s.
    run.runUntil(chosen + 6.95);
    EXPECT_EQ(run.scene(), "MainMenu");
    run.runUntil(chosen + 7.1);
    EXPECT_EQ(run.scene(), "GamePlay");
    EXPECT_EQ(run.setting("levelNumber"), 4);
}

TEST(Menu, TheLinksOpenTheGamesPagesOnlyWhenTheNetworkIsThere) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Menu run;
        std::vector<std::string> opened;
        // Both callbacks replace the platform's own, so reachability is set by the test, and
        // addresses are collected instead of being opened.
        run.game->platform.setReachability([&] { return online; });
        run.game->platform.setOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // The clicks must succeed offline too: the buttons stay pressable, and only the opening is
        // held back.
        for (const char* link : {"rateUs", "privacy", "moreGames"}) ASSERT_TRUE(run.click(link));
        const GUIManager& menu = run.menu();
        // Listed in the order of the clicks, because the comparison checks order as well as
        // content.
        const std::vector<std::string> pages{menu.storePage, menu.privacyPage, menu.gamesPage};
        EXPECT_EQ(opened, online ? pages : std::vector<std::string>{});
    }
}

TEST(Menu, TheQuitQuestionClosesOrQuits) {
    Menu run;
    ASSERT_TRUE(run.click("quit"));
    EXPECT_TRUE(run.shown("UI/quitPanel"));
    EXPECT_FALSE(run.click("play")) << "the question is modal";
    ASSERT_TRUE(run.click("closeQuit"));
    EXPECT_FALSE(run.shown("UI/quitPanel"));
    // Closing the question must leave no request behind, otherwise the check after quitGame would
    // prove nothing.
    EXPECT_FALSE(run.game->engine.quitRequested());
    run.click("quit");
    ASSERT_TRUE(run.click("quitGame"));
    EXPECT_TRUE(run.game->engine.quitRequested());
}

}  // namespace
}  // namespace flowtest
