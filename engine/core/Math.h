#pragma once
// Angles, rotations and easing in the world's conventions: left-handed, x right, y up, z forward;
// Euler angles in degrees, applied z first, then x, then y.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// R_y(y)·R_x(x)·R_z(z) for angles in degrees.
glm::quat fromEuler(float x, float y, float z);
inline glm::quat fromEuler(const glm::vec3& e) { return fromEuler(e.x, e.y, e.z); }
// The Euler angles of a rotation, each in [0, 360).
glm::vec3 toEuler(const glm::quat& q);
// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);

// a + (b − a)·t with t clamped to [0, 1].
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Normalised linear blend along the shorter arc, t clamped to [0, 1].
glm::quat blend(const glm::quat& a, const glm::quat& b, float t);
// Blends angle a toward b (degrees) along the shorter way round, t clamped to [0, 1].
float lerpAngle(float a, float b, float t);

}  // namespace engine
