// Rolling resistance: a ball on a slope stays put while the slope's grade is below its rolling
// friction over its radius, and otherwise rolls down held back by a torque of its load times the
// rolling friction.
#include <cmath>

#include "engine/core/Math.h"
#include "tests/physics/PhysicsFixture.h"

namespace tiltline_test {
namespace {

using namespace engine;

constexpr float kRadius = 0.5f;
constexpr float kG = 9.81f;
constexpr float kDegrees = 0.017453292519943295f;

struct Slope {
    const char* name;
    float degrees;
    float rollingFriction;  // of the ball; the slope has none
};

class BallOnASlope : public PhysicsTest, public ::testing::WithParamInterface<Slope> {
protected:
    // A plane-held ball resting on a slope that falls toward +x.
    RigidBody& build(const Slope& s) {
        const glm::quat turn = fromEuler(0, 0, -s.degrees);
        GameObject& slope = object("Slope", turn * glm::vec3(0, -0.5f, 0));
        slope.transform().setRotation(turn);
        box(slope, {60, 1, 4});
        GameObject& b = object("Ball", turn * glm::vec3(0, kRadius, 0));
        auto& sphere = b.addComponent<SphereCollider>();
        sphere.setRadius(kRadius);
        sphere.setFriction(1);
        sphere.setRollingFriction(s.rollingFriction);
        RigidBody& ball = body(b, 1);
        ball.setConstraints(Lock::Plane);
        ball.setMaxAngularVelocity(100);
        return ball;
    }
};

TEST_P(BallOnASlope, RollsDownOnlyWhenGravityOutweighsTheRollingFriction) {
    const Slope& s = GetParam();
    RigidBody& ball = build(s);
    run(25);  // settled on the slope
    const glm::vec3 downhill = fromEuler(0, 0, -s.degrees) * glm::vec3(1, 0, 0);
    const float v0 = glm::dot(ball.velocity(), downhill);
    run(100);
    const float v = glm::dot(ball.velocity(), downhill);
    // A solid ball (inertia 2/5 m r²) rolling without slipping gains g (sin θ − (μr / r) cos θ) / (7/5)
    // a second while gravity wins, and stays at rest otherwise. Bullet's solver meets the rolling
    // friction's share to within a tenth.
    const float a = s.degrees * kDegrees;
    const float pull = std::sin(a) - s.rollingFriction / kRadius * std::cos(a);
    const float expected = pull > 0 ? kG * pull / 1.4f * 2.0f : 0.0f;
    const float free = kG * std::sin(a) / 1.4f * 2.0f;
    EXPECT_NEAR(v - v0, expected, 0.001f + 0.1f * (free - expected)) << "speed gained in 2 s";
    if (pull <= 0) {
        EXPECT_LT(std::abs(v), 0.001f) << "a ball held by its rolling friction stays put";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, BallOnASlope,
    ::testing::Values(Slope{"FreeBallOnTwoDegrees", 2, 0}, Slope{"FreeBallOnFifteenDegrees", 15, 0},
                      Slope{"HeldOnFiveDegrees", 5, 0.05f},     // grade 0.087 below 0.05 / 0.5
                      Slope{"RollsOnSevenDegrees", 7, 0.05f},   // grade 0.123 above it
                      Slope{"SlowerOnFifteenDegrees", 15, 0.05f}, Slope{"MuchSlowerOnFifteenDegrees", 15, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RollingFrictionOfBothSidesAddsAndIsCopiedWithItsObject) {
    registerPhysicsTypes(engine.types);
    GameObject& f = floor();
    f.getComponent<BoxCollider>()->setRollingFriction(0.03f);
    GameObject& b = object("Ball", {0, kRadius, 0});
    auto& sphere = b.addComponent<SphereCollider>();
    sphere.setRadius(kRadius);
    sphere.setFriction(1);
    sphere.setRollingFriction(0.02f);
    RigidBody& ball = body(b, 1);
    ball.setConstraints(Lock::Plane);
    run(5);
    ball.setVelocity({3, 0, 0});
    ball.setAngularVelocity({0, 0, -3 / kRadius});
    run(50);
    // On the flat it loses g (μr / r) / (7/5) a second, μr = 0.02 + 0.03 (to within a tenth).
    const float lost = kG * (0.05f / kRadius) / 1.4f;
    EXPECT_NEAR(ball.velocity().x, 3 - lost, 0.1f * lost);

    EXPECT_FLOAT_EQ(engine.world.instantiate(b).getComponent<SphereCollider>()->rollingFriction(), 0.02f);
    sphere.setRollingFriction(-1);
    EXPECT_EQ(sphere.rollingFriction(), 0);
}

}  // namespace
}  // namespace tiltline_test
