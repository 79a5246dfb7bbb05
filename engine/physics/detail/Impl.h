#pragma once
// Inside the physics layer only: the Bullet world and the bookkeeping of one PhysicsWorld.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/Broadphase.h"
#include "engine/physics/detail/PairSet.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/ConstraintSolver.h"

namespace engine {
class Component;
class GameObject;
class Joint;
}

namespace engine::physics_detail {

// Decides which pairs of Bullet objects may ever touch; the exact per-collider test follows in
// the narrow phase (see Impl::allowed).
struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// One touching pair of colliders after a step, ordered by serial.
struct PairKey {
    std::uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct Touch {
    // Held, with their objects, until the events are delivered: an exit may come after an
    // object's destruction, and its other side may still look at it.
    std::shared_ptr<Collider> a, b;
    std::shared_ptr<GameObject> objectA, objectB;
    bool trigger = false;
    std::vector<ContactPoint> points;  // as seen from a (normal from b toward a)
};

// Sets the poses of bodies gone through parents first (bodiesByDepth), working out each parent's
// frame only when the parent has moved since it was last worked out: every parent's own pose is
// final before the first of its children is set. The frames are kept from pass to pass while the
// world's tree stays as it is (`structure`: the world's structure version).
class PoseWriter {
public:
    void set(Transform& t, const glm::vec3& p, const glm::quat& q, std::uint64_t structure);

private:
    struct Known {
        const Transform* parent;
        std::uint64_t version;  // the parent's world version it was worked out at
        Transform::ParentFrame frame;
    };
    std::vector<Known> frames_;
    std::uint64_t structure_ = ~0ull;
};

struct Impl {
    Impl(PhysicsWorld& world, Engine& engine);
    ~Impl();

    PhysicsWorld& pw;
    Engine& engine;
    // Bullet's pools of contact manifolds and collision algorithms, made whole at the start (4096
    // of each by default: 4.4 MiB, every page touched). A level ride holds at most about 50
    // manifolds at once; past a pool's end Bullet allocates more one by one, the same contacts.
    static btDefaultCollisionConstructionInfo pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{pools()};
    btCollisionDispatcher dispatcher{&config};
    Broadphase broadphase;
    ConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<BodyRec>> bodies;        // in the order they went live
    std::vector<std::unique_ptr<ColliderRec>> colliders;  // unordered (swap-removed)
    std::vector<ColliderRec*> dirty;                      // waiting for a home, in order
    std::map<CellKey, std::unique_ptr<Cell>> cells;
    std::vector<Cell*> dirtyCells;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<Joint*> pendingJoints;  // live joints not yet formed, in order
    bool bodiesDirty = false;           // some body needs its shape or properties pushed
    bool proxiesDirty = false;          // the filter changed: pairs must be found again

    std::array<unsigned, 32> collides{};  // bit j of collides[i]: layers i and j touch
    PairSet ignoredPairs;  // serials, smaller first, packed
    std::uint64_t nextColliderSerial = 1;
    std::uint64_t nextBodySerial = 1;
    float cellSize = 64;  // world units; static pieces in one cell share one Bullet object

    PoseWriter poses;           // writes the simulated and the drawn poses into the transforms
    bool drawnShown = false;    // some transforms show drawn poses (from after the fixed steps to the next step)
    float drawnFraction = 1;    // how far between the last two steps they show

    std::map<PairKey, Touch> touching;  // after the last step
    std::vector<Touch> endedEarly;      // colliders switched off since the last step

    // Components going live and dead.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void bodyChanged(RigidBody& body);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);

