// The keyboard test bike on the test track: arrows lean it, and its readout shows three lines.
#include "engine/ui/GuiEvent.h"
#include "game/bike/Bike_Controller.h"
#include "tests/bike/BikeWorld.h"

namespace biketest {
namespace {

using game::Bike_Controller;

// The test bike built in code, floating without gravity or drag so that one frame's pushes read
// straight off the velocities: a frame of mass 4 and inertia 2 at (0, 5, 3) carrying the script,
// wheels of radius 0.5, mass 10 and inertia 1 at x = ±1.5 half a unit lower, horsePower 6, lean
// strength 40. The front wheel is turned half round about y, so its own z axis is world −z.
class KeyboardBike : public ::testing::Test {
protected:
    static constexpr float kT = 1.0f / 60;  // the frame time
    // The script is added only after the frame body and both wheels exist, because its references
    // are filled from them. The tests then call update() directly and step the physics by hand, so
    // a frame's pushes can be read without the rest of a running level.
    KeyboardBike() {
        GameObject& f = w.engine.world.create("Frame");
        f.transform().setPosition({0, 5, 3});
        frame = &freeBody(f, 4);
        frame->setInertiaTensor({2, 2, 2});
        front = &wheel("Wheel_front", {1.5f, 4.5f, 3});
        front->setRotation(fromEuler(0, 180, 0));
        rear = &wheel("Wheel_rear", {-1.5f, 4.5f, 3});
        bike = &f.addComponent<Bike_Controller>();
        // shared_from_this() yields a pointer to the base class that declares it, so it is cast
        // back to RigidBody before the Ref is made.
        bike->bikesRigidbody = Ref<RigidBody>(std::static_pointer_cast<RigidBody>(frame->shared_from_this()));
        bike->frontWheel = front->gameObject().ref();
        bike->rearWheel = rear->gameObject().ref();
        bike->horsePower = 6;
        bike->rotationWeightFactor = 40;
        // The references must be in place before this first frame, which has zero length so that
        // nothing moves. deltaTime is set by hand afterwards, because the direct calls to update()
        // are to see a time step of 1/60.
        w.engine.frame(0.0f);
        w.engine.time.deltaTime = kT;
    }
    // The length of a physics step, which is separate from kT: the script scales its amounts by
    // kT, while forces and torques act on the bodies for h().
    float h() const { return w.engine.time.fixedDeltaTime; }

    enum class Under { Rear, Front, Frame };
    // A slab whose top lies `below` units straight under the rear wheel, the front wheel or the frame.
    GameObject& surface(Under where, float below, const std::string& name, const std::string& tag) {
        const RigidBody& over = where == Under::Rear ? *rear : where == Under::Front ? *front : *frame;
        GameObject& o = w.engine.world.create(name);
        o.setTag(tag);
        // The slab is 0.2 high, so its centre goes 0.1 lower than the top. With `below` 2 under
        // the rear wheel at y 4.5, the centre is at 2.4 and the top at 2.5.
        o.transform().setPosition(over.position() - glm::vec3(0, below + 0.1f, 0));
        // At 0.4 wide the slab reaches 0.2 to either side, well short of the 1.5 between a wheel
        // and the frame, so it lies under one body only.
        o.addComponent<BoxCollider>().setSize({0.4f, 0.2f, 1});
        // The slab gets a frame of zero length before the test calls update(), with no time for
        // the bodies to move.
        w.engine.frame(0.0f);
        return o;
    }

