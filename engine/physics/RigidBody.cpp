/*
 * Keeps a body's settings in the component and its motion in a record, rec_, held by the physics
 * world. Setters that affect the Bullet body store the value and call changed, which notifies the
 * world. Velocities and poses go straight to the Bullet body, while forces gather in the record
 * for the next step. While rec_ is null, settings are still stored, poses come from the transform,
 * velocities read zero and forces are dropped.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Impl.h"

namespace engine {

using namespace physics_detail;

// Velocity and gathered forces live in the record and are not visited here.
void RigidBody::fields(FieldVisitor& v) {
    v.field("mass", mass_);
    v.field("drag", drag_);
    v.field("angularDrag", angularDrag_);
    v.field("useGravity", useGravity_);
    v.field("isKinematic", isKinematic_);
    v.field("constraints", constraints_);
    v.field("maxAngularVelocity", maxAngularVelocity_);
    v.field("interpolate", interpolate_);
    v.field("continuousCollision", continuousCollision_);
    v.field("automaticCenterOfMass", automaticCenterOfMass_);
    v.field("centerOfMass", centerOfMass_);
    v.field("inertiaTensor", inertia_);
}

void RigidBody::onLive() {
    // Null in an engine without a physics world; the component then works as plain data.
    world_ = engine().system<PhysicsWorld>();
    if (world_) world_->impl().addBody(*this);
}

void RigidBody::onDead() {
    if (world_) world_->impl().removeBody(*this);
    world_ = nullptr;
}

void RigidBody::changed() {
    if (world_) world_->impl().bodyChanged(*this);
}

void RigidBody::setMass(float kg) {
    // Bullet takes mass 0 to mean a static body, so a zero or negative mass becomes a tiny one.
    mass_ = std::max(kg, 1e-7f);
    if (rec_) rec_->shapeDirty = true;  // the inertia follows the mass
    changed();
}
void RigidBody::setDrag(float d) { drag_ = std::max(d, 0.0f); }
void RigidBody::setAngularDrag(float d) { angularDrag_ = std::max(d, 0.0f); }
void RigidBody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    changed();
}

void RigidBody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // Clears the motion so that the body does not take up its old speed when it turns dynamic
    // again.
    if (on && rec_) {
        rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
        rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    changed();
}

void RigidBody::setConstraints(int locks) {
    constraints_ = locks & Lock::All;
    if (rec_) {
        // Locked axes stop at once.
        btVector3 v = rec_->rb->getLinearVelocity();
        btVector3 w = rec_->rb->getAngularVelocity();
        for (int a = 0; a < 3; ++a) {
            // Shifting by the axis number relies on the X, Y and Z locks being neighbouring bits
            // in that order.
            if (constraints_ & (Lock::PositionX << a)) v[a] = 0;
            if (constraints_ & (Lock::RotationX << a)) w[a] = 0;
        }
        rec_->rb->setLinearVelocity(v);
        rec_->rb->setAngularVelocity(w);
    }
    changed();
}

void RigidBody::setFreezeRotation(bool on) {
    // Position locks are kept. Switching off clears all three rotation locks, including any that
    // were set singly.
    setConstraints(on ? (constraints_ | Lock::Rotation) : (constraints_ & ~Lock::Rotation));
}

void RigidBody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(w, 0.0f); }
void RigidBody::setContinuousCollision(bool on) {
    if (continuousCollision_ == on) return;
    continuousCollision_ = on;
    changed();
}

glm::vec3 RigidBody::velocity() const { return rec_ ? toGlm(rec_->rb->getLinearVelocity()) : glm::vec3(0.0f); }

void RigidBody::setVelocity(const glm::vec3& v) {
    if (!rec_ || isKinematic_) return;
    // The linear factor removes locked axes: (3, 2, 1) with factor (1, 1, 0) becomes (3, 2, 0).
    rec_->rb->setLinearVelocity(toBt(v) * rec_->rb->getLinearFactor());
}

glm::vec3 RigidBody::angularVelocity() const {
    return rec_ ? toGlm(rec_->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!rec_ || isKinematic_) return;
    btVector3 v = toBt(w) * rec_->rb->getAngularFactor();
    const float speed = v.length();
    // Scales the whole vector, so the axis of the spin is kept: a speed of 14 under a cap of 7 is
    // halved.
    if (speed > maxAngularVelocity_ && speed > 0) v *= maxAngularVelocity_ / speed;
    rec_->rb->setAngularVelocity(v);
}

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
    if (!rec_) return;
    // Each mode has its own sum, and repeated calls add up: two forces of (0, 10, 0) leave (0, 20,
    // 0).
    switch (mode) {
    case ForceMode::Force: rec_->force += f; break;
    case ForceMode::Acceleration: rec_->accel += f; break;
    case ForceMode::Impulse: rec_->impulse += f; break;
    case ForceMode::VelocityChange: rec_->dv += f; break;
    }
}

void RigidBody::addRelativeForce(const glm::vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (!rec_) return;
    switch (mode) {
    case ForceMode::Force: rec_->torque += t; break;
    case ForceMode::Acceleration: rec_->angAccel += t; break;
    case ForceMode::Impulse: rec_->angImpulse += t; break;
    case ForceMode::VelocityChange: rec_->dw += t; break;
    }
}

void RigidBody::addRelativeTorque(const glm::vec3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    if (!rec_) return;
    addForce(f, mode);
    // The lever arm runs from the centre of mass: an upward force (0, 10, 0) applied 2 units along
    // x adds the torque (0, 0, 20).
    addTorque(glm::cross(p - worldCenterOfMass(), f), mode);
}

glm::vec3 RigidBody::position() const {
    if (!rec_) return transform().position();
    const btTransform& t = rec_->rb->getWorldTransform();
    // Bullet's origin is the centre of mass, while the object's origin lies com away in body axes.
    // With com (0, 1, 0), a quarter turn about z and Bullet at (5, 0, 0), the position is (6, 0,
    // 0).
    return toGlm(t.getOrigin()) - toGlm(t.getRotation()) * rec_->com;
}

glm::quat RigidBody::rotation() const {
    if (!rec_) return transform().rotation();
    return glm::normalize(toGlm(rec_->rb->getWorldTransform().getRotation()));
}

// Both setters change the transform on its simulated pose, so the part they keep (the rotation,
// the position) is the simulated one and not a drawn one. Inside a fixed step the move is part of
// the simulation's motion and is drawn smoothly with the step; outside it is a jump.
void RigidBody::setPosition(const glm::vec3& p) {
    if (!rec_) return transform().setPosition(p);
    world_->impl().withSimulatedPoses([&] {
        transform().setPosition(p);  // the next step reads the move; the velocity is kept
        btTransform t = rec_->rb->getWorldTransform();
        t.setOrigin(toBt(p + rotation() * rec_->com));
        rec_->rb->setWorldTransform(t);
        // Bullet's interpolation pose moves along, or it would still refer to the old place.
        rec_->rb->setInterpolationWorldTransform(t);
    });
    movedBySetter();
}

void RigidBody::setRotation(const glm::quat& q) {
    if (!rec_) return transform().setRotation(q);
    world_->impl().withSimulatedPoses([&] {
        // Must be read before the Bullet pose changes, as position() depends on its rotation. The
        // object's origin stays put and the centre of mass swings around it.
        const glm::vec3 p = position();
        transform().setRotation(q);
        const glm::quat n = glm::normalize(q);
        rec_->rb->setWorldTransform(btTransform(toBt(n), toBt(p + n * rec_->com)));
        rec_->rb->setInterpolationWorldTransform(rec_->rb->getWorldTransform());
    });
    movedBySetter();
}

void RigidBody::movedBySetter() {
    // Runs after the transform has been written, so the version stored is the one that this move
    // produced.
    if (engine().time.inFixedStep) rec_->smoothMoveVersion = transform().worldVersion();
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (!rec_) return transform().position();
    // A pending change of shape or mass can shift the centre, so it is applied before reading.
    if (world_ && (rec_->shapeDirty || rec_->propsDirty)) world_->sync();
    return toGlm(rec_->rb->getWorldTransform().getOrigin());
}

glm::vec3 RigidBody::inertiaTensor() const {
    if (!rec_) return inertia_;
    if (world_) world_->sync();
    const btVector3 inv = rec_->rb->getInvInertiaDiagLocal();
    // An inverse of 0 means the body cannot be turned about that axis and is reported as 0; an
    // inverse of 0.5 gives 2.
    return {inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0};
}

void RigidBody::setInertiaTensor(const glm::vec3& moments) {
    inertia_ = glm::max(moments, glm::vec3(0.0f));
    changed();
}

glm::mat3 RigidBody::worldInverseInertia() const {
    if (!rec_) return glm::mat3(0.0f);
    if (world_) world_->sync();
    // The world tensor depends on the orientation, and setRotation does not refresh it, so it is
    // rebuilt here.
    rec_->rb->updateInertiaTensor();
    const btMatrix3x3& m = rec_->rb->getInvInertiaTensorWorld();
    glm::mat3 out;
    // Bullet indexes by row first and glm by column first, hence the swapped indices.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[c][r] = m[r][c];
    return out;
}

}  // namespace engine
