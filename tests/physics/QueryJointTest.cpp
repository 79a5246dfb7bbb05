// Rays, joints and determinism.
#include <cstring>

#include "engine/core/Math.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using namespace tiltline_test;

namespace {

class Queries : public PhysicsTest {};

TEST_F(Queries, ARayReachesExactlyItsLength) {
    // The wheel's sphere spans 4.7 to 5.3 in y and the ray starts at its centre, so a query that
    // reported the shape it starts in would return Wheel instead of Near.
    GameObject& wheel = object("Wheel", {0, 5, 0});
    wheel.addComponent<SphereCollider>().setRadius(0.3f);  // the ray starts inside it
    body(wheel).setKinematic(true);
    // The box is 1 high, so its centre goes half a unit below the wanted top: 5 - 0.4 - 0.5 = 4.1
    // puts the top at 4.6, which is 0.4 below the ray's start.
    GameObject& near = object("Near", {0, 5 - 0.4f - 0.5f, 0});
    box(near, {1, 1, 1});
    run();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, hit, 0.5f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 0.4f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 4.6f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // Near has a collider but no body, so the hit names a collider and a transform while its
    // rigidbody stays null.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), &near.transform());

    // The top is now 0.6 below the start: out of reach for a ray of 0.5, within reach for one of
    // 0.7. No step runs between the move and the rays; the collider is refreshed by hand instead.
    near.transform().setPosition({0, 5 - 0.6f - 0.5f, 0});
    near.getComponent<BoxCollider>()->refresh();
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, hit, 0.5f));
    EXPECT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, hit, 0.7f));
}

TEST_F(Queries, TheIgnoreRaycastLayerIsNeverHitByTheDefaultMask) {
    GameObject& ghost = object("Ghost", {0, -1, 0});
    ghost.setLayer(engine.layers.index("IgnoreRaycast"));
    // Ghost's top is at -0.5 and Ground's at -2.5, so Ghost is always the nearer of the two.
    // Getting Ground from the default mask therefore means Ghost was passed over, and not merely
    // that it was further off.
    box(ghost, {4, 1, 4});
    GameObject& ground = object("Ground", {0, -3, 0});
    box(ground, {4, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    // With every bit set the mask includes Ghost's layer as well, and the nearer box wins again.
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, -1, 0}, hit, 10, ~0u));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ghost");
    // A mask of one layer sees only that layer.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, -1, 0}, hit, 10, 1u << engine.layers.add("Motorcycle")));
}

