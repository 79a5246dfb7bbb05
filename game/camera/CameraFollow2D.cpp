/*
 * Snaps a cached node to the target's x and y; until start caches it, update does nothing.
 */
#include "game/camera/CameraFollow2D.h"

namespace game {

void CameraFollow2D::start() { cam_ = &transform(); }

void CameraFollow2D::update() {
    if (!target || !cam_) return;
    const glm::vec3 aim = target->transform().position();
    cam_->setPosition({aim.x, aim.y, cam_->position().z});
}

}  // namespace game
