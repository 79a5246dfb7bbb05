// Joint projection: after a step, a joint whose anchors came apart by more than its
// projectionDistance is closed by moving the bodies it holds, chains from their held end and loops
// all round.
#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "tests/physics/PhysicsFixture.h"

namespace tiltline_test {
namespace {

using namespace engine;

// A 2 kg frame held in the plane with a light arm hinged to its end, as a rider's lower arm hangs
// from a bike's bars.
class ArmOnAFrame : public PhysicsTest {
protected:
    void build(float projection) {
        GameObject& f = object("Frame", {0, 3, 0});
        box(f, {1.2f, 0.3f, 0.3f});
        frame = &body(f, 2);
        frame->setConstraints(Lock::Plane);
        GameObject& a = object("Arm", {0.6f, 2.85f, 0});
        box(a, {0.07f, 0.3f, 0.07f});
        body(a, 0.1f).setConstraints(Lock::Plane);
        hinge = &a.addComponent<HingeJoint>();
        hinge->setConnectedBody(frame);
        hinge->setAnchor({0, 0.15f, 0});
        hinge->setProjectionDistance(projection);
    }
    float gap() const {
        const glm::vec3 onArm = hinge->gameObject().transform().transformPoint(hinge->anchor());
        const glm::vec3 onFrame = frame->transform().transformPoint(hinge->connectedAnchor());
        return glm::length(onArm - onFrame);
    }
    // How fast the arm's anchor moves away from the frame's, m/s.
    float speedApart() const {
        const RigidBody& arm = *hinge->gameObject().getComponent<RigidBody>();
        const glm::vec3 p = hinge->gameObject().transform().transformPoint(hinge->anchor());
        const glm::vec3 onArm = arm.velocity() + glm::cross(arm.angularVelocity(), p - arm.worldCenterOfMass());
        const glm::vec3 onFrame = frame->velocity() + glm::cross(frame->angularVelocity(), p - frame->worldCenterOfMass());
        return glm::length(onArm - onFrame);
    }
    RigidBody* frame = nullptr;
    HingeJoint* hinge = nullptr;
};

struct Jolt {
    const char* name;
    bool turnedByHand;  // the frame's pose set outright every step; otherwise dropped onto a floor
    float projection;
    float worstAtLeast, worstAtMost;  // the largest gap, m
    float speedApartAtMost;           // the anchors' largest speed apart after a step, m/s
};

class Jolts : public ArmOnAFrame, public ::testing::WithParamInterface<Jolt> {};

TEST_P(Jolts, TheArmStaysWithinTheProjectionDistanceOfItsAnchor) {
    const Jolt& c = GetParam();
    build(c.projection);
    if (!c.turnedByHand) floor(0.8f);
    float worst = 0;
    float worstSpeed = 0;
    for (int i = 0; i < 100; ++i) {
        if (c.turnedByHand) frame->setRotation(fromEuler(0, 0, 6.0f * static_cast<float>(i)));
        run();
        worst = std::max(worst, gap());
        worstSpeed = std::max(worstSpeed, speedApart());
    }
    ASSERT_TRUE(hinge->formed());
    EXPECT_GE(worst, c.worstAtLeast);
    EXPECT_LE(worst, c.worstAtMost);
    EXPECT_LE(worstSpeed, c.speedApartAtMost) << "the speed that opened the gap is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Joints, Jolts,
    ::testing::Values(
        // Without projection the solver lets the arm trail (and leaves it 5.5 and 1.6 m/s apart);
        // with it the gap never passes the distance, and the speed along the gap is gone.
        Jolt{"TurnedByHandUnprojected", true, 0, 0.02f, 1, 100}, Jolt{"TurnedByHandProjected", true, 0.005f, 0, 0.0051f, 1.6f},
        Jolt{"DroppedUnprojected", false, 0, 0.01f, 1, 100}, Jolt{"DroppedProjected", false, 0.005f, 0, 0.0051f, 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

// A chain of links hanging from the world, made tail first: each projection must wait for the
// link it hangs from, or the tail is put where its neighbour was before that moved.
TEST_F(PhysicsTest, AProjectedChainIsStraightenedFromItsHeldEnd) {
    constexpr int kLinks = 4;
    std::vector<GameObject*> links(kLinks);
    for (int i = kLinks - 1; i >= 0; --i) {
        links[i] = &object("Link" + std::to_string(i), {0.5f + static_cast<float>(i), 5, 0});
        box(*links[i], {1, 0.1f, 0.1f});
        body(*links[i], 0.2f).setConstraints(Lock::Plane);
    }
    std::vector<HingeJoint*> joints(kLinks);
    for (int i = kLinks - 1; i >= 0; --i) {
        joints[i] = &links[i]->addComponent<HingeJoint>();
        if (i > 0) joints[i]->setConnectedBody(links[i - 1]->getComponent<RigidBody>());
        joints[i]->setAnchor({-0.5f, 0, 0});
        joints[i]->setProjectionDistance(0.002f);
    }
    float worst = 0;
    for (int step = 0; step < 60; ++step) {
        links.back()->getComponent<RigidBody>()->addForce({0, -400, 0});  // a hard pull on the tail
        run();
        for (int i = 0; i < kLinks; ++i) {
            const glm::vec3 own = links[i]->transform().transformPoint(joints[i]->anchor());
            const glm::vec3 held = i > 0 ? links[i - 1]->transform().transformPoint(joints[i]->connectedAnchor())
                                         : joints[i]->connectedAnchor();
            worst = std::max(worst, glm::length(own - held));
        }
    }
    EXPECT_LE(worst, 0.0021f);
}

// A rider's arm as a loop: the torso on the frame, the upper arm on the torso, the lower arm on the
// upper arm and its hand on the bars of the frame. The frame is turned by hand, 6° a step; every
// joint of the loop is projected, and none opens past its distance (hanging the hand alone on the
// frame leaves the elbow to open instead).
TEST_F(PhysicsTest, AProjectedLoopHoldsEveryJointWhileTheFrameIsTurnedByHand) {
    for (bool wholeLoop : {false, true}) {
        engine.world.clear();
        GameObject& f = object("Frame", {0, 3, 0});
        box(f, {1.2f, 0.3f, 0.3f});
        RigidBody& frame = body(f, 2);
        frame.setConstraints(Lock::Plane);
        auto link = [&](const char* name, glm::vec3 at, glm::vec3 size, float mass) -> GameObject& {
            GameObject& o = object(name, at);
            box(o, size);
            body(o, mass).setConstraints(Lock::Plane);
            return o;
        };
        auto hinge = [&](GameObject& on, RigidBody& to, glm::vec3 anchor, bool projected) -> HingeJoint& {
            auto& j = on.addComponent<HingeJoint>();
            j.setConnectedBody(&to);
            j.setAnchor(anchor);
            j.setProjectionDistance(projected ? 0.005f : 0);
            return j;
        };
        GameObject& torso = link("Torso", {-0.2f, 3.55f, 0}, {0.2f, 0.5f, 0.2f}, 0.5f);
        GameObject& upper = link("UpperArm", {0.05f, 3.7f, 0}, {0.3f, 0.06f, 0.06f}, 0.12f);
        GameObject& lower = link("LowerArm", {0.35f, 3.45f, 0}, {0.06f, 0.4f, 0.06f}, 0.1f);
        const std::vector<HingeJoint*> joints{
            &hinge(torso, frame, {0, -0.25f, 0}, wholeLoop),
            &hinge(upper, *torso.getComponent<RigidBody>(), {-0.15f, 0, 0}, wholeLoop),
            &hinge(lower, *upper.getComponent<RigidBody>(), {0, 0.2f, 0}, wholeLoop),
            &hinge(lower, frame, {0, -0.2f, 0}, true)};  // the hand on the bars
        float worst = 0;
        for (int i = 0; i < 100; ++i) {
            frame.setRotation(fromEuler(0, 0, 6.0f * static_cast<float>(i)));
            run();
            for (HingeJoint* j : joints) worst = std::max(worst, j->gap());
        }
        for (HingeJoint* j : joints) ASSERT_TRUE(j->formed());
        if (wholeLoop) EXPECT_LE(worst, 0.0051f);
        else EXPECT_GE(worst, 0.02f) << "with only the hand held, the rest of the loop trails";
    }
}

// A frame turned by hand a long way at once (as a bike levelled in the air after a flip is turned
// 30-40° a step) carries with it, as one piece, what hangs from it by projected joints: a loop
// of three links whose lower link is also held on the frame, and a link hung from that. The
// projection alone leaves such a loop open by centimetres; a body hung without projection stays
// where it was and is left to its joint.
TEST_F(PhysicsTest, AFrameTurnedByHandCarriesWhatHangsFromItByProjectedJoints) {
    GameObject& f = object("Frame", {0, 3, 0});
    box(f, {1.2f, 0.3f, 0.3f});
    RigidBody& frame = body(f, 2);
    frame.setConstraints(Lock::Plane);
    auto link = [&](const char* name, glm::vec3 at, glm::vec3 size, float mass) -> RigidBody& {
        GameObject& o = object(name, at);
        box(o, size);
        RigidBody& b = body(o, mass);
        b.setConstraints(Lock::Plane);
        b.setUseGravity(false);
        return b;
    };
    auto hinge = [&](RigidBody& on, RigidBody& to, glm::vec3 anchor, float projection) -> HingeJoint& {
        auto& j = on.gameObject().addComponent<HingeJoint>();
        j.setConnectedBody(&to);
        j.setAnchor(anchor);
        j.setProjectionDistance(projection);
        return j;
    };
    RigidBody& torso = link("Torso", {-0.2f, 3.55f, 0}, {0.2f, 0.5f, 0.2f}, 0.5f);
    RigidBody& upper = link("UpperArm", {0.05f, 3.7f, 0}, {0.3f, 0.06f, 0.06f}, 0.12f);
    RigidBody& lower = link("LowerArm", {0.35f, 3.45f, 0}, {0.06f, 0.4f, 0.06f}, 0.1f);
    RigidBody& hand = link("Hand", {0.35f, 3.2f, 0}, {0.05f, 0.05f, 0.05f}, 0.05f);
    RigidBody& flag = link("Flag", {-0.6f, 3.3f, 0}, {0.02f, 0.3f, 0.02f}, 0.05f);
    frame.setUseGravity(false);
    const std::vector<HingeJoint*> loop{&hinge(torso, frame, {0, -0.25f, 0}, 0.005f),
                                        &hinge(upper, torso, {-0.15f, 0, 0}, 0.005f),
                                        &hinge(lower, upper, {0, 0.2f, 0}, 0.005f),
                                        &hinge(lower, frame, {0, -0.2f, 0}, 0.005f),
                                        &hinge(hand, lower, {0, 0.025f, 0}, 0.005f)};
    hinge(flag, frame, {0, -0.15f, 0}, 0);
    run();
    for (HingeJoint* j : loop) ASSERT_TRUE(j->formed());

    // One turn of 40° about the frame's centre of mass, read before any step: every projected
    // hanger has turned with it about the same point; the unprojected flag has not moved.
    const glm::vec3 centre = frame.worldCenterOfMass();
    const glm::quat turn = fromEuler(0, 0, 40);
    std::vector<std::pair<glm::vec3, glm::quat>> before;
    for (RigidBody* b : {&torso, &upper, &lower, &hand}) before.emplace_back(b->position(), b->rotation());
    const glm::vec3 flagAt = flag.position();
    frame.setRotation(turn * frame.rotation());
    physics.sync();
    int i = 0;
    for (RigidBody* b : {&torso, &upper, &lower, &hand}) {
        const auto& [p, q] = before[i++];
        const glm::vec3 want = centre + turn * (p - centre);
        EXPECT_NEAR(glm::length(b->position() - want), 0, 1e-5f) << b->gameObject().name();
        EXPECT_NEAR(std::abs(glm::dot(b->rotation(), turn * q)), 1, 1e-6f) << b->gameObject().name();
    }
    EXPECT_EQ(flag.position(), flagAt);

    // Turned back and forth by 40° a step, the loop never opens past its distance.
    float worst = 0;
    for (int step = 0; step < 20; ++step) {
        frame.setRotation(fromEuler(0, 0, step % 2 ? 0.0f : 40.0f));
        run();
        for (HingeJoint* j : loop) worst = std::max(worst, j->gap());
    }
    EXPECT_LE(worst, 0.0051f);
}

// A target joint is open only outside its limits: held within them by projection, and its gap is
// how far its anchor is outside the box.
TEST_F(PhysicsTest, ATargetJointIsProjectedBackToTheEdgeOfItsLimits) {
    GameObject& f = object("Frame", {0, 3, 0});
    box(f, {1, 0.3f, 0.3f});
    RigidBody& frame = body(f, 2);
    frame.setKinematic(true);
    GameObject& p = object("Pelvis", {0, 3.5f, 0});
    box(p, {0.2f, 0.14f, 0.14f});
    RigidBody& pelvis = body(p, 0.35f);
    pelvis.setConstraints(Lock::Plane);
    auto& hips = p.addComponent<TargetJoint>();
    hips.setConnectedBody(&frame);
    hips.setDrive(0, 0);
    hips.setLinearLimit(0.03f);
    run();
    ASSERT_TRUE(hips.formed());
    pelvis.setPosition({0.05f, 3.46f, 0});  // 2 cm and 1 cm outside the limits
    physics.sync();
    EXPECT_NEAR(hips.gap(), std::sqrt(0.02f * 0.02f + 0.01f * 0.01f), 1e-4f);
    hips.setProjectionDistance(0.001f);
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
        frame.transform().setPosition({0.02f * static_cast<float>(i), 3 + 0.01f * static_cast<float>(i % 7), 0});
        pelvis.addForce({0, -100, 0});
        run();
        worst = std::max(worst, hips.gap());
    }
    EXPECT_LE(worst, 0.0011f);
}

TEST_F(PhysicsTest, TheProjectionDistanceIsCopiedWithItsObjectAndNeverNegative) {
    registerPhysicsTypes(engine.types);
    GameObject& arm = object("Arm", {0, 0, 0});
    body(arm);
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.setProjectionDistance(0.01f);
    GameObject& copy = engine.world.instantiate(arm);
    EXPECT_FLOAT_EQ(copy.getComponent<HingeJoint>()->projectionDistance(), 0.01f);
    hinge.setProjectionDistance(-1);
    EXPECT_EQ(hinge.projectionDistance(), 0);
}

}  // namespace
}  // namespace tiltline_test
