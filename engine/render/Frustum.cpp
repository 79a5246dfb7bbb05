#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>

namespace engine::render {

Frustum::Frustum(const glm::mat4& m) {
    // Gribb and Hartmann: each plane is the last row of the matrix plus or minus another row.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(axis * 2)] = row(3) + row(axis);
        planes_[static_cast<std::size_t>(axis * 2 + 1)] = row(3) - row(axis);
    }
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::mayContain(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace engine::render
