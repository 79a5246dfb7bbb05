/*
 * Eases a camera toward its target each frame, then blends in a sideways pull and sets the
 * orientation. Without a target neither start nor update moves it, and update does not search for
 * one again.
 */
#include "game/camera/CameraFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace game {

void CameraFollow::fields(engine::FieldVisitor& v) {
    v.field("target", target);
    v.field("distanceToTarget", distanceToTarget);
    v.field("heightOffset", heightOffset);
    v.field("FollowZAxis", FollowZAxis);
    v.field("DampX", DampX);
    v.field("DampY", DampY);
    v.field("DampZ", DampZ);
    v.field("MinLeft", MinLeft);
    v.field("MaxRight", MaxRight);
    v.field("firstValue", firstValue);
    v.field("secondValue", secondValue);
    v.field("angleValue", angleValue);
    v.field("fourthValue", fourthValue);
}

void CameraFollow::SetPlayerAsTarget() {
    // When no object has the tag, the current target is kept.
    if (engine::GameObject* found = engine().world.findWithTag("Player")) target = found->ref();
}

void CameraFollow::start() {
    if (!target) SetPlayerAsTarget();
    if (!target) return;
    // The start places the camera at an offset in depth; the frame updates then hold it in the
    // plane z = distanceToTarget unless FollowZAxis is on.
    const glm::vec3 aim = target->transform().position();
    transform().setPosition({aim.x, aim.y - heightOffset, aim.z + distanceToTarget});
}

void CameraFollow::update() {
    if (!target) return;
    const float dt = engine().time.deltaTime;
    const glm::vec3 aim = target->transform().position();
    engine::Transform& node = transform();
    const glm::vec3 now = node.position();
    // The share covered depends on frame time: DampX 5 at 0.02 seconds closes a tenth of the gap.
    const float x1 = engine::lerp(now.x, aim.x, DampX * dt);
    const float y1 = engine::lerp(now.y, aim.y - heightOffset, DampY * dt);
    const float z1 = FollowZAxis ? engine::lerp(now.z, aim.z + distanceToTarget, DampZ * dt) : distanceToTarget;
    // MinLeft is a blend weight and MaxRight a world x: 0 leaves x1 alone, while 0.1 moves 10
    // toward 20 as far as 11.
    const float x2 = engine::lerp(x1, MaxRight, MinLeft);
    node.setPosition({x2, y1, z1});
    orientation_.apply(*this, firstValue, secondValue, angleValue, fourthValue);
}

}  // namespace game
