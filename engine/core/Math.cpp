#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

glm::quat fromEuler(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
    return d;
}

glm::vec3 toEuler(const glm::quat& q) {
    // For M = R_y·R_x·R_z: m(1,2) = −sin x, m(0,2) = sin y·cos x, m(2,2) = cos y·cos x,
    // m(1,0) = cos x·sin z, m(1,1) = cos x·cos z. glm stores columns: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: put the whole turn into y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::quat blend(const glm::quat& a, const glm::quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + target * t);
}

float lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace engine
