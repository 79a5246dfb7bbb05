// Forces, torques, drag, locks and the kinematic switch change a body exactly as the design notes
// say, for a known mass, inertia and step.
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Math.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using namespace tiltline_test;

namespace {

constexpr float kTight = 1e-5f;

// Compares axis by axis without stopping, so one call reports each component that is off and by
// how much.
void expectNear(const glm::vec3& got, const glm::vec3& want, float tol = kTight) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

class Forces : public PhysicsTest {
protected:
    // A free box of mass 2 with a set inertia, far from anything, without gravity.
    RigidBody& freeBody() {
        GameObject& o = object("Free", {0, 50, 0});
        box(o, {1, 2, 3});
        RigidBody& r = body(o, 2);
        r.setUseGravity(false);
        // Far above the spins given to this body, so that the default cap of 7 can't clip a
        // result.
        r.setMaxAngularVelocity(1000);
        run();  // goes live, joins the world
        return r;
    }
};

// For mass 2, a step of 0.02 and the x component 3, the changes are 0.03 for Force, 0.06 for
// Acceleration, 1.5 for Impulse and 3 for VelocityChange: the first two scale with the step, and
// Force and Impulse divide by the mass.
TEST_F(Forces, EachLinearModeChangesVelocityByItsAmount) {
    RigidBody& r = freeBody();
    const glm::vec3 f(3, -4, 5);
    struct Case { ForceMode mode; glm::vec3 dv; };
    for (Case c : {Case{ForceMode::Force, f * h / 2.0f}, Case{ForceMode::Acceleration, f * h},
                   Case{ForceMode::Impulse, f / 2.0f}, Case{ForceMode::VelocityChange, f}}) {
        // Starting from a velocity other than zero shows that the force adds to it and does not
        // replace it.
        r.setVelocity({1, 1, 0});
        const glm::vec3 before = r.velocity();
        r.addForce(f, c.mode);
        run();
        expectNear(r.velocity() - before, c.dv);
        // Cleared after acting once.
        const glm::vec3 after = r.velocity();
        run();
        expectNear(r.velocity(), after);
    }
}

TEST_F(Forces, WorldTorqueUsesTheWorldInverseInertia) {
    RigidBody& r = freeBody();
    r.setInertiaTensor({1, 2, 4});
    r.setRotation(fromEuler(30, 40, 50));  // the world inverse inertia is not diagonal
    run();
    const glm::vec3 tau(1, 2, 3);
    for (ForceMode mode : {ForceMode::Force, ForceMode::Impulse, ForceMode::Acceleration, ForceMode::VelocityChange}) {
        r.setAngularVelocity({0, 0, 0});
        run();
        // Read again for each mode, because the spin from the previous mode has turned the body
        // and with it the world inertia.
        const glm::mat3 inv = r.worldInverseInertia();
        const glm::quat q = r.rotation();
        const glm::mat3 R = glm::mat3_cast(q);
        // The inverse of the tensor (1, 2, 4) is diagonal in the body's own axes; R and its
        // transpose carry it into world axes.
        const glm::mat3 expectedInv = R * glm::mat3(1.0f, 0, 0, 0, 0.5f, 0, 0, 0, 0.25f) * glm::transpose(R);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(inv[i][j], expectedInv[i][j], 1e-5f);
        r.addTorque(tau, mode);
        run();
        glm::vec3 want;
        switch (mode) {
        case ForceMode::Force: want = inv * (tau * h); break;
        case ForceMode::Impulse: want = inv * tau; break;
        // The last two modes leave the inertia out, so their result is parallel to the torque,
        // while the first two bend it toward the axes that are easier to turn.
        case ForceMode::Acceleration: want = tau * h; break;
        case ForceMode::VelocityChange: want = tau; break;
        }
        expectNear(r.angularVelocity(), want, 1e-4f);
    }
}

TEST_F(Forces, LocalTorqueTurnsWithTheBody) {
    RigidBody& r = freeBody();
    r.setInertiaTensor({2, 2, 2});
    r.setRotation(fromEuler(0, 90, 0));  // local x points along world −z
    run();
    r.addRelativeTorque({1, 0, 0}, ForceMode::Impulse);
    run();
    // An impulse of 1 over an inertia of 2 gives 0.5. The rotation is read after the step, which
    // is fine because the body turns about this very axis and so leaves it in place. The next
    // check pins the world direction and sign.
    expectNear(r.angularVelocity(), r.rotation() * glm::vec3(0.5f, 0, 0));
    expectNear(r.angularVelocity(), {0, 0, -0.5f});
}

TEST_F(Forces, ForceAtAPointPushesAndTurns) {
    RigidBody& r = freeBody();
    r.setInertiaTensor({1, 1, 1});
    run();
    const glm::vec3 c = r.worldCenterOfMass();
    const glm::vec3 f(0, 10, 0);
    r.addForceAtPosition(f, c + glm::vec3(1, 0, 0), ForceMode::Force);
    run();
    // With a step of 0.02 this is 10 · 0.02 / 2 = 0.1 upward, the same as for a push through the
    // centre; the lever arm of 1 adds a spin of 0.2 without taking from it.
    expectNear(r.velocity(), f * h / 2.0f);
    expectNear(r.angularVelocity(), glm::vec3(0, 0, 10) * h);  // r × F = (1,0,0) × (0,10,0)
}

TEST_F(Forces, DragDividesEachStep) {
    RigidBody& r = freeBody();
    r.setDrag(2);
    r.setAngularDrag(3);
    r.setVelocity({4, 0, 0});
    r.setAngularVelocity({0, 0, 2});
    run();
    // Dividing gives 4 / 1.04, about 3.846. Multiplying by 1 - 2h would give 3.84, a gap far wider
    // than the tolerance.
    EXPECT_NEAR(r.velocity().x, 4 / (1 + 2 * h), kTight);
    EXPECT_NEAR(r.angularVelocity().z, 2 / (1 + 3 * h), kTight);
}

TEST_F(Forces, SpinIsCappedAtTheMaximumAngularSpeed) {
    GameObject& o = object("Spinner", {0, 50, 0});
    box(o, {1, 1, 1});
    RigidBody& r = body(o, 1);
    r.setUseGravity(false);
    EXPECT_FLOAT_EQ(r.maxAngularVelocity(), 7);
    run();
    r.addTorque({0, 0, 1000}, ForceMode::VelocityChange);
    run();
    EXPECT_NEAR(glm::length(r.angularVelocity()), 7, 1e-4f);
    r.setMaxAngularVelocity(88);
    // The spin of 7 is still there and 1000 more goes well past 88, so the new cap is what decides
    // the result.
    r.addTorque({0, 0, 1000}, ForceMode::VelocityChange);
    run();
    EXPECT_NEAR(glm::length(r.angularVelocity()), 88, 1e-3f);
}

TEST_F(Forces, ForcesAddedInUpdateActOnTheNextStepOnly) {
    RigidBody& r = freeBody();
    r.addForce({0, 100, 0});
    r.addForce({0, 100, 0});  // accumulates
    EXPECT_FLOAT_EQ(r.velocity().y, 0);  // nothing until the step
    run();
    // Both forces count: 200 · 0.02 / 2 = 2.
    EXPECT_NEAR(r.velocity().y, 200 * h / 2, kTight);
}

TEST_F(Forces, GravityPullsUnlessSwitchedOff) {
    GameObject& o = object("Faller", {0, 50, 0});
    box(o, {1, 1, 1});
    RigidBody& r = body(o);
    run();
    run();
    EXPECT_NEAR(r.velocity().y, -9.81f * h * 2, 1e-4f);
    r.setUseGravity(false);
    const float vy = r.velocity().y;
    run();
    // Switching gravity off keeps the speed already gained; it just stops growing.
    EXPECT_FLOAT_EQ(r.velocity().y, vy);
    physics.setGravity({0, -5, 0});
    r.setUseGravity(true);
    run();
    EXPECT_NEAR(r.velocity().y, vy - 5 * h, 1e-4f);
}

TEST_F(Forces, PlaneLockedBodyStaysInThePlane) {
    floor(0);
    GameObject& o = object("Bike", {0, 1, 0});
    box(o, {2, 0.5f, 1});
    RigidBody& r = body(o, 2);
    r.setConstraints(Lock::Plane);
    // A tilted wedge pushes sideways as well as up when the body lands on it.
    GameObject& ramp = object("Ramp", {1, 0.2f, 0.3f});
    ramp.transform().setRotation(fromEuler(20, 10, 15));
    box(ramp, {1, 0.5f, 1});
    for (int i = 0; i < 150; ++i) {
        r.addForce({3, 0, 40});                         // off the plane
        r.addTorque({25, -25, 5});                      // about the locked axes too
        // The arm (1, 1, 0) turns this push into a torque of (30, -30, 0), entirely about the two
        // locked axes.
        r.addForceAtPosition({0, 0, 30}, r.position() + glm::vec3(1, 1, 0));
        run();
        // Compared exactly, not within a tolerance: the lock has to hold z at zero, since even a
        // tiny drift per step would add up over a long ride. The same goes for q.x and q.y, which
        // leave a pure turn about z.
        ASSERT_EQ(r.position().z, 0.0f) << "step " << i;
        const glm::quat q = r.rotation();
        ASSERT_EQ(q.x, 0.0f) << "step " << i;
        ASSERT_EQ(q.y, 0.0f) << "step " << i;
        const glm::vec3 e = o.transform().eulerAngles();
        ASSERT_GE(e.z, 0.0f);
        ASSERT_LT(e.z, 360.0f);
        EXPECT_EQ(r.velocity().z, 0.0f);
        EXPECT_EQ(r.angularVelocity().x, 0.0f);
        EXPECT_EQ(r.angularVelocity().y, 0.0f);
    }
}

TEST_F(Forces, TiltReadsBackInRange) {
    GameObject& o = object("Tilter", {0, 50, 0});
    box(o, {1, 1, 1});
    RigidBody& r = body(o);
    r.setUseGravity(false);
    r.setConstraints(Lock::Plane);
    r.setRotation(fromEuler(0, 0, -10));  // nose down by 10 degrees
    run();
    EXPECT_NEAR(o.transform().eulerAngles().z, 350, 1e-3f);
    r.setAngularVelocity({0, 0, 5});
    // At 5 radians a second for two seconds the body turns about 10 radians, more than a full
    // circle, so the angle has to wrap past 360 on the way.
    for (int i = 0; i < 100; ++i) {
        run();
        const float z = o.transform().eulerAngles().z;
        ASSERT_GE(z, 0.0f);
        ASSERT_LT(z, 360.0f);
    }
}

TEST_F(Forces, FreezingRotationStopsTheSpinAndUnfreezingClearsEveryRotationLock) {
    RigidBody& r = freeBody();
    r.setConstraints(Lock::RotationX | Lock::PositionY);
    r.setAngularVelocity({0, 0, 3});
    r.setFreezeRotation(true);
    // Freezing stops the spin at once, without waiting for a step.
    EXPECT_EQ(r.angularVelocity(), glm::vec3(0.0f));
    EXPECT_TRUE(r.freezeRotation());
    r.addTorque({1, 1, 1}, ForceMode::VelocityChange);
    run();
    EXPECT_EQ(r.angularVelocity(), glm::vec3(0.0f));
    r.setFreezeRotation(false);
    // Unfreezing does not bring back the locks from before the freeze: RotationX, set at the
    // start, is gone as well, and the position lock is left alone.
    EXPECT_EQ(r.constraints(), Lock::PositionY);
}

TEST_F(Forces, SwitchingToKinematicHoldsAFallingBodyAndBackLetsItFall) {
    GameObject& o = object("Faller", {0, 50, 0});
    box(o, {1, 1, 1});
    RigidBody& r = body(o);
    run(10);
    ASSERT_LT(r.velocity().y, -1);
    r.setKinematic(true);
    run();
    // Taken after one kinematic step, so the exact comparison below covers the 20 steps that
    // follow.
    const glm::vec3 held = o.transform().position();
    run(20);
    EXPECT_EQ(o.transform().position(), held);
    r.setKinematic(false);
    run(5);
    // Five steps of fall from rest cover about 0.06 units, enough to clear the margin of 0.01.
    EXPECT_LT(o.transform().position().y, held.y - 0.01f);
    EXPECT_LT(r.velocity().y, 0);
}

TEST_F(Forces, SettingThePoseMovesWithoutChangingTheVelocity) {
    RigidBody& r = freeBody();
    r.setVelocity({1, 0, 0});
    run();
    r.setPosition({10, 20, 0});
    EXPECT_EQ(r.velocity(), glm::vec3(1, 0, 0));
    run();
    // The one step after the jump moves the body on by its kept velocity, 1 · h, from the new
    // place.
    EXPECT_NEAR(r.position().x, 10 + h, 1e-4f);
    EXPECT_NEAR(r.transform().position().y, 20, 1e-4f);
    // Moving the object's transform moves the body too.
    r.transform().setPosition({-5, 0, 0});
    run();
    EXPECT_NEAR(r.position().x, -5 + h, 1e-4f);
}

TEST_F(Forces, SwitchingAnObjectOffTakesItsBodyOutAndOnPutsItBack) {
    GameObject& o = object("Faller", {0, 50, 0});
    box(o, {1, 1, 1});
    RigidBody& r = body(o);
    run(3);
    EXPECT_EQ(physics.bodyCount(), 1u);
    o.setActive(false);
    // The count drops as soon as the object is switched off, with no step in between.
    EXPECT_EQ(physics.bodyCount(), 0u);
    const glm::vec3 at = o.transform().position();
    run(5);
    EXPECT_EQ(o.transform().position(), at);
    o.setActive(true);
    run(3);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_LT(o.transform().position().y, at.y);
    // The reference taken before the switch still serves: the same component is live again.
    EXPECT_NE(r.rec(), nullptr);
}

}  // namespace
