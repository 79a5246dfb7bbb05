#pragma once
// Colours in scene files are as seen on screen (sRGB); lighting works in linear light.
#include <cmath>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

inline glm::vec3 toLinear(const glm::vec3& c) {
    return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}
inline glm::vec4 toLinear(const glm::vec4& c) { return {toLinear(glm::vec3(c)), c.a}; }

}  // namespace engine::render
