// One physics step: forces in, one Bullet step, locks held, poses out, events delivered.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

namespace engine::physics_detail {

// Forces and torques act over the step, so they are multiplied by h; impulses and direct velocity
// changes are not. With mass 2 and h 0.02, a force of 10 adds 0.1 to the velocity and an impulse
// of 10 adds 5.
void Impl::applyForces(BodyRec& b, float h) {
    RigidBody& r = *b.body;
    btRigidBody& rb = *b.rb;
    const float m = std::max(r.mass_, 1e-7f);
    const glm::vec3 dv = b.force * h / m + b.accel * h + b.impulse / m + b.dv;
    // The world inverse inertia depends on the orientation, so it is refreshed before being read
    // for the torques.
    rb.updateInertiaTensor();
    const btMatrix3x3& inv = rb.getInvInertiaTensorWorld();
    const btVector3 dw = inv * toBt(b.torque * h + b.angImpulse) + toBt(b.angAccel * h + b.dw);
    btVector3 v = rb.getLinearVelocity() + toBt(dv) * rb.getLinearFactor();
    btVector3 w = rb.getAngularVelocity() + dw * rb.getAngularFactor();
    // Dividing can slow the body but never reverse it, however large the drag: drag 50 with h 0.02
    // halves the velocity.
    if (r.drag_ > 0) v /= 1 + r.drag_ * h;
    if (r.angularDrag_ > 0) w /= 1 + r.angularDrag_ * h;
    const float speed = w.length();
    if (speed > r.maxAngularVelocity_ && speed > 0) w *= r.maxAngularVelocity_ / speed;
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    b.force = b.accel = b.impulse = b.dv = glm::vec3(0.0f);
    b.torque = b.angAccel = b.angImpulse = b.dw = glm::vec3(0.0f);
}

// Holds locked axes exactly where they were before the step, and caps the spin.
void Impl::afterStep(BodyRec& b, const btTransform& before) {
    RigidBody& r = *b.body;
    btRigidBody& rb = *b.rb;
    const int k = r.constraints_;
    btTransform t = rb.getWorldTransform();
    btVector3 v = rb.getLinearVelocity();
    btVector3 w = rb.getAngularVelocity();
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(k & (Lock::PositionX << axis))) continue;
        if (t.getOrigin()[axis] != before.getOrigin()[axis]) {
            t.getOrigin()[axis] = before.getOrigin()[axis];
            moved = true;
        }
        v[axis] = 0;
    }
    const int rot = k & Lock::Rotation;
    if (rot == Lock::Rotation) {
        t.setBasis(before.getBasis());
        w.setZero();
        moved = true;
    } else if (rot) {
        for (int axis = 0; axis < 3; ++axis)
            if (k & (Lock::RotationX << axis)) w[axis] = 0;
        // Turning about one axis only: the orientation stays a pure turn about that axis.
        for (int free = 0; free < 3; ++free) {
            const int others = Lock::Rotation & ~(Lock::RotationX << free);
            // With two locks exactly one free axis passes; with a single lock none does, so only
            // that axis's spin is cleared.
            if (rot != others) continue;
            btQuaternion q = t.getRotation();
            btQuaternion pure(0, 0, 0, q.w());
            pure[free] = q[free];
            // A half turn about a locked axis leaves w and the free component both zero, which
            // cannot be normalized, so the orientation is then kept.
            if (pure.length2() > 0 && (q[(free + 1) % 3] != 0 || q[(free + 2) % 3] != 0)) {
                t.setRotation(pure.normalized());
                moved = true;
            }
        }
    }
    // Capped again because contacts and joints may have added spin since applyForces.
    const float speed = w.length();
    if (speed > r.maxAngularVelocity_ && speed > 0) w *= r.maxAngularVelocity_ / speed;
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
    if (moved) {
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
    }
}

void Impl::writeBack() {
    const std::uint64_t structure = engine.world.structureVersion();
    for (BodyRec* b : bodiesByDepth()) {
        if (!b->inWorld) continue;
        const btTransform& t = b->rb->getWorldTransform();
        const glm::quat q = glm::normalize(toGlm(t.getRotation()));
        // Bullet's origin is the centre of mass; taking the turned offset away gives the object's
        // origin, the reverse of massFramePose.
        const glm::vec3 p = toGlm(t.getOrigin()) - q * b->com;
        if (!b->kinematicApplied) poses.set(b->body->transform(), p, q, structure);
        b->previous = b->last;
        b->last = {p, q};
    }
    // A second loop, since writing a parent's pose can also change the world version of a child.
    // Recording versions once all poses are out keeps readMovedBodies from taking the step's own
    // motion for a move by hand.
    for (auto& b : bodies) {
        b->seenVersion = b->body->transform().worldVersion();
        b->seenPose = b->rb->getWorldTransform();
    }
}

void Impl::step(float h, float floorDepth) {
    showSimulatedPoses();
    sync();
    std::vector<btTransform> before(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = *bodies[i];
        if (!b.inWorld) continue;
        before[i] = b.rb->getWorldTransform();
        if (!b.kinematicApplied) {
            applyForces(b, h);
        } else {
            // Forces added to a kinematic body are dropped here, so they do not burst out when it
            // becomes dynamic again.
            b.force = b.accel = b.impulse = b.dv = glm::vec3(0.0f);
            b.torque = b.angAccel = b.angImpulse = b.dw = glm::vec3(0.0f);
        }
        placeFollowers(b);
    }
    // With zero substeps allowed, Bullet takes h as one whole step and keeps no leftover time.
    world.stepSimulation(h, 0, h);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = *bodies[i];
        if (b.inWorld && !b.kinematicApplied) afterStep(b, before[i]);
    }
    // Corrections to the bodies' poses come before writeBack copies them to the transforms.
    keepSweptBodiesOut();
    stopBelowFloor(floorDepth);
    projectJoints();
    writeBack();
    collectAndDeliver();
}

}  // namespace engine::physics_detail
