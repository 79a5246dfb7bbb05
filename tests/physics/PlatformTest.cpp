// Moving platforms and collider switches: the two physics pieces a track is built with besides its
// static ground.
#include "tests/physics/PhysicsFixture.h"

#include "engine/physics/ColliderSwitch.h"
#include "engine/physics/Mover.h"

using namespace engine;
using namespace tiltline_test;

namespace {

class Platforms : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        registerPhysicsTypes(engine.types);
    }
    // A heavy deck without gravity that only slides, moved by a Mover.
    Mover& platform(const glm::vec3& at, const glm::vec3& offset, float period, float phase = 0) {
        GameObject& deck = object("Deck", at);
        box(deck, {6, 0.5f, 3});
        RigidBody& r = body(deck, 1000);
        r.setUseGravity(false);
        r.setConstraints(Lock::PositionZ | Lock::Rotation);
        Mover& m = deck.addComponent<Mover>();
        m.offset = offset;
        m.period = period;
        m.phase = phase;
        return m;
    }
};

TEST_F(Platforms, AMoverRunsItsWayThereAndBackEasingAtTheEnds) {
    Mover& m = platform({0, 0, 0}, {10, 4, 0}, 4);
    RigidBody& deck = *m.gameObject().getComponent<RigidBody>();
    run(1);  // the first frame starts it and takes its first step
    struct Stop { float at; glm::vec3 where; };
    // (1 − cos(2π·t/4)) / 2 of the offset: a half at 1 s, all of it at 2 s, a half again at 3 s.
    for (const Stop& s : {Stop{1, {5, 2, 0}}, Stop{2, {10, 4, 0}}, Stop{3, {5, 2, 0}}, Stop{4, {0, 0, 0}}}) {
        while (engine.time.time < s.at - 1e-4f) run();
        EXPECT_NEAR(deck.position().x, s.where.x, 1e-3f) << "at " << s.at << " s";
        EXPECT_NEAR(deck.position().y, s.where.y, 1e-3f) << "at " << s.at << " s";
    }
}

TEST_F(Platforms, APhaseStartsItPartWayRoundFromWhereItStands) {
    Mover& m = platform({3, 0, 0}, {10, 0, 0}, 4, 0.5f);  // standing at the far end
    RigidBody& deck = *m.gameObject().getComponent<RigidBody>();
    run(1);
    while (engine.time.time < 2 - 1e-4f) run();
    EXPECT_NEAR(deck.position().x, 3 - 10, 1e-3f);
}

TEST_F(Platforms, WhatRidesOnAPlatformIsCarriedWithIt) {
    Mover& m = platform({0, 0, 0}, {10, 0, 0}, 8);
    RigidBody& deck = *m.gameObject().getComponent<RigidBody>();
    GameObject& crate = object("Crate", {0, 0.75f, 0});
    box(crate, {1, 1, 1});
    RigidBody& c = body(crate, 5);
    c.setConstraints(Lock::Plane);
    run(200);  // 4 s: the deck has gone its 10 units and the crate with it
    EXPECT_NEAR(deck.position().x, 10, 1e-2f);
    EXPECT_NEAR(c.position().x - deck.position().x, 0, 0.1f) << "the crate slid off its place";
    EXPECT_NEAR(c.position().y, 0.75f, 0.05f) << "the crate sank into the deck or was thrown";
}

TEST_F(Platforms, ASwitchTurnsCollidersOnAndOffWhenABodyEntersIt) {
    // A ball falls through the switch onto a floor that the switch takes away, down to a floor
    // that it puts there.
    GameObject& sw = object("Switch", {0, 6, 0});
    box(sw, {4, 1, 4}, true);
    GameObject& upper = object("Upper", {0, 0, 0});
    GameObject& lower = object("Lower", {0, -5, 0});
    GameObject& part = object("Part", {0, 0, 0}, &lower);  // the switch reaches colliders below the named object
    box(upper, {20, 1, 20});
    box(part, {20, 1, 20}).setEnabled(false);
    auto& s = sw.addComponent<ColliderSwitch>();
    s.enable.push_back(lower.ref());
    s.disable.push_back(upper.ref());
    run(5);
    EXPECT_TRUE(upper.getComponent<BoxCollider>()->enabled());
    GameObject& ball = object("Ball", {0, 9, 0});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    body(ball);
    run(150);
    EXPECT_NEAR(ball.transform().position().y, -5 + 0.5f + 0.5f, 0.05f) << "the ball should rest on the lower floor";
    EXPECT_FALSE(upper.getComponent<BoxCollider>()->enabled());
}

}  // namespace
