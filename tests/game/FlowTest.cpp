// The splash, the screen-awake keeper and the gameplay event log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/analytics/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/store/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/flow/ANALYTICS.h"
#include "game/flow/ScreenAwake.h"
#include "game/flow/splashLoading.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An engine with in-memory settings, analytics written to a temporary file, and the platform, but
// only the scenes a test adds. The engine is declared before the systems because they are built
// from it or its log, and members are destroyed in reverse order, so it outlives them.
class Flow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tiltline-flow-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        engine.log.openFile((dir / "engine.log").string());
        game::registerTypes(engine);
        store.openInMemory();
        analytics.open((dir / "analytics.jsonl").string());
        engine.addSystem(store);
        engine.addSystem(analytics);
        engine.addSystem(platform);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Flushes the engine log first, so lines still buffered are in the file when it is read.
    std::string read(const char* name) {
        engine.log.flush();
        std::ifstream in(dir / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Counts unscaled time, which goes on when timeScale is 0; with scaled time such a loop would
    // never end. The 1e-9 keeps a rounding error in the summed steps from adding one more frame.
    void run(double seconds, float dt = 1.0f / 60) {
        const double end = engine.time.unscaledTime + seconds;
        while (engine.time.unscaledTime < end - 1e-9) engine.frame(dt);
    }
    fs::path dir;
    Engine engine;
    SettingsStore store{engine.log};
    Analytics analytics{engine.log};
    Platform platform{engine};
};

TEST_F(Flow, SplashRestoresTimeScaleAndLoadsTheMenuAfterItsDelay) {
    engine.scenes.add("Splash", [](World& w) { w.create("Splash").addComponent<game::splashLoading>(); });
    engine.scenes.add("MainMenu", [](World& w) { w.create("Menu"); });
    // Starts from a stopped clock, so the 1 seen after the first frame must come from the splash.
    engine.time.timeScale = 0;  // whatever it was before
    engine.scenes.load("Splash");
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.time.timeScale, 1);
    // With the frame before it this reaches about 3.42 s, still on the splash; the next 0.2 s ends
    // near 3.62 s, past the change to the menu.
    run(3.4);
    EXPECT_EQ(engine.scenes.current(), "Splash");
    run(0.2);
    EXPECT_EQ(engine.scenes.current(), "MainMenu");
}

TEST_F(Flow, EventLogNamesTheLevelInTheEventAndSurvivesLoads) {
    engine.scenes.add("Splash", [](World& w) { w.create("EventLog").addComponent<game::ANALYTICS>(); });
    // This scene builds nothing, so an event log found after the load can only be the one created
    // in Splash.
    engine.scenes.add("Other", [](World&) {});
    engine.scenes.load("Splash");
    engine.frame(0.01f);
    engine.scenes.load("Other");
    engine.frame(0.01f);
    ASSERT_TRUE(game::ANALYTICS::instance) << "kept across the load";

    // The number changes between the calls, so the names LevelStart7 and LevelComplete3 show that
    // the level is read at each event and not kept from the start.
    store.setInt("levelNumber", 7);
    game::ANALYTICS::instance->levelStartAnalytics();
    store.setInt("levelNumber", 3);
    game::ANALYTICS::instance->levelCompleteAnalytics();
    game::ANALYTICS::instance->levelFailAnalytics();
    // One search string for all three lines, so they must follow each other in this order with
    // nothing between them.
    EXPECT_NE(read("engine.log").find("LevelStart7\nLevelComplete3\nLevelFail3\n"), std::string::npos);
    const std::string events = read("analytics.jsonl");
    for (const char* name : {"\"event\":\"LevelStart7\"", "\"event\":\"LevelComplete3\"", "\"event\":\"LevelFail3\""})
        EXPECT_NE(events.find(name), std::string::npos) << events;
    // Three line ends mean three records: nothing beyond these events was written.
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 3);
}

TEST_F(Flow, EventLogStartSwallowsAMissingServiceTheOthersReportIt) {
    // With the service gone the same component behaves in two ways: the start event stays silent,
    // while the complete event lets a std::runtime_error reach the caller.
    engine.removeSystem(analytics);
    auto& log = engine.world.create("EventLog").addComponent<game::ANALYTICS>();
    EXPECT_NO_THROW(log.levelStartAnalytics());
    EXPECT_THROW(log.levelCompleteAnalytics(), std::runtime_error);
}

TEST_F(Flow, AbsentLevelGivesTheDigitZero) {
    auto& log = engine.world.create("EventLog").addComponent<game::ANALYTICS>();
    log.levelStartAnalytics();
    // The store has no levelNumber here. The closing quote is part of the search, so the name must
    // end right after the 0.
    EXPECT_NE(read("analytics.jsonl").find("\"LevelStart0\""), std::string::npos);
}

TEST_F(Flow, ScreenStaysAwakeAndASecondKeeperRemovesItself) {
    GameObject& first = engine.world.create("Awake1");
    first.addComponent<game::ScreenAwake>();
    // Checked before any frame has run: adding the component is enough to set the timeout.
    EXPECT_EQ(platform.sleepTimeout(), Platform::kNeverSleep);
    // A different value in between makes it visible that the second keeper sets the timeout again.
    platform.setSleepTimeout(30);
    engine.world.create("Awake2").addComponent<game::ScreenAwake>();
    EXPECT_EQ(platform.sleepTimeout(), Platform::kNeverSleep) << "set again before it goes";
    // The second keeper is looked for only after a frame, by which time its whole object is gone,
    // not just the component.
    engine.frame(0.01f);
    EXPECT_NE(engine.world.find("Awake1"), nullptr);
    EXPECT_EQ(engine.world.find("Awake2"), nullptr);
    EXPECT_TRUE(first.keptOnLoad());
}

}  // namespace
