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

}  // namespace

void Impl::keepSweptBodiesOut() {
    for (auto& rec : bodies) {
        BodyRec& b = *rec;
        if (!b.inWorld || b.kinematicApplied || !b.body->continuousCollision()) continue;
        btRigidBody& rb = *b.rb;
        for (int pass = 0; pass < 2; ++pass) {  // a second solid touched on the way out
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
