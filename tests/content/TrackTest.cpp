// Track files: the ground laid out from its pieces, templates of the kits placed on it, the
// fall-out zones the track places itself, and every problem named with the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/SceneFile.h"
#include "engine/content/Track.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A kit of two zones and a base template that levels include.
constexpr const char* kBase = R"({
  "track": 1,
  "kit": { "zones": "kit" },
  "triggerTag": "Quiet",
  "surfaces": { "ground": { "tag": "Ground", "thickness": 2, "z": 1, "depth": 6 }, "loop": { "depth": 4 } },
  "fallOut": { "zone": "Pit", "margin": 10, "below": 4 },
  "needs": { "Goal": 1 }
})";
// The collider's centre is 2 up and it is 4 high, so the template's origin is at its foot: placed
// at ground height, it stands on the ground. Scales expected further down are measured against
// this size of 2 by 4.
constexpr const char* kPad = R"({ "name": "Pad", "tag": "Goal",
  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 4, 3], "center": [0, 2, 0] } ] })";
// This collider has no centre offset, so it lies evenly about its origin. Its width of 40 is what
// a fitted fall-out zone's x scale is divided by.
constexpr const char* kPit = R"({ "name": "Pit", "tag": "Quiet",
  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [40, 3, 12] } ] })";

// Gives each test its own engine, physics world and temporary content folder holding base.json and
// the kit. Tests supply only the keys that matter to them. `layout` stops at the geometry, `check`
// returns the problems as text, and `load` builds a whole scene whose objects can be looked up by
// path.
class Tracks : public ::testing::Test {
protected:
    void SetUp() override {
        // Component types and tags are registered before any file is read, because the reader
        // reports a type or tag it does not know as a problem.
        registerPhysicsTypes(engine.types);
        render::registerTypes(engine.types);
        for (const char* tag : {"Ground", "Goal", "Quiet"}) engine.tags.add(tag);
        // The process id keeps test processes running at the same time out of each other's folder.
        // Within one process the tests run in turn and TearDown empties the place.
        dir = fs::temp_directory_path() / ("tiltline-track-" + std::to_string(::getpid()));
        fs::create_directories(dir / "kit");
        write("base.json", kBase);
        write("kit/Pad.json", kPad);
        write("kit/Pit.json", kPit);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is closed and its text written out by the end of this
        // statement, before anyone reads the file. Writing a name again replaces the old text.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The level `body` (keys after the include of the base), as a scene includes it.
    std::vector<std::string> check(const std::string& body) {
        return content::checkObjectFile(engine.world, write("level.json", "{\n\"track\": 1, \"include\": \"base.json\",\n" + body + "\n}"));
    }
    // The level in a scene, with `more` objects after it.
    void load(const std::string& body, const std::string& more = "") {
        write("level.json", "{\n\"track\": 1, \"include\": \"base.json\",\n" + body + "\n}");
        // `more` follows the first object directly, so it must bring its own leading comma. The
        // name given here is why the paths in the tests start with "Level".
        write("scene.json", R"({ "format": 1, "objects": [ { "include": "level.json", "name": "Level" } )" + more + "] }");
        content::loadScene(engine.world, (dir / "scene.json").string());
    }
    // Lays out a track from text alone, with no base included, no kit and no objects made. The
    // file name only serves the parser, as shape.json is not written.
    content::TrackLayout layout(const std::string& body) {
        const auto file = content::DataFile::parse("{ \"track\": 1, " + body + " }", (dir / "shape.json").string());
        content::Problems problems;
        std::vector<std::unique_ptr<content::DataFile>> files;
        auto out = content::layOut(content::readTrack(file, problems, files), problems);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(problems.empty()) << problems.messages().front();
        return out;
    }
    // Throws on a wrong path, so the test fails with that path named instead of following a null
    // pointer.
    glm::vec3 at(const std::string& path) {
        GameObject* o = engine.world.findPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return o->transform().position();
    }

    // The engine must stay declared before the physics world, which is built from it. Members are
    // destroyed in reverse order, so the physics world also goes first.
    Engine engine;
    PhysicsWorld physics{engine};
    fs::path dir;
};

// A slope's length is measured along x: 10 at 45° climbs from (5, 1) to (15, 11). The gap then
// ends at (19, 9), the flat at x = 25, the stairs at x = 29 and height 10, and the hill at x = 39.
// The gap cuts the ground into two strips.
TEST_F(Tracks, PiecesLayTheGroundEndToEnd) {
    const auto l = layout(R"("ground": [ { "from": [-5, 1], "course": [
        { "flat": 10 }, { "slope": 10, "angle": 45 }, { "gap": 4, "drop": 2 }, { "flat": 6 },
        { "stairs": 2, "tread": 2, "rise": 0.5 }, { "hill": 10, "height": 3 }, { "flat": 5 } ] } ])");
    ASSERT_EQ(l.strips.size(), 2u);
    ASSERT_EQ(l.gaps.size(), 1u);
    EXPECT_FLOAT_EQ(l.gaps[0].x0, 15);
    EXPECT_FLOAT_EQ(l.gaps[0].y0, 11);
    EXPECT_FLOAT_EQ(l.gaps[0].x1, 19);
    EXPECT_FLOAT_EQ(l.gaps[0].y1, 9);
    const struct {
        float x;
        std::optional<float> y;
    } cases[] = {
        {0, 1.0f},      // flat
        {10, 6.0f},     // halfway up the 45° slope
        {17, {}},       // over the gap
        {22, 9.0f},     // flat after the gap
        {26.5f, 9.5f},  // the first tread
        {28.5f, 10.0f}, // the second
        {34.04f, 13.0f},// the hill's top, halfway along it
        {42, 10.0f},    // the last flat
    };
    for (const auto& c : cases) {
        const auto y = l.groundAt(c.x);
        // Stops the test when only one side has a height, because the comparison below reads both
        // values.
        ASSERT_EQ(y.has_value(), c.y.has_value()) << "at x = " << c.x;
        if (y) {
            EXPECT_NEAR(*y, *c.y, 0.02f) << "at x = " << c.x;
        }
    }
}

