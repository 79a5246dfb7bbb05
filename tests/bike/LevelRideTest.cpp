// The levels ridden headless with the first bike and their committed input scripts
// (tests/bike/scripts/<level>.txt): from the start, and from a standstill at every checkpoint, the
// bike gets past the finish on its wheels, the rider never crashes (moving hazards play as in the
// game) and the bike never drops below the ground; two rides of one script end alike.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/content/Track.h"
#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

struct Level {
    std::string name;
    std::string file = "assets/levels/" + name + ".json";
};

void PrintTo(const Level& level, std::ostream* out) { *out << level.name; }

// What the test reads of a level file: its ground, and where its zones stand.
struct Course {
    std::vector<std::unique_ptr<engine::content::DataFile>> files;
    engine::content::TrackDesc desc;
    engine::content::TrackLayout layout;

    explicit Course(const Level& level) {
        files.push_back(std::make_unique<engine::content::DataFile>(engine::content::DataFile::load(sourcePath(level.file))));
        engine::content::Problems problems;
        desc = engine::content::readTrack(*files.front(), problems, files, sourcePath(""));  // fixtures include the game's base
        layout = engine::content::layOut(desc, problems);
        if (!problems.empty()) throw std::runtime_error(problems.messages().front());
    }
    // The x of every zone placed from the kit's template `zone`, in the file's order.
    std::vector<float> xsOf(const std::string& zone) const {
        std::vector<float> xs;
        for (const auto& z : desc.zones)
            if (z.name == zone) xs.push_back(z.at.x);
        return xs;
    }
};

// A scene of the level with the first bike standing on the ground at `x` and a HUD to drive it, as
// a scene file at the top of the source tree would hold it (its includes relative to there).
std::string sceneFor(const Level& level, const Course& course, float x) {
    const float y = course.layout.groundAt(x).value_or(0) + 0.02f;
    std::ostringstream text;
    text << R"({ "format": 1, "objects": [
      { "include": ")" << level.file << R"(", "name": "Level" },
      { "include": "assets/bikes/Bike1.json", "name": "Bike", "position": [)" << x << ", " << y << R"(, 0] },
      { "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "GUIController", "Bike1": "Bike" } ],
        "children": [ { "name": "dashBoard_Panel", "children": [
          { "name": "Throttle", "components": [
            { "type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "position": [-40, -40], "size": [120, 120] },
            { "type": "HoldButton", "target": "HUD", "handler": "throttleEvent", "control": "throttle" } ] },
          { "name": "Brake", "components": [
            { "type": "UiRect", "anchor": [0, 1], "pivot": [0, 1], "position": [40, -40], "size": [120, 120] },
            { "type": "HoldButton", "target": "HUD", "handler": "breakEvent", "control": "brake" } ] },
          { "name": "LeanBack", "components": [
            { "type": "UiRect", "anchor": [0, 1], "pivot": [0, 1], "position": [190, -40], "size": [120, 120] },
            { "type": "HoldButton", "target": "HUD", "handler": "leftEvent", "control": "left" } ] },
          { "name": "LeanForward", "components": [
            { "type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "position": [-190, -40], "size": [120, 120] },
            { "type": "HoldButton", "target": "HUD", "handler": "rightEvent", "control": "right" } ] },
          { "name": "Jump", "components": [
            { "type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "position": [-115, -190], "size": [120, 120] },
            { "type": "Button", "target": "HUD", "handler": "jump", "focusable": false } ] } ] } ] } ] })";
    return text.str();
}

struct Outcome {
    bool pastFinish = false, upright = false, crashed = false;
    float lowestAboveGround = 1e9f, highest = -1e9f;
    glm::vec3 end{0.0f};
};

// The script a ride plays: from the start the level's own; from its n-th checkpoint (1 is the first
// in the file) `<level>-<n>.txt` if the level has one, where the moves are timed and a ride from a
// standstill there reaches them at other times.
std::string scriptFor(const Level& level, std::optional<std::size_t> checkpoint = std::nullopt) {
    const std::string own = "tests/bike/scripts/" + level.name + ".txt";
    if (!checkpoint) return own;
    const std::string fromThere = "tests/bike/scripts/" + level.name + "-" + std::to_string(*checkpoint) + ".txt";
    return std::filesystem::exists(sourcePath(fromThere)) ? fromThere : own;
}

