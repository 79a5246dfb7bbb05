#include "engine/physics/Joint.h"

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Impl.h"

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
}

void Joint::onLive() {
    world_ = engine().system<PhysicsWorld>();
    if (world_) world_->impl().addJoint(*this);
}

void Joint::onDead() {
    if (world_) world_->impl().removeJoint(*this);
    world_ = nullptr;
}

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
    autoConfigure_ = false;
    changed();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    changed();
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

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    if (rec()) configure(*rec()->constraint);
}

void HingeJoint::setLimits(float lo, float hi) {
    minAngle_ = std::clamp(std::min(lo, hi), -180.0f, 180.0f);
    maxAngle_ = std::clamp(std::max(lo, hi), -180.0f, 180.0f);
    if (rec()) configure(*rec()->constraint);
}

void HingeJoint::setUseSpring(bool on) {
    useSpring_ = on;
    if (rec()) configure(*rec()->constraint);
}

void HingeJoint::setSpring(float spring, float damper, float target) {
    spring_ = std::max(spring, 0.0f);
    damper_ = std::max(damper, 0.0f);
    targetAngle_ = target;
    if (rec()) configure(*rec()->constraint);
}

float HingeJoint::angle() const {
    if (!rec()) return 0;
    rec()->constraint->calculateTransforms();
    return -rec()->constraint->getAngle(0) / kDegrees;
}

glm::quat HingeJoint::frameRotation() const {
    glm::vec3 a = glm::length(axis_) > 0 ? glm::normalize(axis_) : glm::vec3(0, 0, 1);
    const glm::vec3 world = glm::normalize(transform().rotation() * a);
    return glm::rotation(glm::vec3(1, 0, 0), world);  // the frame's x axis along the hinge
}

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

void TargetJoint::setTargetPosition(const glm::vec3& t) {
    targetPosition_ = t;
    if (rec())
        for (int i = 0; i < 3; ++i) rec()->constraint->setEquilibriumPoint(i, t[i]);
}

void TargetJoint::setDrive(float spring, float damper) {
    spring_ = std::max(spring, 0.0f);
    damper_ = std::max(damper, 0.0f);
    if (rec()) configure(*rec()->constraint);
}

void TargetJoint::setLinearLimit(float limit) {
    linearLimit_ = std::max(limit, 0.0f);
    if (rec()) configure(*rec()->constraint);
}

void TargetJoint::setLockRotation(bool on) {
    lockRotation_ = on;
    if (rec()) configure(*rec()->constraint);
}

glm::quat TargetJoint::frameRotation() const {
    RigidBody* other = connectedBody();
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
    for (int i = 0; i < 3; ++i) {
        c.enableSpring(i, true);
        c.setStiffness(i, spring_, false);
        c.setDamping(i, damper_, false);
        c.setEquilibriumPoint(i, targetPosition_[i]);
    }
}

}  // namespace engine