TEST_F(Tracks, ACurveBendsToItsHeadingOverItsLength) {
    const auto l = layout(R"("ground": [ { "from": [0, 0], "course": [ { "curve": 10, "angle": 30 }, { "flat": 1 } ] } ])");
    // The flat adds the very last point, so the curve's end is the one before it.
    const auto& p = l.strips[0].points;
    const glm::vec2 end = p[p.size() - 2], before = p[p.size() - 3];
    EXPECT_NEAR(end.x, 10, 1e-3f);
    // An arc that is 10 wide and turns by 30° has a radius of 10 / sin 30° = 20, so it climbs 20 *
    // (1 - cos 30°), about 2.68.
    EXPECT_NEAR(end.y, 10 * (1 - std::cos(glm::radians(30.0f))) / std::sin(glm::radians(30.0f)), 1e-3f) << "a circular arc";
    // The heading is taken along the last chord, which lags a little behind the arc's heading at
    // its end, hence the tolerance of 2°.
    EXPECT_NEAR(glm::degrees(std::atan2(end.y - before.y, end.x - before.x)), 30, 2) << "it ends heading 30° up";
}

// The ground is flat at 0 up to x = 20, climbs to 10 at x = 30, breaks off until x = 36 and goes
// on at height 6.
TEST_F(Tracks, ZonesStandOnTheGroundAndPitsAreCaughtBelowEveryGap) {
    load(R"("start": 2,
      "ground": [ { "from": [0, 0], "course": [ { "flat": 20 }, { "slope": 10, "angle": 45 },
                                                { "gap": 6, "drop": 4, "name": "Pit1" }, { "flat": 30 } ] } ],
      "zones": [ { "zone": "Pad", "at": 25, "name": "Goal" }, { "zone": "Pad", "at": [50, 7], "z": 3 },
                 { "zone": "Pad", "over": "Pit1", "size": [0, 8], "name": "Wide" } ])");
    EXPECT_EQ(at("Level/Start"), glm::vec3(2, 0, 0));
    EXPECT_NEAR(at("Level/Zones/Goal").y, 5, 1e-4f) << "on the slope at x = 25";
    // A pair for "at" is an exact position, not a place on the ground: the ground here is at 6.
    // With no name given, the object takes its template's.
    EXPECT_EQ(at("Level/Zones/Pad"), glm::vec3(50, 7, 3));
    // Fitted over the gap from x = 30 to 36: as wide as the gap, 8 high.
    GameObject& wide = *engine.world.findPath("Level/Zones/Wide");
    EXPECT_FLOAT_EQ(wide.transform().position().x, 33);
    // A size of 0 means fitted to the gap: 6 wide over the template's 2 gives 3, and 8 high over
    // its 4 gives 2. Depth is not given, so z stays 1.
    EXPECT_EQ(wide.transform().localScale(), glm::vec3(3, 2, 1));
    // The track's own fall-out zone: 10 past each edge, 4 under the lowest ground it reaches (the
    // slope's foot at x = 20, lower than either lip), so no ground within its reach runs inside it.
    GameObject& pit = *engine.world.findPath("Level/Zones/Pit");
    EXPECT_EQ(pit.tag(), "Quiet");
    EXPECT_NEAR(pit.transform().position().x, 33, 1e-4f);
    EXPECT_NEAR(pit.transform().position().y, 0 - 4, 1e-4f);
    // The zone runs from 30 - 10 = 20 to 36 + 10 = 46, which is 26 wide, against the template's
    // 40.
    EXPECT_NEAR(pit.transform().localScale().x, 26.0f / 40, 1e-5f);
    // The ground's colliders carry the surface's tag and lie under its top.
    GameObject& box = *engine.world.findPath("Level/Ground/Run1-1/Box1");
    EXPECT_EQ(box.tag(), "Ground");
    // The first flat spans x = 0 to 20, so its box is centred at 10. The surface is 2 thick, which
    // puts the centre 1 below the top, and its z is 1.
    EXPECT_EQ(box.transform().position(), glm::vec3(10, -1, 1));
}

