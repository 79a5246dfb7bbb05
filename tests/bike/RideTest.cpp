// Rides on the test track, headless, with the committed input scripts: the gameplay bike driven
// through the HUD's buttons, the way a player's taps and keys drive it.
#include <glm/geometric.hpp>

#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

constexpr float kFinishX = 255;  // the finish post, just before the quarter-pipe

class Ride : public ::testing::Test {
protected:
    void SetUp() override { w.load(); }
    BikeWorld w;
};

TEST_F(Ride, ThrottleForFiveSecondsCoversTwentyUnitsOnTheFlat) {
    w.play("tests/bike/scripts/throttle_5s.txt");
    Motorcycle_Controller& bike = w.bike();
    const float startX = bike.body->position().x;
    w.runUntil(5.5);
    EXPECT_GE(bike.body->position().x - startX, 20);
    EXPECT_FALSE(Motorcycle_Controller::crashed);
    EXPECT_TRUE(upright(bike.tilt())) << bike.tilt();
}

TEST_F(Ride, LeaningBackOnTheGroundLiftsTheFrontWheel) {
    w.play("tests/bike/scripts/wheelie.txt");
    Motorcycle_Controller& bike = w.bike();
    w.runUntil(2.0);
    ASSERT_TRUE(bike.onGround);
    float highest = 0;
    bool frontLifted = false;
    w.runUntil(3.4, [&] {
        const float t = bike.tilt();
        if (t < 180) highest = std::max(highest, t);
        frontLifted = frontLifted || !bike._is_front_wheel_on_ground;
    });
    EXPECT_GT(highest, 15);
    EXPECT_TRUE(frontLifted);
}

TEST_F(Ride, LeaningBackOffTheLaunchRampCountsABackFlip) {
    w.play("tests/bike/scripts/backflip.txt");
    Motorcycle_Controller& bike = w.bike();
    w.runUntil(14);
    EXPECT_EQ(Motorcycle_Controller::score, 100);
    EXPECT_TRUE(upright(bike.tilt())) << "lands on its wheels, tilt " << bike.tilt();
    EXPECT_FALSE(Motorcycle_Controller::crashed);
}

TEST_F(Ride, AfterACrashTheRiderComesAwayFromTheBike) {
    w.play("tests/bike/scripts/throttle_5s.txt");
    Motorcycle_Controller& bike = w.bike();
    GameObject& pelvis = *w.engine.world.find("Pelvis");
    w.runUntil(3);
    const glm::vec3 seat = bike.body->transform().inverseTransformPoint(pelvis.transform().position());
    Motorcycle_Controller::crash = true;
    w.runUntil(5);
    EXPECT_TRUE(Motorcycle_Controller::crashed);
    EXPECT_FALSE(bike.hips);
    const glm::vec3 now = bike.body->transform().inverseTransformPoint(pelvis.transform().position());
    EXPECT_GT(glm::length(now - seat), 0.5f) << "the rider stays where the bike is";
}

// The whole run for every bike of the garage, ramps, jumps and landings included, with the rider's
// hands and feet watched all the way to the finish: they stay on their grips and pegs.
class RideEveryBike : public ::testing::TestWithParam<int> {};

TEST_P(RideEveryBike, RidesTheTrackToItsEndWithTheRiderHeldOn) {
    BikeWorld w;
    w.loadTestTrackWith(GetParam());
    w.play("tests/bike/scripts/full_run.txt");
    Motorcycle_Controller& bike = w.bike();
    const std::vector<HingeJoint*> holds{bike.leftHand.get(), bike.rightHand.get(), bike.leftFoot.get(),
                                         bike.rightFoot.get()};
    float worstDrift = 0;
    float tiltAtFinish = -1;
    w.runUntil(20, [&] {
        if (tiltAtFinish < 0 && bike.body->position().x >= kFinishX) tiltAtFinish = bike.tilt();
        if (tiltAtFinish >= 0) return;  // past the finish: the quarter-pipe is for play
        for (HingeJoint* j : holds) {
            if (!j->formed()) continue;
            const glm::vec3 onRider = j->gameObject().transform().transformPoint(j->anchor());
            const glm::vec3 onBike = bike.body->transform().transformPoint(j->connectedAnchor());
            worstDrift = std::max(worstDrift, glm::length(onRider - onBike));
        }
    });
    ASSERT_GE(tiltAtFinish, 0) << "bike " << GetParam() << " never reached the finish";
    EXPECT_TRUE(upright(tiltAtFinish)) << "tilt at the finish " << tiltAtFinish;
    EXPECT_FALSE(Motorcycle_Controller::crashed);
    EXPECT_LE(worstDrift, 0.02f) << "a hand or foot left its anchor by " << worstDrift;
}

INSTANTIATE_TEST_SUITE_P(Garage, RideEveryBike, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Bike" + std::to_string(info.param); });

}  // namespace
}  // namespace biketest
