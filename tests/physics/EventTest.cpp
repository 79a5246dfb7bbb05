// Trigger and collision events: once per start and end of an overlap, on both sides, after the
// step, and ended by switching a collider off; layers and ignored pairs stop them.
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using namespace tiltline_test;

namespace {

class Events : public PhysicsTest {};

TEST_F(Events, TriggerEnterAndExitFireOncePerOverlapOnBothSides) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    zone.addComponent<Listener>("zone");
    GameObject& ball = object("Ball", {-5, 0, 0});
    ball.addComponent<SphereCollider>().setRadius(0.25f);
    RigidBody& r = body(ball);
    r.setUseGravity(false);
    ball.addComponent<Listener>("ball");
    // One step with the ball at rest brings it into the world clear of the zone, so the crossing
    // starts from a known x of -5.
    run();
    r.setVelocity({10, 0, 0});
    run(40);  // 8 units: through the zone and out
    EXPECT_EQ(count("zone triggerEnter Ball"), 1u);
    EXPECT_EQ(count("ball triggerEnter Zone"), 1u);
    EXPECT_EQ(count("zone triggerExit Ball"), 1u);
    EXPECT_EQ(count("ball triggerExit Zone"), 1u);
    // The total catches what the four counts can't: an extra event under another name, or one
    // heard during the resting step.
    EXPECT_EQ(heard().size(), 4u);
    // Back again: a second overlap, a second pair of events.
    r.setVelocity({-10, 0, 0});
    // Carries the ball from x = 3 back to -5. The log is not cleared between the two passes, so
    // the counts below are running totals.
    run(40);
    EXPECT_EQ(count("zone triggerEnter Ball"), 2u);
    EXPECT_EQ(count("zone triggerExit Ball"), 2u);
}

// The boxes overlap from the start, A covering x from -1 to 1 and B from -0.5 to 1.5, so distance
// can't explain the first silence.
TEST_F(Events, TwoStaticVolumesNeverMeetButATriggerOnABodyMeetsAnother) {
    GameObject& a = object("A", {0, 0, 0});
    box(a, {2, 2, 2}, true);
    a.addComponent<Listener>("a");
    GameObject& b = object("B", {0.5f, 0, 0});
    box(b, {2, 2, 2}, true);
    b.addComponent<Listener>("b");
    run(3);
    EXPECT_TRUE(heard().empty());
    // Give B a body: now the two volumes report each other.
    body(b).setKinematic(true);
    // A kinematic body is enough, and nothing has to move: the overlap that was already there is
    // reported as an enter.
    run();
    EXPECT_EQ(count("a triggerEnter B"), 1u);
    EXPECT_EQ(count("b triggerEnter A"), 1u);
}

// Positions of child objects are relative to the bike. The sensor reaches 0.75 below the bike's
// origin and the hull 0.25, so the sensor meets the floor first and sinks into it while the hull
// lands.
TEST_F(Events, AChildCollidersEventsReachItsBodysObject) {
    floor(0);
    GameObject& bike = object("Bike", {0, 2, 0});
    RigidBody& r = body(bike);
    bike.addComponent<Listener>("bike");
    GameObject& sensor = object("Sensor", {0, -0.5f, 0}, &bike);
    box(sensor, {0.5f, 0.5f, 0.5f}, true);
    sensor.addComponent<Listener>("sensor");
    GameObject& hull = object("Hull", {0, 0, 0}, &bike);
    box(hull, {1, 0.5f, 1});
    run();
    // The sensor has no RigidBody of its own, so its collider counts as part of the body on its
    // parent.
    EXPECT_EQ(sensor.getComponent<BoxCollider>()->attachedRigidbody(), &r);
    run(100);  // falls onto the floor
    EXPECT_EQ(count("sensor triggerEnter Floor"), 1u);
    // The same overlap is heard twice, by the sensor's own object and by the object that holds the
    // body. The hull's landing reaches the bike as a collision, so it does not raise this count.
    EXPECT_EQ(count("bike triggerEnter Floor"), 1u);
    EXPECT_EQ(count("bike collisionEnter Floor"), 1u);
    // The sensor follows the body and never pushes: the hull rests on the floor.
    EXPECT_NEAR(hull.transform().position().y, 0.25f, 0.05f);
}

