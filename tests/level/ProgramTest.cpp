// A level through the program itself, as a player starts it: headless, the throttle held, the
// first level ridden over its hills and past its halfway checkpoint to the finish; read back from
// the dump and the event log; and the levels of the game ridden with their committed scripts, each
// to its finish, one of them twice to the same end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int tiltline(const std::string& args) {
    const std::string command = std::string(TILTLINE_BINARY) + " " + args + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(LevelProgram, AThrottledRunOfTheFirstLevelFinishesAndIsPaid) {
    const std::string dir = ::testing::TempDir() + "level-program-" + std::to_string(::getpid());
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

// A ride through the program: headless, started in the level scene with "levelNumber" stored, the
// given input script, for `seconds` of game time; the dump at its end and the events it logged.
struct ProgramRide {
    nlohmann::json state;
    std::vector<std::string> events;
};

// `fresh`: in an empty data folder; else in the one an earlier ride of the same name left.
ProgramRide rideByProgram(const std::string& name, int level, const std::string& script, double seconds,
                          bool fresh = true) {
    const std::string dir = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    if (fresh) std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ProgramRide ride;
    if (tiltline("prefs set levelNumber " + std::to_string(level) + " --data-dir " + dir) != 0) return ride;
    const std::string dump = dir + "/dump.json";
    if (tiltline("--headless --scene GamePlay --seconds " + std::to_string(seconds) + " --data-dir " + dir +
                 " --dump " + dump + " --input " + script) != 0)
        return ride;
    std::ifstream in(dump);
    ride.state = nlohmann::json::parse(in);
    std::ifstream log(dir + "/analytics.jsonl");
    for (std::string line; std::getline(log, line);) ride.events.push_back(nlohmann::json::parse(line)["event"]);
    return ride;
}

std::string levelScript(int level) {
    return std::string(TILTLINE_SOURCE_DIR) + "/tests/bike/scripts/Level" + std::to_string(level) + ".txt";
}

// The gold time of a level, in milliseconds, from its file's MedalTimes.
int goldTime(int level) {
    std::ifstream in(std::string(TILTLINE_SOURCE_DIR) + "/assets/levels/Level" + std::to_string(level) + ".json");
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, true, true);
    for (const auto& c : file.value("components", nlohmann::json::array()))
        if (c["type"] == "MedalTimes") return static_cast<int>(std::lround(c["gold"].get<double>() * 1000));
    return 0;
}

// A level of the game through the program as a player rides it: its committed input script
// (tests/bike/scripts/Level<N>.txt) from the start with the first bike, to the complete panel, the
// 300 coins of a finish and the level's start and completion in the event log, the rider never
// crashed on the way, the run's time under the level's gold time and stored as its best. Each ride
// lasts a little past its complete panel.
struct LevelRun {
    int level;
    double seconds;
};

class LevelByProgram : public ::testing::TestWithParam<LevelRun> {};

TEST_P(LevelByProgram, ItsScriptRidesItToTheFinishUnderTheGoldTimeAndIsPaid) {
    const int level = GetParam().level;
    const ProgramRide ride = rideByProgram("level-program-" + std::to_string(level), level, levelScript(level),
                                           GetParam().seconds);
    ASSERT_TRUE(ride.state.is_object()) << "the program failed";
    const nlohmann::json& state = ride.state;
    EXPECT_EQ(state["level"], level);
    const auto& panels = state["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCompletePanel"), panels.end()) << panels;
    EXPECT_EQ(state["settings"]["coin_collect"], 300);
    const std::vector<std::string> events = {"LevelStart" + std::to_string(level), "LevelComplete" + std::to_string(level)};
    EXPECT_EQ(ride.events, events);
    ASSERT_TRUE(state["bike"].is_object()) << "the bike crashed and was removed";
    EXPECT_EQ(state["bike"]["crash"], false);
    const nlohmann::json& finish = state["runTimer"]["finishMs"];
    ASSERT_TRUE(finish.is_number()) << state["runTimer"];
    const int gold = goldTime(level);
    ASSERT_GT(gold, 0) << "the level file sets no gold time";
    EXPECT_LE(finish.get<int>(), gold) << "the gold time is out of reach of the level's own script";
    const std::string n = std::to_string(level);
    EXPECT_EQ(state["settings"]["BestTime" + n], finish);
    EXPECT_EQ(state["settings"]["Medal" + n], 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelByProgram,
                         ::testing::Values(LevelRun{1, 30}, LevelRun{2, 30}, LevelRun{3, 41}, LevelRun{4, 43},
                                           LevelRun{5, 44}, LevelRun{6, 50}, LevelRun{7, 49}, LevelRun{8, 47},
                                           LevelRun{9, 50}, LevelRun{10, 60}, LevelRun{11, 53}, LevelRun{12, 42},
                                           LevelRun{13, 51}, LevelRun{14, 48}, LevelRun{15, 63}, LevelRun{16, 59},
                                           LevelRun{17, 70}, LevelRun{18, 68}, LevelRun{19, 70}, LevelRun{20, 82}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Three rides of the first level in one data folder: a slower one (the throttle let go for 3 s)
// writes the first best time, the committed script's quicker ride replaces it, and the slower ride
// again, to the same time as before, leaves it; the medal follows the best time.
TEST(LevelProgram, TheBestTimeIsKeptUntilARideBeatsIt) {
    const std::string slow = std::string(TILTLINE_SOURCE_DIR) + "/tests/level/scripts/slow_level1.txt";
    std::vector<ProgramRide> rides;
    for (const std::string& script : {slow, levelScript(1), slow})
        rides.push_back(rideByProgram("level-program-best", 1, script, 30, rides.empty()));
    for (const ProgramRide& r : rides) ASSERT_TRUE(r.state["runTimer"]["finishMs"].is_number()) << r.state["runTimer"];
    auto time = [&](std::size_t i) { return rides[i].state["runTimer"]["finishMs"].get<int>(); };
    auto stored = [&](std::size_t i, const char* key) { return rides[i].state["settings"][key]; };
    ASSERT_LT(time(1), time(0));
    EXPECT_EQ(time(2), time(0)) << "the same ride takes the same time";
    EXPECT_EQ(stored(0, "BestTime1"), time(0));
    EXPECT_EQ(stored(1, "BestTime1"), time(1));
    EXPECT_EQ(stored(2, "BestTime1"), time(1));
    EXPECT_EQ(stored(0, "Medal1"), 2) << "silver";
    EXPECT_EQ(stored(1, "Medal1"), 3);
    EXPECT_EQ(stored(2, "Medal1"), 3);
}

// The same script rides the same level to the same end: two runs of level 19 (moving planks, blasts,
// glass) leave the bike, the camera and the store exactly alike.
TEST(LevelProgram, TheSameScriptRidesALevelTheSameWayTwice) {
    const ProgramRide first = rideByProgram("level-program-again-1", 19, levelScript(19), 70);
    const ProgramRide second = rideByProgram("level-program-again-2", 19, levelScript(19), 70);
    ASSERT_TRUE(first.state.is_object() && second.state.is_object()) << "the program failed";
    ASSERT_TRUE(first.state["bike"].is_object());
    EXPECT_EQ(first.state, second.state);
}

}  // namespace
