/*
 * Prepares a bike for play, carries out a requested crash and gives checked access to the bike's
 * parts, tilt and HUD. Start publishes the bike, resets the shared flags, sets which parts may
 * collide, caps the wheels' spin and gives the body its mass and locks. A crash then runs one way:
 * crash asks for it, crashTransition performs it once and sets crashed, and here only a new start
 * clears the two flags.
 */
#include "game/bike/Motorcycle_Controller.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/GUIController.h"
#include "game/flow/SettingsKeys.h"

namespace game {

using engine::Lock::None;

void Motorcycle_Controller::fields(engine::FieldVisitor& v) {
    v.field("FreezeCam", FreezeCam);
    v.field("MainCam", MainCam);
    v.field("throttleTexture", throttleTexture);
    v.field("brakeTexture", brakeTexture);
    v.field("leftTexture", leftTexture);
    v.field("rightTexture", rightTexture);
    v.field("overrideControl", overrideControl);
    v.field("forMobile", forMobile);
    v.field("is2D", is2D);
    v.field("usingAccelerometer", usingAccelerometer);
    v.field("body", body);
    v.field("frontFork", frontFork);
    v.field("rearFork", rearFork);
    v.field("frontWheel", frontWheel);
    v.field("rearWheel", rearWheel);
    v.field("speed", speed);
    v.field("speedMultiplier", speedMultiplier);
    v.field("groundedWeightFactor", groundedWeightFactor);
    v.field("inAirRotationSpeed", inAirRotationSpeed);
    v.field("wheelieStrength", wheelieStrength);
    v.field("leftHand", leftHand);
    v.field("rightHand", rightHand);
    v.field("leftFoot", leftFoot);
    v.field("rightFoot", rightFoot);
    v.field("hips", hips);
    v.field("leanBackwardTargetPosition", leanBackwardTargetPosition);
    v.field("leanForwardTargetPosition", leanForwardTargetPosition);
    v.field("leanNormalTargetPosition", leanNormalTargetPosition);
    v.field("leanSpeed", leanSpeed);
    v.field("dirt", dirt);
    v.field("exhaust", exhaust);
    v.field("onGround", onGround);
    v.field("inAir", inAir);
    v.field("backflipParticle", backflipParticle);
    v.field("frontflipParticle", frontflipParticle);
    v.field("brake", brake);
    v.field("isAccelerometer", isAccelerometer);
    v.field("boost", boost);
    v.field("_is_rear_wheel_on_ground", _is_rear_wheel_on_ground);
    v.field("_is_front_wheel_on_ground", _is_front_wheel_on_ground);
    v.field("fireObject", fireObject);
    v.field("defaultTargetPosition", defaultTargetPosition);
}

namespace {

// Returns the first collider that is not a trigger, in component order, or null when the body has
// none. Further solid colliders on the same body are not looked at.
engine::Collider* solidColliderOf(engine::RigidBody& b) {
    for (engine::Collider* c : b.gameObject().getComponents<engine::Collider>())
        if (!c->isTrigger()) return c;
    return nullptr;
}

}  // namespace

// Turns an empty part reference into an error naming both the bike and the field, so a badly set
// up bike stops with a readable message instead of a null dereference.
engine::RigidBody& Motorcycle_Controller::need(const engine::Ref<engine::RigidBody>& part, const char* field) const {
    if (!part) throw std::runtime_error("bike '" + gameObject().name() + "': its Motorcycle_Controller needs `" + field +
                                        "` set to a rigid body of the bike");
    return *part;
}

void Motorcycle_Controller::start() {
    // These two are overwritten at every start, whatever values they held before.
    overrideControl = false;
    forMobile = true;
    if (auto* in = engine().system<engine::input::Input>()) in->multiTouchEnabled = true;

    // shared_from_this needs the component to be owned by a shared pointer already, so this
    // belongs in start and could not move to a constructor.
    instance = engine::Ref<Motorcycle_Controller>(std::static_pointer_cast<Motorcycle_Controller>(shared_from_this()));
    isControllable = true;
    isAccelerateTurorial = false;
    crash = false;
    crashed = false;

    // All three parts are checked before any collision rule changes, though the shared flags above
    // are already reset if one of them throws.
    engine::RigidBody& frame = need(body, "body");
    engine::RigidBody& front = need(frontWheel, "frontWheel");
    engine::RigidBody& rear = need(rearWheel, "rearWheel");
    auto& physics = engine::PhysicsWorld::of(engine());
    engine::Collider* frameCollider = solidColliderOf(frame);
    // Each wheel is exempted from colliding with the frame, since they overlap or touch as parts
    // of one machine. A pair lacking a solid collider on either side is skipped.
    for (engine::RigidBody* wheel : {&front, &rear}) {
        engine::Collider* wheelCollider = solidColliderOf(*wheel);
        if (frameCollider && wheelCollider) physics.ignoreCollision(*wheelCollider, *frameCollider);
    }
    // While the rider is seated, bike and rider layers must pass through each other;
    // crashTransition switches this first rule back, while the second stays in force.
    physics.ignoreLayerCollision("Motorcycle", "Ragdoll");
    physics.ignoreLayerCollision("Motorcycle", "Motorcycle");

    audioSource = engine::Ref<engine::audio::AudioSource>(
        frame.gameObject().getComponentShared<engine::audio::AudioSource>());
    // The cap is in radians per second: the default 88 is about 14 turns a second (88 / 6.28).
    rear.setMaxAngularVelocity(speed);
    front.setMaxAngularVelocity(speed);
    NormalEverything();
}

void Motorcycle_Controller::NormalEverything() {
    engine::RigidBody& frame = need(body, "body");
    frame.setMass(2);
    frame.setDrag(1);
    frame.setAngularDrag(2);
    // Each lock is added to the constraints already set, so earlier locks survive and calling this
    // again changes nothing. Together the three keep the body in its z plane, turning only about
    // z.
    frame.setConstraints(frame.constraints() | engine::Lock::PositionZ);
    frame.setConstraints(frame.constraints() | engine::Lock::RotationX);
    frame.setConstraints(frame.constraints() | engine::Lock::RotationY);
}

// Only the body and the wheels are switched; the forks keep their own state. Any of the three left
// unset makes need throw.
void Motorcycle_Controller::pauseBike() {
    need(body, "body").setKinematic(true);
    need(frontWheel, "frontWheel").setKinematic(true);
    need(rearWheel, "rearWheel").setKinematic(true);
}

void Motorcycle_Controller::unPauseBike() {
    need(body, "body").setKinematic(false);
    need(frontWheel, "frontWheel").setKinematic(false);
    need(rearWheel, "rearWheel").setKinematic(false);
}

void Motorcycle_Controller::currentControl() {
    isAccelerometer = settings(engine()).getInt(keys::kControl) != 0;
}

void Motorcycle_Controller::lateUpdate() {
    // A missing body is passed over here, whereas need would throw.
    if (body) body->setAngularVelocity({0, 0, 0});
}

float Motorcycle_Controller::tilt() const {
    // The angle wraps instead of going negative: 10 degrees nose down reads 350, so a plain "less
    // than" test does not tell nose down from nose up.
    return engine::toEuler(need(body, "body").rotation()).z;
}

// Looked up afresh on each call, because the HUD is found through a shared instance reference and
// not held by the bike.
GUIController& Motorcycle_Controller::hud() const {
    GUIController* h = GUIController::instance.get();
    if (!h) throw std::runtime_error("bike '" + gameObject().name() +
                                     "' needs a GUIController in the scene: its driving buttons steer the bike");
    return *h;
}

void Motorcycle_Controller::controlGate() {
    // This only ever hands control back: while the HUD's anim is set the flag keeps its value, and
    // after a crash it stays false.
    if (!hud().anim && !crashed) isControllable = true;
}

void Motorcycle_Controller::crashTransition() {
    // crash stays set after the wreck, so crashed is what keeps the joints from being broken again
    // on later frames.
    if (!crash || crashed) return;
    engine().log.line("Crashed/////|");
    // The casts bring the four hinges and the hips' target joint to their common base, so one loop
    // can release them all. Joints left unset are skipped.
    for (engine::Joint* joint : {static_cast<engine::Joint*>(leftHand.get()), static_cast<engine::Joint*>(rightHand.get()),
                                 static_cast<engine::Joint*>(leftFoot.get()), static_cast<engine::Joint*>(rightFoot.get()),
                                 static_cast<engine::Joint*>(hips.get())}) {
        if (!joint) continue;
        // Off at once, so the rider parts from the bike in the very next step; gone at the frame's end.
        joint->setEnabled(false);
        engine().world.destroy(*joint);
    }
    if (exhaust) exhaust->stop();  // a dead engine does not smoke
    // Undoes the exemption made at start, so the loose rider can now hit the bike.
    engine::PhysicsWorld::of(engine()).ignoreLayerCollision("Motorcycle", "Ragdoll", false);
    // Outside 2D the wreck may tumble in depth, so all locks go from every part that is set,
    // including those NormalEverything added.
    if (!is2D) {
        for (auto* part : {&body, &frontFork, &frontWheel, &rearFork, &rearWheel})
            if (*part) (*part)->setConstraints(None);
    }
    isControllable = false;
    crashed = true;
}

// Searches from the part up through its parents. With `what` as "the wheel" and a part named
// Front, the error reads "the wheel Front is not on a bike".
Motorcycle_Controller& bikeCarrying(engine::GameObject& part, const std::string& what) {
    auto* bike = part.getComponentInParent<Motorcycle_Controller>();
    if (!bike) throw std::runtime_error(what + " " + part.name() + " is not on a bike");
    return *bike;
}

}  // namespace game
