/*
 * Keeps the settings of joints and carries them into Bullet constraints. Until a joint is formed,
 * its setters just store values, which are read when the constraint is built. Afterwards, settings
 * that are fixed at construction go through changed(), which forms the joint anew, while limits
 * and springs are written into the running constraint. A hinge can be backed by one of three
 * constraint kinds, so code that touches a formed hinge must first find out which it has; a target
 * joint has the six-axis one throughout.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"
#include "engine/physics/detail/PlaneHinge.h"

namespace engine {

using namespace physics_detail;

namespace {
constexpr float kDegrees = 0.017453292519943295f;  // radians per degree
}

void Joint::fields(FieldVisitor& v) {
    v.field("connectedBody", connectedBody_);
    v.field("anchor", anchor_);
    v.field("connectedAnchor", connectedAnchor_);
    v.field("autoConfigureConnectedAnchor", autoConfigure_);
    v.field("projectionDistance", projectionDistance_);
}

void Joint::onLive() {
    world_ = engine().system<PhysicsWorld>();
    if (world_) world_->impl().addJoint(*this);
}

void Joint::onDead() {
    if (world_) world_->impl().removeJoint(*this);
    world_ = nullptr;
}

// Removes and adds the joint because its bodies, frames and constraint kind are fixed when the
// constraint is built. Before the joint is live there is nothing to redo: onLive() adds it with
// the values stored by then.
void Joint::changed() {
    if (!world_) return;
    world_->impl().removeJoint(*this);
    world_->impl().addJoint(*this);
}

void Joint::setConnectedBody(RigidBody* body) {
    if (body) connectedBody_.bindComponent(body);
    else connectedBody_.reset();
    changed();
}

void Joint::setAnchor(const glm::vec3& a) {
    anchor_ = a;
    changed();
}

void Joint::setConnectedAnchor(const glm::vec3& a) {
    connectedAnchor_ = a;
    // Must be off before changed(), or re-forming could put a derived anchor in place of this one.
    autoConfigure_ = false;
    changed();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    changed();
}

// Needs no re-forming, since the projection asks the joint for this distance after each step.
// Negative values become 0, which turns projection off.
void Joint::setProjectionDistance(float distance) { projectionDistance_ = std::max(distance, 0.0f); }

float Joint::gap() const { return rec_ && world_ ? world_->impl().jointGap(*rec_) : 0.0f; }

btTypedConstraint* Joint::build(btRigidBody& a, btRigidBody& b, const btTransform& inA, const btTransform& inB) const {
    auto* c = new btGeneric6DofSpring2Constraint(a, b, inA, inB);
    configure(*c);
    return c;
}

// ---- hinge ----

void HingeJoint::fields(FieldVisitor& v) {
    Joint::fields(v);
    v.field("axis", axis_);
    v.field("useLimits", useLimits_);
    v.field("minAngle", minAngle_);
    v.field("maxAngle", maxAngle_);
    v.field("useSpring", useSpring_);
    v.field("spring", spring_);
    v.field("damper", damper_);
    v.field("targetAngle", targetAngle_);
}

void HingeJoint::setAxis(const glm::vec3& a) {
    axis_ = a;
    changed();
}

// Updates the formed constraint in place. The static casts are unchecked and hold only because
// build() makes no kinds but the three told apart here; a new kind there needs a branch here and
// in angle().
void HingeJoint::reconfigure() {
    if (!rec()) return;
    btTypedConstraint& c = *rec()->constraint;
    if (auto* plane = dynamic_cast<PlaneHinge*>(&c)) {
        plane->setLimits(useLimits_, minAngle_ * kDegrees, maxAngle_ * kDegrees);
    } else if (c.getConstraintType() == HINGE_CONSTRAINT_TYPE) {
        auto& hinge = static_cast<btHingeConstraint&>(c);
        // Negating swaps the ends: limits of -30 and 45 degrees go in as -45 and 30, in radians.
        if (useLimits_) hinge.setLimit(-maxAngle_ * kDegrees, -minAngle_ * kDegrees);  // Bullet's angle runs the other way
        else hinge.setLimit(1, -1);  // lower above upper: free
    } else {
        configure(static_cast<btGeneric6DofSpring2Constraint&>(c));
    }
}

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    reconfigure();
}

void HingeJoint::setLimits(float lo, float hi) {
    // Sorted before clamping, so the arguments may come in either order: (200, -30) is stored as
    // -30 and 180.
    minAngle_ = std::clamp(std::min(lo, hi), -180.0f, 180.0f);
    maxAngle_ = std::clamp(std::max(lo, hi), -180.0f, 180.0f);
    reconfigure();
}

void HingeJoint::setUseSpring(bool on) {
    // Without this, repeating the present value would tear down and rebuild the constraint.
    if (useSpring_ == on) return;
    useSpring_ = on;
    changed();  // a sprung hinge is a different Bullet constraint
}

void HingeJoint::setSpring(float spring, float damper, float target) {
    spring_ = std::max(spring, 0.0f);
    damper_ = std::max(damper, 0.0f);
    targetAngle_ = target;
    // Springs reach only the six-axis constraint; for an unsprung hinge the values wait until
    // setUseSpring() has one built.
    reconfigure();
}

float HingeJoint::angle() const {
    if (!rec()) return 0;
    btTypedConstraint& c = *rec()->constraint;
    if (auto* plane = dynamic_cast<PlaneHinge*>(&c)) return plane->angle() / kDegrees;
    if (c.getConstraintType() == HINGE_CONSTRAINT_TYPE) {
        auto& hinge = static_cast<btHingeConstraint&>(c);
        return -hinge.getHingeAngle() / kDegrees;
    }
    auto& six = static_cast<btGeneric6DofSpring2Constraint&>(c);
    // The constraint caches its angles, so they are worked out afresh from the bodies' present
    // poses before reading.
    six.calculateTransforms();
    return -six.getAngle(0) / kDegrees;  // Bullet measures it the other way round
}

btTypedConstraint* HingeJoint::build(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                                     const btTransform& inB) const {
    if (useSpring_) return Joint::build(a, b, inA, inB);
    // Both sides held in the x–y plane and the axis along z: the plane locks do most of the work.
    const glm::vec3 axis = frameRotation() * glm::vec3(1, 0, 0);
    // All three plane bits must be set; a body with further locks passes too.
    auto planar = [](const RigidBody* r) { return r && (r->constraints() & Lock::Plane) == Lock::Plane; };
    const RigidBody* own = nullptr;
    for (RigidBody* r : gameObject().getComponents<RigidBody>())
        if (r->rec()) { own = r; break; }
    const RigidBody* other = connectedBody();
    // 0.9999 lets the axis lean about 0.8 degrees from z, pointing either way along it. A joint to
    // the world has no second body to check. If no body on this object has a record, own stays
    // null and the plain hinge is used.
    if (std::abs(axis.z) > 0.9999f && planar(own) && (!other || planar(other))) {
        auto* plane = new PlaneHinge(a, b, inA.getOrigin(), inB.getOrigin(), axis.z > 0 ? 1.0f : -1.0f);
        plane->setLimits(useLimits_, minAngle_ * kDegrees, maxAngle_ * kDegrees);
        return plane;
    }
    // A plain hinge turns about its frames' z axis; ours runs along x.
    const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // zToX stands on the right so that it acts inside the joint frame: its quarter turn about y
    // takes (0, 0, 1) to (1, 0, 0), the hinge axis.
    auto* hinge = new btHingeConstraint(a, b, inA * zToX, inB * zToX);
    if (useLimits_) hinge->setLimit(-maxAngle_ * kDegrees, -minAngle_ * kDegrees);
    return hinge;
}

glm::quat HingeJoint::frameRotation() const {
    // A zero axis cannot be normalized, so z stands in for it.
    glm::vec3 a = glm::length(axis_) > 0 ? glm::normalize(axis_) : glm::vec3(0, 0, 1);
    const glm::vec3 world = glm::normalize(transform().rotation() * a);
    return glm::rotation(glm::vec3(1, 0, 0), world);  // the frame's x axis along the hinge
}

// Equal limits lock an axis: the anchors stay together, and turning about y and z is held in both
// branches. Only x differs.
void HingeJoint::configure(btGeneric6DofSpring2Constraint& c) const {
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    if (useLimits_) {
        // Bullet measures the angle the other way round.
        c.setAngularLowerLimit(btVector3(-maxAngle_ * kDegrees, 0, 0));
        c.setAngularUpperLimit(btVector3(-minAngle_ * kDegrees, 0, 0));
    } else {
        c.setAngularLowerLimit(btVector3(1, 0, 0));  // lower above upper: free about x
        c.setAngularUpperLimit(btVector3(-1, 0, 0));
    }
    c.enableSpring(3, useSpring_);
    if (useSpring_) {
        // Index 3 is turning about x, after the three linear axes. Passing false keeps Bullet from
        // capping the stiffness and damping.
        c.setStiffness(3, spring_, false);
        c.setDamping(3, damper_, false);
        c.setEquilibriumPoint(3, -targetAngle_ * kDegrees);
    }
}

// ---- target position ----

void TargetJoint::fields(FieldVisitor& v) {
    Joint::fields(v);
    v.field("targetPosition", targetPosition_);
    v.field("positionSpring", spring_);
    v.field("positionDamper", damper_);
    v.field("linearLimit", linearLimit_);
    v.field("lockRotation", lockRotation_);
}

namespace {
// The cast holds because TargetJoint does not override build(), so Joint::build() made the
// constraint. Null means not formed; the setters then only store.
btGeneric6DofSpring2Constraint* sixAxis(JointRec* rec) {
    return rec ? static_cast<btGeneric6DofSpring2Constraint*>(rec->constraint.get()) : nullptr;
}
}  // namespace

void TargetJoint::setTargetPosition(const glm::vec3& t) {
    targetPosition_ = t;
    if (auto* c = sixAxis(rec()))
        for (int i = 0; i < 3; ++i) c->setEquilibriumPoint(i, t[i]);
}

void TargetJoint::setDrive(float spring, float damper) {
    spring_ = std::max(spring, 0.0f);
    damper_ = std::max(damper, 0.0f);
    if (auto* c = sixAxis(rec())) configure(*c);
}

void TargetJoint::setLinearLimit(float limit) {
    linearLimit_ = std::max(limit, 0.0f);
    if (auto* c = sixAxis(rec())) configure(*c);
}

void TargetJoint::setLockRotation(bool on) {
    lockRotation_ = on;
    if (auto* c = sixAxis(rec())) configure(*c);
}

// Clamps each axis by itself, to the same box that configure() sets as linear limits. With a limit
// of 0.5, (0.8, -0.2, 0) becomes (0.5, -0.2, 0), so the joint counts as 0.3 open.
glm::vec3 TargetJoint::allowedOffset(const glm::vec3& offset) const {
    if (linearLimit_ <= 0) return offset;  // unbounded
    return glm::clamp(offset, glm::vec3(-linearLimit_), glm::vec3(linearLimit_));
}

glm::quat TargetJoint::frameRotation() const {
    RigidBody* other = connectedBody();
    // Taking the connected body's rotation lines the linear axes up with the ones the target and
    // limit are given in.
    return other ? other->rotation() : glm::quat(1, 0, 0, 0);
}

void TargetJoint::configure(btGeneric6DofSpring2Constraint& c) const {
    if (linearLimit_ > 0) {
        c.setLinearLowerLimit(btVector3(-linearLimit_, -linearLimit_, -linearLimit_));
        c.setLinearUpperLimit(btVector3(linearLimit_, linearLimit_, linearLimit_));
    } else {
        c.setLinearLowerLimit(btVector3(1, 1, 1));  // free
        c.setLinearUpperLimit(btVector3(-1, -1, -1));
    }
    if (lockRotation_) {
        c.setAngularLowerLimit(btVector3(0, 0, 0));
        c.setAngularUpperLimit(btVector3(0, 0, 0));
    } else {
        c.setAngularLowerLimit(btVector3(1, 1, 1));
        c.setAngularUpperLimit(btVector3(-1, -1, -1));
    }
    // Indices 0 to 2 are the linear axes, so the drive pulls the position only; turning is either
    // locked or free.
    for (int i = 0; i < 3; ++i) {
        c.enableSpring(i, true);
        c.setStiffness(i, spring_, false);
        c.setDamping(i, damper_, false);
        c.setEquilibriumPoint(i, targetPosition_[i]);
    }
}

}  // namespace engine