    // Placing colliders, bodies and joints (Sync.cpp). sync() works on the simulated poses: while
    // drawn poses are shown and there is anything to apply, it puts the simulated ones back first
    // and shows the drawn ones again after.
    void sync();
    void applyChanges();
    bool changesPending() const;
    void detach(ColliderRec& c);
    void attach(ColliderRec& c);
    void rehomeBelow(GameObject& object);
    void rebuildBody(BodyRec& b);
    void applyProps(BodyRec& b);
    void placeInWorld(BodyRec& b);
    void takeOutOfWorld(BodyRec& b);
    void updateCell(Cell& cell);
    void formJoints();
    void dropJointsOf(BodyRec& b);
    void dropJoint(JointRec& j);
    void refreshProxies();
    void readMovedBodies();
    // A body moved by hand: by how much (world frame, applied on the left of its old pose), and
    // whether it jumped there or moved as part of its motion.
    struct HandMove {
        BodyRec* body;
        btTransform by;
        bool jump;
    };
    // Bodies that hang from a moved body by projected joints, and from those in turn, go with it
    // as one piece, unless moved by hand themselves (JointProjection.cpp).
    void carryHangingBodies(const std::vector<HandMove>& moves);
    std::vector<HandMove> carryQueue;  // its work list, kept to spare the allocation
    void placeFollowers(BodyRec& b);
    btTransform massFramePose(const BodyRec& b) const;  // from the object's transform

    // Drawn poses between steps (DrawnPoses.cpp). Bodies set to interpolate show in their
    // transforms the pose `fraction` of the way from the last step's start to its end; bodies
    // below them that do not interpolate are held at their simulated pose. A body moved by a
    // script since the physics last looked is left where the script put it.
    void showDrawnPoses(float fraction);
    void showSimulatedPoses();
    void putBackSimulated(BodyRec& b);  // one body, as it leaves the simulation
    template <class F>
    void withSimulatedPoses(F&& f) {  // runs f on the simulated poses, then shows the drawn ones again
        if (!drawnShown) return f();
        const float fraction = drawnFraction;
        showSimulatedPoses();
        f();
        showDrawnPoses(fraction);
    }
    bool anyBodyMoved() const;  // a transform moved since the physics last wrote or read it
    std::vector<char> movedBodies() const;  // by slot: which ones
    void takeAsOwnWrites(const std::vector<char>& moved);  // the rest moved only by the physics itself
    // Parents before children, bodies of one depth in the order they went live. Made again when a
    // body comes or goes or the world's tree changes (a body re-parented).
    const std::vector<BodyRec*>& bodiesByDepth();
    std::vector<BodyRec*> byDepth;
    std::optional<std::uint64_t> byDepthVersion;  // the world's structure version byDepth was made at

    // Stepping and events (Step.cpp, Events.cpp).
    void step(float h, float floorDepth);
    void applyForces(BodyRec& b, float h);
    void afterStep(BodyRec& b, const btTransform& before);
    void keepSweptBodiesOut();  // after the step: continuous bodies deep in static solids are put back on them (SweptBodies.cpp)
    void projectJoints();  // after the step: anchors too far apart are moved together (JointProjection.cpp)
    struct ProjectedJoint {
        JointRec* joint;
        BodyRec* own;
        BodyRec* connected;
        bool operator==(const ProjectedJoint&) const = default;
    };
    struct {
        std::vector<ProjectedJoint> now;          // the projected joints of this step, in the joints' order
        std::vector<ProjectedJoint> orderedFrom;  // the ones `order` was worked out for
        std::vector<JointRec*> order;             // held end first
    } projected;
    float jointGap(const JointRec& j) const;  // how far the joint is open beyond what it allows
    static glm::vec3 allowedOffset(const Joint& j, const glm::vec3& offset);
    float lowestPart() const;            // of the track and kinematic bodies, +inf when none (Floor.cpp)
    void stopBelowFloor(float depth);    // bodies `depth` below it are stopped, with a log line
    void writeBack();
    void collectAndDeliver();
    void endContactsOf(ColliderRec& c);

    // Filtering.
    bool layersCollide(int a, int b) const { return (collides[a & 31] >> (b & 31)) & 1u; }
    unsigned collideMaskOf(unsigned layerBits) const;
    bool pairIgnored(const ColliderRec& a, const ColliderRec& b) const;
    bool allowed(const ColliderRec& a, const ColliderRec& b) const;

    // The collider a contact point or ray hit on `object` belongs to (child index for compounds).
    static ColliderRec* resolve(const btCollisionObject* object, int childIndex);
    // The collider behind a shape in a contact test (the leaf of compounds).
    static ColliderRec* colliderOf(const btCollisionObjectWrapper* w);
};

inline std::uint64_t packPair(std::uint64_t a, std::uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) ^ b;
}

}  // namespace engine::physics_detail
