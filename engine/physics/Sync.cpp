// Placing colliders, bodies and joints in the Bullet world. Components going live or dead only
// mark what changed; sync() gives every waiting collider its home (a body's compound shape, a
// trigger object riding along with a body, a static cell or an object of its own) and pushes
// body properties, so that 10,000 static pieces cost one pass and nothing per step.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

namespace {

// Finds the nearest body at or above the object. Bodies without a record are passed over, so the
// colliders of a switched-off body go to a body further up, or become static scenery when there is
// none.
RigidBody* homeBodyOf(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent())
        for (RigidBody* r : t->gameObject().getComponents<RigidBody>())
            if (r->rec()) return r;
    return nullptr;
}

// Does nothing when the value is absent, which removeJoint relies on for a joint that is already
// formed.
template <class T>
void eraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// Bullet places a body by its centre of mass, the engine by its object's origin. With com (0, 1,
// 0) and no rotation, an object at (5, 2, 0) gives a Bullet origin of (5, 3, 0). com already
// includes the object's scale, so none is applied here.
btTransform Impl::massFramePose(const BodyRec& b) const {
    const Transform& t = b.body->transform();
    const glm::quat q = t.rotation();
    return btTransform(toBt(q), toBt(t.position() + q * b.com));
}

// ---- components going live and dead ----

void Impl::addBody(RigidBody& r) {
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.impl = this;
    b.body = &r;
    b.serial = nextBodySerial++;
    b.compound = std::make_unique<btCompoundShape>(true);
    // The shape is still empty and the inertia a placeholder; rebuildBody and applyProps put in
    // the real ones during the sync pass. The mass is kept above zero because Bullet treats a mass
    // of 0 as immovable.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(r.mass(), 1e-7f), nullptr, b.compound.get(),
                                                  btVector3(1, 1, 1));
    // Drag is applied in applyForces, so Bullet's own damping stays at zero or the body would be
    // slowed twice.
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.owner.kind = Owner::Body;
    b.owner.body = &b;
    b.rb->setUserPointer(&b.owner);
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.rb->setFlags(0);  // no gyroscopic terms: spin about a free axis stays what forces make it
    b.rb->setActivationState(DISABLE_DEACTIVATION);
    withSimulatedPoses([&] {  // its parents may be drawn bodies: it starts from their simulated pose
        b.rb->setWorldTransform(massFramePose(b));
        b.previous = b.last = {r.transform().position(), r.transform().rotation()};
    });
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    b.slot = bodies.size();
    r.rec_ = &b;
    bodies.push_back(std::move(rec));
    byDepthVersion.reset();
    bodiesDirty = true;
    // Must come after rec_ is set, as homeBodyOf only finds bodies with a record. Colliders of a
    // child body are queued as well, but the nearest body wins and they return to it.
    rehomeBelow(r.gameObject());
}

void Impl::removeBody(RigidBody& r) {
    BodyRec* b = r.rec_;
    if (!b) return;
    putBackSimulated(*b);  // a body switched off keeps its simulated pose, to come back from it
    dropJointsOf(*b);
    // A copy, because detach removes entries from solids and followers while this loop runs. A
    // collider with a home is never in the dirty list already, so pushing it cannot queue it
    // twice.
    std::vector<ColliderRec*> riders = b->solids;
    riders.insert(riders.end(), b->followers.begin(), b->followers.end());
    for (ColliderRec* c : riders) {
        detach(*c);
        c->dirty = true;
        dirty.push_back(c);
    }
    takeOutOfWorld(*b);
    r.rec_ = nullptr;
    // This frees the record, so b must not be used afterwards. Erasing keeps the order of the
    // remaining bodies, and each slot is then renumbered to match its index.
    bodies.erase(bodies.begin() + static_cast<long>(b->slot));
    byDepthVersion.reset();
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
}

void Impl::addCollider(Collider& c) {
    // The serial is given once and kept when the collider goes dead and live again; only the
    // record is new.
    if (c.serial_ == 0) c.serial_ = nextColliderSerial++;
    auto rec = std::make_unique<ColliderRec>();
    rec->impl = this;
    rec->collider = &c;
    rec->serial = c.serial_;
    rec->slot = colliders.size();
    rec->dirty = true;
    c.rec_ = rec.get();
    dirty.push_back(rec.get());
    colliders.push_back(std::move(rec));
}