// Rides `script` from a standstill at `fromX` (the start marker when absent) until 6 s after the
// bike passes the finish (the run-out), for at most 100 s, or until the rider crashes (a crashed
// bike is taken away); a crash counts on the way to the finish.
Outcome ride(const Level& level, const Course& course, const std::string& script,
             std::optional<float> fromX = std::nullopt) {
    const auto finish = course.xsOf("Finish");
    if (finish.empty()) throw std::runtime_error(level.name + " places no Finish");
    BikeWorld w;
    engine::content::loadSceneText(w.engine.world, sceneFor(level, course, fromX ? *fromX : course.desc.start->x),
                                   sourcePath("Ride" + level.name + ".json"), TILTLINE_SOURCE_DIR);
    w.frame();  // wake and start everything
    w.play(script);
    Motorcycle_Controller& bike = w.bike();
    Outcome out;
    double passedAt = 0;
    while (w.engine.time.time < (out.pastFinish ? passedAt + 6 : 100)) {
        w.frame();
        if (Motorcycle_Controller::crash) {
            out.crashed = !out.pastFinish;  // a ride is judged up to the finish
            break;
        }
        const glm::vec3 p = bike.body->position();
        if (auto ground = course.layout.groundAt(p.x)) out.lowestAboveGround = std::min(out.lowestAboveGround, p.y - *ground);
        out.highest = std::max(out.highest, p.y);
        if (!out.pastFinish && p.x > finish.front() + 2) {
            out.pastFinish = true;
            passedAt = w.engine.time.time;
        }
    }
    out.upright = upright(bike.tilt());
    out.end = bike.body->position();
    return out;
}

class LevelRide : public ::testing::TestWithParam<Level> {};

TEST_P(LevelRide, TheFirstBikeRidesFromTheStartPastTheFinishOnItsWheels) {
    const Course course(GetParam());
    const Outcome first = ride(GetParam(), course, scriptFor(GetParam()));
    EXPECT_TRUE(first.pastFinish) << "ended at x = " << first.end.x;
    EXPECT_FALSE(first.crashed) << "crashed at x = " << first.end.x;
    EXPECT_TRUE(first.upright);
    EXPECT_GT(first.lowestAboveGround, 0.2f) << "the body never drops into the ground or a pit";
    const Outcome again = ride(GetParam(), course, scriptFor(GetParam()));
    EXPECT_EQ(first.end, again.end) << "the same script rides the same way";
}

// A bike that fell comes back at the last checkpoint, standing: from each, the level still rides.
TEST_P(LevelRide, FromAStandstillAtEveryCheckpointTheBikeStillReachesTheFinish) {
    const Course course(GetParam());
    const auto checkpoints = course.xsOf("Checkpoint");
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const float x = checkpoints[i];
        const Outcome o = ride(GetParam(), course, scriptFor(GetParam(), i + 1), x);
        EXPECT_TRUE(o.pastFinish) << "from the checkpoint at x = " << x << " it ended at x = " << o.end.x;
        EXPECT_FALSE(o.crashed) << "from the checkpoint at x = " << x << " it crashed at x = " << o.end.x;
        EXPECT_GT(o.lowestAboveGround, 0.2f) << "from the checkpoint at x = " << x;
    }
}

// The loop and the seesaw under a real bike: round the loop (its top is 12 up), leaning back
// through it, and over the seesaw.
TEST(TrackKitRide, TheBikeRidesRoundTheLoopAndOverTheSeesaw) {
    const Level playground{"Playground", "tests/bike/levels/Playground.json"};
    const Outcome o = ride(playground, Course(playground), scriptFor(playground));
    EXPECT_GT(o.highest, 10) << "it went round the loop";
    EXPECT_TRUE(o.pastFinish) << "ended at x = " << o.end.x;
    EXPECT_FALSE(o.crashed) << "crashed at " << o.end.x << ", " << o.end.y;
    EXPECT_TRUE(o.upright);
    EXPECT_GT(o.lowestAboveGround, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRide, ::testing::Values(
                                                  Level{"Level1"},
                                                  Level{"Level2"},
                                                  Level{"Level3"},
                                                  Level{"Level4"},
                                                  Level{"Level5"},
                                                  Level{"Level6"},
                                                  Level{"Level7"},
                                                  Level{"Level8"},
                                                  Level{"Level9"},
                                                  Level{"Level10"},
                                                  Level{"Level11"},
                                                  Level{"Level12"},
                                                  Level{"Level13"},
                                                  Level{"Level14"},
                                                  Level{"Level15"},
                                                  Level{"Level16"},
                                                  Level{"Level17"},
                                                  Level{"Level18"},
                                                  Level{"Level19"},
                                                  Level{"Level20"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace biketest
