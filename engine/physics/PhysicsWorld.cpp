// The physics world's face: settings, filtering, ray queries, the debug view and the step hook.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderSwitch.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Mover.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Friction averaged, bounciness the larger of the two, rolling resistance added, per pair of colliders.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    // Bullet calls this only for objects flagged CF_CUSTOM_MATERIAL_CALLBACK. When either side has
    // no collider record, the combined values Bullet worked out stay in place.
    ColliderRec* a = Impl::colliderOf(w0);
    ColliderRec* b = Impl::colliderOf(w1);
    if (a && b) {
        // Frictions 0.4 and 0.8 give 0.6, bounciness 0.1 and 0.5 gives 0.5, rolling resistances
        // 0.01 and 0.02 give 0.03.
        cp.m_combinedFriction = (a->collider->friction() + b->collider->friction()) * 0.5f;
        cp.m_combinedRestitution = std::max(a->collider->bounciness(), b->collider->bounciness());
        cp.m_combinedRollingFriction = a->collider->rollingFriction() + b->collider->rollingFriction();
        cp.m_combinedSpinningFriction = 0;
    }
    return false;
}

// The exact test between two colliders inside compound shapes (bodies and static cells).
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // The callback is global to the process, so it may see shapes of another world. Records of two
    // different worlds, or a shape with no record, leave the pair to Bullet.
    auto* a = static_cast<ColliderRec*>(s0->getUserPointer());
    auto* b = static_cast<ColliderRec*>(s1->getUserPointer());
    if (!a || !b || a->impl != b->impl) return true;
    return a->impl->allowed(*a, *b);
}

// Answers for a whole collision object, so that the broadphase filter and the ray filter can judge
// it before looking at its children. A cell has the trigger flag in its key, so one answer holds
// for all its colliders.
bool carriesTrigger(const Owner& o) {
    switch (o.kind) {
    case Owner::Follower: return true;
    case Owner::Cell: return o.cell->key.trigger;
    case Owner::Single: return o.single->trigger;
    case Owner::Body: return false;
    }
    return false;
}

}  // namespace

namespace physics_detail {

// Walks from the innermost shape outwards and takes the first user pointer it meets. A child of a
// compound is found at once; a mesh triangle is a temporary shape without a pointer, so the walk
// goes on to its parent.
ColliderRec* Impl::colliderOf(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent)
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<ColliderRec*>(p);
    return nullptr;
}

// The coarse test, run once per pair of collision objects when their boxes begin to overlap. It
// may let through a pair whose children do not all collide, since childPairAllowed sorts those out
// later, but a pair refused here gets no finer test.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* w0 = static_cast<Owner*>(o0->getUserPointer());
    auto* w1 = static_cast<Owner*>(o1->getUserPointer());
    if (!w0 || !w1) return true;
    if (w0->isStatic() && w1->isStatic()) return false;  // static scenery never meets itself
    if (w0->body && w0->body == w1->body) return false;  // a body and what rides on it
    // Two objects of one collider each need no child test later, so the exact rule is applied
    // here.
    if (w0->single && w1->single) return impl->allowed(*w0->single, *w1->single);
    // layerBits holds the layers of everything in the object. One direction is enough because
    // ignoreLayerCollision keeps the matrix symmetric.
    if (!(impl->collideMaskOf(w0->layerBits) & w1->layerBits)) return false;
    // Contacts matter only if one side can be pushed, and overlaps only if one side may hold a
    // trigger; other pairs are dropped early.
    const bool dynamic0 = w0->kind == Owner::Body && !w0->body->kinematicApplied;
    const bool dynamic1 = w1->kind == Owner::Body && !w1->body->kinematicApplied;
    return dynamic0 || dynamic1 || carriesTrigger(*w0) || carriesTrigger(*w1);
}

Impl::Impl(PhysicsWorld& w, Engine& e) : pw(w), engine(e) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the boxes of active objects only. Code that moves a static or sleeping
    // object has to update its box itself.
    world.setForceUpdateAllAabbs(false);
    // Twelve passes with a firmer joint correction than Bullet's 0.2: the rider's hands, feet and
    // hips stay within 4 cm of the bike under drive torque (Bullet's ten passes at 0.2 and its
    // general hinges: 7 cm; eight passes: 6 cm; six: 25 cm). Hinges in the plane make the passes cheap.
    world.getSolverInfo().m_numIterations = 12;
    world.getSolverInfo().m_erp = 0.5f;
    // All 32 bits set in every row: each layer starts out colliding with each layer, itself
    // included.
    collides.fill(~0u);
    // These three hooks are Bullet globals, not members of the world. Each Impl sets the same
    // functions, so several worlds can live side by side.
    gContactAddedCallback = contactAdded;
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
}