void Impl::removeCollider(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    endContactsOf(*rec);
    detach(*rec);
    // The dirty list holds plain pointers, so the record has to leave it before pop_back frees it,
    // or applyChanges would attach a dead record.
    if (rec->dirty) eraseValue(dirty, rec);
    c.rec_ = nullptr;
    const std::size_t slot = rec->slot;
    // The last record fills the gap, so no others have to shift: removing slot 1 of four moves the
    // record at 3 to 1. If the record is itself the last, the swap changes nothing and it is
    // simply popped.
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
}

void Impl::colliderChanged(Collider& c) {
    ColliderRec* rec = c.rec_;
    // A dirty collider is already detached and queued; a second entry would attach it twice.
    if (!rec || rec->dirty) return;
    detach(*rec);
    rec->dirty = true;
    dirty.push_back(rec);
}

void Impl::bodyChanged(RigidBody& r) {
    if (!r.rec_) return;
    r.rec_->propsDirty = true;
    bodiesDirty = true;
}

void Impl::rehomeBelow(GameObject& object) {
    for (Collider* c : object.getComponents<Collider>()) colliderChanged(*c);
    for (Transform* child : object.transform().children()) rehomeBelow(child->gameObject());
}

// ---- homes of colliders ----

void Impl::detach(ColliderRec& c) {
    switch (c.home) {
    case ColliderRec::InBody: {
        BodyRec& b = *c.body;
        const int idx = c.child;
        // The body may be pointing straight at this collider's shape, which is freed at the end of
        // detach, so it is first switched back to its compound.
        if (b.rb->getCollisionShape() == c.shape.get()) {  // it was the body's whole shape
            b.rb->setCollisionShape(b.compound.get());
            b.owner.single = nullptr;
        }
        // Bullet fills the gap with the last child, and solids does the same, so index i means the
        // same collider in both. Removing 1 of four turns child 3 into child 1, and its stored
        // index is corrected.
        b.compound->removeChildShapeByIndex(idx);
        b.solids[idx] = b.solids.back();
        b.solids[idx]->child = idx;
        b.solids.pop_back();
        b.shapeDirty = true;
        bodiesDirty = true;
        break;
    }
    case ColliderRec::InFollower:
        world.removeCollisionObject(c.own.get());
        c.own.reset();
        eraseValue(c.body->followers, &c);
        // A follower counts toward the inertia of a body with no solids, so losing one also calls
        // for a new pass over the body.
        c.body->shapeDirty = true;
        bodiesDirty = true;
        break;
    case ColliderRec::InCell: {
        Cell& cell = *c.cell;
        const int idx = c.child;
        cell.compound->removeChildShapeByIndex(idx);
        cell.children[idx] = cell.children.back();
        cell.children[idx]->child = idx;
        cell.children.pop_back();
        // The flag keeps a cell from being listed twice. updateCell frees an empty cell, so a
        // second entry would point at freed memory.
        if (!cell.dirty) { cell.dirty = true; dirtyCells.push_back(&cell); }
        break;
    }
    case ColliderRec::InSingle:
        world.removeCollisionObject(c.own.get());
        c.own.reset();
        break;
    case ColliderRec::None:
        break;
    }
    c.home = ColliderRec::None;
    c.body = nullptr;
    c.cell = nullptr;
    c.child = -1;
    // Released last, once no compound or collision object refers to it any more.
    c.shape.reset();
}