TEST_F(Events, CollisionStayFiresOnEveryStepOfASolidContact) {
    floor(0);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    Listener& l = crate.addComponent<Listener>("crate");
    Listener& f = engine.world.find("Floor")->addComponent<Listener>("floor");
    run(10);  // settles
    // Exactly one enter after ten steps means the contact did not break and start again while
    // settling, which would spoil the stay counts below.
    ASSERT_EQ(count("crate collisionEnter Floor"), 1u);
    ASSERT_EQ(count("floor collisionEnter Crate"), 1u);
    const int before = l.stays;
    const int floorBefore = f.stays;
    run(25);
    // Stays count steps, not contact points: a flat face can touch the floor at several points and
    // still adds one per step. Taking the difference leaves out whatever happened while settling.
    EXPECT_EQ(l.stays - before, 25);
    EXPECT_EQ(f.stays - floorBefore, 25);
    EXPECT_EQ(count("crate collisionExit Floor"), 0u);
}

// The zone is a static volume that also reaches below the floor's top, but two static colliders do
// not report each other, so its overlap with the crate is the one that matters here.
TEST_F(Events, SwitchingAColliderOffEndsItsContactsWithExits) {
    floor(0);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    BoxCollider& shape = box(crate, {1, 1, 1});
    body(crate);
    crate.addComponent<Listener>("crate");
    GameObject& zone = object("Zone", {0, 0.5f, 0});
    BoxCollider& volume = box(zone, {3, 3, 3}, true);
    zone.addComponent<Listener>("zone");
    run(5);
    ASSERT_EQ(count("crate collisionEnter Floor"), 1u);
    ASSERT_EQ(count("zone triggerEnter Crate"), 1u);
    shape.setEnabled(false);
    // Nothing has moved apart; losing the collider is what ends both contacts, and one step is
    // enough for the exits to arrive.
    run();
    EXPECT_EQ(count("crate collisionExit Floor"), 1u);
    EXPECT_EQ(count("zone triggerExit Crate"), 1u);
    // On again: contacts start again.
    shape.setEnabled(true);
    run(2);
    EXPECT_EQ(count("zone triggerEnter Crate"), 2u);
    // Switching the trigger's object off ends its overlap as well.
    zone.setActive(false);
    run();
    // The crate's listener is asked because its object stays active. The first of the two exits
    // came from its own collider going off, the second from the zone going off.
    EXPECT_EQ(count("crate triggerExit Zone"), 2u);
    (void)volume;
}

// The ball moves 0.2 units a step and overlaps the pane while its centre is between -0.4 and 0.4,
// about four steps, so it can't jump the thin pane unnoticed in either pass.
TEST_F(Events, ATriggerTurnedSolidStartsPushing) {
    GameObject& pane = object("Pane", {0, 0, 0});
    BoxCollider& glass = box(pane, {0.2f, 4, 4}, true);
    GameObject& ball = object("Ball", {-3, 0, 0});
    ball.addComponent<SphereCollider>().setRadius(0.3f);
    RigidBody& r = body(ball);
    r.setUseGravity(false);
    ball.addComponent<Listener>("ball");
    run();
    r.setVelocity({10, 0, 0});
    run(20);  // passes through the volume
    EXPECT_EQ(count("ball triggerEnter Pane"), 1u);
    EXPECT_GT(ball.transform().position().x, 0.3f);
    // The ball is near x = 1 by now, clear of the pane, so turning the pane solid does not trap it
    // inside. It is then sent back for a second run from the same start.
    glass.setIsTrigger(false);
    r.setPosition({-3, 0, 0});
    r.setVelocity({10, 0, 0});
    run(30);
    EXPECT_LT(ball.transform().position().x, 0);  // stopped by the pane
    // One enter or more, since the ball may lose touch with the pane and meet it again.
    EXPECT_GE(count("ball collisionEnter Pane"), 1u);
}

