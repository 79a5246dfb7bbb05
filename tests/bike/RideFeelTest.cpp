// How each bike of the garage rides, by the scripted manoeuvres of the ride-figures tool: it stops
// on its brake, stands still, holds a wheelie, lands hard drops, keeps its rider together and in
// its plane, and the dearer bikes pull harder and run faster.
#include <gtest/gtest.h>

#include "tools/ride-figures/Manoeuvres.h"

namespace {

using namespace ridelab;

class EveryBike : public ::testing::TestWithParam<int> {};

TEST_P(EveryBike, TheBrakeStopsItInLessThanHalfTheDistanceOfCoasting) {
    const Stopping s = stopping(GetParam());
    EXPECT_GT(s.fromSpeed, 20) << "from full speed";
    EXPECT_LT(s.brakingSeconds, 60) << "the brake brings it to a stop";
    EXPECT_LT(s.coastingSeconds, 60) << "and so, at length, does coasting";
    EXPECT_LT(s.brakingDistance, 0.5f * s.coastingDistance) << s.brakingDistance << " braking, " << s.coastingDistance << " coasting";
}

TEST_P(EveryBike, LeftAloneItStaysPutOnTheFlatAndRollsDownASlope) {
    const Standing s = standing(GetParam());
    EXPECT_LT(std::abs(s.flatCreep), 0.01f) << "moved on the flat";
    EXPECT_GT(s.slopeRoll, 10) << "rolled down a 5° slope in 10 s";
}

TEST_P(EveryBike, AFeedbackScriptHoldsAWheelieAndLettingGoBringsTheNoseDownWithTheRiderOn) {
    const Wheelie w = wheelie(GetParam());
    ASSERT_TRUE(w.lifted);
    EXPECT_GE(w.lowest, 5);
    EXPECT_LE(w.highest, 60);
    EXPECT_FALSE(w.loopedOver);
    EXPECT_GT(w.riderClearance, 0.05f) << "the rider kept off the ground";
    EXPECT_LE(w.worstGap, 0.02f);
    EXPECT_NEAR(w.tiltAfter, 5, 5) << "let go, the nose came down to the levelled attitude";
}

struct Drop {
    const char* name;
    float tilt, forward;
    bool ridesOn;  // also asked to ride on: a landing at speed
};

class Drops : public ::testing::TestWithParam<std::tuple<int, Drop>> {};

TEST_P(Drops, ADropFromTenUnitsKeepsTheWheelsOnTheRoad) {
    const auto& [bike, d] = GetParam();
    const Landing l = landing(bike, d.tilt, d.forward);
    EXPECT_NEAR(l.tiltAtTouch, d.tilt, 10) << "came down at its attitude";
    EXPECT_LE(l.depth, 0.02f) << "a wheel went into the ground";
    EXPECT_FALSE(l.passedThrough);
    EXPECT_LE(l.worstGap, 0.02f) << "the rider held together";
    if (d.ridesOn) {
        EXPECT_TRUE(l.ridesOn) << "upright, riding on, the rider off the ground";
    }
}

struct Flips {
    const char* name;
    const char* script;  // in tests/bike/scripts
    int score;           // the flips it counts
};

class TrackRides : public ::testing::TestWithParam<std::tuple<int, Flips>> {};

TEST_P(TrackRides, ATestTrackRideWithFlipsKeepsTheRiderTogetherAndEveryPartInItsPlane) {
    const auto& [bike, f] = GetParam();
    const TrackRide r = trackRide(bike, std::string(TILTLINE_SOURCE_DIR) + "/tests/bike/scripts/" + f.script);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.score, f.score) << "the flip counted";
    EXPECT_LE(r.worstGap, 0.02f) << r.worstJoint;
    EXPECT_LE(r.planeDrift, 0.001f);
    EXPECT_LT(std::abs(r.tiltAtEnd), 45) << "and it rides on upright";
}

TEST_P(EveryBike, AWreckStopsSmokingWithinASecond) {
    const double stopped = exhaustAfterCrash(GetParam());
    EXPECT_GE(stopped, 0) << "still smoking 3 s after the crash";
    EXPECT_LE(stopped, 1);
}

INSTANTIATE_TEST_SUITE_P(Garage, EveryBike, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Bike" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(
    Garage, Drops,
    ::testing::Combine(::testing::Values(1, 2, 3, 4, 5),
                       ::testing::Values(Drop{"Level", 0, 0, false}, Drop{"NoseFirst", -30, 0, false},
                                         Drop{"NoseUp20AtSpeed", 20, 12, true}, Drop{"NoseDown20AtSpeed", -20, 12, true})),
    [](const auto& info) {
        return "Bike" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

INSTANTIATE_TEST_SUITE_P(
    Garage, TrackRides,
    ::testing::Combine(::testing::Values(1, 2, 3, 4, 5),
                       ::testing::Values(Flips{"BackFlipOffTheRamp", "backflip.txt", 100},
                                         Flips{"FrontFlipOffAJump", "jump_frontflip.txt", 150})),
    [](const auto& info) {
        return "Bike" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// A flip let go part-way round: the levelling turns the bike back down (or on round to finish the
// flip) in a few steps of 30-90°, and the rider goes with it, every joint held.
struct LetGoCase {
    const char* name;
    float degrees;
    int score;
};

class LetGoes : public ::testing::TestWithParam<std::tuple<int, LetGoCase>> {};

TEST_P(LetGoes, AFlipLetGoPartWayRoundKeepsTheRiderTogether) {
    const auto& [bike, c] = GetParam();
    const LetGo g = letGo(bike, c.degrees);
    EXPECT_FALSE(g.crashed);
    EXPECT_EQ(g.score, c.score);
    EXPECT_LE(g.worstGap, 0.02f) << g.worstJoint;
    EXPECT_LT(std::abs(g.tiltAtEnd), 45) << "and it rides on upright";
}

INSTANTIATE_TEST_SUITE_P(
    Garage, LetGoes,
    ::testing::Combine(::testing::Values(1, 2, 3, 4, 5),
                       ::testing::Values(LetGoCase{"At90", 90, 0}, LetGoCase{"At150", 150, 0},
                                         LetGoCase{"At250FinishesTheFlip", 250, 100})),
    [](const auto& info) {
        return "Bike" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// Time to 20 units/s and top speed improve with every step up the garage, by a margin a rider feels.
TEST(Garage, EachDearerBikePullsHarderAndRunsFaster) {
    Pull cheaper = pull(1);
    for (int bike = 2; bike <= 5; ++bike) {
        const Pull p = pull(bike);
        ASSERT_GT(p.secondsTo20, 0) << "bike " << bike << " never reached 20 units/s";
        EXPECT_LE(p.secondsTo20, cheaper.secondsTo20 - 0.05) << "bike " << bike;
        EXPECT_GE(p.topSpeed, cheaper.topSpeed + 1) << "bike " << bike;
        cheaper = p;
    }
}

}  // namespace