// Constraints leave first because they refer to the bodies. Bullet's world holds plain pointers,
// so each object is taken out before its record is freed. The components outlive their records,
// hence the cleared rec_ and world_, on which their methods test before use.
Impl::~Impl() {
    for (auto& j : joints) {
        world.removeConstraint(j->constraint.get());
        j->joint->rec_ = nullptr;
        j->joint->world_ = nullptr;
    }
    joints.clear();
    // A pending joint has no record yet, so only its world pointer needs clearing.
    for (Joint* j : pendingJoints) j->world_ = nullptr;
    for (auto& c : colliders) {
        if (c->own) world.removeCollisionObject(c->own.get());
        c->collider->rec_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->rb.get());
        b->body->rec_ = nullptr;
        b->body->world_ = nullptr;
    }
    for (auto& [key, cell] : cells)
        if (cell->inWorld) world.removeCollisionObject(cell->object.get());
    cells.clear();
    bodies.clear();
    colliders.clear();
}

// Joins the matrix rows of all layers in the set: layerBits 0b1001 gives collides[0] |
// collides[3]. The loop ends once no bits are left, so an empty set yields 0.
unsigned Impl::collideMaskOf(unsigned layerBits) const {
    unsigned mask = 0;
    for (int i = 0; layerBits; ++i, layerBits >>= 1)
        if (layerBits & 1u) mask |= collides[i];
    return mask;
}

bool Impl::pairIgnored(const ColliderRec& a, const ColliderRec& b) const {
    return !ignoredPairs.empty() && ignoredPairs.contains(packPair(a.serial, b.serial));
}

// The exact rule for two colliders, used by both the broadphase filter and the child test. The
// order matters: layers and ignored pairs also silence triggers, and the trigger answer comes
// before the demand for a dynamic body.
bool Impl::allowed(const ColliderRec& a, const ColliderRec& b) const {
    if (&a == &b) return false;
    if (a.body && a.body == b.body) return false;
    if (!layersCollide(a.layer, b.layer) || pairIgnored(a, b)) return false;
    // A kinematic body is enough here: a trigger on one does meet static scenery, while a static
    // trigger and a static collider never report each other.
    if (a.trigger || b.trigger) return a.body || b.body;  // a trigger needs a body on one side
    // Two kinematic bodies, or a kinematic one and scenery, make no contact, as neither could be
    // moved by it.
    const bool dynamicA = a.body && !a.body->kinematicApplied;
    const bool dynamicB = b.body && !b.body->kinematicApplied;
    return dynamicA || dynamicB;
}

}  // namespace physics_detail

// ---- the world ----

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this, engine)) {
    // Comes after impl_ is built, because the engine's hooks use it from then on. The destructor
    // takes the system out before impl_ goes.
    engine_.addSystem(*this);
}

PhysicsWorld::~PhysicsWorld() { engine_.removeSystem(*this); }

void PhysicsWorld::sceneLoaded() {
    const Impl& old = *impl_;
    // A cell may stay in the map after its last collider has left, so cells are judged by their
    // children and not by their number.
    const bool cellsEmpty =
        std::all_of(old.cells.begin(), old.cells.end(), [](const auto& c) { return c.second->children.empty(); });
    if (!old.bodies.empty() || !old.colliders.empty() || !cellsEmpty || !old.joints.empty() ||
        !old.pendingJoints.empty() || !old.dirty.empty())
        return;
    // The new Impl is built while the old one still stands, so the settings can be copied across.
    // A setting added to Impl has to be copied here too, or it falls back to the constructor's
    // value. References obtained from impl() do not survive the swap.
    auto fresh = std::make_unique<Impl>(*this, engine_);
    fresh->world.setGravity(old.world.getGravity());
    fresh->world.getSolverInfo().m_numIterations = old.world.getSolverInfo().m_numIterations;
    fresh->collides = old.collides;
    fresh->cellSize = old.cellSize;
    impl_ = std::move(fresh);
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    // Use this where physics is required. RigidBody::onLive asks the engine directly instead, and
    // so copes with an engine that has no physics world.
    if (auto* p = engine.system<PhysicsWorld>()) return *p;
    throw std::logic_error("this engine has no physics world: create a PhysicsWorld right after the Engine");
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->world.setGravity(toBt(g));  // every body that uses gravity follows
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    // Checked before any shift or index: shifting a 32-bit value by a negative count or by 32 and
    // more is undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("layer index outside 0..31");
    auto& c = impl_->collides;
    if (ignore) {
        // Both rows change together to keep the matrix symmetric. For a = 2 and b = 5, row 2 loses
        // bit 5 and row 5 loses bit 2.
        c[a] &= ~(1u << b);
        c[b] &= ~(1u << a);
    } else {
        c[a] |= 1u << b;
        c[b] |= 1u << a;
    }
    // Bullet asks the filter when a pair starts to overlap, so pairs already overlapping still
    // stand on the old answer. The flag records that they are out of date.
    impl_->proxiesDirty = true;
}

