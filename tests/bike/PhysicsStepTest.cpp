// One physics step of the gameplay bike: the torques of drive, brake, lean and wheelie damping,
// read back from how the spin of each body changed over the step.
#include "tests/bike/BikeRig.h"

namespace biketest {
namespace {

class PhysicsStep : public BikeRig {
protected:
    void SetUp() override { build({}); }
    // Holds the HUD's buttons and lets the bike read them.
    void hold(bool throttle, bool brake, bool left, bool right) {
        hud->throttleEvent(throttle);
        hud->breakEvent(brake);
        hud->leftEvent(left);
        hud->rightEvent(right);
        readButtons();
    }
};

TEST_F(PhysicsStep, ThrottleDrivesTheRearWheelByTorqueAndTheFrontByImpulse) {
    hold(true, false, false, false);
    step();
    EXPECT_NEAR(torqueOn(*rearWheel), -72, 0.1);        // −1200 · h · speedMultiplier
    EXPECT_NEAR(impulseOn(*frontWheel), -5.28, 0.01);   // −speed · boost · h · speedMultiplier
}

struct LeanCase {
    const char* name;
    bool left, right, inAir;
    float bodyTorque;
};

class Lean : public PhysicsStep, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(Lean, TurnsTheBodyWithTheStrengthOfItsCase) {
    const LeanCase& c = GetParam();
    bike->inAir = c.inAir;
    hold(false, false, c.left, c.right);
    step();
    EXPECT_NEAR(torqueOn(*body), c.bodyTorque, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lean,
                         ::testing::Values(LeanCase{"LeftInAir", true, false, true, 435},
                                           LeanCase{"LeftOnGround", true, false, false, 44},
                                           LeanCase{"RightInAir", false, true, true, -396},
                                           LeanCase{"RightOnGround", false, true, false, -480},
                                           LeanCase{"BothHeldOnlyLeftActs", true, true, true, 435},
                                           LeanCase{"BothHeldOnGround", true, true, false, 44}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsStep, LeanRightOnTheGroundAlsoKicksTheFrontWheelNoseDown) {
    hold(false, false, false, true);
    step();
    EXPECT_NEAR(impulseOn(*frontWheel), 4 * h(), 1e-3);
}

TEST_F(PhysicsStep, ThrottleAndBrakeTogetherDriveBothWheelsThenLockTheRear) {
    hold(true, true, false, false);
    step();
    EXPECT_NEAR(impulseOn(*frontWheel), -5.28, 0.01);
    EXPECT_TRUE(rearWheel->freezeRotation());
    EXPECT_FLOAT_EQ(rearWheel->angularVelocity().z, 0);
    EXPECT_FALSE(frontWheel->freezeRotation());
}

TEST_F(PhysicsStep, BrakeFollowsItsButtonOnEveryStep) {
    hold(false, true, false, false);
    step();
    EXPECT_TRUE(rearWheel->freezeRotation());
    hold(false, false, false, false);
    step();
    EXPECT_FALSE(rearWheel->freezeRotation());
}

TEST_F(PhysicsStep, WheelieSteadyInTheLowestBandWithThrottlePushesTheNoseDownBy35) {
    hud->setControls = true;
    setTilt(10);
    hold(true, false, false, false);
    // Let the damping level settle on its band's target; the levelling keeps the nose near +5.
    for (int i = 0; i < 600; ++i) {
        bike->fixedUpdate();
        w.physics.physicsStep(h());
        bike->lateUpdate();
    }
    ASSERT_NEAR(bike->wheelieLevel(), 80, 1e-3);
    step();
    EXPECT_NEAR(torqueOn(*body), -35.2, 0.1);  // −groundedWeightFactor · 80 · 1.1 · h
}

TEST_F(PhysicsStep, WithoutAssistedControlNoWheelieDampingAndNoRays) {
    hold(false, false, false, false);
    setTilt(10);
    bike->_is_front_wheel_on_ground = true;
    step();
    EXPECT_FLOAT_EQ(torqueOn(*body), 0);
    EXPECT_FLOAT_EQ(bike->wheelieLevel(), 0);
    EXPECT_TRUE(bike->_is_front_wheel_on_ground);  // rays did not run
    EXPECT_NEAR(bike->tilt(), 10, 1e-3);           // and no levelling
}

TEST_F(PhysicsStep, SelfLevellingEasesTowardFiveDegreesOnceOnTheGroundTwiceInTheAir) {
    hud->setControls = true;
    hold(false, false, false, false);
    for (bool inAir : {false, true}) {
        bike->inAir = inAir;
        setTilt(45);
        bike->fixedUpdate();
        const float keep = 1 - 22 * h();
        const float expected = 5 + 40 * (inAir ? keep * keep : keep);
        EXPECT_NEAR(bike->tilt(), expected, 0.3) << (inAir ? "in the air" : "on the ground");
    }
}

TEST_F(PhysicsStep, AVeryLongStepSetsTheFiveDegreeAttitudeOutright) {
    w.engine.time.fixedDeltaTime = 0.05f;  // 22 · h > 1
    hud->setControls = true;
    hold(false, false, false, false);
    setTilt(70);
    bike->fixedUpdate();
    EXPECT_NEAR(bike->tilt(), 5, 1e-3);
}

TEST_F(PhysicsStep, OnceCrashedTheStepDoesNothing) {
    hold(true, false, true, false);
    Motorcycle_Controller::crashed = true;
    step();
    EXPECT_FLOAT_EQ(torqueOn(*body), 0);
    EXPECT_FLOAT_EQ(impulseOn(*frontWheel), 0);
}

TEST_F(PhysicsStep, WhileNotControllableOnlyTheAssistedControlRuns) {
    hold(true, false, true, false);
    hud->anim = true;
    Motorcycle_Controller::isControllable = false;
    step();
    EXPECT_FLOAT_EQ(torqueOn(*body), 0);
    EXPECT_FLOAT_EQ(impulseOn(*rearWheel), 0);
}

}  // namespace
}  // namespace biketest
