// One physics step of the gameplay bike: the torques of drive, brake, lean and wheelie damping,
// read back from how the spin of each body changed over the step.
#include <cmath>

#include "tests/bike/BikeRig.h"

namespace biketest {
namespace {

class PhysicsStep : public BikeRig {
protected:
    void SetUp() override { build({}); }
    // Holds the HUD's buttons and lets the bike read them.
    void hold(bool throttle, bool brake, bool left, bool right) {
        // All four events are sent on each call, so a button passed as false is let go. A second
        // hold() replaces the first and doesn't add to it.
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
    // With h = 0.02 and a multiplier of 3, this is 1200 · 0.02 · 3 = 72. It is negative because
    // forward drive turns the wheels toward negative z.
    EXPECT_NEAR(torqueOn(*rearWheel), -72, 0.1);        // −1200 · h · speedMultiplier
    EXPECT_NEAR(impulseOn(*frontWheel), -5.28, 0.01);   // −speed · boost · h · speedMultiplier
}

TEST_F(PhysicsStep, DriveScalesWithTheSpeedMultiplierAndTheFrontWithBoostToo) {
    struct Case { float speedMultiplier, boost; };
    // Boost must reach the front wheel alone. From {3, 1} to {3, 2.5} the rear stays at −1200 ·
    // 0.02 · 3 = −72, while the front impulse grows 2.5 times.
    for (const Case c : {Case{3, 1}, Case{1, 1}, Case{3, 2.5f}, Case{1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "speedMultiplier " << c.speedMultiplier << ", boost " << c.boost);
        bike->speedMultiplier = c.speedMultiplier;
        bike->boost = c.boost;
        hold(true, false, false, false);
        step();
        EXPECT_NEAR(torqueOn(*rearWheel), -1200 * h() * c.speedMultiplier, 1e-2);
        EXPECT_NEAR(impulseOn(*frontWheel), -(bike->speed * c.boost * h() * c.speedMultiplier), 1e-4);
    }
}

TEST_F(PhysicsStep, JumpPushesTheBodyUpWith8000ForOneStep) {
    bike->onGround = true;
    hud->jump();
    const float before = body->velocity().y;
    // Only the physics advances here, not the bike's own fixedUpdate, so the change in velocity
    // comes from the force jump() left on the body: 8000 · 0.02 = 160, divided by the mass.
    w.physics.physicsStep(h());
    // A force, not an impulse: Δv = F·h/m, then the step's drag.
    EXPECT_NEAR(body->velocity().y - before, 8000 * h() / body->mass() / (1 + body->drag() * h()), 1e-3);
}

struct LeanCase {
    const char* name;
    bool left, right, inAir;
    float bodyTorque;
};

// WithParamInterface and not TestWithParam, because the rig already brings in the Test base and a
// second one would make it ambiguous.
class Lean : public PhysicsStep, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(Lean, TurnsTheBodyWithTheStrengthOfItsCase) {
    const LeanCase& c = GetParam();
    bike->inAir = c.inAir;
    hold(false, false, c.left, c.right);
    step();
    // No throttle is held and the assisted control is off, so neither drive nor wheelie damping
    // mixes into the torque read here. Positive lifts the nose, negative pushes it down.
    EXPECT_NEAR(torqueOn(*body), c.bodyTorque, 0.01);
}

// With both buttons held, left wins and right adds nothing, so those rows repeat the left values.
// A sum would give 435 − 396 = 39 in the air and 44 − 480 = −436 on the ground.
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
    // The kick is 4 · 0.02 = 0.08 and positive, against the direction in which the throttle spins
    // this wheel.
    EXPECT_NEAR(impulseOn(*frontWheel), 4 * h(), 1e-3);
}

// The order inside the step matters: the throttle unfreezes both wheels and drives them, then the
// brake freezes the rear and stops its spin. With the brake first, the throttle would free the
// rear wheel again and the brake would be lost.
TEST_F(PhysicsStep, ThrottleAndBrakeTogetherDriveBothWheelsThenLockTheRear) {
    frontWheel->setFreezeRotation(true);  // the throttle frees both wheels before it drives them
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
    // No throttle is held either, so the rear wheel is freed by the released brake itself and not
    // by the drive's unfreezing.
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
    // The numbers fix groundedWeightFactor at 20: 20 · 80 · 1.1 · 0.02 = 35.2.
    EXPECT_NEAR(torqueOn(*body), -35.2, 0.1);  // −groundedWeightFactor · 80 · 1.1 · h
}

// The wheelie damping of one step from a level of 0, band by band: the level eases toward the
// band's target at the band's rate, and the nose-down torque is groundedWeightFactor · level · f · h
// with f the band's throttle factor while the throttle is held and 1 without.
struct BandCase {
    const char* name;
    float tiltBefore;  // the self-levelling eases it into the band before the damping reads it
    bool throttle;
    float target, rate, throttleFactor;
};

class WheelieDamping : public PhysicsStep, public ::testing::WithParamInterface<BandCase> {};

TEST_P(WheelieDamping, OneStepEasesTheLevelAndPushesTheNoseDown) {
    const BandCase& c = GetParam();
    hud->setControls = true;
    hold(c.throttle, false, false, false);
    setTilt(c.tiltBefore);
    step();
    // Starting from 0, the first step covers rate · h of the way to the target. For UpTo15 that is
    // 80 · 2 · 0.02 = 3.2, which gives a torque of −20 · 3.2 · 1.1 · 0.02 = −1.408 with the
    // throttle held.
    const float level = c.target * c.rate * h();
    EXPECT_NEAR(bike->wheelieLevel(), level, 1e-5);
    const float f = c.throttle ? c.throttleFactor : 1;
    EXPECT_NEAR(torqueOn(*body), -(bike->groundedWeightFactor * level * f * h()), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Bands, WheelieDamping,
                         ::testing::Values(BandCase{"UpTo15", 10, true, 80, 2, 1.1f},          // eased to 7.8
                                           BandCase{"UpTo15Released", 10, false, 80, 2, 1.1f},
                                           BandCase{"Above15", 35, true, 80, 3, 1.2f},         // 21.8
                                           BandCase{"From30", 71, true, 10, 4, 1.35f},         // 42.1
                                           BandCase{"From30Released", 71, false, 10, 4, 1.35f},
                                           BandCase{"From55", 120, true, 90, 5.1f, 1.5f},      // 70.0
                                           BandCase{"From85", 175, true, 100, 4.9f, 2},        // 102.6
                                           BandCase{"From85Released", 175, false, 100, 4.9f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsStep, TheDampingLevelCarriesOverAndAbove117ItOnlyFallsWithoutTorque) {
    hud->setControls = true;
    hold(true, false, false, false);
    setTilt(10);
    for (int i = 0; i < 10; ++i) {
        step();
        bike->lateUpdate();
    }
    // Ten steps toward 80 at a rate of 2: 80 · (1 − (1 − 2h)^10).
    const float afterTen = 80 * (1 - std::pow(1 - 2 * h(), 10.0f));
    ASSERT_NEAR(bike->wheelieLevel(), afterTen, 1e-3);
    // Levelling takes the shorter way round to 5°: 165° up through 360 against 195° down. The tilt
    // therefore rises from 200 instead of dropping into the bands below 117.
    setTilt(200);  // eased to 270, beyond every band with torque
    step();
    EXPECT_NEAR(bike->wheelieLevel(), afterTen * (1 - 1 * h()), 1e-3) << "toward 0 at a rate of 1";
    // The level is still about 26 here, so the zero torque comes from the band and not from an
    // empty level.
    EXPECT_NEAR(torqueOn(*body), 0, 1e-5);
}

TEST_F(PhysicsStep, WheelieDampingRunsOnlyWithTheFrontWheelUpOnTheGroundAndNoLean) {
    struct Case {
        const char* name;
        bool frontGround, rearGround, inAir, left, right;
        bool damps;
    };
    // The front wheel's ray, inAir and the lean buttons each stop the damping on their own. The
    // rear wheel's contact makes no difference, as the first two rows show.
    const Case cases[] = {
        {"both wheels up", false, false, false, false, false, true},
        {"front up, rear down", false, true, false, false, false, true},
        {"front down, rear up", true, false, false, false, false, false},
        {"both down", true, true, false, false, false, false},
        {"in the air", false, false, true, false, false, false},
        {"leaning left", false, false, false, true, false, false},
        {"leaning right", false, false, false, false, true, false},
    };
    hud->setControls = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> slabs;
        // Ground 0.3 under a wheel: within both rays' reach.
        for (auto [wheel, down] : {std::pair{frontWheel, c.frontGround}, std::pair{rearWheel, c.rearGround}}) {
            if (!down) continue;
            GameObject& o = w.engine.world.create("Slab");
            o.transform().setPosition(wheel->position() - glm::vec3(0, 0.4f, 0));
            o.addComponent<BoxCollider>().setSize({0.6f, 0.2f, 1});
            slabs.push_back(&o);
        }
        w.engine.frame(0.0f);
        bike->inAir = c.inAir;
        hold(false, false, c.left, c.right);
        setTilt(10);
        // The level carries over from case to case (0, 3.2, about 6.27 after the two damping
        // rows), so each case compares with its own start and not with 0.
        const float levelBefore = bike->wheelieLevel();
        step();
        EXPECT_EQ(bike->wheelieLevel() != levelBefore, c.damps);
        // The slabs go before the next case, or they would still count as ground under wheels that
        // are meant to be up.
        for (GameObject* o : slabs) w.engine.world.destroyImmediate(*o);
    }
}

TEST_F(PhysicsStep, WithoutAssistedControlNoWheelieDampingAndNoRays) {
    hold(false, false, false, false);
    setTilt(10);
    // Set by hand as a marker: nothing lies under the wheel, so a ray cast during the step would
    // turn it back to false.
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
        // keep is 1 − 0.44 = 0.56, so from 45° one pass gives 5 + 40 · 0.56 = 27.4 on the ground
        // and two passes give 5 + 40 · 0.3136 ≈ 17.5 in the air.
        const float keep = 1 - 22 * h();
        const float expected = 5 + 40 * (inAir ? keep * keep : keep);
        EXPECT_NEAR(bike->tilt(), expected, 0.3) << (inAir ? "in the air" : "on the ground");
    }
}

TEST_F(PhysicsStep, AVeryLongStepSetsTheFiveDegreeAttitudeOutright) {
    // Here 22 · 0.05 = 1.1, more than the whole distance. Unlimited easing would overshoot from
    // 70° to 5 − 65 · 0.1 = −1.5°, so the bike has to land on 5° exactly.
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
    // Throttle and left lean are both held, inputs that would otherwise turn the rear wheel and
    // the body, so zero on both shows that the input is ignored.
    hold(true, false, true, false);
    hud->anim = true;
    Motorcycle_Controller::isControllable = false;
    step();
    EXPECT_FLOAT_EQ(torqueOn(*body), 0);
    EXPECT_FLOAT_EQ(impulseOn(*rearWheel), 0);
}

}  // namespace
}  // namespace biketest
