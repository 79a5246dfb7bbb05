#pragma once
// Inside the physics layer only: what the physics world keeps for each body, collider, joint and
// static cell, and the Bullet objects behind them. Every Bullet collision object carries a pointer
// to its Owner; every leaf shape carries a pointer to its ColliderRec.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace engine {
class Collider;
class RigidBody;
class Joint;
class PhysicsWorld;
class Engine;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Impl;
struct BodyRec;
struct JointRec;
struct Cell;
struct ColliderRec;

// Who a Bullet collision object stands for.
struct Owner {
    enum Kind { Body, Follower, Cell, Single } kind = Single;
    BodyRec* body = nullptr;          // Body, Follower
    physics_detail::Cell* cell = nullptr;
    ColliderRec* single = nullptr;    // Follower, Single; a Body whose only collider is its shape
    unsigned layerBits = 0;           // layers of the colliders it carries
    bool isStatic() const { return kind == Cell || kind == Single; }
};

struct ColliderRec {
    Impl* impl = nullptr;
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  // creation order of the collider; stable across switching off and on
    std::unique_ptr<btCollisionShape> shape;
    enum Home { None, InBody, InFollower, InCell, InSingle } home = None;
    BodyRec* body = nullptr;            // InBody, InFollower
    int child = -1;                     // index in the body's or cell's compound
    physics_detail::Cell* cell = nullptr;
    std::unique_ptr<btCollisionObject> own;  // InFollower, InSingle
    Owner ownOwner;
    btTransform local = btTransform::getIdentity();  // InBody/InFollower: in the body's mass frame
    glm::vec3 localCenter{0.0f};  // centre in the body object's frame, for the centre of mass
    float volume = 0;
    int layer = 0;
    bool trigger = false;
    bool dirty = false;  // waits in Impl::dirty for a new home
    std::size_t slot = 0;  // index in Impl::colliders
};

struct ObjectPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

struct BodyRec {
    Impl* impl = nullptr;
    RigidBody* body = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    Owner owner;
    std::vector<ColliderRec*> solids;     // by child index of the compound
    std::vector<ColliderRec*> followers;  // trigger colliders riding along
    glm::vec3 com{0.0f};  // centre of mass in the object's frame (rotation and translation only)
    bool inWorld = false;
    bool kinematicApplied = false;
    int locksApplied = -1;   // the locks the simulation has; joints re-form when they change
    bool shapeDirty = true;  // colliders joined or left: mass frame, inertia, broadphase
    bool propsDirty = true;  // mass, gravity, locks, kinematic
    std::uint64_t seenVersion = ~0ull;  // the transform's world version after the physics last wrote or read it
    // The simulated pose (mass frame) when the physics last wrote or read the transform, once it has.
    std::optional<btTransform> seenPose;
    // The object's pose at the end of the last two steps: a drawn pose lies between them. A jump
    // (a move read from the transform, other than a setter's inside a fixed step) sets both.
    ObjectPose previous, last;
    std::uint64_t smoothMoveVersion = ~0ull;  // the world version a body setter left inside a fixed step
    // While the transform shows the drawn pose: the simulated local pose it stands in for, and the
    // transform's own version right after the drawn pose went in (a script's move changes it).
    bool shown = false;
    glm::vec3 simulatedLocalPosition{0.0f};
    glm::quat simulatedLocalRotation{1, 0, 0, 0};
    std::uint64_t shownLocalVersion = 0;
    // Accumulated since the last step.
    glm::vec3 force{0.0f}, accel{0.0f}, impulse{0.0f}, dv{0.0f};
    glm::vec3 torque{0.0f}, angAccel{0.0f}, angImpulse{0.0f}, dw{0.0f};
    std::size_t slot = 0;
    // Worked out by the joint projection when it runs: the first projected joint that sits on
    // this body (null: no projection moves it), and whether a hand move has carried it.
    const JointRec* hangsBy = nullptr;
    bool carried = false;
    unsigned projectionMoves = 0;  // counts the projection's moves of it, to tell which joints need a look again
    std::vector<const JointRec*> hanging;  // for the hand move's carry: projected joints that hang from it
};

// Static colliders of one layer and kind in one region, as one Bullet object.
struct CellKey {
    int layer;
    bool trigger;
    int x, y, z;
    bool operator<(const CellKey& o) const {
        return std::tie(layer, trigger, x, y, z) < std::tie(o.layer, o.trigger, o.x, o.y, o.z);
    }
};

struct Cell {
    CellKey key{};
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    Owner owner;
    std::vector<ColliderRec*> children;
    bool inWorld = false;
    bool dirty = false;
};

struct JointRec {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;  // a hinge, or a six-axis spring joint
    BodyRec* own = nullptr;
    BodyRec* connected = nullptr;  // null: the world
    btVector3 pivotOwn{0, 0, 0};        // the anchor in the own body's mass frame
    btVector3 pivotConnected{0, 0, 0};  // in the connected body's mass frame, or in the world
};

}  // namespace engine::physics_detail
