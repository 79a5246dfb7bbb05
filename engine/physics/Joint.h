#pragma once
// Joints tie the body on their object to a connected body (or to the world when none is given).
// A joint exists in the simulation while it and both bodies are live; destroying or disabling the
// joint component lets the bodies part.
//
// Anchors are in the local units of each body's object. With autoConfigureConnectedAnchor on, the
// connected anchor is taken, when the joint first forms, as the point that then coincides with
// the anchor.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class btGeneric6DofSpring2Constraint;
class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct JointRec;
struct Impl;
}

class Joint : public Component {
public:
    void fields(FieldVisitor& v) override;

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* body);
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& a);
    const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const glm::vec3& a);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    // When the anchors are further apart than this after a step (world units, ≥ 0; 0: never), the
    // step moves this joint's body so they meet and takes away their speed apart.
    float projectionDistance() const { return projectionDistance_; }
    void setProjectionDistance(float distance);
    // The joint is formed in the simulation now.
    bool formed() const { return rec_ != nullptr; }
    // How far the joint is open beyond what it allows (world units): for a hinge the distance
    // between its anchors, for a target joint how far its anchor is outside its limits. 0 while
    // it is not formed.
    float gap() const;
    physics_detail::JointRec* rec() const { return rec_; }

protected:
    void onLive() override;
    void onDead() override;
    void changed();  // the joint is re-formed at the next step
    // The joint frame's world rotation when it forms (its x axis is a hinge's axis).
    virtual glm::quat frameRotation() const = 0;
    // The Bullet constraint behind the joint between `a` (the connected body, or the world's fixed
    // body) and `b` (this joint's body), with the joint frame given in each; the caller owns it.
    virtual btTypedConstraint* build(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                                     const btTransform& inB) const;
    // Limits, springs and drives of the six-axis constraint behind the joint.
    virtual void configure(btGeneric6DofSpring2Constraint& c) const = 0;
    // The nearest offset the joint allows to `offset`, this anchor's offset from the connected one
    // in the connected body's axes: none for a hinge (the anchors meet).
    virtual glm::vec3 allowedOffset(const glm::vec3& offset) const { return glm::vec3(0.0f); }

    Ref<RigidBody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 connectedAnchor_{0.0f};
    bool autoConfigure_ = true;
    float projectionDistance_ = 0;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::JointRec* rec_ = nullptr;
};

// Turns about one axis through the anchor; optionally limited and sprung toward a target angle.
class HingeJoint : public Joint {
    TILT_COMPONENT(HingeJoint)
public:
    void fields(FieldVisitor& v) override;

    const glm::vec3& axis() const { return axis_; }  // local axis of this body's object
    void setAxis(const glm::vec3& a);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    float minAngle() const { return minAngle_; }  // degrees, −180..0
    float maxAngle() const { return maxAngle_; }  // degrees, 0..180
    void setLimits(float minDegrees, float maxDegrees);
    bool useSpring() const { return useSpring_; }
    void setUseSpring(bool on);
    float spring() const { return spring_; }  // N·m per radian
    float damper() const { return damper_; }  // N·m·s per radian
    float targetAngle() const { return targetAngle_; }  // degrees
    void setSpring(float spring, float damper, float targetDegrees);
    // Present angle of this body about the axis relative to the connected one, degrees.
    float angle() const;

protected:
    glm::quat frameRotation() const override;
    btTypedConstraint* build(btRigidBody& a, btRigidBody& b, const btTransform& inA,
                             const btTransform& inB) const override;
    void configure(btGeneric6DofSpring2Constraint& c) const override;

private:
    void reconfigure();
    glm::vec3 axis_{0, 0, 1};
    bool useLimits_ = false;
    float minAngle_ = 0;
    float maxAngle_ = 0;
    bool useSpring_ = false;
    float spring_ = 0;
    float damper_ = 0;
    float targetAngle_ = 0;
};

// Holds the anchor's turning fixed and pulls it toward a target position, with a spring and a
// damper on each axis. The target is the anchor's offset from the connected anchor, in the
// connected body's axes (world axes when there is no connected body); set it every frame if need be.
class TargetJoint : public Joint {
    TILT_COMPONENT(TargetJoint)
public:
    void fields(FieldVisitor& v) override;

    const glm::vec3& targetPosition() const { return targetPosition_; }
    void setTargetPosition(const glm::vec3& t);  // takes effect on the next step
    float positionSpring() const { return spring_; }  // N per world unit
    float positionDamper() const { return damper_; }  // N·s per world unit
    void setDrive(float spring, float damper);
    // Largest offset from the connected anchor on each axis (world units); 0 = unbounded.
    float linearLimit() const { return linearLimit_; }
    void setLinearLimit(float limit);
    bool lockRotation() const { return lockRotation_; }  // default on
    void setLockRotation(bool on);

protected:
    glm::quat frameRotation() const override;
    void configure(btGeneric6DofSpring2Constraint& c) const override;
    glm::vec3 allowedOffset(const glm::vec3& offset) const override;

private:
    glm::vec3 targetPosition_{0.0f};
    float spring_ = 1000;
    float damper_ = 50;
    float linearLimit_ = 0;
    bool lockRotation_ = true;
};

}  // namespace engine
