// The world's floor: a body that falls far below the scene's lowest part is stopped there and
// named in the log, once; nothing else is touched.
#include "tests/physics/PhysicsFixture.h"

#include <sstream>

namespace tiltline_test {
namespace {

using namespace engine;

class Floor : public PhysicsTest {
protected:
    // A box off the side of the track, free to fall; where it was before each step.
    struct Fall {
        RigidBody* body;
        std::vector<float> heights;
    };
    Fall drop(const std::string& name, float x) {
        GameObject& o = object(name, {x, 2, 0});
        box(o, {1, 1, 1});
        return {&body(o), {}};
    }
    void step(Fall& f, int steps) {
        for (int i = 0; i < steps; ++i) {
            f.heights.push_back(f.body->position().y);
            run();
        }
    }
};

TEST_F(Floor, ABodyFarBelowTheLowestPartIsStoppedWhereItCrossed) {
    struct Case {
        const char* scene;
        const char* lowest;  // the bottom of the scene's lowest part, as Bullet bounds it; "" when none
    };
    const Case cases[] = {
        {"track", "-1"},                          // the floor box is 1 thick with its top at 0
        {"track and a low platform", "-301.02"},  // a kinematic box 300 lower, with Bullet's margin
        {"no fixed part", ""},                    // nothing to measure from: no floor
    };
    for (const Case& c : cases) {
        engine.world.clear();
        engine.frame(0);
        const std::string name(c.scene);
        if (name != "no fixed part") floor(0);
        if (name == "track and a low platform") {
            GameObject& p = object("Platform", {0, -300.5f, 0});
            box(p, {4, 1, 4});
            body(p).setKinematic(true);
        }
        physics.setFloorDepth(50);
        Fall f = drop("Crate", 100);
        // A trigger riding on the falling body is not part of the scene's floor.
        GameObject& sensor = object("Sensor", {0, 0, 0}, &f.body->gameObject());
        box(sensor, {0.5f, 0.5f, 0.5f}, true);
        engine.log.useStandardError();
        ::testing::internal::CaptureStderr();
        step(f, 500);
        engine.log.flush();
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (*c.lowest == 0) {
            EXPECT_EQ(log, "") << c.scene;
            EXPECT_FALSE(f.body->isKinematic()) << c.scene;
            EXPECT_LT(f.body->position().y, -480) << "it falls on";
            continue;
        }
        const float floorY = std::stof(c.lowest) - 50;
        const auto crossed = std::find_if(f.heights.begin(), f.heights.end(), [&](float y) { return y < floorY; });
        ASSERT_NE(crossed, f.heights.end()) << c.scene;
        // Stopped at the first step that took it below, and held there since.
        EXPECT_GE(*(crossed - 1), floorY) << c.scene;
        EXPECT_TRUE(std::all_of(crossed, f.heights.end(), [&](float y) { return y == *crossed; })) << c.scene;
        EXPECT_TRUE(f.body->isKinematic());
        EXPECT_EQ(f.body->velocity(), glm::vec3(0));
        std::ostringstream line;
        line << "body Crate fell below the world's floor (y " << *crossed << ", the scene's lowest part at " << c.lowest
             << "); stopped there\n";
        EXPECT_EQ(log, line.str()) << "one line, naming the body";
    }
}

}  // namespace
}  // namespace tiltline_test