// Three rounds of the same drop: layers ignored, layers restored, then a single pair ignored and
// restored. The seat is kinematic so that it stays in place, and its top at 0.25 plus half the
// rider's height gives the resting height of 0.5.
TEST_F(Events, IgnoredLayersAndPairsStopContactsAndRestoringBringsThemBack) {
    const int bikeLayer = engine.layers.add("Motorcycle");
    const int riderLayer = engine.layers.add("Ragdoll");
    ASSERT_GE(bikeLayer, 0);
    ASSERT_GE(riderLayer, 0);
    GameObject& seat = object("Seat", {0, 0, 0});
    seat.setLayer(bikeLayer);
    box(seat, {2, 0.5f, 2});
    body(seat).setKinematic(true);
    GameObject& rider = object("Rider", {0, 2, 0});
    rider.setLayer(riderLayer);
    BoxCollider& riderShape = box(rider, {0.5f, 0.5f, 0.5f});
    body(rider);
    rider.addComponent<Listener>("rider");

    ASSERT_TRUE(physics.ignoreLayerCollision("Motorcycle", "Ragdoll"));
    // The rule was set by layer names and is read back by the indices that add returned, so this
    // also checks that both refer to the same pair.
    EXPECT_TRUE(physics.layerCollisionIgnored(bikeLayer, riderLayer));
    run(60);
    EXPECT_LT(rider.transform().position().y, -1);  // fell through
    EXPECT_TRUE(heard().empty());

    physics.ignoreLayerCollision("Motorcycle", "Ragdoll", false);
    rider.getComponent<RigidBody>()->setPosition({0, 2, 0});
    // After 1.2 seconds of free fall the rider moves down at about 11.8 units a second. Clearing
    // that makes the drop start from rest instead of slamming into the seat.
    rider.getComponent<RigidBody>()->setVelocity({0, 0, 0});
    run(60);
    EXPECT_NEAR(rider.transform().position().y, 0.5f, 0.05f);  // rests on the seat
    EXPECT_EQ(count("rider collisionEnter Seat"), 1u);

    // One pair only: the rider drops through the seat, the seat still stops others.
    physics.ignoreCollision(riderShape, *seat.getComponent<BoxCollider>());
    EXPECT_TRUE(physics.collisionIgnored(riderShape, *seat.getComponent<BoxCollider>()));
    run(2);
    // The rider was resting on the seat when the pair was ignored, so the exit comes from the rule
    // and not from moving away.
    EXPECT_EQ(count("rider collisionExit Seat"), 1u);
    run(60);
    EXPECT_LT(rider.transform().position().y, -1);
    physics.ignoreCollision(riderShape, *seat.getComponent<BoxCollider>(), false);
    rider.getComponent<RigidBody>()->setPosition({0, 2, 0});
    rider.getComponent<RigidBody>()->setVelocity({0, 0, 0});
    run(60);
    EXPECT_NEAR(rider.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(count("rider collisionEnter Seat"), 2u);
}

// The hull sits inside the volume from the first step, and without gravity it stays there, so the
// ignore rule is the one thing that changes between the two halves.
TEST_F(Events, IgnoredPairOfTriggerAndBodyStaysQuiet) {
    GameObject& bike = object("Bike", {0, 0, 0});
    BoxCollider& hull = box(bike, {1, 1, 1});
    body(bike).setUseGravity(false);
    GameObject& zone = object("Zone", {0, 0, 0});
    BoxCollider& volume = box(zone, {2, 2, 2}, true);
    zone.addComponent<Listener>("zone");
    physics.ignoreCollision(hull, volume);
    run(3);
    EXPECT_TRUE(heard().empty());
    physics.ignoreCollision(hull, volume, false);
    // Lifting the rule over an overlap that already exists reports an enter on the next step; the
    // two need not part first.
    run();
    EXPECT_EQ(count("zone triggerEnter Bike"), 1u);
}

// Both listeners sit on the same object and face the same overlap, so the enabled flag alone
// accounts for the difference between them.
TEST_F(Events, EventsGoOnlyToEnabledBehavioursOfActiveObjects) {
    GameObject& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    Listener& off = zone.addComponent<Listener>("off");
    off.setEnabled(false);
    zone.addComponent<Listener>("on");
    GameObject& ball = object("Ball", {0, 0, 0});
    ball.addComponent<SphereCollider>();
    body(ball).setUseGravity(false);
    run();
    EXPECT_EQ(count("on triggerEnter Ball"), 1u);
    EXPECT_EQ(count("off triggerEnter Ball"), 0u);
}

TEST_F(Events, ContactsOfCompoundBodiesNameTheTouchingChild) {
    floor(0);
    GameObject& cart = object("Cart", {0, 1, 0});
    // The cart is held up at one side only, at x = -1. Without frozen rotation it would tip over
    // and the roof could touch the floor too.
    body(cart, 4).setFreezeRotation(true);
    GameObject& left = object("LeftWheel", {-1, -0.5f, 0}, &cart);
    left.addComponent<SphereCollider>().setRadius(0.3f);
    GameObject& top = object("Roof", {0, 0.5f, 0}, &cart);
    box(top, {2, 0.2f, 1});
    struct WhoTouches : Behaviour {
        TILT_COMPONENT(WhoTouches)
    public:
        void onCollisionEnter(const Collision& c) override {
            // Writes one entry per contact point, so a name may appear more than once.
            // thisCollider is the collider on the cart's side of the contact.
            for (const ContactPoint& p : c.contacts) heard().push_back(p.thisCollider->gameObject().name());
        }
    };
    cart.addComponent<WhoTouches>();
    run(60);
    ASSERT_FALSE(heard().empty());
    EXPECT_EQ(heard().front(), "LeftWheel");
    EXPECT_EQ(count("Roof"), 0u);
}

}  // namespace

