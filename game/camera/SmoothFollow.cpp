/*
 * Places the camera from its target in the late update, then hands the four orientation components
 * to FixedOrientation. Only the height depends on where the camera was before.
 */
#include "game/camera/SmoothFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace game {

void SmoothFollow::fields(engine::FieldVisitor& v) {
    v.field("target", target);
    v.field("distance", distance);
    v.field("height", height);
    v.field("heightDamping", heightDamping);
    v.field("MinLeft", MinLeft);
    v.field("MaxRight", MaxRight);
    v.field("firstValue", firstValue);
    v.field("secondValue", secondValue);
    v.field("angleValue", angleValue);
    v.field("fourthValue", fourthValue);
}

void SmoothFollow::lateUpdate() {
    if (!target) return;
    const float dt = engine().time.deltaTime;
    const glm::vec3 aim = target->transform().position();
    engine::Transform& node = transform();
    // At a damping of 2 and a frame of 0.02 s the camera covers 4% of the remaining height gap.
    const float newHeight = engine::lerp(node.position().y, aim.y + height, heightDamping * dt);
    // Starts from the target's x, not the camera's, so x has no lag: target x 8, MaxRight 0 and
    // weight 0.25 give 6.
    const float newX = engine::lerp(aim.x, MaxRight, MinLeft);
    node.setPosition({newX, newHeight, distance});
    orientation_.apply(*this, firstValue, secondValue, angleValue, fourthValue);
}

}  // namespace game
