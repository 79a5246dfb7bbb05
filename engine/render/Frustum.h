#pragma once
// The six planes of a camera's view volume, for skipping what lies wholly outside it.
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

class Frustum {
public:
    // From a view-projection whose clip volume is −w..w on all three axes (GL's convention).
    explicit Frustum(const glm::mat4& viewProj);
    // False only when the sphere (world units) lies wholly outside one of the planes.
    bool mayContain(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;  // normalised; inside where dot(plane, (p, 1)) >= 0
};

}  // namespace engine::render