TEST_F(Tracks, ALoopIsSolidOnTheWayUpAndSwapsAtTheTop) {
    // The base asks for one 'Goal' and a level needs a start, so the levels loaded here carry both
    // even where the test is about something else.
    load(R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
      "ground": [ { "from": [-10, 0], "course": [ { "flat": 20 }, { "loop": 5, "surface": "loop", "name": "Big" }, { "flat": 20 } ] } ])");
    GameObject& climb = *engine.world.findPath("Level/Ground/Big/Climb");
    GameObject& descent = *engine.world.findPath("Level/Ground/Big/Descent");
    // Looks at the first collider of a side and lets it speak for the rest. No frame has run yet,
    // so this is the state the loop is loaded in.
    auto enabled = [](GameObject& side) { return side.transform().child(0)->gameObject().getComponent<Collider>()->enabled(); };
    EXPECT_TRUE(enabled(climb));
    EXPECT_FALSE(enabled(descent));
    EXPECT_EQ(engine.world.findPath("Level/Ground/Big/TopSwitch")->tag(), "Quiet");
    // The loop's 5 is its radius, so its top is 10 above the ground, and the switch sits 3 below
    // that.
    EXPECT_NEAR(at("Level/Ground/Big/TopSwitch").y, 10 - 3, 1e-4f);
}

