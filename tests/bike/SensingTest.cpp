// How the bike knows the ground: the two wheel rays along the body's down axis and the trigger
// sensors at its front and back.
#include "game/bike/GroundSensors.h"
#include "tests/bike/BikeRig.h"

namespace biketest {
namespace {

using game::BackDetection;
using game::FrontDetection;

class GroundRays : public BikeRig {
protected:
    void SetUp() override { build({}); }
    // A slab whose top lies `below` units under the wheel, along world down.
    GameObject& slabUnder(RigidBody& wheel, float below, const std::string& layer = "Default") {
        GameObject& o = w.engine.world.create("Slab");
        o.setLayer(w.engine.layers.index(layer));
        const glm::vec3 at = wheel.position();
        // The box is 0.2 high and placed by its centre, hence the extra 0.1: for `below` = 0.4 the
        // centre sits 0.5 under the wheel and the top 0.4.
        o.transform().setPosition({at.x, at.y - below - 0.1f, 0});
        o.addComponent<BoxCollider>().setSize({0.4f, 0.2f, 1});
        w.engine.frame(0.0f);
        return o;
    }
};

TEST_F(GroundRays, TheRearRayReachesHalfAUnitAndTheFrontOneAndAHalf) {
    struct Case { bool front; float below; bool hits; };
    // The pairs close in on each reach from both sides: 0.49 hits and 0.51 misses at the rear,
    // 1.49 and 1.51 at the front.
    for (const Case c : {Case{false, 0.4f, true}, Case{false, 0.6f, false}, Case{true, 1.4f, true}, Case{true, 1.6f, false},
                         Case{false, 0.49f, true}, Case{false, 0.51f, false}, Case{true, 1.49f, true},
                         Case{true, 1.51f, false}}) {
        RigidBody& wheel = c.front ? *frontWheel : *rearWheel;
        GameObject& slab = slabUnder(wheel, c.below);
        bike->check_front_wheel_hit();
        bike->check_rear_wheel_hit();
        EXPECT_EQ(c.front ? bike->_is_front_wheel_on_ground : bike->_is_rear_wheel_on_ground, c.hits)
            << (c.front ? "front" : "rear") << " wheel, surface " << c.below << " below";
        // A slab left behind could be hit by the next case's ray and turn an expected miss into a
        // hit.
        w.engine.world.destroyImmediate(slab);
    }
}

TEST_F(GroundRays, UpsideDownTheRaysLookUp) {
    GameObject& slab = slabUnder(*rearWheel, 0.3f);
    setTilt(180);
    bike->check_rear_wheel_hit();
    EXPECT_FALSE(bike->_is_rear_wheel_on_ground);
    // The wheel's position is read again after the turn. The centre 0.4 above it puts the slab's
    // underside 0.3 away, within the rear ray's half unit.
    slab.transform().setPosition(rearWheel->position() + glm::vec3(0, 0.4f, 0));
    slab.getComponent<BoxCollider>()->refresh();
    bike->check_rear_wheel_hit();
    EXPECT_TRUE(bike->_is_rear_wheel_on_ground);
}

TEST_F(GroundRays, GroundThatIgnoresRaysIsNotSeen) {
    // The same 0.3 gap would be a hit on the Default layer, so only the layer can explain the
    // miss.
    slabUnder(*rearWheel, 0.3f, "IgnoreRaycast");
    bike->check_rear_wheel_hit();
    EXPECT_FALSE(bike->_is_rear_wheel_on_ground);
}

// The sensors are driven by direct calls to their trigger handlers, with no bike and no physics
// step, so the order of enters and exits is exactly the one written.
class Sensors : public ::testing::Test {
protected:
    Collider& volume(const std::string& tag) {
        GameObject& o = w.engine.world.create(tag + "Volume");
        o.setTag(tag);
        return o.addComponent<BoxCollider>();
    }
    BikeWorld w;
};

TEST_F(Sensors, FlagsFollowGroundWithoutCountingOverlaps) {
    auto& front = w.engine.world.create("FrontSensor").addComponent<FrontDetection>();
    auto& back = w.engine.world.create("BackSensor").addComponent<BackDetection>();
    // The flags are static, shared by all sensors of a type and kept between tests. Clearing them
    // first proves that start() is what sets them.
    FrontDetection::isFrontColliding = BackDetection::isBackColliding = false;
    front.start();
    back.start();
    EXPECT_TRUE(FrontDetection::isFrontColliding) << "a sensor starts touching";
    EXPECT_TRUE(BackDetection::isBackColliding);

    Collider& groundA = volume("Ground");
    Collider& groundB = volume("Ground");
    Collider& ramp = volume("Boost");
    front.onTriggerEnter(groundA);
    front.onTriggerEnter(groundB);
    // The front sensor is still inside groundB at this point. The flag holds only the last ground
    // event, not a count of overlaps.
    front.onTriggerExit(groundA);
    EXPECT_FALSE(FrontDetection::isFrontColliding) << "leaving one ground clears the flag";
    front.onTriggerEnter(ramp);
    EXPECT_FALSE(FrontDetection::isFrontColliding) << "only ground counts";
    back.onTriggerExit(ramp);
    EXPECT_TRUE(BackDetection::isBackColliding);
    // The back sensor never entered groundB, yet this exit clears its flag: the handler goes by
    // the tag, not by which volume was entered.
    back.onTriggerExit(groundB);
    EXPECT_FALSE(BackDetection::isBackColliding);
}

}  // namespace
}  // namespace biketest
