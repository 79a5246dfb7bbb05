// The scene sequence through the program itself, headless: the splash for 3.5 s, the menu, a level
// chosen with scripted input and loaded 7 s later, read back from the dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

// Each test starts the built binary as a separate process on a data directory of its own and
// judges it by its exit status and the JSON dump. Stored settings last from one call to the next
// within a test; the game time starts again at 0.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time apart, and removing the
        // directory first clears what an earlier run with the same id left.
        dir = ::testing::TempDir() + "flow-program-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    int tiltline(const std::string& args) const {
        const std::string command = std::string(TILTLINE_BINARY) + " --data-dir " + dir + " " + args + " > /dev/null 2>&1";
        return std::system(command.c_str());
    }
    // A headless run of `seconds` with `input`; the dump it leaves.
    nlohmann::json run(double seconds, const std::string& input = "") const {
        const std::string dump = dir + "/dump.json";
        std::string args = "--headless --seconds " + std::to_string(seconds) + " --dump " + dump;
        if (!input.empty()) args += " --input " + std::string(TILTLINE_SOURCE_DIR) + "/tests/flow/scripts/" + input;
        EXPECT_EQ(tiltline(args), 0);
        std::ifstream in(dump);
        return nlohmann::json::parse(in);
    }
    static bool hasPanel(const nlohmann::json& dump, const char* name) {
        for (const auto& p : dump["panels"])
            if (p == name) return true;
        return false;
    }
    std::string dir;
};

TEST_F(Program, ALaunchShowsTheSplashForThreeAndAHalfSecondsThenTheMenu) {
    const nlohmann::json splash = run(3.45);
    EXPECT_EQ(splash["scene"], "Splash");
    EXPECT_EQ(splash["timeScale"], 1);
    // A second launch from the start, not a continuation: 3.45 s ends just before the change of
    // scene and 3.6 s just after it.
    const nlohmann::json menu = run(3.6);
    EXPECT_EQ(menu["scene"], "MainMenu");
    EXPECT_TRUE(hasPanel(menu, "mainPanel")) << menu["panels"];
}

TEST_F(Program, AScriptedChoiceOfLevelThreeLoadsItAfterTheLoadingScreen) {
    // Written by one process and read by the next through the shared data directory; a highest
    // played level of 2 opens level 3.
    ASSERT_EQ(tiltline("prefs set LevelPlayed 2"), 0);
    const nlohmann::json waiting = run(11.3, "menu_to_level3.txt");
    EXPECT_EQ(waiting["scene"], "MainMenu");
    EXPECT_TRUE(hasPanel(waiting, "loadPanel")) << waiting["panels"];
    EXPECT_EQ(waiting["settings"]["levelNumber"], 3);
    EXPECT_EQ(waiting["settings"]["CurrentPlayer"], 0);

    // Replays the same script from the start for 0.3 s longer, which is enough to cross the end of
    // the loading time.
    const nlohmann::json level = run(11.6, "menu_to_level3.txt");
    EXPECT_EQ(level["scene"], "GamePlay");
    EXPECT_TRUE(hasPanel(level, "dashBoard_Panel")) << level["panels"];
    EXPECT_EQ(level["settings"]["levelNumber"], 3);
    EXPECT_EQ(level["settings"]["CurrentPlayer"], 0);
    // Loading level 3 does not count as having played it, so progress stays at 2.
    EXPECT_EQ(level["settings"]["LevelPlayed"], 2);
    EXPECT_EQ(level["listenerVolume"], 1);
}

}  // namespace
