// A level file that is not one of the twenty, through the program: `--level-file FILE` rides it in
// the level scene in the place of the stored level, to the complete panel, the 300 coins and that
// level's events; a file that would not load is refused with one message naming the file, the line
// and what was expected, and exit status 2, before any window could open.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/Program.h"

namespace {

namespace fs = std::filesystem;
using programtest::ProgramTest;

const std::string kSource = TILTLINE_SOURCE_DIR;
const std::string kSprint = kSource + "/tests/level/files/Sprint.json";

class LevelFile : public ProgramTest {};

TEST_F(LevelFile, RidesInTheStoredLevelsPlaceToTheFinishAndIsPaid) {
    const struct {
        const char* stored;  // "levelNumber" before the run, or nothing
        int level;           // the place it rides in
    } cases[] = {{nullptr, 1}, {"7", 7}};
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.stored) {
            ASSERT_EQ(programtest::run("prefs set levelNumber " + std::string(c.stored) + " --data-dir " + d()).code, 0);
        }
        const auto r = programtest::run("--headless --seconds 16 --data-dir " + d() + " --dump " + d() + "/dump.json" +
                                        " --level-file " + kSprint + " --input " + kSource + "/tests/level/scripts/ride_level.txt");
        ASSERT_EQ(r.code, 0) << r.out;
        const auto state = nlohmann::json::parse(file("dump.json"));
        EXPECT_EQ(state["level"], c.level);
        const auto& panels = state["panels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCompletePanel"), panels.end()) << panels;
        EXPECT_EQ(state["settings"]["coin_collect"], 300);
        EXPECT_EQ(state["settings"]["levelNumber"], c.level);
        const std::string n = std::to_string(c.level);
        EXPECT_FALSE(state["settings"].contains("BestTime" + n)) << "its time is not that level's";
        EXPECT_FALSE(state["settings"].contains("Medal" + n));
        std::vector<std::string> events;
        std::istringstream log(file("analytics.jsonl"));
        for (std::string line; std::getline(log, line);) events.push_back(nlohmann::json::parse(line)["event"]);
        const std::vector<std::string> expected = {"LevelStart" + std::to_string(c.level), "LevelComplete" + std::to_string(c.level)};
        EXPECT_EQ(events, expected);
    }
}

// The fixture with one thing broken: what the content validator finds in a level.
TEST_F(LevelFile, AMalformedFileGetsOneMessageWithItsLineAndExitStatusTwo) {
    const std::string sprint = [] {
        std::ifstream in(kSprint);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    const struct {
        const char* find;
        const char* put;
        int line;
        const char* says;
    } cases[] = {
        {"\"start\": 0,", "\"start\": 0", 7, "not valid JSON"},
        {"\"zone\": \"EndCube\"", "\"zone\": \"EndBlock\"", 22, "no zones 'EndBlock' in the kit"},
        {"\"at\": 260 }", "\"at\": 260, \"tag\": \"Endcube\" }", 22, "no tag 'Endcube'"},
        {"\"at\": 260 }", "\"at\": 260, \"components\": [ { \"type\": \"failcube\", \"failsound\": \"./Nothing\" } ] }", 22,
         "no object at \"./Nothing\""},
        {"\"start\": 0,", "", 3, "a track needs \"start\""},
        {"\"zone\": \"Finish\"", "\"zone\": \"Checkpoint\"", 18, "needs at least 1 'Finish' and places 0"},
        {"\"drop\": 1.12 }", "\"drop\": 1.12, \"fallOut\": false }", 13, "needs a name and a zone placed \"over\" it"},
        // Nothing it names is read from outside the game's content.
        {"\"parts/Base.json\"", "\"../../../../../../../../etc/passwd\"", 5, "leaves the content folder"},
        {"\"zone\": \"EndCube\"", "\"zone\": \"../../../../../../../../tmp/EndCube\"", 22, "lies outside the content folder"},
    };
    for (const auto& c : cases) {
        std::string text = sprint;
        const auto at = text.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.find;
        const std::string level = write("Broken.json", text.replace(at, std::string(c.find).size(), c.put));
        const auto r = programtest::run("--headless --frames 1 --data-dir " + d() + " --level-file " + level);
        EXPECT_EQ(r.code, 2) << c.put << "\n" << r.out;
        EXPECT_EQ(r.out.find(level + ":" + std::to_string(c.line) + ": "), 0u) << c.put << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one message: " << r.out;
    }
    // Refused before a window is opened: without a display the message is the same.
    const auto r = programtest::run("--data-dir " + d() + " --level-file " + write("Broken.json", "{ \"track\": 1,\n ]"),
                                    "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out.find((dir / "Broken.json").string() + ":2: not valid JSON"), 0u) << r.out;
}

}  // namespace