bool PhysicsWorld::layerCollisionIgnored(int a, int b) const { return !impl_->layersCollide(a, b); }

bool PhysicsWorld::ignoreLayerCollision(const std::string& a, const std::string& b, bool ignore) {
    const int ia = engine_.layers.index(a);
    const int ib = engine_.layers.index(b);
    // Both names are looked up before anything changes, so one unknown name leaves the matrix as
    // it was. If both are unknown, the log names only the first.
    if (ia < 0 || ib < 0) {
        engine_.log.line("ignoreLayerCollision: no layer named \"" + (ia < 0 ? a : b) + "\"");
        return false;
    }
    ignoreLayerCollision(ia, ib, ignore);
    return true;
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // Serial 0 means not numbered yet. Numbering on demand lets a pair be ignored before anything
    // else has given its colliders a serial.
    for (Collider* c : {&a, &b})
        if (c->serial_ == 0) c->serial_ = impl_->nextColliderSerial++;
    const std::uint64_t key = packPair(a.serial_, b.serial_);
    if (ignore) impl_->ignoredPairs.insert(key);
    else impl_->ignoredPairs.erase(key);
    impl_->proxiesDirty = true;
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
    // A collider without a serial cannot be part of a stored pair, so the answer is false without
    // a lookup.
    return a.serial_ && b.serial_ && impl_->ignoredPairs.contains(packPair(a.serial_, b.serial_));
}

unsigned PhysicsWorld::defaultRaycastLayers() const {
    const int ignore = engine_.layers.index("IgnoreRaycast");
    // With the layer at index 2 the mask is ~4, or 0xFFFFFFFB. An engine without such a layer gets
    // every layer.
    return ignore < 0 ? ~0u : ~(1u << ignore);
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
// At least one pass is kept: 0 or a negative number becomes 1.
void PhysicsWorld::setSolverIterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(1, n); }

void PhysicsWorld::sync() { impl_->sync(); }

// The counts below read the current state and do not sync first.
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::simulationObjectCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

std::size_t PhysicsWorld::touchingPairCount() const { return impl_->touching.size(); }

void PhysicsWorld::beforeFixedSteps() { impl_->showSimulatedPoses(); }

void PhysicsWorld::physicsStep(float h) {
    // A step of no length does nothing and is not counted in stepCount.
    if (h <= 0) return;
    impl_->step(h, floorDepth_);
    ++steps_;
}

void PhysicsWorld::afterFixedSteps(float stepFraction) { impl_->showDrawnPoses(stepFraction); }

// ---- rays ----

namespace {

// Collects the nearest accepted hit of one ray. The caller fills in mask, hitTriggers and
// direction before the walk; direction has no default. A null collider afterwards means no hit.
struct NearestHit : btCollisionWorld::RayResultCallback {
    unsigned mask = ~0u;
    bool hitTriggers = true;
    btVector3 direction;
    ColliderRec* collider = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* w = static_cast<Owner*>(o->getUserPointer());
        // An object passes if any of its layers is in the mask; addSingleResult then checks the
        // layer and trigger flag of the very collider that was hit.
        if (!w || !(w->layerBits & mask)) return false;
        return hitTriggers || !carriesTrigger(*w);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex. With no shape info
        // there is no child, marked by -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = Impl::resolve(r.m_collisionObject, child);
        if (!c || !((1u << c->layer) & mask) || (c->trigger && !hitTriggers)) return m_closestHitFraction;
        // The normal has to be in world space, as direction is. A ray straight down meets ground
        // with normal (0, 1, 0) at a dot product of -1 and is kept; leaving through an underside
        // gives +1 and is dropped.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A ray that starts inside a collider does not hit it (no entry, or an exit from within).
        if (r.m_hitFraction <= 0 || n.dot(direction) >= 0) return m_closestHitFraction;
        // At equal distance the hit found first stands, so ties depend on the order in which the
        // broadphase hands out objects.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = n.normalized();
        return r.m_hitFraction;
    }
};

