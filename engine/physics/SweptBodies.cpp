// After each step: a body with continuous collision that ends the step deeper than a few
// millimetres inside a static solid is put back on its surface and stops moving into it. The sweep
// stops such a body where it first meets a surface, but the solver, pulled by the joints behind
// the body (a wheel under a falling frame), does not always hold it there in the steps that follow.
#include <algorithm>

#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

namespace {

constexpr btScalar kSkin = 0.005f;  // world units a swept body may stay inside a static solid

// The deepest point at which a body is inside a static solid it collides with.
struct Deepest : btCollisionWorld::ContactResultCallback {
    Deepest(const Impl& impl, const btCollisionObject& self) : impl(impl), self(self) {}
    const Impl& impl;
    const btCollisionObject& self;
    btScalar depth = 0;
    btVector3 out{0, 0, 0};  // from the solid toward the body

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* owner = static_cast<const Owner*>(other->getUserPointer());
        return owner && owner->isStatic() && other->hasContactResponse() && ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const ColliderRec* a = Impl::colliderOf(w0);
        const ColliderRec* b = Impl::colliderOf(w1);
        if (!a || !b || a->trigger || b->trigger || !impl.allowed(*a, *b)) return 0;
        if (-cp.getDistance() <= depth) return 0;
        depth = -cp.getDistance();
        out = w0->getCollisionObject() == &self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
};

// Whether a ball is surely no deeper than `within` inside any static solid it could touch: true
// only when every static piece near it is a box that it reaches less far into than that (with a
// margin for rounding), which spares the exact contact test in most steps of a ride on the ground.
// The test is conservative: any doubt (another shape, a ball centre inside a box, a deep reach) is
// a false, and the exact test decides.
struct ClearOfBoxes : btBroadphaseAabbCallback {
    ClearOfBoxes(const btCollisionObject& self, const btVector3& centre, btScalar radius, btScalar within)
        : self(self), centre(centre), radius(radius), within(within) {}
    const btCollisionObject& self;
    btVector3 centre;
    btScalar radius, within;
    bool clear = true;

    // How far the ball reaches into a box (world frame), less the rounding allowance.
    bool boxClear(const btBoxShape& box, const btTransform& pose) {
        const btVector3 local = pose.invXform(centre);
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                                btClamped(local.z(), -half.z(), half.z()));
        // Rounding in this test and in the exact one grows with the size of the coordinates.
        const btVector3 o = pose.getOrigin();
        const btScalar size = btMax(btMax(btMax(btFabs(centre.x()), btFabs(centre.y())), btFabs(centre.z())),
                                    btMax(btMax(btFabs(o.x()), btFabs(o.y())), btFabs(o.z()))) +
                              half[half.maxAxis()] + radius;
        const btScalar allowance = 1e-4f + 4e-6f * size;
        return radius - (local - nearest).length() <= within - allowance && local != nearest;
    }
    bool shapeClear(const btCollisionShape& shape, const btTransform& pose) {
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) return boxClear(static_cast<const btBoxShape&>(shape), pose);
        if (!shape.isCompound()) return false;
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        if (compound.getLocalScaling() != btVector3(1, 1, 1)) return false;
        // The ball's bounds in the compound's frame, a little larger: pieces outside them are out of its reach.
        const btVector3 local = pose.invXform(centre);
        const btScalar reach = radius + 1e-3f + 1e-5f * btMax(btMax(btFabs(local.x()), btFabs(local.y())), btFabs(local.z()));
        const btVector3 lo = local - btVector3(reach, reach, reach), hi = local + btVector3(reach, reach, reach);
        struct Pieces : btDbvt::ICollide {
            ClearOfBoxes* self;
            const btCompoundShape* compound;
            const btTransform* pose;
            void Process(const btDbvtNode* leaf) override {
                if (!self->clear) return;
                const int i = leaf->dataAsInt;
                if (!self->shapeClear(*compound->getChildShape(i), *pose * compound->getChildTransform(i))) self->clear = false;
            }
        } pieces;
        pieces.self = this;
        pieces.compound = &compound;
        pieces.pose = &pose;
        if (const btDbvt* tree = compound.getDynamicAabbTree()) {
            tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), pieces);
        } else {
            for (int i = 0; i < compound.getNumChildShapes() && clear; ++i) {
                btVector3 cmin, cmax;
                compound.getChildShape(i)->getAabb(compound.getChildTransform(i), cmin, cmax);
                if (TestAabbAgainstAabb2(cmin, cmax, lo, hi) &&
                    !shapeClear(*compound.getChildShape(i), pose * compound.getChildTransform(i)))
                    clear = false;
            }
        }
        return clear;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &self) return true;
        const auto* owner = static_cast<const Owner*>(other->getUserPointer());
        if (!owner || !owner->isStatic() || !other->hasContactResponse()) return true;  // the exact test skips these too
        if (!shapeClear(*other->getCollisionShape(), other->getWorldTransform())) clear = false;
        return clear;
    }
};

bool surelyClear(btCollisionWorld& world, const btRigidBody& rb, btScalar within) {
    if (rb.getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    const btScalar radius = static_cast<const btSphereShape*>(rb.getCollisionShape())->getRadius();
    const btVector3 centre = rb.getWorldTransform().getOrigin();
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(rb.getWorldTransform(), lo, hi);
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    ClearOfBoxes clear(rb, centre, radius, within);
    world.getBroadphase()->aabbTest(lo - slack, hi + slack, clear);
    return clear.clear;
}

}  // namespace

void Impl::keepSweptBodiesOut() {
    for (auto& rec : bodies) {
        BodyRec& b = *rec;
        if (!b.inWorld || b.kinematicApplied || !b.body->continuousCollision()) continue;
        btRigidBody& rb = *b.rb;
        for (int pass = 0; pass < 2; ++pass) {  // a second solid touched on the way out
            if (surelyClear(world, rb, kSkin)) break;
            Deepest deepest(*this, rb);
            world.contactTest(&rb, deepest);
            if (deepest.depth <= kSkin) break;
            const btVector3 lf = rb.getLinearFactor();
            btTransform pose = rb.getWorldTransform();
            pose.setOrigin(pose.getOrigin() + deepest.out * (deepest.depth - kSkin) * lf);
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            const btScalar into = rb.getLinearVelocity().dot(deepest.out);
            if (into < 0) rb.setLinearVelocity(rb.getLinearVelocity() - deepest.out * into * lf);
            world.updateSingleAabb(&rb);
            placeFollowers(b);
        }
    }
}

}  // namespace engine::physics_detail
