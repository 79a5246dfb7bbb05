// The gameplay bike's frame update: levelling torque, control gate, the HUD's buttons into the
// control flags, the rider's hips, engine sound and exhaust, flip counting, and the crash.
#include <algorithm>
#include <stdexcept>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/bike/Motorcycle_Controller.h"
#include "game/bike/TiltRules.h"
#include "game/flow/GUIController.h"

namespace game {

namespace {
// The range the engine pitch is clamped to in engineSound() and lowerPitch(): 0.5 is where it
// settles with the throttle off.
constexpr float kMinPitch = 0.5f;
constexpr float kMaxPitch = 1.8f;
constexpr float kPitchFallPerSecond = 2;
}  // namespace

// Needs the lean flags still as the last frame left them for the levelling test, so copyInput()
// has to stay below it. The crash check and one pitch drop run whether or not the bike can be
// controlled; a controllable frame therefore lowers the pitch twice.
void Motorcycle_Controller::update() {
    auto& log = engine().log;
    const float fixedStep = engine().time.fixedDeltaTime;

    // Levelling, by the lean flags of the previous frame; scaled by the physics step on purpose.
    if (!left_ && !right_) {
        log.line("in air//");
        const float torque = levellingTorque(tilt(), groundedWeightFactor, wheelieStrength, fixedStep);
        if (torque != 0) need(body, "body").addTorque({0, 0, torque});
    }

    log.line(isControllable ? "True" : "False");
    controlGate();

    if (isControllable) {
        log.line("can control");
        log.line("formobile");
        copyInput(hud());
        relaxHips();
        engineSound();
        countFlips();
        lowerPitch();
    }

    crashTransition();
    lowerPitch();
}

// `brake` is left alone while overrideControl is set, so a value put there by other code holds.
// leftORright_ is only ever raised here, never cleared when the buttons are let go.
void Motorcycle_Controller::copyInput(GUIController& h) {
    left_ = h.isleftside;
    right_ = h.isRightside;
    if (right_) engine().log.line("right");
    accelerate_ = h.isThrottleforward;
    if (accelerate_) engine().log.line("accerate");
    if (!overrideControl) brake = h.isBrakebackward;
    if (left_ || right_) leftORright_ = true;
}

void Motorcycle_Controller::relaxHips() {
    if (!hips) throw std::runtime_error("bike '" + gameObject().name() +
                                        "': its Motorcycle_Controller needs `hips` set to the rider's TargetJoint");
    const float t = leanSpeed * engine().time.deltaTime;
    hips->setTargetPosition(engine::lerp(hips->targetPosition(), defaultTargetPosition, t));
}

// On throttle the pitch is computed afresh from the rear wheel's squared spin instead of building
// on pitch_. With spin 40, speed 100 and dt 0.02 it is 1 + 16 * 2 * 0.02 = 1.64, and the frame's
// two lowerPitch() calls then take 0.04 each, leaving 1.56.
void Motorcycle_Controller::engineSound() {
    const float dt = engine().time.deltaTime;
    float p;
    if (accelerate_) {
        if (exhaust && !exhaust->isPlaying()) exhaust->play();
        const glm::vec3 spin = need(rearWheel, "rearWheel").angularVelocity();
        p = 1 + (glm::dot(spin, spin) / speed) * 2 * dt;
    } else {
        p = pitch_ - 2 * dt;
        if (exhaust) exhaust->stop();
    }
    pitch_ = std::clamp(p, kMinPitch, kMaxPitch);
}

// flip_ carries the progress of a flip from frame to frame. The score is added even when no
// particle effect is set.
void Motorcycle_Controller::countFlips() {
    if (!body) return;
    switch (advanceFlip(flip_, tilt())) {
        case FlipCounted::Back:
            if (backflipParticle) backflipParticle->emit(1);
            score += kBackFlipScore;
            break;
        case FlipCounted::Front:
            if (frontflipParticle) frontflipParticle->emit(1);
            score += kFrontFlipScore;
            break;
        case FlipCounted::None:
            break;
    }
}

void Motorcycle_Controller::lowerPitch() {
    pitch_ = std::clamp(pitch_ - kPitchFallPerSecond * engine().time.deltaTime, kMinPitch, kMaxPitch);
    if (audioSource) audioSource->pitch = pitch_;
}

}  // namespace game