    BikeWorld w;
    RigidBody* frame = nullptr;
    RigidBody* front = nullptr;
    RigidBody* rear = nullptr;
    Bike_Controller* bike = nullptr;

private:
    // Without gravity and drag a body's velocity after one step comes from the pushes alone: force
    // times step over mass.
    RigidBody& freeBody(GameObject& o, float mass) {
        RigidBody& b = o.addComponent<RigidBody>();
        b.setMass(mass);
        b.setUseGravity(false);
        b.setDrag(0);
        b.setAngularDrag(0);
        return b;
    }
    // The inertia of 1 makes a wheel's spin after a push equal to the angular impulse it got, so
    // the test tables can list impulses and compare them with angular velocities directly.
    RigidBody& wheel(const std::string& name, glm::vec3 at) {
        GameObject& o = w.engine.world.create(name);
        o.transform().setPosition(at);
        RigidBody& b = freeBody(o, 10);
        o.addComponent<SphereCollider>().setRadius(0.5f);
        b.setInertiaTensor({1, 1, 1});
        return b;
    }
};

// Each case starts from rest, holds its keys for a single update() and one physics step, and reads
// the pushes back from the resulting velocities.
TEST_F(KeyboardBike, EachKeyPushesByItsAmountForOneFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        bool onGround;           // as the previous frame left it
        float lift;              // upward force on the frame
        float frameTorque;       // about world z, force mode, lift point included
        float front, rear;       // angular impulse about world z on each wheel
    };
    // 40/60 is about 0.667, so the table's 20 · lean is about 13.3 on the ground and 10 · lean
    // about 6.7 in the air.
    const float lean = 40 * kT;  // rotationWeightFactor · t
    // On the ground, left gives a torque of 13.3 plus 1.5 · 30 = 45 from the off-centre lift,
    // about 58.3 in all; in the air only the 6.7 remains. Braking turns each wheel by +0.1 about
    // its own z axis, which reads as −0.1 on the front wheel because that axis points along world
    // −z.
    const Case cases[] = {
        {"space lifts the frame", {"Space"}, false, 100, 0, 0, 0},
        {"up drives the rear wheel", {"Up"}, false, 0, 0, 0, -6 * kT},
        {"down brakes both wheels in their own axes", {"Down"}, false, 0, 0, -6 * kT, 6 * kT},
        // On the ground 30 lifts under the front wheel (1.5 ahead of the frame) or the rear (1.5 behind).
        {"left on the ground", {"Left"}, true, 30, 20 * lean + 1.5f * 30, 0, 0},
        {"left in the air", {"Left"}, false, 0, 10 * lean, 0, 0},
        {"right on the ground", {"Right"}, true, 30, -20 * lean - 1.5f * 30, 0, 0},
        {"right in the air", {"Right"}, false, 0, -10 * lean, 0, 0},
        {"left and right: only left", {"Left", "Right"}, true, 30, 20 * lean + 1.5f * 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Velocities are cleared so that the pushes of the previous case do not add to this one's.
        for (RigidBody* b : {frame, front, rear}) {
            b->setVelocity({0, 0, 0});
            b->setAngularVelocity({0, 0, 0});
        }
        for (const auto& k : c.keys) w.input.setKey(k, true);
        // No slab lies under the bike in this test, so the flag is set by hand; the lean has to
        // act on this value, not on what a ground check would find now.
        bike->onGround = c.onGround;
        bike->update();
        // Forces change the velocities only when the physics steps, so exactly one step runs
        // between update() and the readings.
        w.physics.physicsStep(h());
        for (const auto& k : c.keys) w.input.setKey(k, false);

        EXPECT_NEAR(frame->velocity().y, c.lift * h() / frame->mass(), 1e-5);
        const glm::vec3 spin = frame->angularVelocity();
        // The 2 is the frame's inertia about z. The wheels below need neither h() nor a division,
        // as their values are impulses on an inertia of 1.
        EXPECT_NEAR(spin.z, c.frameTorque * h() / 2, 1e-5);
        EXPECT_NEAR(spin.x, 0, 1e-6) << "the lift acts in the frame's own plane";
        EXPECT_NEAR(front->angularVelocity().z, c.front, 1e-5);
        EXPECT_NEAR(rear->angularVelocity().z, c.rear, 1e-5);
    }
}

// Each case lays its slabs, calls update() once and takes the slabs away again. Together the cases
// fix the order of the checks: the rear wheel's ray, then the front's, then a short reach under
// the frame.
TEST_F(KeyboardBike, GroundIsWhatLiesUnderTheWheelsTaggedGroundOrNamedFloor) {
    struct Surface {
        Under where;
        float below;
        const char* name;
        const char* tag;
    };
    struct Case {
        const char* name;
        std::vector<Surface> surfaces;
        bool onGround;
    };
    // Half the wheel's height plus 0.1. For a radius of 0.5 this is 0.6, so the last two cases put
    // their slabs at 0.55 and 0.65 under the frame.
    const float reach = rear->gameObject().getComponent<Collider>()->bounds().extents().y + 0.1f;
    // A wheel's ray that hits anything settles the answer, even if the answer is no: an untagged
    // Rock under the rear wheel outweighs ground under the front wheel or the frame. Only when
    // both rays miss does the frame's reach count, and there any surface will do. The slabs at 99
    // and 101 bracket the length of the rays.
    const Case cases[] = {
        {"tagged Ground under the rear wheel", {{Under::Rear, 2, "Rock", "Ground"}}, true},
        {"named Floor under the rear wheel", {{Under::Rear, 2, "Floor", "Untagged"}}, true},
        {"anything else under the rear wheel, though the frame stands on ground",
         {{Under::Rear, 2, "Rock", "Untagged"}, {Under::Frame, reach / 2, "Rock", "Ground"}}, false},
        {"the rear wheel's ray decides before the front's",
         {{Under::Rear, 2, "Rock", "Untagged"}, {Under::Front, 2, "Rock", "Ground"}}, false},
        {"the front wheel's ray when the rear finds nothing", {{Under::Front, 2, "Floor", "Untagged"}}, true},
        {"the front wheel's ray finds something else", {{Under::Front, 2, "Rock", "Untagged"}}, false},
        {"ground 99 below", {{Under::Rear, 99, "Rock", "Ground"}}, true},
        {"ground 101 below is out of reach", {{Under::Rear, 101, "Rock", "Ground"}}, false},
        {"nothing under the wheels: anything just within reach under the frame",
         {{Under::Frame, reach - 0.05f, "Rock", "Untagged"}}, true},
        {"nothing under the wheels: just beyond reach under the frame",
         {{Under::Frame, reach + 0.05f, "Rock", "Untagged"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        for (const Surface& s : c.surfaces) made.push_back(&surface(s.where, s.below, s.name, s.tag));
        // The flag starts at the opposite of the expected value, so a case passes only if update()
        // really writes it.
        bike->onGround = !c.onGround;
        bike->update();
        EXPECT_EQ(bike->onGround, c.onGround);
        // The slabs must be gone before the next case, or they would still lie under the bike when
        // its rays are cast.
        for (GameObject* o : made) w.engine.world.destroyImmediate(*o);
    }
}

// The horizontal part (3, 4) gives 5, while counting the vertical 12 as well would give 13, so the
// vertical speed must be left out.
TEST_F(KeyboardBike, SpeedIsTheRearWheelsHorizontalSpeed) {
    rear->setVelocity({3, 12, 4});
    bike->update();
    EXPECT_NEAR(bike->currentSpeed(), 5, 1e-5);
    std::vector<ui::Label> labels;
    GuiEvent repaint;
    repaint.labels = &labels;
    bike->onGUI(repaint);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].text, "Speed: 5");
}

// The test bike's tilt, frame by frame, with `keys` held from the second frame on.
std::vector<float> leanWith(const std::vector<std::string>& keys) {
    // Every call loads a fresh world, so two runs differ only in the keys held and can be compared
    // frame by frame.
    BikeWorld w;
    w.load();
    RigidBody& frame = *w.engine.world.find("TestBike")->transform().find("Frame")->gameObject().getComponent<RigidBody>();
    for (const auto& k : keys) w.input.setKey(k, true);
    std::vector<float> tilts;
    // The callback records the frame's rotation about z, the axis the bike leans around, as the
    // run goes on.
    w.runUntil(1.5, [&] { tilts.push_back(toEuler(frame.rotation()).z); });
    return tilts;
}

TEST(TestBike, LeftAndRightTogetherOnlyLeanLeft) {
    const auto left = leanWith({"Left"});
    const auto both = leanWith({"Left", "Right"});
    const auto right = leanWith({"Right"});
    ASSERT_EQ(left.size(), both.size());
    // The tilts are compared exactly, not within a tolerance: adding the right arrow must change
    // nothing at all, which also relies on equal runs giving equal numbers.
    EXPECT_EQ(left, both);
    EXPECT_NE(left, right);
    // Without this check, a left arrow that did nothing could still pass the equality above.
    EXPECT_NE(left.back(), leanWith({}).back()) << "the left arrow leans the bike at all";
}

TEST(TestBike, ReadoutShowsVelocitySpeedAndGround) {
    BikeWorld w;
    w.load();
    w.runUntil(1);
    auto& bike = *w.engine.world.find("TestBike")->transform().find("Frame")->gameObject().getComponent<Bike_Controller>();
    std::vector<ui::Label> labels;
    GuiEvent repaint;
    repaint.labels = &labels;
    bike.onGUI(repaint);
    ASSERT_EQ(labels.size(), 3u);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the
    // numbers that follow depend on the ride.
    EXPECT_EQ(labels[0].text.rfind("Velocity: (", 0), 0u) << labels[0].text;
    EXPECT_EQ(labels[1].text.rfind("Speed: ", 0), 0u) << labels[1].text;
    EXPECT_EQ(labels[2].text, bike.onGround ? "On Ground: True" : "On Ground: False");
    EXPECT_TRUE(bike.onGround) << "it stands on the track";
    // The lines are 15 apart, at 10, 25 and 40.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i].rect, glm::vec4(20, 10 + 15 * i, 300, 100));

    // The press is given the same list of labels, so a count still at 3 shows that it added none.
    GuiEvent press;
    press.type = GuiEvent::Type::Press;
    press.labels = &labels;
    bike.onGUI(press);
    EXPECT_EQ(labels.size(), 3u) << "only a repaint draws";
}

TEST(TestBike, ThrottleOnTheUpArrowRollsItForward) {
    BikeWorld w;
    w.load();
    RigidBody& frame = *w.engine.world.find("TestBike")->transform().find("Frame")->gameObject().getComponent<RigidBody>();
    // The distance is measured from where the scene puts the bike, so the check does not depend on
    // that place.
    const float startX = frame.position().x;
    w.input.setKey("Up", true);
    w.runUntil(3);
    EXPECT_GT(frame.position().x - startX, 3);
}

}  // namespace
}  // namespace biketest