namespace {

class Contacts : public PhysicsTest {};

TEST_F(Contacts, FrictionSlowsASlidingBoxAndSpinningWheelsDrive) {
    floor(0);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    RigidBody& r = body(crate);
    run(10);
    r.setVelocity({5, 0, 0});
    run(25);  // half a second at μ = 0.6: about 2.9 m/s lost
    // Friction takes μ · g · t from the speed whatever the mass: 5 - 0.6 · 9.81 · 0.5 is about
    // 2.06. The tolerance leaves room for the solver.
    EXPECT_NEAR(r.velocity().x, 5 - 0.6f * 9.81f * 0.5f, 0.4f);

    GameObject& wheel = object("Wheel", {-5, 0.5f, 0});
    wheel.addComponent<SphereCollider>().setRadius(0.5f);
    RigidBody& w = body(wheel);
    w.setConstraints(Lock::Plane);
    // At the default cap of 7 radians a second a wheel of radius 0.5 could roll no faster than 3.5
    // units a second.
    w.setMaxAngularVelocity(50);
    run(10);
    for (int i = 0; i < 50; ++i) {
        // Torque acts for one step and is then cleared, so a steady drive has to add it again
        // before every step.
        w.addTorque({0, 0, -5});
        run();
    }
    EXPECT_GT(w.velocity().x, 1);  // negative spin about z rolls toward +x
}

}  // namespace

