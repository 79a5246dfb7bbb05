// Continuous collision: a fast body swept along its step stops where it meets a solid collider,
// so it neither passes through a thin one nor sinks deep into the ground on a hard landing.
#include "tests/physics/PhysicsFixture.h"

namespace tiltline_test {
namespace {

using namespace engine;

struct Fall {
    const char* name;
    float radius;
    float floorThickness;
    float speed;  // downward, units/s, when it is 1 unit above the floor
    bool continuous;
    bool passesThrough;
    float deepestAtLeast, deepestAtMost;  // units into the floor over the landing
};

class Falls : public PhysicsTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(Falls, AFastBallStopsOnTheFloorOnlyWhenSwept) {
    const Fall& c = GetParam();
    GameObject& slab = object("Slab", {0, -c.floorThickness / 2, 0});
    box(slab, {20, c.floorThickness, 20});
    GameObject& b = object("Ball", {0, 1 + c.radius, 0});
    b.addComponent<SphereCollider>().setRadius(c.radius);
    RigidBody& ball = body(b, 0.5f);
    ball.setConstraints(Lock::Plane);
    ball.setContinuousCollision(c.continuous);
    run();
    ball.setVelocity({0, -c.speed, 0});
    float deepest = 0;
    for (int i = 0; i < 50; ++i) {
        run();
        deepest = std::max(deepest, c.radius - ball.position().y);
    }
    EXPECT_EQ(ball.position().y < -c.floorThickness, c.passesThrough) << "ends at " << ball.position().y;
    if (c.passesThrough) return;
    EXPECT_GE(deepest, c.deepestAtLeast);
    EXPECT_LE(deepest, c.deepestAtMost);
}

INSTANTIATE_TEST_SUITE_P(
    Landings, Falls,
    ::testing::Values(
        // 0.6 units a step through a 5 cm sheet.
        Fall{"ThroughASheet", 0.1f, 0.05f, 30, false, true, 0, 0},
        Fall{"SweptOntoASheet", 0.1f, 0.05f, 30, true, false, 0, 0.005f},
        // A wheel dropped from 10 units lands at 14 units/s: 28 cm a step.
        Fall{"WheelSinksIn", 0.34f, 2, 14, false, false, 0.05f, 1},
        Fall{"WheelSweptOntoTheRoad", 0.34f, 2, 14, true, false, 0, 0.005f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ContinuousCollisionIsCopiedWithItsObject) {
    registerPhysicsTypes(engine.types);
    GameObject& b = object("Ball", {0, 5, 0});
    body(b).setContinuousCollision(true);
    EXPECT_TRUE(engine.world.instantiate(b).getComponent<RigidBody>()->continuousCollision());
}

}  // namespace
}  // namespace tiltline_test
