#pragma once
// The physics of one engine, on Bullet: the system that steps the bodies once per fixed step and
// then delivers that step's trigger and collision events; gravity, the layer collision matrix,
// ignored collider pairs and ray queries.
//
// Create it right after the engine, before any scene fills the world; it adds itself to the
// engine's systems and takes itself out when destroyed.
//
// One step of length h, in this order: pending changes of colliders, bodies and joints are
// applied; accumulated forces act, drag and the spin cap apply; Bullet steps once by h; locks
// are enforced and poses written back to the transforms; then the events of the step are
// delivered in a fixed order (exits of colliders switched off since the last step first, then
// every touching pair ordered by the colliders' creation), to the live behaviours of both
// colliders' objects and of their bodies' objects. After the frame's last step, bodies set to
// interpolate show their drawn pose in their transforms until the next step (RigidBody::interpolate).
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace physics_detail {
struct Impl;
}

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of `engine`; throws when it has none.
    static PhysicsWorld& of(Engine& engine);

    Engine& engine() const { return engine_; }

    // World units per second squared; default (0, −9.81, 0).
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // Layers by index (see Engine::layers). Every pair collides until told otherwise.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool layerCollisionIgnored(int layerA, int layerB) const;
    // Named layers; false (and a log line) when a name is unknown.
    bool ignoreLayerCollision(const std::string& layerA, const std::string& layerB, bool ignore = true);
    // Contacts and trigger events between exactly these two colliders stop (or resume).
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool collisionIgnored(const Collider& a, const Collider& b) const;

    // Every layer but "IgnoreRaycast".
    unsigned defaultRaycastLayers() const;
    // The nearest collider on a layer of `layerMask` that the ray from `origin` along `direction`
    // crosses within `maxDistance`. A collider that holds the origin is not hit. Trigger volumes
    // are hit while raysHitTriggers is on (the default).
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance, unsigned layerMask) const;
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance) const {
        return raycast(origin, direction, hit, maxDistance, defaultRaycastLayers());
    }
    bool raysHitTriggers() const { return raysHitTriggers_; }
    void setRaysHitTriggers(bool on) { raysHitTriggers_ = on; }

    // The world's floor lies this far below the lowest part of the scene (its static colliders and
    // kinematic bodies): a body that falls below it is stopped (made kinematic, its velocity cleared)
    // with a log line naming it. World units, > 0; default 500.
    float floorDepth() const { return floorDepth_; }
    void setFloorDepth(float units) { floorDepth_ = units; }

    // Solver passes per step (default 12). Fewer is faster; joints hold less stiffly.
    int solverIterations() const;
    void setSolverIterations(int n);

    // Applies pending changes now (otherwise done at the next step or query).
    void sync();
    // Every collider outline, for the debug view.
    void debugLines(std::vector<DebugLine>& out) const;

    // Counts, for tests and the benchmark.
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    std::size_t simulationObjectCount() const;  // Bullet collision objects in the world
    std::size_t touchingPairCount() const;      // collider pairs in contact after the last step
    std::size_t stepCount() const { return steps_; }

    // EngineSystem: the simulated poses back in the transforms before the fixed steps, a step
    // per fixed step, the drawn poses of the bodies that interpolate after them.
    void beforeFixedSteps() override;
    void physicsStep(float h) override;
    // A scene that starts with nothing simulated starts on a fresh Bullet world (the settings
    // above kept): what earlier scenes left in Bullet's caches (its broadphase tree, its pair and
    // contact pools) would otherwise make the same ride come out differently after a restart.
    void sceneLoaded() override;
    void afterFixedSteps(float stepFraction) override;

    physics_detail::Impl& impl() const { return *impl_; }

private:
    Engine& engine_;
    std::unique_ptr<physics_detail::Impl> impl_;
    bool raysHitTriggers_ = true;
    float floorDepth_ = 500;
    std::size_t steps_ = 0;
};

// Registers the physics components with the engine's type registry, for scene files and copies.
void registerPhysicsTypes(TypeRegistry& types);

}  // namespace engine