namespace {

class Changes : public PhysicsTest {};

// Switches off whatever it touches, from inside the event.
class Breaker : public Behaviour {
    TILT_COMPONENT(Breaker)
public:
    void onCollisionEnter(const Collision& c) override {
        // The name goes into the log first, because the object it comes from is destroyed two
        // lines below.
        heard().push_back("break " + c.gameObject().name());
        c.collider->setEnabled(false);
        engine().world.destroy(c.gameObject());
    }
};

TEST_F(Changes, AHandlerMaySwitchOffOrDestroyWhatItTouches) {
    GameObject& pane = object("Pane", {0, 0, 0});
    box(pane, {0.2f, 4, 4});
    GameObject& ball = object("Ball", {-3, 0, 0});
    ball.addComponent<SphereCollider>().setRadius(0.3f);
    RigidBody& r = body(ball);
    r.setUseGravity(false);
    ball.addComponent<Breaker>();
    run();
    r.setVelocity({10, 0, 0});
    run(60);
    // A second entry would mean that the destroyed pane was still being reported to the handler.
    EXPECT_EQ(count("break Pane"), 1u);
    EXPECT_EQ(engine.world.find("Pane"), nullptr);
    // The impact took the ball's speed although the pane is gone now, so it is pushed again: 30
    // steps cover 6 units.
    r.setVelocity({10, 0, 0});
    run(30);
    EXPECT_GT(ball.transform().position().x, 2);  // nothing in the way any more
}

TEST_F(Changes, ABodyAddedToAStaticColliderTakesItAlong) {
    floor(0);
    GameObject& crate = object("Crate", {0, 3, 0});
    box(crate, {1, 1, 1});
    run(5);
    EXPECT_EQ(crate.transform().position().y, 3);  // static: stays
    body(crate, 1000);
    // The collider belongs to the new body at once, before a step has run.
    EXPECT_EQ(crate.getComponent<BoxCollider>()->attachedRigidbody(), crate.getComponent<RigidBody>());
    run(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);  // fell and rests on the floor
    // Removing the body leaves a static collider where the crate came to rest.
    engine.world.destroy(*crate.getComponent<RigidBody>());
    run();
    EXPECT_EQ(crate.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The ray starts above the crate and meets its top near y = 1 before the floor at 0, so a
    // crate that had lost its collider would show up as a hit on the floor.
    ASSERT_TRUE(physics.raycast({0, 3, 0}, {0, -1, 0}, hit, 5));
    EXPECT_EQ(hit.collider->gameObject().name(), "Crate");
}

TEST_F(Changes, ACopiedTemplateBringsItsBodiesAndJoints) {
    registerPhysicsTypes(engine.types);
    engine.types.add<Listener>();
    GameObject& bike = engine.world.createTemplate("BikeTemplate");
    GameObject& frame = engine.world.createTemplate("Frame", &bike);
    frame.addComponent<BoxCollider>().setSize({1, 0.2f, 0.2f});
    frame.addComponent<RigidBody>().setKinematic(true);
    GameObject& arm = engine.world.createTemplate("Arm", &bike);
    arm.transform().setLocalPosition({1, 0, 0});
    arm.addComponent<BoxCollider>().setSize({1, 0.2f, 0.2f});
    arm.addComponent<RigidBody>();
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.setConnectedBody(frame.getComponent<RigidBody>());
    // The arm is centred at x = 1 and is 1 long, so this anchor lies at x = 0.5, the right end of
    // the frame. The frame is kinematic and keeps that point still while gravity swings the arm.
    hinge.setAnchor({-0.5f, 0, 0});
    run();
    EXPECT_EQ(physics.bodyCount(), 0u);  // templates stay out
    GameObject& copy = engine.world.instantiate(bike, glm::vec3(0, 10, 0), glm::quat(1, 0, 0, 0));
    run(60);
    // Two bodies, both from the copy; the templates still add none.
    EXPECT_EQ(physics.bodyCount(), 2u);
    GameObject& copiedArm = copy.transform().find("Arm")->gameObject();
    auto* copiedHinge = copiedArm.getComponent<HingeJoint>();
    ASSERT_NE(copiedHinge, nullptr);
    EXPECT_TRUE(copiedHinge->formed());
    // The joint must point at the frame inside the copy. A reference carried over unchanged would
    // still name the template's frame, which is not in the simulation.
    EXPECT_EQ(copiedHinge->connectedBody(), copy.transform().find("Frame")->gameObject().getComponent<RigidBody>());
    // Held at the pivot while it swings.
    const glm::vec3 pivot = copiedArm.transform().transformPoint({-0.5f, 0, 0});
    EXPECT_NEAR(glm::length(pivot - glm::vec3(0.5f, 10, 0)), 0, 0.05f);
}

}  // namespace
