#pragma once
// The small value types of the physics layer: force modes, axis locks, ray hits, contacts and
// boxes. World units are metres, seconds and kilograms; angles of the public API are radians
// unless a name says degrees.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class GameObject;
class Transform;

// How a force or torque changes a body for one step of length h on mass m:
//   Force          Δv = F·h/m   (continuous; scales with the step)
//   Acceleration   Δv = a·h     (mass ignored)
//   Impulse        Δv = J/m     (once)
//   VelocityChange Δv = v       (once, mass ignored)
// Torques alike, with the world inverse inertia in place of 1/m.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Per-axis locks of a body; bits combine.
namespace Lock {
inline constexpr int None = 0;
inline constexpr int PositionX = 1 << 1;
inline constexpr int PositionY = 1 << 2;
inline constexpr int PositionZ = 1 << 3;
inline constexpr int RotationX = 1 << 4;
inline constexpr int RotationY = 1 << 5;
inline constexpr int RotationZ = 1 << 6;
inline constexpr int Position = PositionX | PositionY | PositionZ;
inline constexpr int Rotation = RotationX | RotationY | RotationZ;
inline constexpr int All = Position | Rotation;
// The side-view plane: no movement along z, turning only about z.
inline constexpr int Plane = PositionZ | RotationX | RotationY;
}  // namespace Lock

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

// What a ray found: the nearest surface it crossed.
struct RaycastHit {
    glm::vec3 point{0.0f};   // world position of the hit
    glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the ray's origin
    float distance = 0;      // from the ray's origin, world units
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the body the collider belongs to, or null for a static one
    Transform* transform() const;    // of the collider's object, or null when nothing was hit
};

struct ContactPoint {
    glm::vec3 point{0.0f};    // world position, halfway between the two surfaces
    glm::vec3 normal{0.0f};   // unit normal pointing from the other collider toward this one
    float separation = 0;     // negative while the surfaces overlap, world units
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A solid contact as one side sees it, handed to the collision enter, stay and exit hooks.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // the other collider's body, or null for a static one
    glm::vec3 relativeVelocity{0.0f};  // other's velocity minus this side's, at the contact
    std::vector<ContactPoint> contacts;  // empty on exit
    GameObject& gameObject() const;      // the other collider's object
    Transform& transform() const;
};

// A line of the collider debug view, world coordinates, colour as linear RGB in 0..1.
struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec3 color{1.0f};
};

}  // namespace engine
