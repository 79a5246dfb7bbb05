// A level through the program itself, as a player starts it: headless, the throttle held, the
// first level ridden over its hills and past its halfway checkpoint to the finish; read back from
// the dump and the event log; and the levels of the game ridden with their committed scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

int tiltline(const std::string& args) {
    const std::string command = std::string(TILTLINE_BINARY) + " " + args + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(LevelProgram, AThrottledRunOfTheFirstLevelFinishesAndIsPaid) {
    const std::string dir = ::testing::TempDir() + "level-program";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(tiltline("prefs set levelNumber 1 --data-dir " + dir), 0);
    const std::string dump = dir + "/dump.json";
    ASSERT_EQ(tiltline("--headless --scene GamePlay --seconds 25 --data-dir " + dir + " --dump " + dump + " --input " +
                       TILTLINE_SOURCE_DIR + "/tests/level/scripts/ride_level.txt"),
              0);
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["checkpoint"], nlohmann::json::parse("[250.0, 0.0, 0.0]")) << "the halfway checkpoint";
    const auto& panels = state["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCompletePanel"), panels.end()) << panels;
    EXPECT_EQ(state["settings"]["coin_collect"], 300);
    EXPECT_EQ(state["settings"]["TotalAmount"], 50);
    EXPECT_EQ(state["bike"]["crash"], false);
}

// A level of the game through the program as a player rides it: its committed input script
// (tests/bike/scripts/Level<N>.txt) from the start with the first bike, to the complete panel and
// the 300 coins of a finish, the rider never crashed on the way.
class LevelByProgram : public ::testing::TestWithParam<int> {};

TEST_P(LevelByProgram, ItsScriptRidesItToTheFinishAndIsPaid) {
    const int level = GetParam();
    const std::string dir = ::testing::TempDir() + "level-program-" + std::to_string(level);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(tiltline("prefs set levelNumber " + std::to_string(level) + " --data-dir " + dir), 0);
    const std::string dump = dir + "/dump.json";
    ASSERT_EQ(tiltline("--headless --scene GamePlay --seconds 100 --data-dir " + dir + " --dump " + dump + " --input " +
                       TILTLINE_SOURCE_DIR + "/tests/bike/scripts/Level" + std::to_string(level) + ".txt"),
              0);
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["level"], level);
    const auto& panels = state["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCompletePanel"), panels.end()) << panels;
    EXPECT_EQ(state["settings"]["coin_collect"], 300);
    ASSERT_TRUE(state["bike"].is_object()) << "the bike crashed and was removed";
    EXPECT_EQ(state["bike"]["crash"], false);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelByProgram, ::testing::Values(16, 17, 18, 19, 20),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
