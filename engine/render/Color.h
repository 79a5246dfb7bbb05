#pragma once
// Colours in scene files are as seen on screen; lighting works in linear light. The shaders encode
// their output with a gamma of 2, so decoding squares.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

inline glm::vec3 toLinear(const glm::vec3& c) {
    return c * c;
}
inline glm::vec4 toLinear(const glm::vec4& c) { return {toLinear(glm::vec3(c)), c.a}; }

}  // namespace engine::render
