// Drawn poses between steps: what a body set to interpolate shows in its transform, where a jump
// is drawn, and a busy rig run twice, with and without interpolation, for the same simulation to
// the last bit.
#include <cstring>

#include "engine/core/Math.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using namespace tiltline_test;

namespace {

// ---- what the transform shows ----

class DrawnPose : public PhysicsTest {
protected:
    // A box thrown sideways in the air: every step moves it by a different amount.
    RigidBody& thrown(const std::string& name = "Box", GameObject* parent = nullptr) {
        GameObject& o = object(name, {0, 10, 0}, parent);
        box(o, {1, 1, 1});
        RigidBody& r = body(o);
        r.setVelocity({4, 3, 0});
        r.setAngularVelocity({0, 0, 2});
        r.setInterpolate(true);
        return r;
    }
};

TEST_F(DrawnPose, TheTransformShowsTheFractionOfTheWayBetweenTheLastTwoStepEnds) {
    RigidBody& r = thrown();
    Transform& t = r.transform();
    run(3);
    const glm::vec3 p0 = r.position();
    const glm::quat q0 = r.rotation();
    engine.frame(h);  // one step, none of the next one run yet: drawn at the end of the one before
    const glm::vec3 p1 = r.position();
    const glm::quat q1 = r.rotation();
    EXPECT_EQ(t.position(), p0);
    // Frames of a quarter step: drawn a quarter, a half and three quarters of the way, then the step.
    for (float fraction : {0.25f, 0.5f, 0.75f}) {
        engine.frame(h / 4);
        const float f = static_cast<float>(engine.time.accumulator / h);
        ASSERT_NEAR(f, fraction, 1e-5f);
        EXPECT_EQ(r.position(), p1) << "the simulation stands still between steps";
        EXPECT_LT(glm::length(t.position() - glm::mix(p0, p1, f)), 1e-5f) << fraction;
        EXPECT_GT(std::abs(glm::dot(t.rotation(), glm::slerp(q0, q1, f))), 1 - 1e-6f) << fraction;
    }
    engine.frame(h / 4);
    EXPECT_EQ(t.position(), p1) << "the next step's ends are the last one's end and its own";
}

TEST_F(DrawnPose, FixedUpdatesSeeTheSimulatedPoseAndLateUpdatesTheDrawnOne) {
    struct Watcher : Behaviour {
        TILT_COMPONENT(Watcher)
        RigidBody* r = nullptr;
        float fixedGap = -1, lateGap = -1;
        void fixedUpdate() override { fixedGap = glm::length(transform().position() - r->position()); }
        void lateUpdate() override { lateGap = glm::length(transform().position() - r->position()); }
    };
    RigidBody& r = thrown();
    auto& w = r.gameObject().addComponent<Watcher>();
    w.r = &r;
    for (int i = 0; i < 20; ++i) engine.frame(0.013f);
    EXPECT_EQ(w.fixedGap, 0);
    EXPECT_GT(w.lateGap, 0.01f) << "a frame between steps shows the body short of its simulated pose";
}

TEST_F(DrawnPose, JumpsAreDrawnAtOnceAndTheSimulationGoesOnFromThem) {
    struct Case {
        const char* what;
        void (*jump)(RigidBody&, const glm::vec3& seen, const glm::vec3& to);
    };
    const Case cases[] = {
        {"its transform moved",
         [](RigidBody& r, const glm::vec3&, const glm::vec3& to) { r.transform().setPosition(to); }},
        {"its parent moved",
         [](RigidBody& r, const glm::vec3& seen, const glm::vec3& to) {
             Transform& holder = *r.transform().parent();
             holder.setPosition(holder.position() + (to - seen));
         }},
        {"setPosition outside a fixed step",
         [](RigidBody& r, const glm::vec3&, const glm::vec3& to) { r.setPosition(to); }},
    };
    const float stepMove = 4 * h;  // at 4 units a second
    for (const Case& c : cases) {
        Engine e;
        PhysicsWorld world(e);
        e.time.fixedDeltaTime = h;
        GameObject& holder = e.world.create("Holder");
        GameObject& o = e.world.create("Box", &holder);
        o.transform().setPosition({0, 10, 0});
        o.addComponent<BoxCollider>();
        RigidBody& r = o.addComponent<RigidBody>();
        r.setVelocity({4, 0, 0});
        r.setUseGravity(false);
        r.setInterpolate(true);
        for (int i = 0; i < 10; ++i) e.frame(0.013f);
        const glm::vec3 seen = o.transform().position();
        const glm::vec3 to = seen + glm::vec3(50, 0, 0);
        c.jump(r, seen, to);
        EXPECT_LT(glm::length(o.transform().position() - to), 1e-4f) << c.what;
        // A frame without a step, then two with one: drawn at the new place and on from it, never
        // on the way from the old one; simulated from there once a step has run.
        for (float frame : {0.001f, h, h}) {
            e.frame(frame);
            EXPECT_NEAR(o.transform().position().x, to.x, 3 * stepMove) << c.what;
        }
        EXPECT_NEAR(r.position().x, to.x, 3 * stepMove) << c.what;
    }
}

TEST_F(DrawnPose, APoseSetInAFixedUpdateIsDrawnSmoothlyWithTheStep) {
    struct Turner : Behaviour {
        TILT_COMPONENT(Turner)
        RigidBody* r = nullptr;
        void fixedUpdate() override { r->setRotation(fromEuler(0, 0, 90)); }
    };
    for (bool kinematic : {false, true}) {
        GameObject& o = object(kinematic ? "Kinematic" : "Dynamic", {0, 10, 0});
        box(o, {1, 1, 1});
        RigidBody& r = body(o);
        r.setUseGravity(false);
        r.setKinematic(kinematic);
        r.setInterpolate(true);
        run(2);
        o.addComponent<Turner>().r = &r;
        engine.frame(h);
        engine.frame(h / 2);
        // Half way from the last end (unturned) to the new one (turned a quarter): an eighth of a turn.
        EXPECT_NEAR(o.transform().eulerAngles().z, 45, 1e-3f) << o.name();
        EXPECT_NEAR(toEuler(r.rotation()).z, 90, 1e-3f) << o.name();
        engine.frame(h / 2);
        o.setActive(false);
    }
}

TEST_F(DrawnPose, BodiesThatDoNotInterpolateShowTheirSimulatedPose) {
    RigidBody& parent = thrown("Parent");
    GameObject& child = object("Child", {2, 0, 0}, &parent.gameObject());
    box(child, {0.5f, 0.5f, 0.5f});
    RigidBody& held = body(child);  // does not interpolate
    for (int i = 0; i < 10; ++i) engine.frame(0.013f);
    ASSERT_GT(glm::length(parent.transform().position() - parent.position()), 0.01f);
    EXPECT_LT(glm::length(child.transform().position() - held.position()), 1e-5f);
}

TEST_F(DrawnPose, ABodySwitchedOffBetweenStepsKeepsItsSimulatedPose) {
    RigidBody& r = thrown();
    for (int i = 0; i < 10; ++i) engine.frame(0.013f);
    const glm::vec3 simulated = r.position();
    ASSERT_NE(r.transform().position(), simulated);
    r.gameObject().setActive(false);
    EXPECT_EQ(r.transform().position(), simulated);
}

// ---- the simulation does not change ----

// A rig that does everything that reads or writes poses between steps: frame, wheels on hinges, a
// nested body, rays and a collider added and locks changed in updates, a levelling turn in fixed
// updates, jumps of the rig and of one part, a part switched off and on. Frames of uneven length.
struct Meddler : Behaviour {
    TILT_COMPONENT(Meddler)
    RigidBody *frame = nullptr, *wheel = nullptr, *flag = nullptr;
    std::vector<float>* fixedSeen = nullptr;
    long long n() const { return engine().time.frameCount; }
    void fixedUpdate() override {
        frame->setRotation(blend(frame->rotation(), fromEuler(0, 0, 5), 0.3f));
        wheel->addTorque({0, 0, -8});
        for (RigidBody* r : {frame, wheel, flag}) {
            const glm::vec3 p = r->transform().position();
            const glm::quat q = r->transform().rotation();
            fixedSeen->insert(fixedSeen->end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    void update() override {
        auto& physics = PhysicsWorld::of(engine());
        RaycastHit hit;
        physics.raycast(frame->transform().position(), {0, -1, 0}, hit, 5);
        if (n() == 40) flag->gameObject().addComponent<SphereCollider>().setRadius(0.1f);
        if (n() == 60) wheel->setFreezeRotation(true);
        if (n() == 80) wheel->setFreezeRotation(false);
        if (n() == 100) transform().setPosition(transform().position() + glm::vec3(2, 0, 0));
        if (n() == 150) wheel->setPosition(wheel->position() + glm::vec3(0, 0.05f, 0));
        if (n() == 170) flag->gameObject().setActive(false);
        if (n() == 180) flag->gameObject().setActive(true);
        physics.raycast(wheel->transform().position(), {0, -1, 0}, hit, 5);
    }
    void lateUpdate() override {
        if (n() == 130) frame->transform().setPose(frame->position() + glm::vec3(0, 0.3f, 0), frame->rotation());
    }
};

struct RigRun {
    std::vector<float> simulated, fixedSeen;
};

RigRun rideRig(bool interpolate) {
    Engine engine;
    PhysicsWorld physics(engine);
    engine.time.fixedDeltaTime = 0.02f;
    GameObject& ground = engine.world.create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 4});
    GameObject& rig = engine.world.create("Rig");
    auto part = [&](const char* name, const glm::vec3& at, GameObject& parent) -> RigidBody& {
        GameObject& o = engine.world.create(name, &parent);
        o.transform().setPosition(at);
        RigidBody& r = o.addComponent<RigidBody>();
        r.setConstraints(Lock::Plane);
        r.setInterpolate(interpolate);
        return r;
    };
    RigidBody& frame = part("Frame", {0, 1.2f, 0}, rig);
    frame.gameObject().addComponent<BoxCollider>().setSize({1.4f, 0.3f, 0.3f});
    frame.setMass(2);
    RigidBody* wheels[2];
    for (int i = 0; i < 2; ++i) {
        RigidBody& w = part("Wheel", {i ? 0.7f : -0.7f, 0.5f, 0}, rig);
        w.gameObject().addComponent<SphereCollider>().setRadius(0.4f);
        w.setMaxAngularVelocity(88);
        w.gameObject().addComponent<HingeJoint>().setConnectedBody(&frame);
        wheels[i] = &w;
    }
    RigidBody& flag = part("Flag", {0, 2, 0}, frame.gameObject());  // nested under the frame
    flag.gameObject().addComponent<BoxCollider>().setSize({0.1f, 0.6f, 0.1f});
    flag.setMass(0.2f);
    flag.setInterpolate(false);
    flag.gameObject().addComponent<HingeJoint>().setConnectedBody(&frame);
    RigRun out;
    auto& m = rig.addComponent<Meddler>();
    m.frame = &frame;
    m.wheel = wheels[0];
    m.flag = &flag;
    m.fixedSeen = &out.fixedSeen;
    const float frames[] = {1.0f / 60, 1.0f / 144, 1.0f / 75, 0.031f, 1.0f / 120};
    for (int i = 0; i < 240; ++i) {
        engine.frame(frames[i % 5]);
        for (RigidBody* r : {&frame, wheels[0], wheels[1], &flag}) {
            if (!r->gameObject().activeInHierarchy()) continue;  // out of the simulation
            const glm::vec3 p = r->position(), v = r->velocity(), w = r->angularVelocity();
            const glm::quat q = r->rotation();
            out.simulated.insert(out.simulated.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, w.z});
        }
    }
    return out;
}

TEST(DrawnPoseDeterminism, InterpolatingChangesNothingTheSimulationComputesOrFixedUpdatesSee) {
    const RigRun plain = rideRig(false);
    const RigRun drawn = rideRig(true);
    ASSERT_EQ(plain.simulated.size(), drawn.simulated.size());
    ASSERT_EQ(plain.fixedSeen.size(), drawn.fixedSeen.size());
    EXPECT_EQ(std::memcmp(plain.simulated.data(), drawn.simulated.data(), plain.simulated.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(plain.fixedSeen.data(), drawn.fixedSeen.data(), plain.fixedSeen.size() * sizeof(float)), 0);
    EXPECT_GT(std::abs(plain.simulated[plain.simulated.size() - 44] - plain.simulated[0]), 1.0f) << "the rig rode";
}

}  // namespace