// Whether `from` lies inside a sphere or a box at `pose` with room to spare: room enough that every
// support point Bullet's ray cast finds lies ahead of it, whatever the rounding. From such a start
// the cast never advances along the ray and reports nothing (a ray that starts inside a collider
// does not hit it anyway).
bool deepInside(const btCollisionShape& shape, const btTransform& pose, const btVector3& from) {
    // False is the answer that costs nothing but time, since the full test then runs. Shapes other
    // than plain spheres and boxes, compounds included, take that way.
    const int type = shape.getShapeType();
    if (type != SPHERE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE) return false;
    auto largest = [](const btVector3& v) { return std::max({std::abs(v.x()), std::abs(v.y()), std::abs(v.z())}); };
    // The tolerance grows with the coordinates because float rounding does. Near the origin it is
    // about 0.001; with both points at 1000 it is 0.001 + 0.00001 * 2000 = 0.021.
    const btScalar tolerance = 1e-3f + 1e-5f * (largest(from) + largest(pose.getOrigin()));
    const btVector3 p = pose.invXform(from);
    // Bullet reports a sphere's radius as its margin. With radius 0.3 near the origin, a start
    // 0.25 from the centre counts as deep inside, one at 0.2995 does not.
    if (type == SPHERE_SHAPE_PROXYTYPE) return p.length() < static_cast<const btSphereShape&>(shape).getMargin() - tolerance;
    // The distance to the nearest face on each axis. It is negative outside the box, and a single
    // axis with too little room is enough to refuse.
    const btVector3 room = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin() - p.absolute();
    return room.x() > tolerance && room.y() > tolerance && room.z() > tolerance;
}

// Bullet's own ray walk (btCollisionWorld::rayTest: the broadphase's candidates in its order, each
// tested with its narrow-phase ray test), less the tests of shapes the ray starts deep inside,
// which cannot report a hit: the bike's ground rays start at a wheel's centre.
struct RayWalk : btBroadphaseRayCallback {
    const btVector3 from;
    btTransform fromPose, toPose;
    NearestHit& result;

    RayWalk(const btVector3& rayFrom, const btVector3& rayTo, NearestHit& hit) : from(rayFrom), result(hit) {
        fromPose.setIdentity();
        fromPose.setOrigin(rayFrom);
        toPose.setIdentity();
        toPose.setOrigin(rayTo);
        btVector3 dir = rayTo - rayFrom;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // The broadphase tree tests boxes with the inverse direction and its signs. A zero
            // component gets a huge inverse in place of a division by zero.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        // As dir has unit length, this is the ray's length: 5 for a ray from the origin to (0, -5,
        // 0).
        m_lambda_max = dir.dot(rayTo - rayFrom);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0.f)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        // Returning true carries on with the next object; only this one's test is left out.
        if (deepInside(*shape, pose, from)) return true;
        // Hits arrive in NearestHit::addSingleResult, which shortens the ray for the objects still
        // to come.
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, pose, result);
        return true;
    }
};

}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, unsigned layerMask) const {
    const float len = glm::length(direction);
    // Written as !(maxDistance > 0) so that NaN is refused too. Whenever the result is false, hit
    // is left untouched.
    if (len <= 0 || !(maxDistance > 0)) return false;
    impl_->sync();
    // An unlimited distance would put the ray's end at infinity, where the arithmetic breaks down;
    // the reach is capped at 100000 units.
    const float reach = std::min(maxDistance, 1e5f);
    const glm::vec3 dir = direction / len;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * reach);
    NearestHit cb;
    cb.mask = layerMask;
    cb.hitTriggers = raysHitTriggers_;
    cb.direction = toBt(dir);
    RayWalk walk(from, to, cb);
    impl_->broadphase.rayTest(from, to, walk, btVector3(0, 0, 0), btVector3(0, 0, 0));  // a ray: no box to grow by
    if (!cb.collider) return false;
    // The fraction is a part of reach, not of maxDistance: 0.25 of a reach of 20 is 5 units.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = toGlm(cb.normal);
    hit.collider = cb.collider->collider;
    // Null for a hit on scenery, which belongs to no body.
    hit.rigidbody = cb.collider->body ? cb.collider->body->body : nullptr;
    return true;
}

// ---- debug view ----

namespace {

// Turns Bullet's debug drawing into a list of lines. out must be set before drawing starts; the
// empty overrides are there because the interface demands them.
struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe;
    void drawLine(const btVector3& a, const btVector3& b, const btVector3& color) override {
        out->push_back({toGlm(a), toGlm(b), toGlm(color)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

}  // namespace

void PhysicsWorld::debugLines(std::vector<DebugLine>& out) const {
    impl_->sync();
    LineCollector collector;
    collector.out = &out;
    // Lines are appended and out is not cleared. The collector lives on the stack, so the drawer
    // is reset before returning, or Bullet would keep a dangling pointer.
    impl_->world.setDebugDrawer(&collector);
    impl_->world.debugDrawWorld();
    impl_->world.setDebugDrawer(nullptr);
}

// ---- small helpers of the value types ----

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
// collider must be set: unlike RaycastHit::transform, there is no null answer here.
GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

void registerPhysicsTypes(TypeRegistry& types) {
    types.add<RigidBody>();
    types.add<BoxCollider>();
    types.add<SphereCollider>();
    types.add<CapsuleCollider>();
    types.add<CylinderCollider>();
    types.add<MeshCollider>();
    types.add<HingeJoint>();
    types.add<TargetJoint>();
    types.add<ColliderSwitch>();
    types.add<Mover>();
}

}  // namespace engine
