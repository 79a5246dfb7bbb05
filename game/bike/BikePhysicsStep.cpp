// The gameplay bike's physics step: assisted control (self-levelling, ground rays, wheelie
// damping), then drive and brake, then lean. Every torque acts about world z; negative turns the
// wheels forward and the nose down.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/bike/WheelieBands.h"
#include "game/flow/GUIController.h"

namespace game {

namespace {

constexpr float kLevelAttitudeDegrees = 5;   // the slightly nose-up attitude the bike settles to
constexpr float kLevellingRate = 22;         // per second
constexpr float kRearDriveTorque = 1200;
// Measured from each wheel body's position. The longer front ray still counts the wheel as
// grounded when it is slightly lifted, so damping starts later.
constexpr float kFrontRayLength = 1.5f;
constexpr float kRearRayLength = 0.5f;

// x + (t − x) · clamp(r · h, 0, 1).
float ease(float x, float target, float rate, float h) { return x + (target - x) * std::clamp(rate * h, 0.0f, 1.0f); }

}  // namespace

// A crash stops everything here. Assistance depends on setControls alone, so it also runs while
// the player has no control; drive and lean need isControllable. The button flags are those the
// last update() copied.
void Motorcycle_Controller::fixedUpdate() {
    if (crashed) return;
    const float h = engine().time.fixedDeltaTime;
    if (hud().setControls) assistedControl(h);
    if (!isControllable) return;
    driveAndBrake(h);
    lean(h);
}

// Without lean input the rotation is set directly, not by torque: at a 0.02 s step the blend share
// is 22 * 0.02 = 0.44, and in the air a second blend starts from the first one's result.
void Motorcycle_Controller::assistedControl(float h) {
    auto& log = engine().log;
    engine::RigidBody& frame = need(body, "body");
    log.line("auto set control|");
    if (!left_ && !right_) {
        const glm::quat level = engine::fromEuler(0, 0, kLevelAttitudeDegrees);
        log.line("1//");
        frame.setRotation(engine::blend(frame.rotation(), level, kLevellingRate * h));
        if (inAir) {
            log.line("2//");
            frame.setRotation(engine::blend(frame.rotation(), level, kLevellingRate * h));
        }
    }
    // Both rays are cast before the early returns, so the two wheel flags are fresh even in the
    // air or while leaning.
    check_front_wheel_hit();
    check_rear_wheel_hit();
    if ((_is_front_wheel_on_ground && _is_rear_wheel_on_ground) || inAir) return;
    log.line("not in air");
    if (left_ || right_) return;
    log.line("Set controls now////");
    // Reached only with inAir false, no lean input and at least one wheel off the ground. A lifted
    // rear wheel alone gets no damping.
    if (!_is_front_wheel_on_ground && !right_) dampWheelie(h);
}

// The eased strength is kept between steps and goes on moving towards the band's target even in a
// band that applies no torque, so entering the next band does not start from a stale value.
void Motorcycle_Controller::dampWheelie(float h) {
    const WheelieBand& band = wheelieBandOf(tilt());
    wheeeleeee_ = ease(wheeeleeee_, band.target, band.rate, h);
    if (!band.torque) return;
    const float f = accelerate_ ? band.throttleFactor : 1.0f;
    need(body, "body").addTorque({0, 0, -(groundedWeightFactor * wheeeleeee_ * f * h)});
}

// The throttle frees both wheels before turning them, since a frozen wheel would not spin up. The
// last line sets the rear lock on every step, which is also what frees the wheel once the brake is
// let go.
void Motorcycle_Controller::driveAndBrake(float h) {
    engine::RigidBody& rear = need(rearWheel, "rearWheel");
    engine::RigidBody& front = need(frontWheel, "frontWheel");
    if (accelerate_) {
        engine().log.line("give speed");
        rear.setFreezeRotation(false);
        front.setFreezeRotation(false);
        rear.addTorque({0, 0, -kRearDriveTorque * h * speedMultiplier});
        front.addTorque({0, 0, -(speed * boost * h * speedMultiplier)}, engine::ForceMode::Impulse);
    }
    // With throttle and brake together the rear wheel ends the step locked.
    rear.setFreezeRotation(brake);
}

// Left wins when both flags are set. On the ground, leaning right also gives the front wheel a
// small backward turn, 4 * 0.02 = 0.08 at a 0.02 s step.
void Motorcycle_Controller::lean(float h) {
    engine::RigidBody& frame = need(body, "body");
    if (left_) {
        const float strength = inAir ? inAirRotationSpeed * 145 : groundedWeightFactor * 110;
        frame.addTorque({0, 0, strength * h});
    } else if (right_) {
        if (inAir) {
            frame.addTorque({0, 0, -(inAirRotationSpeed * 132 * h)});
        } else {
            need(frontWheel, "frontWheel").addTorque({0, 0, 4 * h}, engine::ForceMode::Impulse);
            frame.addTorque({0, 0, -(groundedWeightFactor * wheelieStrength * 80 * h)});
        }
    }
}

// Casts along the bike's own down, not the world's, so the ray turns with the frame and points at
// the sky when the bike is upside down. Both wheels share hit_.
bool Motorcycle_Controller::groundRay(engine::RigidBody& wheel, float length) {
    const glm::vec3 down = -(need(body, "body").rotation() * glm::vec3(0, 1, 0));
    auto& physics = engine::PhysicsWorld::of(engine());
    return physics.raycast(wheel.position(), down, hit_, length, physics.defaultRaycastLayers());
}

void Motorcycle_Controller::check_front_wheel_hit() {
    _is_front_wheel_on_ground = groundRay(need(frontWheel, "frontWheel"), kFrontRayLength);
}

void Motorcycle_Controller::check_rear_wheel_hit() {
    _is_rear_wheel_on_ground = groundRay(need(rearWheel, "rearWheel"), kRearRayLength);
}

}  // namespace game