// The deck is centred on x = 10 and reaches 4 to either side. The load hangs at x = 13.5, above
// the far half, and drops onto it.
TEST_F(Tracks, ASeesawRestsOnItsNearEndAndTipsUnderALoadOnItsFarEnd) {
    engine.time.fixedDeltaTime = 0.02f;
    load(R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
      "ground": [ { "from": [0, 0], "course": [ { "flat": 30 } ] } ],
      "surfaces": { "deck": { "tag": "Ground", "depth": 4 } },
      "seesaws": [ { "at": 10, "length": 8, "tilt": 12, "name": "See" } ])",
         R"(, { "name": "Load", "position": [13.5, 4, 0], "components": [
              { "type": "RigidBody", "mass": 60, "constraints": 56 }, { "type": "BoxCollider", "size": [1, 1, 1] } ] })");
    Transform& deck = engine.world.findPath("Level/Ground/See/Deck")->transform();
    // Gives the deck's tilt as a signed angle, so that 348° reads as -12. Positive means the far
    // end is up.
    auto tilt = [&] {
        const float z = glm::degrees(glm::eulerAngles(deck.rotation()).z);
        return z > 180 ? z - 360 : z;
    };
    // After a single frame the load is still falling, so the deck shows its resting tilt.
    engine.frame(0.02f);
    EXPECT_NEAR(tilt(), 12, 0.5f) << "it starts with its near end down";
    // An end 4 from the middle, tipped by 12°, drops by 4 * sin 12°, about 0.83, so the deck sits
    // at about 0.91.
    const float pivot = 4 * std::sin(glm::radians(12.0f)) + 0.075f;
    EXPECT_NEAR(deck.position().y, pivot, 1e-4f) << "so high that the tipped end rests on the ground";
    // Keeps the furthest tilt reached during 3 seconds, so the result does not depend on where the
    // deck is at the end. It starts at 90 so that the first reading replaces it.
    float lowest = 90;
    for (int i = 0; i < 150; ++i) {
        engine.frame(0.02f);
        lowest = std::min(lowest, tilt());
    }
    EXPECT_NEAR(lowest, -12, 2) << "the load tips it to its far end, as far as it goes";
}

TEST_F(Tracks, AMovingPlatformsTopStartsWhereItSaysAndTravelsItsWay) {
    engine.time.fixedDeltaTime = 0.02f;
    load(R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
      "ground": [ { "from": [0, 0], "course": [ { "flat": 30 } ] } ],
      "surfaces": { "deck": { "tag": "Ground", "depth": 4 } },
      "platforms": [ { "at": [40, 2], "move": [0, 6], "period": 4, "name": "Lift" } ])");
    Transform& lift = engine.world.findPath("Level/Ground/Lift")->transform();
    // "at" gives the top of the deck, while the object's position lies 0.25 below it.
    EXPECT_EQ(lift.position(), glm::vec3(40, 2 - 0.25f, 0)) << "the deck's top at [40, 2]";
    while (engine.time.time < 2 - 1e-6) engine.frame(0.02f);
    // The period covers the way out and back, so after 2 of its 4 seconds the whole move of 6 is
    // done: 1.75 + 6 = 7.75. The loop's small margin keeps rounding in the clock from adding a
    // frame.
    EXPECT_NEAR(lift.position().y, 2 - 0.25f + 6, 0.05f) << "at the far end half a period later";
}