TEST_F(Queries, RaysHitBodyPartsAndTriggersUnlessAskedNot) {
    GameObject& zone = object("Zone", {0, -1, 0});
    box(zone, {2, 1, 2}, true);
    GameObject& cart = object("Cart", {0, -3, 0});
    body(cart).setKinematic(true);
    // The position is local to the cart, so the part stands at (0.5, -3, 0), straight below the
    // ray. It has no body of its own, which is why the hit must report the cart's body along with
    // the part's collider.
    GameObject& part = object("Part", {0.5f, 0, 0}, &cart);
    box(part, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0.5f, 0, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    // The switch belongs to the physics world, not to one call: the same ray that stopped at the
    // trigger's top now goes on through it to the part.
    physics.setRaysHitTriggers(false);
    ASSERT_TRUE(physics.raycast({0.5f, 0, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Part");
    EXPECT_EQ(hit.rigidbody, cart.getComponent<RigidBody>());
}

TEST_F(Queries, BoundsFollowTheShapeAndScale) {
    GameObject& o = object("Block", {1, 2, 3});
    // Only x is scaled, so the expected size there is 1 * 2 = 2, while y keeps the 4 given to the
    // box. The centre follows the object's position.
    o.transform().setLocalScale({2, 1, 1});
    box(o, {1, 4, 2});
    const Bounds b = o.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.size().x, 2, 1e-3f);
    EXPECT_NEAR(b.size().y, 4, 1e-3f);
    EXPECT_NEAR(b.center().z, 3, 1e-3f);
}

TEST_F(Queries, StaticMeshIsSolidAndHitByRays) {
    GameObject& track = object("Track", {0, 0, 0});
    auto& mesh = track.addComponent<MeshCollider>();
    // A 20 by 20 square at y = 0 made of two triangles that share the diagonal x = z. Both are
    // wound so that their normals point up, toward the ball; swapping two indices would turn a
    // triangle face down.
    mesh.setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject& ball = object("Ball", {0, 2, 0});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    body(ball);
    ball.addComponent<Listener>("ball");
    run(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    // The ball comes down at x = z = 0, right on the edge between the two triangles, and this must
    // still count as a single contact with a single enter event.
    EXPECT_EQ(count("ball collisionEnter Track"), 1u);
    RaycastHit hit;
    // This point also lies on the shared diagonal, so the ray must not slip through between the
    // triangles.
    ASSERT_TRUE(physics.raycast({3, 1, 3}, {0, -1, 0}, hit, 2));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_NEAR(hit.distance, 1, 1e-3f);
}

class Joints : public PhysicsTest {};

TEST_F(Joints, AHingeHoldsTwoBodiesUnderLoadAndDestroyingItLetsThemPart) {
    GameObject& frame = object("Frame", {0, 10, 0});
    box(frame, {1, 0.2f, 0.2f});
    body(frame, 1).setKinematic(true);
    GameObject& arm = object("Arm", {1, 10, 0});
    box(arm, {1, 0.2f, 0.2f});
    RigidBody& armBody = body(arm, 5);
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.setConnectedBody(frame.getComponent<RigidBody>());
    // The anchor is in the arm's own space: the arm's centre at x = 1 less 0.5 gives a pivot at
    // (0.5, 10, 0), the frame's right-hand end. The frame is kinematic, so that point stays put
    // and can be checked as a constant below.
    hinge.setAnchor({-0.5f, 0, 0});
    hinge.setAxis({0, 0, 1});
    run(100);  // swings under gravity and a pull
    for (int i = 0; i < 50; ++i) {
        armBody.addForce({0, -200, 0});
        run();
    }
    ASSERT_TRUE(hinge.formed());
    const glm::vec3 pivot = arm.transform().transformPoint({-0.5f, 0, 0});
    EXPECT_NEAR(glm::length(pivot - glm::vec3(0.5f, 10, 0)), 0, 0.05f);
    // Neither body has its constraints set here, so it is the hinge that has to keep the arm from
    // drifting along z.
    EXPECT_NEAR(arm.transform().position().z, 0, 0.01f);  // turns only about z

    engine.world.destroy(hinge);
    // The component is looked up only after a frame has run following the destroy call.
    run();
    EXPECT_FALSE(arm.getComponent<HingeJoint>());
    run(50);
    // While hinged, the arm's centre stays 0.5 from the pivot and cannot get below 9.5, so a
    // height under 8 is possible only once the joint has let go.
    EXPECT_LT(arm.transform().position().y, 8);  // falls free
}

// A bike template is copied and then put at the start line before it ever steps: its joints take
// their frames from where the bodies are at that first step, not from where they were made.
TEST_F(Joints, AnAssemblyMovedBeforeItsFirstStepHoldsItsJointsWhereItNowStands) {
    GameObject& rig = object("Rig", {0, 0, 0});
    GameObject& frame = object("Frame", {0, 0, 0}, &rig);
    box(frame, {1, 0.2f, 0.2f});
    body(frame, 2).setKinematic(true);
    GameObject& arm = object("Arm", {1, 0, 0}, &rig);
    box(arm, {1, 0.2f, 0.2f});
    body(arm, 1);
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.setConnectedBody(frame.getComponent<RigidBody>());
    hinge.setAnchor({-0.5f, 0, 0});
    // Nothing has stepped yet, and both bodies move as children of the rig. The frame ends at (40,
    // 10, 0) and the arm's centre at about (40.87, 10.5), with the pivot between them at about
    // (40.43, 10.25).
    rig.transform().setPosition({40, 10, 0});
    rig.transform().setRotation(fromEuler(0, 0, 30));
    float lowest = 1e9f;
    for (int i = 0; i < 50; ++i) {  // the arm swings down about its hinge
        run();
        lowest = std::min(lowest, arm.transform().position().y);
    }
    ASSERT_TRUE(hinge.formed());
    // Each side's anchor is taken to world space through its own body; the distance between the
    // two points is how far the joint has opened.
    const glm::vec3 onArm = arm.transform().transformPoint(hinge.anchor());
    const glm::vec3 onFrame = frame.transform().transformPoint(hinge.connectedAnchor());
    EXPECT_LT(glm::length(onArm - onFrame), 0.01f);
    EXPECT_LT(lowest, 10) << "it swings down below its hinge";
}

TEST_F(Joints, HingeLimitsAndSpringHoldTheAngle) {
    GameObject& frame = object("Frame", {0, 10, 0});
    box(frame, {1, 0.2f, 0.2f});
    body(frame, 1).setKinematic(true);
    GameObject& arm = object("Arm", {1, 10, 0});
    box(arm, {1, 0.2f, 0.2f});
    body(arm, 1);
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.setConnectedBody(frame.getComponent<RigidBody>());
    hinge.setAnchor({-0.5f, 0, 0});
    hinge.setUseLimits(true);
    hinge.setLimits(-20, 20);
    run(100);
    // The arm starts level at angle 0 and its free end drops clockwise, which is the negative
    // direction about z, so gravity brings it to the lower limit and not the upper.
    EXPECT_NEAR(hinge.angle(), -20, 2);  // hangs at the lower limit
    // With the limits gone nothing but the spring can keep the arm from swinging down. A spring
    // bears a load only when deflected, so the arm rests slightly off 0, within the 3° allowed.
    hinge.setUseLimits(false);
    hinge.setUseSpring(true);
    hinge.setSpring(200, 20, 0);
    run(150);
    EXPECT_NEAR(hinge.angle(), 0, 3);  // the spring holds it up against gravity
}

TEST_F(Joints, ATargetJointPullsItsBodyTowardTheTarget) {
    GameObject& seat = object("Seat", {0, 10, 0});
    box(seat, {1, 0.2f, 1});
    body(seat, 1).setKinematic(true);
    GameObject& hips = object("Hips", {0, 10.5f, 0});
    box(hips, {0.3f, 0.3f, 0.3f});
    RigidBody& hipBody = body(hips, 1);
    // Without gravity the drive has no weight to carry, so the body can settle on the target
    // itself instead of sagging below it.
    hipBody.setUseGravity(false);
    auto& joint = hips.addComponent<TargetJoint>();
    joint.setConnectedBody(seat.getComponent<RigidBody>());
    joint.setDrive(400, 40);
    run(60);
    EXPECT_NEAR(hips.transform().position().x, 0, 0.01f);
    // Targets are offsets from the pose the joint started in, not world positions: x goes to 0.4
    // while y stays at 10.5, and the later (-0.2, 0.1) leads to x = -0.2 and y = 10.6.
    joint.setTargetPosition({0.4f, 0, 0});
    run(100);
    EXPECT_NEAR(hips.transform().position().x, 0.4f, 0.02f);
    EXPECT_NEAR(hips.transform().position().y, 10.5f, 0.02f);
    joint.setTargetPosition({-0.2f, 0.1f, 0});
    run(100);
    EXPECT_NEAR(hips.transform().position().x, -0.2f, 0.02f);
    EXPECT_NEAR(hips.transform().position().y, 10.6f, 0.02f);
}

// The same scripted run twice, from scratch, in one build: bit-identical poses.
std::vector<float> scriptedRun() {
    // Each call builds its own engine and physics world, so no state carries over from one run to
    // the next. The physics world is declared second and so is destroyed before the engine it was
    // given.
    Engine engine;
    PhysicsWorld physics(engine);
    engine.time.fixedDeltaTime = 0.02f;
    GameObject& ground = engine.world.create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 4});
    for (int i = 0; i < 20; ++i) {
        GameObject& bump = engine.world.create("Bump");
        // The bumps stand every 2.5 from x = 3 to x = 50.5, half sunk in the ground and tilted
        // from 20° to 39°, so the wheels meet a different slope each time.
        bump.transform().setPosition({3.0f + i * 2.5f, 0, 0});
        bump.transform().setRotation(fromEuler(0, 0, 20.0f + i));
        bump.addComponent<BoxCollider>().setSize({1, 0.3f, 4});
    }
    std::vector<RigidBody*> parts;
    GameObject& frame = engine.world.create("Frame");
    frame.transform().setPosition({0, 1.2f, 0});
    frame.addComponent<BoxCollider>().setSize({1.4f, 0.3f, 0.3f});
    RigidBody& fb = frame.addComponent<RigidBody>();
    fb.setMass(2);
    fb.setConstraints(Lock::Plane);
    parts.push_back(&fb);
    for (float x : {-0.7f, 0.7f}) {
        GameObject& wheel = engine.world.create("Wheel");
        wheel.transform().setPosition({x, 0.5f, 0});
        wheel.addComponent<SphereCollider>().setRadius(0.4f);
        RigidBody& wb = wheel.addComponent<RigidBody>();
        wb.setConstraints(Lock::Plane);
        wb.setMaxAngularVelocity(88);
        auto& hinge = wheel.addComponent<HingeJoint>();
        hinge.setConnectedBody(&fb);
        parts.push_back(&wb);
    }
    std::vector<float> poses;
    for (int f = 0; f < 300; ++f) {
        // The order of parts is frame, wheel at -0.7, wheel at 0.7, so this drives the wheel at
        // the +x end. A negative torque about z rolls it toward +x, where the bumps are.
        parts[2]->addTorque({0, 0, -30});
        if (f % 50 == 10) parts[0]->addTorque({0, 0, 20}, ForceMode::Impulse);
        // A frame of 1/60 s is shorter than the 0.02 s step, so frames and steps do not fall
        // together as they do in the fixture's run().
        engine.frame(1.0f / 60);
        for (RigidBody* r : parts) {
            const glm::vec3 p = r->position();
            const glm::quat q = r->rotation();
            // Seven floats for each of three bodies make 21 a frame, the frame's x first. The test
            // relies on this layout when it takes size - 21 as the frame's x in the last record.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return poses;
}

TEST(Determinism, TheSameScriptedRunTwiceGivesBitIdenticalPoses) {
    const std::vector<float> a = scriptedRun();
    const std::vector<float> b = scriptedRun();
    // The sizes must match before the bytes are compared, or memcmp could read past the end of the
    // shorter run. Comparing bytes is stricter than ==, which takes 0 and -0 as equal.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // It moved: the run is not trivially still.
    EXPECT_GT(std::abs(a[a.size() - 21] - a[0]), 1.0f);
}

}  // namespace

namespace {

TEST_F(Queries, TheDebugViewOutlinesEveryCollider) {
    GameObject& a = object("A", {0, 0, 0});
    box(a, {1, 1, 1});
    GameObject& b = object("B", {5, 0, 0});
    b.addComponent<SphereCollider>();
    body(b);
    std::vector<DebugLine> lines;
    physics.debugLines(lines);
    ASSERT_GE(lines.size(), 12u);  // a box alone has twelve edges
    bool nearA = false, nearB = false;
    for (const DebugLine& l : lines) {
        // A corner of the unit box is about 0.87 from its centre, so its edges start within the
        // 1.0 allowed. The objects stand 5 apart, which keeps the lines of one from counting for
        // the other.
        nearA |= glm::length(l.from - glm::vec3(0, 0, 0)) < 1.0f;
        nearB |= glm::length(l.from - glm::vec3(5, 0, 0)) < 1.0f;
    }
    EXPECT_TRUE(nearA);
    EXPECT_TRUE(nearB);
}

}  // namespace

namespace {

// Hinges about z between bodies held in the plane take the light path; they must hold and limit
// the same, and become full hinges when the locks go.
TEST_F(Joints, PlaneHingesHoldLimitAndBecomeFullHingesWhenTheLocksGo) {
    GameObject& frame = object("Frame", {0, 10, 0});
    box(frame, {1, 0.2f, 0.2f});
    RigidBody& frameBody = body(frame, 1);
    frameBody.setKinematic(true);
    frameBody.setConstraints(Lock::Plane);
    GameObject& arm = object("Arm", {1, 10, 0});
    box(arm, {1, 0.2f, 0.2f});
    RigidBody& armBody = body(arm, 2);
    armBody.setConstraints(Lock::Plane);
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.setConnectedBody(&frameBody);
    hinge.setAnchor({-0.5f, 0, 0});
    hinge.setUseLimits(true);
    hinge.setLimits(-30, 30);
    run(100);
    // The arm falls clockwise from level, so it is the lower limit that stops it, as with a full
    // hinge.
    EXPECT_NEAR(hinge.angle(), -30, 2);
    const glm::vec3 pivot = arm.transform().transformPoint({-0.5f, 0, 0});
    EXPECT_NEAR(glm::length(pivot - glm::vec3(0.5f, 10, 0)), 0, 0.02f);
    hinge.setUseLimits(false);
    armBody.setAngularDrag(20);  // settles instead of swinging on
    for (int i = 0; i < 200; ++i) {
        armBody.addForce({0, -100, 0});
        run();
    }
    EXPECT_NEAR(hinge.angle(), -90, 3);  // hangs straight down
    EXPECT_NEAR(glm::length(arm.transform().transformPoint({-0.5f, 0, 0}) - glm::vec3(0.5f, 10, 0)), 0, 0.02f);
    // Free of its locks the arm may leave the plane, and the hinge still holds it.
    armBody.setConstraints(Lock::None);
    // 50 along z on a 2 kg body is a change of 25 m/s straight out of the plane. With the locks
    // gone, only the hinge is left to resist it.
    armBody.addForce({0, 0, 50}, ForceMode::Impulse);
    run(50);
    EXPECT_TRUE(hinge.formed());
    EXPECT_NEAR(glm::length(arm.transform().transformPoint({-0.5f, 0, 0}) - glm::vec3(0.5f, 10, 0)), 0, 0.05f);
    EXPECT_NEAR(arm.transform().position().z, 0, 0.05f);  // the full hinge keeps it turning about z
}

}  // namespace
