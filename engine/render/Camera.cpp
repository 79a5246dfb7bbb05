/*
 * Turns a camera's pose and lens fields into left-handed view and projection matrices, bringing
 * lens values into a usable range first.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace engine::render {

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projection(float aspect) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float nearPlane = std::max(nearClip, 1e-4f);
    // Keeps the depth range from being empty: with both clips 0, near becomes 0.0001 and far
    // 0.0001001.
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

}  // namespace engine::render