TEST_F(Tracks, EveryProblemNamesTheFileTheLineAndWhatWasExpected) {
    // Each body holds one mistake and is otherwise complete. Where the faulty zone might not count
    // as the 'Goal', a second Pad meets that rule, so no further problem appears.
    const struct {
        const char* body;
        const char* line;  // "level.json:N" or "base.json:N"
        const char* says;
    } cases[] = {
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10, "angel": 3 } ] } ])", "level.json:4", "unknown key 'angel'"},
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
            "ground": [ { "from": [0, 0], "course": [ { "slope": 10, "angle": 80 } ] } ])", "level.json:4", "from -75 to 75"},
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 },
            { "zone": "Ramp", "at": 3 } ], "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])",
         "level.json:4", "no zones 'Ramp' in the kit"},
        // Said of the level, whose zones fall short, naming the base's rule.
        {R"("start": 0, "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ],
            "zones": [])", "level.json:4", "needs at least 1 'Goal' and places 0 (the rule of "},
        {R"("zones": [ { "zone": "Pad", "at": 1 } ], "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])",
         "level.json:1", "needs \"start\""},
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
            "ground": [ { "from": [0, 0], "surface": "ice", "course": [ { "flat": 10 } ] } ])", "level.json:4", "no surface 'ice'"},
        {R"("start": 0, "zones": [ { "zone": "Pad", "over": "Nowhere" }, { "zone": "Pad", "at": 1 } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])", "level.json:3", "no piece named 'Nowhere'"},
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 2 }, { "zone": "Pad", "at": 1, "tag": "Goall" } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])", "level.json:3", "no tag 'Goall'"},
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10 }, { "gap": 5, "fallOut": false }, { "flat": 5 } ] } ])",
         "level.json:4", "needs a name and a zone placed \"over\" it"},
        // What a placed template's own keys say is checked where the level says it.
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 },
            { "zone": "Pad", "at": 2, "components": [ { "type": "Nope" } ] } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])", "level.json:4", "no component type \"Nope\""},
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1, "position": [1, 2, 3] } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])", "level.json:3", "goes where \"at\" says"},
        {R"("start": [0, 0], "zones": [ { "zone": "Pad", "at": [1, 0] } ], "ground": [ { "from": [0, 0], "course": [] } ])",
         "level.json:3", "needs at least one piece"},
        // The track's own components are read as any object's, each field at its own line.
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ], "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ],
            "components": [ { "type": "Light",
              "intensity": "bright" } ])", "level.json:5", "Light.intensity: expected a number"},
        // A template's name cannot lead out of the content folder.
        {R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 }, { "zone": "../../../base", "at": 2 } ],
            "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])", "level.json:3", "lies outside the content folder"},
    };
    for (const auto& c : cases) {
        const auto problems = check(c.body);
        // Exactly one problem is expected: a mistake must not set off others. Stopping here also
        // keeps the lines below from reading an empty list.
        ASSERT_EQ(problems.size(), 1u) << c.body << "\n" << (problems.empty() ? "" : problems[0] + "\n" + problems.back());
        EXPECT_NE(problems[0].find(std::string((dir / c.line).string()) + ": "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    }
}

TEST_F(Tracks, ATracksComponentsGoOnItsRootAndTheIncludingFilesListWins) {
    // Cuts the closing brace off the base's text to add one more key, then replaces the base.json
    // that SetUp wrote.
    write("base.json", std::string(kBase).substr(0, std::string(kBase).size() - 1) +
                           R"(, "components": [ { "type": "Light", "intensity": 2 } ] })");
    const std::string ground = R"("start": 0, "zones": [ { "zone": "Pad", "at": 1 } ],
        "ground": [ { "from": [0, 0], "course": [ { "flat": 10 } ] } ])";
    // First the level has no list of its own and gets the base's light at 2, then it brings one
    // and gets 7. The addition starts with a comma because it follows the ground's keys.
    for (const auto& [own, intensity] : {std::pair{std::string(), 2.0f},
                                    std::pair{std::string(R"(, "components": [ { "type": "Light", "intensity": 7 } ])"), 7.0f}}) {
        // Empties the world between rounds, or the lookup by path could find the level of the
        // round before.
        engine.world.clear();
        load(ground + own);
        GameObject* level = engine.world.findPath("Level");
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->getComponent<render::Light>(), nullptr);
        EXPECT_EQ(level->getComponent<render::Light>()->intensity, intensity) << own;
    }
}

TEST_F(Tracks, AGapWithoutAFallOutRuleIsAProblem) {
    // Stands alone, without the base, so there is neither a fall-out rule nor a 'Goal' to place.
    // It has its own kit, start and surface, which leaves the gap on its second line as the only
    // problem.
    write("bare.json", R"({ "track": 1, "kit": { "zones": "kit" }, "start": 0,
      "ground": [ { "from": [0, 0], "course": [ { "flat": 10 }, { "gap": 5 }, { "flat": 5 } ] } ],
      "surfaces": { "ground": {} } })");
    // Checks the file directly, because the fixture's `check` would include the base and with it
    // the rule this test does without.
    const auto problems = content::checkObjectFile(engine.world, (dir / "bare.json").string());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("bare.json:2: nothing catches a bike under this gap"), std::string::npos) << problems[0];
}

}  // namespace
