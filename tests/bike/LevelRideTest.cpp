// The levels ridden headless from their start with the first bike and their committed input
// scripts (tests/bike/scripts/<level>.txt): the bike gets past the finish on its wheels, never
// drops below the ground, and two rides of one script end alike.
#include <cmath>
#include <filesystem>

#include "engine/content/Track.h"
#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

bool upright(float tilt) { return tilt < 45 || tilt > 315; }

struct Level {
    std::string name;
    float finishX;  // the finish line
    std::string file = "assets/levels/" + name + ".json";
};

void PrintTo(const Level& level, std::ostream* out) { *out << level.name; }

// A scene of the level with the first bike on its start marker and a HUD to drive it through.
std::string sceneFor(const Level& level) {
    const std::string path = ::testing::TempDir() + "Ride" + level.name + ".json";
    std::ofstream(path) << R"({ "format": 1, "objects": [
      { "include": ")" << sourcePath(level.file) << R"(", "name": "Level" },
      { "include": ")" << sourcePath("assets/bikes/Bike1.json") << R"(", "name": "Bike" },
      { "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "GUIController", "Bike1": "Bike" } ],
        "children": [ { "name": "dashBoard_Panel", "children": [
          { "name": "Throttle", "components": [
            { "type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "position": [-40, -40], "size": [120, 120] },
            { "type": "HoldButton", "target": "HUD", "handler": "throttleEvent", "control": "throttle" } ] },
          { "name": "Brake", "components": [
            { "type": "UiRect", "anchor": [0, 1], "pivot": [0, 1], "position": [40, -40], "size": [120, 120] },
            { "type": "HoldButton", "target": "HUD", "handler": "breakEvent", "control": "brake" } ] } ] } ] } ] })";
    return path;
}

struct Outcome {
    bool pastFinish = false, upright = false;
    float lowestAboveGround = 1e9f, highest = -1e9f;
    glm::vec3 end{0.0f};
};

// `assisted`: the bike's self-levelling on, as it is outside a zone that turns it off.
Outcome ride(const Level& level, bool assisted = true) {
    BikeWorld w;
    w.load(sceneFor(level));
    w.hud().setControls = assisted;
    // The bike stands on the level's start marker.
    GameObject* bikeRoot = w.engine.world.find("Bike");
    bikeRoot->transform().setPosition(w.engine.world.findPath("Level/Start")->transform().position() + glm::vec3(0, 0.02f, 0));
    w.play("tests/bike/scripts/" + level.name + ".txt");
    engine::content::Problems problems;
    std::vector<std::unique_ptr<engine::content::DataFile>> files;
    const auto file = engine::content::DataFile::load(sourcePath(level.file));
    const auto layout = engine::content::layOut(engine::content::readTrack(file, problems, files), problems);
    Motorcycle_Controller& bike = w.bike();
    Outcome out;
    w.runUntil(30, [&] {
        const glm::vec3 p = bike.body->position();
        if (auto ground = layout.groundAt(p.x)) out.lowestAboveGround = std::min(out.lowestAboveGround, p.y - *ground);
        out.highest = std::max(out.highest, p.y);
        out.pastFinish = out.pastFinish || p.x > level.finishX + 2;
    });
    out.upright = upright(bike.tilt());
    out.end = bike.body->position();
    return out;
}

class LevelRide : public ::testing::TestWithParam<Level> {};

TEST_P(LevelRide, TheFirstBikeRidesFromTheStartPastTheFinishOnItsWheels) {
    const Outcome first = ride(GetParam());
    EXPECT_TRUE(first.pastFinish) << "ended at x = " << first.end.x;
    EXPECT_TRUE(first.upright);
    EXPECT_GT(first.lowestAboveGround, 0.2f) << "the body never drops into the ground or a pit";
    const Outcome again = ride(GetParam());
    EXPECT_EQ(first.end, again.end) << "the same script rides the same way";
}

// The loop and the seesaw under a real bike: round the loop (its top is 8 up), over the seesaw.
// The bike's self-levelling would hold it upright against the loop: a level turns it off with a
// zone over the loop; here it is off for the whole ride.
TEST(TrackKitRide, TheBikeRidesRoundTheLoopAndOverTheSeesaw) {
    const Outcome o = ride({"Playground", 170, "tests/bike/levels/Playground.json"}, false);
    EXPECT_GT(o.highest, 7) << "it went round the loop";
    EXPECT_TRUE(o.pastFinish) << "ended at x = " << o.end.x;
    EXPECT_TRUE(o.upright);
    EXPECT_GT(o.lowestAboveGround, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRide, ::testing::Values(Level{"Level1", 380}, Level{"Level2", 395}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace biketest