void Impl::attach(ColliderRec& c) {
    Collider& col = *c.collider;
    GameObject& o = col.gameObject();
    const Transform& t = o.transform();
    const glm::vec3 scale = t.lossyScale();
    // Keeps the layer within 0 to 31, so that shifting 1u by it is always defined.
    c.layer = o.layer() & 31;
    c.trigger = col.isTrigger();
    c.shape.reset(col.makeShape(scale));
    if (!c.shape) return;  // nothing to collide with (an empty mesh); said when made
    c.shape->setUserPointer(&c);
    c.volume = col.volume(scale);
    const glm::quat q = t.rotation();
    // The centre is scaled first and then turned: centre (1, 0, 0) at scale 2 lies two units along
    // the object's own x axis.
    const glm::vec3 p = t.position() + q * (col.center() * scale);
    const bool isMesh = dynamic_cast<MeshCollider*>(&col) != nullptr;

    if (RigidBody* r = homeBodyOf(o)) {
        if (isMesh) {
            engine.log.line("MeshCollider on " + o.name() + " is under a RigidBody: meshes are for static scenery, so it takes no part");
            c.shape.reset();
            return;
        }
        BodyRec& b = *r->rec();
        const glm::quat bq = r->transform().rotation();
        const glm::vec3 bp = r->transform().position();
        const glm::quat inv = glm::inverse(bq);
        // localCenter runs from the body's origin in the body's axes and does not depend on the
        // centre of mass. c.local does, and b.com may be out of date here, so rebuildBody sets its
        // origin again later in the same pass.
        c.localCenter = inv * (p - bp);
        c.local = btTransform(toBt(glm::normalize(inv * q)), toBt(c.localCenter - b.com));
        c.body = &b;
        b.shapeDirty = true;
        bodiesDirty = true;
        if (c.trigger) {
            c.own = std::make_unique<btCollisionObject>();
            c.own->setCollisionShape(c.shape.get());
            c.own->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c.own->setActivationState(DISABLE_DEACTIVATION);
            c.ownOwner = Owner{Owner::Follower, &b, nullptr, &c, 1u << c.layer};
            c.own->setUserPointer(&c.ownOwner);
            c.own->setWorldTransform(b.rb->getWorldTransform() * c.local);
            world.addCollisionObject(c.own.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            b.followers.push_back(&c);
            c.home = ColliderRec::InFollower;
        } else {
            // Read before the child is added, so it is the index the new child will get, and the
            // same place in solids.
            c.child = b.compound->getNumChildShapes();
            b.compound->addChildShape(c.local, c.shape.get());
            b.solids.push_back(&c);
            c.home = ColliderRec::InBody;
        }
        return;
    }

    const btTransform pose(toBt(q), toBt(p));
    if (isMesh) {
        c.own = std::make_unique<btCollisionObject>();
        c.own->setCollisionShape(c.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.own->setCollisionFlags(flags);
        c.own->setActivationState(ISLAND_SLEEPING);
        c.ownOwner = Owner{Owner::Single, nullptr, nullptr, &c, 1u << c.layer};
        c.own->setUserPointer(&c.ownOwner);
        c.own->setWorldTransform(pose);
        world.addCollisionObject(c.own.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        c.home = ColliderRec::InSingle;
        return;
    }
    // Rounding down keeps cells equal in size across zero: with a cellSize of 10, x = -3 falls in
    // cell -1, where a plain cast would put it in 0 along with x = 3. Layer and trigger are part
    // of the key because a cell has a single set of layer bits and collision flags for all its
    // pieces.
    const CellKey key{c.layer, c.trigger, static_cast<int>(std::floor(p.x / cellSize)),
                      static_cast<int>(std::floor(p.y / cellSize)), static_cast<int>(std::floor(p.z / cellSize))};
    auto& slot = cells[key];
    if (!slot) {
        slot = std::make_unique<Cell>();
        Cell& cell = *slot;
        cell.key = key;
        cell.compound = std::make_unique<btCompoundShape>(true);
        cell.object = std::make_unique<btCollisionObject>();
        cell.object->setCollisionShape(cell.compound.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        cell.object->setCollisionFlags(flags);
        cell.object->setActivationState(ISLAND_SLEEPING);
        cell.owner = Owner{Owner::Cell, nullptr, &cell, nullptr, 1u << key.layer};
        cell.object->setUserPointer(&cell.owner);
    }
    Cell& cell = *slot;
    c.child = cell.compound->getNumChildShapes();
    // The cell's object stays at the identity transform, so a child's transform is simply its
    // world pose.
    cell.compound->addChildShape(pose, c.shape.get());
    cell.children.push_back(&c);
    c.cell = &cell;
    c.home = ColliderRec::InCell;
    if (!cell.dirty) { cell.dirty = true; dirtyCells.push_back(&cell); }
}

void Impl::updateCell(Cell& cell) {
    cell.dirty = false;
    // A cell can be filled and emptied again before it ever entered the world, hence the check
    // before removal.
    if (cell.children.empty()) {
        if (cell.inWorld) world.removeCollisionObject(cell.object.get());
        cells.erase(cell.key);  // frees the cell
        return;
    }
    if (!cell.inWorld) {
        world.addCollisionObject(cell.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        cell.inWorld = true;
    } else {
        // Added or removed pieces change the compound's bounds, and the broadphase is told once
        // for the whole batch.
        world.updateSingleAabb(cell.object.get());
    }
}

// ---- bodies ----

void Impl::rebuildBody(BodyRec& b) {
    RigidBody& r = *b.body;
    // The object's pose, kept while the centre of mass moves under it.
    const btTransform old = b.rb->getWorldTransform();
    const glm::quat q = toGlm(old.getRotation());
    // Worked out with the old com, so it must come before com changes below. If com goes from zero
    // to (0, 0.5, 0) on an unrotated body, Bullet's origin rises by 0.5 and the object stays where
    // it is.
    const glm::vec3 objectPos = toGlm(old.getOrigin()) - q * b.com;

    float total = 0;
    glm::vec3 weighted{0.0f};
    for (ColliderRec* c : b.solids) {
        total += c->volume;
        weighted += c->localCenter * c->volume;
    }
    // A centre set by hand is scaled to match localCenter. Otherwise solids are weighted by
    // volume: volume 1 at x = 0 and volume 3 at x = 4 balance at x = 3. With no volume at all, the
    // object's origin is used.
    if (!r.automaticCenterOfMass_) b.com = r.centerOfMass_ * r.transform().lossyScale();
    else b.com = total > 0 ? weighted / total : glm::vec3(0.0f);

    // One collider centred on the mass frame: the body uses its shape directly, which spares
    // Bullet the compound-shape path for every pair it meets.
    ColliderRec* sole = nullptr;
    if (b.solids.size() == 1 && r.automaticCenterOfMass_) {
        const btQuaternion rot = b.solids[0]->local.getRotation();
        // The absolute value is taken because q and -q are the same rotation. The limit lets
        // through turns of up to about 0.16 degrees, which are then dropped, since a shape used
        // directly cannot carry an offset or turn of its own.
        if (std::abs(rot.w()) > 1 - 1e-6f) {
            sole = b.solids[0];
            b.com = sole->localCenter;
            sole->local.setRotation(btQuaternion::getIdentity());
        }
    }
    for (ColliderRec* c : b.solids) {
        c->local.setOrigin(toBt(c->localCenter - b.com));
        // Passing false puts off the bounds, which are then recalculated once after the loop
        // instead of for each child.
        b.compound->updateChildTransform(c->child, c->local, false);
    }
    b.compound->recalculateLocalAabb();
    btCollisionShape* shape = sole ? sole->shape.get() : static_cast<btCollisionShape*>(b.compound.get());
    if (b.rb->getCollisionShape() != shape) b.rb->setCollisionShape(shape);
    for (ColliderRec* c : b.followers) c->local.setOrigin(toBt(c->localCenter - b.com));

    unsigned bits = 0;
    // One bit for each layer among the solids: colliders on layers 0 and 3 give binary 1001.
    for (ColliderRec* c : b.solids) bits |= 1u << c->layer;
    b.owner.layerBits = bits;
    b.owner.single = sole;

    const btTransform pose(old.getRotation(), toBt(objectPos + q * b.com));
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    if (b.inWorld) {
        world.updateSingleAabb(b.rb.get());
        world.refreshBroadphaseProxy(b.rb.get());  // layers carried may have changed
    }
    placeFollowers(b);
    b.shapeDirty = false;
}

void Impl::applyProps(BodyRec& b) {
    RigidBody& r = *b.body;
    const bool kinematic = r.isKinematic_;
    // Bullet sorts a body by its flags when it is added, and a mass of 0 marks it static. A change
    // between kinematic and dynamic therefore takes it out here, and the end of this method adds
    // it again with the new settings.
    if (b.inWorld && kinematic != b.kinematicApplied) takeOutOfWorld(b);

    // Inertia from the colliders: each one's own, turned into the body's axes and moved to the
    // centre of mass; the diagonal is kept (Bullet holds principal moments).
    const float mass = std::max(r.mass_, 1e-7f);
    // Triggers shape the inertia only when the body has no solid collider.
    const std::vector<ColliderRec*>& parts = b.solids.empty() ? b.followers : b.solids;
    float total = 0;
    for (ColliderRec* c : parts) total += c->volume;
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (ColliderRec* c : parts) {
        // Mass is shared by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5. If every volume
        // is zero, the parts share it equally.
        const float m = total > 0 ? mass * c->volume / total : mass / static_cast<float>(parts.size());
        btVector3 principal;
        c->shape->calculateLocalInertia(m, principal);
        const btMatrix3x3 rot = c->local.getBasis();
        const btMatrix3x3 diag(principal.x(), 0, 0, 0, principal.y(), 0, 0, 0, principal.z());
        sum += (rot * diag * rot.transpose());
        const btVector3 d = toBt(c->localCenter - b.com);
        const float d2 = d.length2();
        // The parallel axis rule adds m(d²I − d·dᵀ) for a part away from the centre of mass. A
        // part of mass 2 at d = (3, 0, 0) adds nothing about x and 18 about y and z.
        sum += btMatrix3x3(m * (d2 - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                           -m * d.y() * d.x(), m * (d2 - d.y() * d.y()), -m * d.y() * d.z(),
                           -m * d.z() * d.x(), -m * d.z() * d.y(), m * (d2 - d.z() * d.z()));
    }
    // With no colliders the body turns like a solid cube of side 1, whose moment is m(1 + 1)/12 =
    // m/6.
    btVector3 inertia = parts.empty() ? btVector3(mass / 6, mass / 6, mass / 6)
                                      : btVector3(sum[0][0], sum[1][1], sum[2][2]);
    for (int i = 0; i < 3; ++i) {
        // Each axis is overridden separately. The floor matters because Bullet reads a zero moment
        // as an axis that cannot be turned.
        if (r.inertia_[i] > 0) inertia[i] = r.inertia_[i];
        inertia[i] = std::max(inertia[i], 1e-7f);
    }

    int flags = b.rb->getCollisionFlags();
    if (kinematic) {
        b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setMassProps(0, btVector3(0, 0, 0));
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setMassProps(mass, inertia);
    }
    // Without this flag, adding the body to the world would give it the world's gravity again,
    // undoing the zero set on the next line.
    b.rb->setFlags(r.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(r.useGravity_ && !kinematic ? world.getGravity() : btVector3(0, 0, 0));
    b.rb->setDamping(0, 0);
    const int k = r.constraints_;
    // A factor of 0 keeps solver impulses off a locked axis; afterStep then removes whatever
    // movement is left.
    b.rb->setLinearFactor(btVector3(k & Lock::PositionX ? 0 : 1, k & Lock::PositionY ? 0 : 1, k & Lock::PositionZ ? 0 : 1));
    b.rb->setAngularFactor(btVector3(k & Lock::RotationX ? 0 : 1, k & Lock::RotationY ? 0 : 1, k & Lock::RotationZ ? 0 : 1));
    b.rb->updateInertiaTensor();
    b.rb->setActivationState(DISABLE_DEACTIVATION);
    // Continuous collision: Bullet sweeps the largest sphere inside the body's bounds along each
    // step longer than half its thickness, and stops the body at the first solid that sphere meets
    // (exact for a sphere: a wheel).
    float thickness = 0;
    if (r.continuousCollision_ && !kinematic) {
        btVector3 lo, hi;
        b.rb->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        thickness = std::min({half.x(), half.y(), half.z()});
    }
    // A ball of radius 0.3 is swept with that radius once it moves more than 0.15 in a step. Zero,
    // for other bodies, turns Bullet's sweep off.
    b.rb->setCcdMotionThreshold(thickness * 0.5f);
    b.rb->setCcdSweptSphereRadius(thickness);
    b.kinematicApplied = kinematic;
    b.propsDirty = false;
    // A hinge between bodies held in the plane is a lighter constraint than a free one: joints
    // are formed again when the locks change.
    if (b.locksApplied != -1 && b.locksApplied != r.constraints_) dropJointsOf(b);
    // While this is still -1, on a body's first pass, joints are left alone. Joints dropped later
    // for new locks are formed again at the end of the same applyChanges.
    b.locksApplied = r.constraints_;
    if (!b.inWorld) placeInWorld(b);
}

void Impl::placeInWorld(BodyRec& b) {
    world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void Impl::takeOutOfWorld(BodyRec& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void Impl::placeFollowers(BodyRec& b) {
    const btTransform& pose = b.rb->getWorldTransform();
    for (ColliderRec* c : b.followers) c->own->setWorldTransform(pose * c->local);
}

void Impl::readMovedBodies() {
    std::vector<HandMove> moves;
    for (auto& rec : bodies) {
        BodyRec& b = *rec;
        const std::uint64_t v = b.body->transform().worldVersion();
        if (v == b.seenVersion) continue;
        b.seenVersion = v;
        const btTransform pose = massFramePose(b);
        // A jump is drawn at once; a body setter's move inside a fixed step is part of the motion.
        const bool jump = v != b.smoothMoveVersion;
        // The world motion that carries the old pose onto the new one: from x = 2 to x = 5 without
        // turning, it is a shift of 3. A body with no recorded pose has nothing to compare with
        // and adds no move.
        if (b.seenPose) moves.push_back({&b, pose * b.seenPose->inverse(), jump});
        b.seenPose = pose;
        b.rb->setWorldTransform(pose);
        b.rb->setInterpolationWorldTransform(pose);
        const Transform& t = b.body->transform();
        // With both ends of the interpolation at the new pose, there is nothing to blend between.
        if (jump) b.previous = b.last = {t.position(), t.rotation()};
        if (b.inWorld) world.updateSingleAabb(b.rb.get());
        placeFollowers(b);
    }
    carryHangingBodies(moves);
}

void Impl::refreshProxies() {
    proxiesDirty = false;
    for (auto& rec : bodies) {
        // Refreshing a proxy drops its cached pairs, so they are filtered anew. Static cells and
        // meshes are not refreshed, as their pairs with bodies and followers are renewed from the
        // other side.
        if (rec->inWorld) world.refreshBroadphaseProxy(rec->rb.get());
        for (ColliderRec* c : rec->followers) world.refreshBroadphaseProxy(c->own.get());
    }
}

// ---- joints ----

void Impl::addJoint(Joint& j) { pendingJoints.push_back(&j); }

void Impl::removeJoint(Joint& j) {
    if (j.rec_) dropJoint(*j.rec_);
    eraseValue(pendingJoints, &j);
}

// The constraint leaves the world before the record that owns it is freed, so rec is invalid on
// return. The joint is not queued again here; dropJointsOf does that for joints that are still
// live.
void Impl::dropJoint(JointRec& rec) {
    world.removeConstraint(rec.constraint.get());
    rec.joint->rec_ = nullptr;
    auto it = std::find_if(joints.begin(), joints.end(), [&](const auto& p) { return p.get() == &rec; });
    if (it != joints.end()) joints.erase(it);
}

void Impl::dropJointsOf(BodyRec& b) {
    // Collected first, because dropJoint erases from joints and would upset a loop over it.
    std::vector<JointRec*> touching;
    for (auto& j : joints)
        if (j->own == &b || j->connected == &b) touching.push_back(j.get());
    for (JointRec* j : touching) {
        Joint* joint = j->joint;
        dropJoint(*j);
        if (joint->isLive()) pendingJoints.push_back(joint);
    }
}

void Impl::formJoints() {
    if (pendingJoints.empty()) return;
    std::vector<Joint*> waiting;
    for (Joint* j : pendingJoints) {
        RigidBody* own = nullptr;
        for (RigidBody* r : j->gameObject().getComponents<RigidBody>())
            if (r->rec()) { own = r; break; }
        RigidBody* other = j->connectedBody();
        const bool otherReady = !other || (other->rec() && other->rec()->inWorld);
        // A joint stays pending until both its bodies are in the world, and one connected to its
        // own body is held back too. While any joint waits, changesPending stays true and sync
        // does its full pass.
        if (!own || !own->rec()->inWorld || !otherReady || other == own) {
            waiting.push_back(j);
            continue;
        }
        BodyRec& ob = *own->rec();
        BodyRec* cb = other ? other->rec() : nullptr;
        const glm::vec3 p = own->transform().transformPoint(j->anchor_);
        glm::quat frameRot = j->frameRotation();
        // The connected anchor is set to the same world point as the joint's own anchor, stored in
        // the other object's space, or in world space when there is no other body. Without this,
        // the two anchors may start apart.
        if (j->autoConfigure_) {
            j->connectedAnchor_ = other ? other->transform().inverseTransformPoint(p) : p;
        }
        const glm::vec3 pc = other ? other->transform().transformPoint(j->connectedAnchor_) : j->connectedAnchor_;
        const btTransform frameWorldOwn(toBt(frameRot), toBt(p));
        const btTransform frameWorldOther(toBt(frameRot), toBt(pc));
        // Bullet wants each frame relative to its body's mass frame, hence the inverse. Both
        // frames share one world rotation, so the joint starts with no turn between them.
        const btTransform inOwn = ob.rb->getWorldTransform().inverse() * frameWorldOwn;
        auto rec = std::make_unique<JointRec>();
        rec->joint = j;
        rec->own = &ob;
        rec->connected = cb;
        rec->pivotOwn = inOwn.getOrigin();
        // The connected body is the constraint's first body; the world is Bullet's fixed body.
        const btTransform inOther = cb ? cb->rb->getWorldTransform().inverse() * frameWorldOther : frameWorldOther;
        rec->pivotConnected = inOther.getOrigin();
        btRigidBody& first = cb ? *cb->rb : btTypedConstraint::getFixedBody();
        rec->constraint.reset(j->build(first, *ob.rb, inOther, inOwn));
        // The true turns off collisions between the two linked bodies.
        world.addConstraint(rec->constraint.get(), true);
        j->rec_ = rec.get();
        joints.push_back(std::move(rec));
    }
    pendingJoints = std::move(waiting);
}

// ---- the pass before each step and query ----

bool Impl::changesPending() const {
    return !dirty.empty() || bodiesDirty || !dirtyCells.empty() || proxiesDirty || !pendingJoints.empty();
}

void Impl::sync() {
    // The pass is skipped only while drawnShown is set and nothing has changed; otherwise it runs
    // even with no changes queued.
    if (drawnShown && !changesPending() && !anyBodyMoved()) return;
    withSimulatedPoses([this] { applyChanges(); });
}

// The order matters: attaching colliders marks bodies and cells for the stages after it, and
// joints come last because they need their bodies already in the world.
void Impl::applyChanges() {
    if (!dirty.empty()) {
        std::vector<ColliderRec*> list;
        // Swapping empties the queue first, so anything marked while attaching waits for the next
        // pass instead of disturbing this loop.
        list.swap(dirty);
        for (ColliderRec* c : list) {
            c->dirty = false;
            attach(*c);
        }
    }
    if (bodiesDirty) {
        bodiesDirty = false;
        for (auto& b : bodies) {
            if (!b->shapeDirty && !b->propsDirty) continue;
            // Rebuilding comes first because applyProps uses the new centre of mass for the
            // inertia and the chosen shape for the sweep radius.
            if (b->shapeDirty) rebuildBody(*b);
            applyProps(*b);
        }
    }
    if (!dirtyCells.empty()) {
        std::vector<Cell*> list;
        list.swap(dirtyCells);
        for (Cell* c : list) updateCell(*c);
    }
    if (proxiesDirty) refreshProxies();
    // Bodies moved by hand first: a joint takes its frames from where its bodies are now.
    readMovedBodies();
    formJoints();
}

}  // namespace engine::physics_detail
