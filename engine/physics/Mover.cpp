/*
 * Steers a rigid body along a cosine path by velocity alone: start() fixes the origin, then
 * fixedUpdate() aims at the path's next point.
 */
#include "engine/physics/Mover.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// With period 4 and phase 0, one second gives half of offset, two all of it.
glm::vec3 Mover::along(float seconds) const {
    if (!(period > 0)) return glm::vec3(0.0f);
    const float turn = 2 * glm::pi<float>() * (seconds / period + phase);
    return offset * (0.5f - 0.5f * std::cos(turn));
}

void Mover::start() {
    body_ = gameObject().getComponent<RigidBody>();
    if (!body_) {
        engine().log.line("Mover on " + gameObject().name() + " has no RigidBody to move");
        return;
    }
    origin_ = body_->position() - along(0);
}

void Mover::fixedUpdate() {
    if (!body_) return;
    const float h = engine().time.deltaTime;
    if (!(h > 0)) return;
    elapsed_ += h;
    // Measured from the body's actual position, so a shortfall is made up next step.
    body_->setVelocity((origin_ + along(elapsed_) - body_->position()) / h);
}

}  // namespace engine
