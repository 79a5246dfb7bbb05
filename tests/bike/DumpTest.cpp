// The dump's "bike" entry: the most recently started gameplay bike, null without one.
#include "game/GameDump.h"
#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

// The current bike is a static shared by the tests of one process; BikeWorld's constructor resets
// it, so a bike from an earlier test cannot show up here.
TEST(BikeDump, NullWithoutABike) {
    BikeWorld w;
    EXPECT_TRUE(game::dumpState(w.engine)["bike"].is_null());
}

TEST(BikeDump, TheRiddenBikeOfTheTestTrack) {
    BikeWorld w;
    w.load();
    w.play("tests/bike/scripts/throttle_5s.txt");
    w.runUntil(3);
    const nlohmann::json bike = game::dumpState(w.engine)["bike"];
    // No frame runs between the dump and this read, so both describe the same moment and can be
    // compared closely.
    const glm::vec3 at = w.bike().body->position();
    ASSERT_TRUE(bike["position"].is_array());
    EXPECT_FLOAT_EQ(bike["position"][0].get<float>(), at.x);
    EXPECT_GT(bike["velocity"][0].get<float>(), 1);
    EXPECT_FLOAT_EQ(bike["tilt"].get<float>(), w.bike().tilt());
    EXPECT_EQ(bike["crash"], false);
    EXPECT_EQ(bike["crashed"], false);
    EXPECT_EQ(bike["isControllable"], true);
    EXPECT_EQ(bike["score"], 0);
    // Ground contact depends on the ride, so it is compared with the live bike, not a fixed value.
    EXPECT_EQ(bike["onGround"], w.bike().onGround);
    EXPECT_EQ(bike["inAir"], w.bike().inAir);
}

}  // namespace
}  // namespace biketest
