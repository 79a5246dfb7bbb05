// A level through the program itself, as a player starts it: headless, the throttle held, the
// first level ridden over its hills and past its halfway checkpoint to the finish; read back from
// the dump and the event log.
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

}  // namespace
