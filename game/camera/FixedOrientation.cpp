/*
 * Normalises four scene-given numbers into a rotation for the camera's node, or leaves the node
 * alone and logs once per FixedOrientation object.
 */
#include "game/camera/FixedOrientation.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

void FixedOrientation::apply(engine::Component& camera, float x, float y, float z, float w) {
    // glm's constructor takes w first.
    const glm::quat q(w, x, y, z);
    const float length = glm::length(q);
    // Keeps NaN, infinity and a near-zero divisor out of the rotation; (0, 0, 0, 2) has length 2
    // and becomes (0, 0, 0, 1).
    if (std::isfinite(length) && length > 1e-6f) {
        camera.transform().setRotation(q / length);
        return;
    }
    if (warned_) return;
    warned_ = true;
    camera.engine().log.line(std::string(camera.typeName()) + " on " + camera.gameObject().name() +
                             ": firstValue, secondValue, angleValue and fourthValue give no orientation "
                             "(all zero); the camera keeps its last orientation. Set a unit quaternion "
                             "in the scene.");
}

}  // namespace game
