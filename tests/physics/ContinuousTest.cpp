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
        Fall{"SweptOntoASheet", 0.1f, 0.05f, 30, true, false, 0, 0.006f},
        // A wheel dropped from 10 units lands at 14 units/s: 28 cm a step.
        Fall{"WheelSinksIn", 0.34f, 2, 14, false, false, 0.05f, 1},
        Fall{"WheelSweptOntoTheRoad", 0.34f, 2, 14, true, false, 0, 0.006f}),
    [](const auto& info) { return std::string(info.param.name); });

// A wheel on a fork under a frame with a load on it, as a bike lands from a 10-unit drop with its
// frame levelled by hand: the swept wheel stops on the road, and the frame and load arriving behind
// it through the fork (which the solver alone lets push it 3 cm in) leave it within 5 mm of it.
TEST_F(PhysicsTest, ASweptWheelUnderALoadedFrameStaysOnTheRoad) {
    GameObject& road = object("Road", {0, -1, 0});
    box(road, {40, 2, 10});
    auto part = [&](const char* name, glm::vec3 at, float mass) -> RigidBody& {
        GameObject& o = object(name, at);
        o.setLayer(1);
        RigidBody& r = body(o, mass);
        r.setConstraints(Lock::Plane);
        return r;
    };
    RigidBody& frame = part("Frame", {0, 11, 0}, 2);
    box(frame.gameObject(), {1, 0.3f, 0.3f});
    RigidBody& load = part("Load", {0, 11.5f, 0}, 2.2f);
    box(load.gameObject(), {0.3f, 0.5f, 0.3f});
    RigidBody& fork = part("Fork", {0.6f, 10.7f, 0}, 1);
    box(fork.gameObject(), {0.1f, 0.5f, 0.1f});
    RigidBody& wheel = part("Wheel", {0.7f, 10.34f, 0}, 1.5f);
    wheel.gameObject().addComponent<SphereCollider>().setRadius(0.34f);
    wheel.setContinuousCollision(true);
    physics.ignoreLayerCollision(1, 1);  // the parts of the rig pass through each other
    for (auto joined : {std::pair{&load, &frame}, std::pair{&fork, &frame}, std::pair{&wheel, &fork}}) {
        auto& hinge = joined.first->gameObject().addComponent<HingeJoint>();
        hinge.setConnectedBody(joined.second);
        if (joined.first == &fork) {
            hinge.setLimits(-8, 8);
            hinge.setUseLimits(true);
        }
    }
    for (RigidBody* r : {&frame, &load, &fork, &wheel}) r->setVelocity({0, -14, 0});
    float deepest = 0;
    for (int i = 0; i < 75; ++i) {
        frame.setRotation(glm::quat(1, 0, 0, 0));  // levelled by hand, as the game levels a bike
        run();
        deepest = std::max(deepest, 0.34f - wheel.position().y);
    }
    EXPECT_LE(deepest, 0.006f);
}

// A swept ball found 5 cm deep in the ground after a step is put back within 5 mm of its surface,
// whatever the ground is: one box, a sloped box, one box of three in a row, or a mesh. (The solver
// alone leaves it about 1 cm in.)
struct Ground {
    const char* name;
    float slopeDegrees;
    int boxes;  // 0: a mesh
};

class SunkBall : public PhysicsTest, public ::testing::WithParamInterface<Ground> {};

TEST_P(SunkBall, IsPutBackOnTheGround) {
    const Ground& g = GetParam();
    const float r = 0.34f;
    const glm::quat tilt = glm::angleAxis(glm::radians(g.slopeDegrees), glm::vec3(0, 0, 1));
    const glm::vec3 up = tilt * glm::vec3(0, 1, 0);
    glm::vec3 surface(0.0f);  // a point of the top face below the ball
    if (g.boxes == 0) {
        GameObject& track = object("Track", {0, 0, 0});
        track.addComponent<MeshCollider>().setMesh({{-20, 0, -5}, {20, 0, -5}, {20, 0, 5}, {-20, 0, 5}}, {0, 2, 1, 0, 3, 2});
    }
    for (int i = 0; i < g.boxes; ++i) {
        GameObject& piece = object("Road" + std::to_string(i), tilt * glm::vec3(6.0f * i, -1, 0));
        piece.transform().setRotation(tilt);
        box(piece, {6, 2, 10});
        surface = tilt * glm::vec3(6.0f * i, 0, 0);
    }
    GameObject& b = object("Ball", surface + up * (r - 0.05f));
    b.addComponent<SphereCollider>().setRadius(r);
    RigidBody& ball = body(b, 1.5f);
    ball.setConstraints(Lock::Plane);
    ball.setContinuousCollision(true);
    run();
    EXPECT_LE(r - glm::dot(ball.position() - surface, up), 0.0051f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, SunkBall,
                         ::testing::Values(Ground{"OneBox", 0, 1}, Ground{"SlopedBox", 20, 1},
                                           Ground{"ThirdBoxOfThree", 0, 3}, Ground{"SlopedThirdOfThree", -15, 3},
                                           Ground{"Mesh", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ContinuousCollisionIsCopiedWithItsObject) {
    registerPhysicsTypes(engine.types);
    GameObject& b = object("Ball", {0, 5, 0});
    body(b).setContinuousCollision(true);
    EXPECT_TRUE(engine.world.instantiate(b).getComponent<RigidBody>()->continuousCollision());
}

}  // namespace
}  // namespace tiltline_test
